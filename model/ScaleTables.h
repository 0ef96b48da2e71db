#pragma once
// The fixed tables that turn a volts-per-division index (Vsen) or a timebase index (Timebase)
// into what is shown or computed: labels, radio-button names, units, scale values, and the
// physical scales used to rescale a stopped record. Coupling, trigger-mode and trigger-source
// codes have label tables too.
//
// A device may widen the limits of a scope, and a waveform file stores indices as they come, so
// an index read from a scope may lie outside a table. Read the tables through the accessors
// below: they give an empty text or a neutral value for such an index.

#include <array>
#include <cstddef>
#include <string_view>

// Volts per division, indexed by Vsen. Row 0 is the "Custom" placeholder (no physical scale);
// row 17 is an empty row that only the label, unit and value tables hold.
constexpr std::size_t VsenRows = 18;
constexpr std::size_t VsenScaleRows = 17;  // rows with a button name and a microvolt value

extern const std::array<std::string_view, VsenRows> VsenLabels;
extern const std::array<std::string_view, VsenScaleRows> Ch1VsenButtons;
extern const std::array<std::string_view, VsenScaleRows> Ch2VsenButtons;
extern const std::array<std::string_view, VsenRows> VsenUnits;
extern const std::array<float, VsenRows> VsenValues;  // volts per division in the row's unit
extern const std::array<std::string_view, VsenScaleRows> VsenMicrovolts;  // decimal text

// Timebase, indexed by Timebase. Row 0 is the "Custom" placeholder (0 ns).
constexpr std::size_t TimebaseRows = 38;

extern const std::array<std::string_view, TimebaseRows> TimebaseLabels;
extern const std::array<std::string_view, TimebaseRows> TimebaseButtons;
extern const std::array<float, TimebaseRows> TimebaseValues;  // time per division, row's unit
extern const std::array<std::string_view, TimebaseRows> TimeUnits;
extern const std::array<std::string_view, TimebaseRows> FreqUnits;
// The reciprocal readout is 1 / (|dT| x factor), dT in the row's time unit.
extern const std::array<float, TimebaseRows> FreqFactors;
extern const std::array<std::string_view, TimebaseRows> TimebaseNanoseconds;  // decimal text

extern const std::array<std::string_view, 4> CplLabels;
extern const std::array<std::string_view, 5> TrigModeLabels;
extern const std::array<std::string_view, 5> TrigSrcLabels;

// Row `index` of `table`, or `outside` when the index lies outside the table.
template <typename T, std::size_t N>
constexpr T TableEntry(const std::array<T, N>& table, int index, T outside) {
    return index >= 0 && static_cast<std::size_t>(index) < N
               ? table[static_cast<std::size_t>(index)]
               : outside;
}

// Texts: empty outside the table.
std::string_view VsenLabel(int vsen);
std::string_view VsenButton(int channel, int vsen);  // channel 1 or 2; empty for any other
std::string_view VsenUnit(int vsen);
std::string_view VsenMicrovoltsText(int vsen);
std::string_view TimebaseLabel(int timebase);
std::string_view TimebaseButton(int timebase);
std::string_view TimeUnit(int timebase);
std::string_view FreqUnit(int timebase);
std::string_view CplLabel(int cpl);
std::string_view TrigModeLabel(int trigMode);
std::string_view TrigSrcLabel(int trigSrc);

// Numbers: 0 outside the table, so a readout built on them reads zero instead of dividing.
float VsenValue(int vsen);
float TimebaseValue(int timebase);
// 1 outside the table, so the reciprocal readout never divides by zero through it.
float FreqFactor(int timebase);

// The physical scales, parsed from the decimal texts each time: 0 for the "Custom" row and
// outside the table, meaning "no known scale".
double VsenMicrovoltsValue(int vsen);
double TimebaseNanosecondsValue(int timebase);
