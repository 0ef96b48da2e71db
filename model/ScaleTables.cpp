/*
 * Holds the scale tables as constants and reads them by index. Every accessor goes through
 * TableEntry, so an index outside a table gives an empty text, 0, or 1 (FreqFactor only) instead
 * of reading past the array. The Vsen label, unit and value tables have one row more than the
 * button and microvolt tables, so row 17 has a label but no physical scale. The physical scales
 * are kept as decimal text and parsed with std::from_chars on every call. A "Custom" row or an
 * outside index parses to 0, which Rescale answers with a ratio of 1.
 */
#include "model/ScaleTables.h"

#include <charconv>

// Volts per division. Only the label, unit and value tables hold the empty row 17.
const std::array<std::string_view, VsenRows> VsenLabels = {
    "Custom",   "100V/DIV", "50V/DIV",  "20V/DIV",  "10V/DIV",  "5V/DIV",
    "2V/DIV",   "1V/DIV",   "0.5V/DIV", "0.2V/DIV", "0.1V/DIV", "50mV/DIV",
    "20mV/DIV", "10mV/DIV", "5mV/DIV",  "2mV/DIV",  "1mV/DIV",  ""};

// Button names line up row for row with VsenLabels. These tables stop at row 16, so VsenButton
// gives an empty text for row 17.
const std::array<std::string_view, VsenScaleRows> Ch1VsenButtons = {
    "Custom",     "rbCh1_100V", "rbCh1_50V", "rbCh1_20V", "rbCh1_10V", "rbCh1_5V",
    "rbCh1_2V",   "rbCh1_1V",   "rbCh1_05V", "rbCh1_02V", "rbCh1_01V", "rbCh1_50mV",
    "rbCh1_20mV", "rbCh1_10mV", "rbCh1_5mV", "rbCh1_2mV", "rbCh1_1mV"};

const std::array<std::string_view, VsenScaleRows> Ch2VsenButtons = {
    "Custom",     "rbCh2_100V", "rbCh2_50V", "rbCh2_20V", "rbCh2_10V", "rbCh2_5V",
    "rbCh2_2V",   "rbCh2_1V",   "rbCh2_05V", "rbCh2_02V", "rbCh2_01V", "rbCh2_50mV",
    "rbCh2_20mV", "rbCh2_10mV", "rbCh2_5mV", "rbCh2_2mV", "rbCh2_1mV"};

// Row 0 holds a blank and row 17 nothing. Neither is a unit that SampleUnits knows, so
// VoltsPerDivision gives 0 for both rows even though VsenValues row 0 is 1.
const std::array<std::string_view, VsenRows> VsenUnits = {
    " ", "V", "V", "V", "V", "V", "V", "V", "V", "V", "V", "mV", "mV", "mV", "mV", "mV", "mV", ""};

// A value is in its row's unit: row 11 is 50 with unit mV, that is 0.05 V per division.
const std::array<float, VsenRows> VsenValues = {1.0f,  100.0f, 50.0f, 20.0f, 10.0f, 5.0f,
                                                2.0f,  1.0f,   0.5f,  0.2f,  0.1f,  50.0f,
                                                20.0f, 10.0f,  5.0f,  2.0f,  1.0f,  0.0f};

// Each row gives its volts per division in microvolts; row 8, 0.5 V, reads "500000". Rescale
// divides the current row's value by the captured row's value. For example, captured at row 7 (1
// V), now at row 8: 500000 / 1000000 = 0.5, so each sample's distance from Ref is doubled.
const std::array<std::string_view, VsenScaleRows> VsenMicrovolts = {
    "00000000", "100000000", "50000000", "20000000", "10000000", "5000000",
    "2000000",  "1000000",   "500000",   "200000",   "100000",   "50000",
    "20000",    "10000",     "5000",     "2000",     "1000"};

// Runs from the slowest scale at row 1 to the fastest at row 37, so a larger index is a faster
// timebase. Rescale relies on this when it takes the smaller of two indices as the slower one.
const std::array<std::string_view, TimebaseRows> TimebaseLabels = {
    "Custom",   "50min/DIV", "20min/DIV", "10min/DIV", "5min/DIV",  "2min/DIV",  "1min/DIV",
    "50s/DIV",  "20s/DIV",   "10s/DIV",   "5s/DIV",    "2s/DIV",    "1s/DIV",    "0.5s/DIV",
    "0.2s/DIV", "0.1s/DIV",  "50ms/DIV",  "20ms/DIV",  "10ms/DIV",  "5ms/DIV",   "2ms/DIV",
    "1ms/DIV",  "0.5ms/DIV", "0.2ms/DIV", "0.1ms/DIV", "50us/DIV",  "20us/DIV",  "10us/DIV",
    "5us/DIV",  "2us/DIV",   "1us/DIV",   "0.5us/DIV", "0.2us/DIV", "0.1us/DIV", "50ns/DIV",
    "20ns/DIV", "10ns/DIV",  "5ns/DIV"};

const std::array<std::string_view, TimebaseRows> TimebaseButtons = {
    "rbTBCustom", "rbTB50min", "rbTB20min", "rbTB10min", "rbTB5min", "rbTB2min", "rbTB1min",
    "rbTB50s",    "rbTB20s",   "rbTB10s",   "rbTB5s",    "rbTB2s",   "rbTB1s",   "rbTB05s",
    "rbTB02s",    "rbTB01s",   "rbTB50ms",  "rbTB20ms",  "rbTB10ms", "rbTB5ms",  "rbTB2ms",
    "rbTB1ms",    "rbTB05ms",  "rbTB02ms",  "rbTB01ms",  "rbTB50us", "rbTB20us", "rbTB10us",
    "rbTB5us",    "rbTB2us",   "rbTB1us",   "rbTB05us",  "rbTB02us", "rbTB01us", "rbTB50ns",
    "rbTB20ns",   "rbTB10ns",  "rbTB5ns"};

// Time per division in the unit that TimeUnits gives for the same row.
const std::array<float, TimebaseRows> TimebaseValues = {
    1.0f,  50.0f, 20.0f, 10.0f, 5.0f,  2.0f,  1.0f, 50.0f, 20.0f, 10.0f, 5.0f,  2.0f, 1.0f,
    0.5f,  0.2f,  0.1f,  50.0f, 20.0f, 10.0f, 5.0f, 2.0f,  1.0f,  0.5f,  0.2f,  0.1f, 50.0f,
    20.0f, 10.0f, 5.0f,  2.0f,  1.0f,  0.5f,  0.2f, 0.1f,  50.0f, 20.0f, 10.0f, 5.0f};

const std::array<std::string_view, TimebaseRows> TimeUnits = {
    "N/A", "min", "min", "min", "min", "min", "min", "s",  "s",  "s",  "s",  "s",  "s",
    "s",   "s",   "s",   "ms",  "ms",  "ms",  "ms",  "ms", "ms", "ms", "ms", "ms", "us",
    "us",  "us",  "us",  "us",  "us",  "us",  "us",  "us", "ns", "ns", "ns", "ns"};

// The unit that the reciprocal readout is shown in for each timebase row; it must agree with
// FreqFactors row for row.
const std::array<std::string_view, TimebaseRows> FreqUnits = {
    "N/A", "mHz", "mHz", "mHz", "mHz", "mHz", "mHz", "mHz", "mHz", "mHz", "Hz",  "Hz",  "Hz",
    "Hz",  "Hz",  "Hz",  "Hz",  "Hz",  "Hz",  "Hz",  "Hz",  "Hz",  "KHz", "KHz", "KHz", "KHz",
    "KHz", "KHz", "KHz", "KHz", "KHz", "MHz", "MHz", "MHz", "MHz", "MHz", "MHz", "MHz"};

// Take row 7 (50 s, mHz, factor 0.001) with dT = 2 s: 1 / (2 × 0.001) = 500 mHz, which is 0.5 Hz.
// Take a min row (factor 0.06) with dT = 1 min: 1 / 0.06 ≈ 16.7 mHz, which is 1/60 Hz.
const std::array<float, TimebaseRows> FreqFactors = {
    1.0f,   0.06f,  0.06f, 0.06f, 0.06f,  0.06f,  0.06f,  0.001f, 0.001f, 0.001f,
    1.0f,   1.0f,   1.0f,  1.0f,  1.0f,   1.0f,   0.001f, 0.001f, 0.001f, 0.001f,
    0.001f, 0.001f, 1.0f,  1.0f,  1.0f,   0.001f, 0.001f, 0.001f, 0.001f, 0.001f,
    0.001f, 1.0f,   1.0f,  1.0f,  0.001f, 0.001f, 0.001f, 0.001f};

// Neighbouring rows differ by a ratio of 2 or 2.5, except between row 6 (1 min) and row 7 (50 s),
// where the ratio is 1.2. For example, captured at row 27 (10000) and now at row 26 (20000),
// Rescale's time ratio is 2. The largest value exceeds 32 bits, but a double holds it exactly.
const std::array<std::string_view, TimebaseRows> TimebaseNanoseconds = {"0",
                                                                        "3000000000000",
                                                                        "1200000000000",
                                                                        "600000000000",
                                                                        "300000000000",
                                                                        "120000000000",
                                                                        "60000000000",
                                                                        "50000000000",
                                                                        "20000000000",
                                                                        "10000000000",
                                                                        "5000000000",
                                                                        "2000000000",
                                                                        "1000000000",
                                                                        "500000000",
                                                                        "200000000",
                                                                        "100000000",
                                                                        "50000000",
                                                                        "20000000",
                                                                        "10000000",
                                                                        "5000000",
                                                                        "2000000",
                                                                        "1000000",
                                                                        "500000",
                                                                        "200000",
                                                                        "100000",
                                                                        "50000",
                                                                        "20000",
                                                                        "10000",
                                                                        "5000",
                                                                        "2000",
                                                                        "1000",
                                                                        "500",
                                                                        "200",
                                                                        "100",
                                                                        "50",
                                                                        "20",
                                                                        "10",
                                                                        "5"};

// The scope's default limits (CplMax 2, TrigModeMax 2, TrigSrcMax 1) stay inside the labelled
// rows. A limit widened into the trailing rows, or beyond them, shows an empty label.
const std::array<std::string_view, 4> CplLabels = {"DC", "AC", "GND", ""};
const std::array<std::string_view, 5> TrigModeLabels = {"AUTO", "NORMAL", "SINGLE", "", ""};
const std::array<std::string_view, 5> TrigSrcLabels = {"Ch 1", "Ch 2", "", "", ""};

namespace {

// A table's decimal text as a number; 0 for an empty or malformed text.
double ParseDecimal(std::string_view text) {
    // value stays 0 when from_chars fails. The whole text must be consumed, so a text with
    // trailing characters also gives 0 rather than the value of its prefix.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

std::string_view VsenLabel(int vsen) {
    return TableEntry(VsenLabels, vsen, {});
}

// Rows 0 to 16 only. A channel other than 1 or 2 gives an empty text without looking at vsen.
std::string_view VsenButton(int channel, int vsen) {
    if (channel == 1) return TableEntry(Ch1VsenButtons, vsen, {});
    if (channel == 2) return TableEntry(Ch2VsenButtons, vsen, {});
    return {};
}

std::string_view VsenUnit(int vsen) {
    return TableEntry(VsenUnits, vsen, {});
}
std::string_view VsenMicrovoltsText(int vsen) {
    return TableEntry(VsenMicrovolts, vsen, {});
}
std::string_view TimebaseLabel(int timebase) {
    return TableEntry(TimebaseLabels, timebase, {});
}
std::string_view TimebaseButton(int timebase) {
    return TableEntry(TimebaseButtons, timebase, {});
}
std::string_view TimeUnit(int timebase) {
    return TableEntry(TimeUnits, timebase, {});
}
std::string_view FreqUnit(int timebase) {
    return TableEntry(FreqUnits, timebase, {});
}
std::string_view CplLabel(int cpl) {
    return TableEntry(CplLabels, cpl, {});
}
std::string_view TrigModeLabel(int trigMode) {
    return TableEntry(TrigModeLabels, trigMode, {});
}
std::string_view TrigSrcLabel(int trigSrc) {
    return TableEntry(TrigSrcLabels, trigSrc, {});
}

// 0 outside the table. Row 17 inside the table is also 0.
float VsenValue(int vsen) {
    return TableEntry(VsenValues, vsen, 0.0f);
}
float TimebaseValue(int timebase) {
    return TableEntry(TimebaseValues, timebase, 0.0f);
}
// Row 0 inside the table is 1 as well, so "Custom" and outside indices behave alike here.
float FreqFactor(int timebase) {
    return TableEntry(FreqFactors, timebase, 1.0f);
}

// Vsen 17 lies inside the label table but outside VsenMicrovolts, so it gives 0, the same "no
// known scale" as Custom.
double VsenMicrovoltsValue(int vsen) {
    return ParseDecimal(VsenMicrovoltsText(vsen));
}

// Parsed anew on each call. Rescale makes two such calls per invocation.
double TimebaseNanosecondsValue(int timebase) {
    return ParseDecimal(TableEntry(TimebaseNanoseconds, timebase, {}));
}
