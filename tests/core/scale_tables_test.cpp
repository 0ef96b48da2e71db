/*
 * Checks each scale table row against its own fields: the label, button names and microvolt or
 * nanosecond value are rebuilt from the row's value and unit with the helpers below, and must
 * match what the tables return. It also checks that timebase rows get faster as the index rises,
 * that the frequency factor turns a time difference into the row's frequency unit, and that row 0,
 * empty rows and out-of-range indices read as fixed placeholder, empty or neutral values.
 */
#include "model/ScaleTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Seconds per time unit and hertz per frequency unit, to check the tables against each other.
double SecondsPer(std::string_view unit) {
    // An unknown unit marks the test failed and returns 0, so the loop keeps checking the other
    // rows.
    if (unit == "min") return 60;
    if (unit == "s") return 1;
    if (unit == "ms") return 1e-3;
    if (unit == "us") return 1e-6;
    if (unit == "ns") return 1e-9;
    ADD_FAILURE() << "unknown time unit " << unit;
    return 0;
}

double HertzPer(std::string_view unit) {
    if (unit == "mHz") return 1e-3;
    if (unit == "Hz") return 1;
    if (unit == "KHz") return 1e3;
    if (unit == "MHz") return 1e6;
    ADD_FAILURE() << "unknown frequency unit " << unit;
    return 0;
}

double VoltsPer(std::string_view unit) {
    if (unit == "V") return 1;
    if (unit == "mV") return 1e-3;
    ADD_FAILURE() << "unknown voltage unit " << unit;
    return 0;
}

// "0.5" -> "05": how the radio-button names spell a value.
std::string ButtonSpelling(float value) {
    // %g drops trailing zeros, so 0.5 spells "05", 0.2 spells "02" and 10 stays "10".
    char text[16];
    std::snprintf(text, sizeof text, "%g", value);
    std::string spelled;
    for (const char* c = text; *c; ++c)
        if (*c != '.') spelled += *c;
    return spelled;
}

std::string LabelOf(float value, std::string_view unit) {
    // For example, 0.2 with "us" gives "0.2us/DIV", the form the default-limit test expects.
    char text[16];
    std::snprintf(text, sizeof text, "%g", value);
    return std::string(text) + std::string(unit) + "/DIV";
}

}  // namespace

// Every physical row: the label, button names, value, unit and microvolt text tell the same scale.
TEST(ScaleTables, VoltsPerDivisionRowsAgreeWithEachOther) {
    // Rows 1 to 16 are the physical volt rows; row 0 and row 17 are checked in the placeholder
    // test.
    for (int row = 1; row <= 16; ++row) {
        SCOPED_TRACE(row);
        const float value = VsenValue(row);
        const std::string_view unit = VsenUnit(row);
        EXPECT_EQ(VsenLabel(row), LabelOf(value, unit));
        EXPECT_EQ(VsenButton(1, row), "rbCh1_" + ButtonSpelling(value) + std::string(unit));
        EXPECT_EQ(VsenButton(2, row), "rbCh2_" + ButtonSpelling(value) + std::string(unit));
        // For example, 10 mV gives 10 x 1e-3 x 1e6 = 10000 microvolts; the tolerance is relative
        // because the value is a float.
        const double microvolts = value * VoltsPer(unit) * 1e6;
        EXPECT_NEAR(VsenMicrovoltsValue(row), microvolts, microvolts * 1e-6);
    }
}

TEST(ScaleTables, TimebaseRowsAgreeWithEachOther) {
    for (int row = 1; row <= 37; ++row) {
        SCOPED_TRACE(row);
        const float value = TimebaseValue(row);
        const std::string_view unit = TimeUnit(row);
        EXPECT_EQ(TimebaseLabel(row), LabelOf(value, unit));
        EXPECT_EQ(TimebaseButton(row), "rbTB" + ButtonSpelling(value) + std::string(unit));
        // For example, row 27 is 10 us, so 10 x 1e-6 x 1e9 = 10000 ns.
        const double nanoseconds = value * SecondsPer(unit) * 1e9;
        EXPECT_NEAR(TimebaseNanosecondsValue(row), nanoseconds, nanoseconds * 1e-6);
        // 1 / (dT x factor) is in the row's frequency unit.
        EXPECT_FLOAT_EQ(FreqFactor(row),
                        static_cast<float>(SecondsPer(unit) * HertzPer(FreqUnit(row))));
        // The rescale relies on it: a smaller index is a slower timebase.
        if (row > 1) {
            // This needs strictly fewer nanoseconds at each higher index, so no two rows may share
            // a duration.
            EXPECT_LT(TimebaseNanosecondsValue(row), TimebaseNanosecondsValue(row - 1));
        }
    }
}

TEST(ScaleTables, DefaultLimitsSpanCompleteRows) {
    EXPECT_EQ(VsenLabel(5), "5V/DIV");
    EXPECT_EQ(VsenLabel(13), "10mV/DIV");
    EXPECT_EQ(TimebaseLabel(3), "10min/DIV");
    EXPECT_EQ(TimebaseLabel(32), "0.2us/DIV");
    EXPECT_EQ(TimebaseLabel(35), "20ns/DIV");
    EXPECT_EQ(VsenLabel(9), "0.2V/DIV");
    EXPECT_EQ(TimebaseLabel(27), "10us/DIV");
}

TEST(ScaleTables, PlaceholderAndEmptyRows) {
    // Row 0 has a value of 1 but 0 microvolts, so it gives a unit factor and no physical scale.
    EXPECT_EQ(VsenLabel(0), "Custom");
    EXPECT_EQ(VsenButton(1, 0), "Custom");
    EXPECT_EQ(VsenButton(2, 0), "Custom");
    EXPECT_EQ(VsenUnit(0), " ");
    EXPECT_EQ(VsenValue(0), 1.0f);
    EXPECT_EQ(VsenMicrovoltsText(0), "00000000");
    EXPECT_EQ(VsenMicrovoltsValue(0), 0.0);

    EXPECT_EQ(VsenLabel(17), "");
    EXPECT_EQ(VsenUnit(17), "");
    EXPECT_EQ(VsenValue(17), 0.0f);
    EXPECT_EQ(VsenButton(1, 17), "");
    EXPECT_EQ(VsenMicrovoltsText(17), "");

    // The timebase placeholder keeps the "rbTB" prefix, unlike the volt placeholder.
    EXPECT_EQ(TimebaseLabel(0), "Custom");
    EXPECT_EQ(TimebaseButton(0), "rbTBCustom");
    EXPECT_EQ(TimeUnit(0), "N/A");
    EXPECT_EQ(FreqUnit(0), "N/A");
    EXPECT_EQ(TimebaseValue(0), 1.0f);
    EXPECT_EQ(FreqFactor(0), 1.0f);
    EXPECT_EQ(TimebaseNanosecondsValue(0), 0.0);
}

// The dT readout divides by |dT| x factor: the factor is what turns it into the row's unit.
TEST(ScaleTables, ReciprocalReadoutInTheRowsFrequencyUnit) {
    struct Case {
        int row;
        float dT;  // in the row's time unit
        float frequency;
        std::string_view unit;
    };
    // For example, row 6 is minutes with mHz: the factor is 60 x 1e-3 = 0.06, and 1 / (1 x 0.06)
    // is about 16.6667 mHz.
    const Case cases[] = {
        {34, 50.0f, 20.0f, "MHz"},   // 50 ns
        {6, 1.0f, 16.6667f, "mHz"},  // 1 minute
        {9, 10.0f, 100.0f, "mHz"},   // 10 s
        {27, 10.0f, 100.0f, "KHz"},  // 10 us
        {16, 20.0f, 50.0f, "Hz"},    // 20 ms
        {31, 0.5f, 2.0f, "MHz"},     // 0.5 us
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The tolerance is absolute, 1e-3 in the row's frequency unit.
        EXPECT_NEAR(1.0f / (c.dT * FreqFactor(c.row)), c.frequency, 1e-3);
        EXPECT_EQ(FreqUnit(c.row), c.unit);
    }
}

TEST(ScaleTables, CodeLabels) {
    // Each array ends with at least one index past the named codes, and that index must read as
    // empty.
    const std::string_view cpl[] = {"DC", "AC", "GND", ""};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CplLabel(i), cpl[i]);
    const std::string_view mode[] = {"AUTO", "NORMAL", "SINGLE", "", ""};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TrigModeLabel(i), mode[i]);
    const std::string_view source[] = {"Ch 1", "Ch 2", "", "", ""};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TrigSrcLabel(i), source[i]);
}

// A device may widen the limits: an index past a table reads as empty or neutral, never as a
// neighbouring row.
TEST(ScaleTables, IndicesOutsideTheTablesReadEmptyOrNeutral) {
    // This covers the int16 extremes, -1, and 38 just past the 37 timebase rows.
    for (int index : {-32768, -1, 38, 40, 1000, 32767}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(VsenLabel(index), "");
        EXPECT_EQ(VsenButton(1, index), "");
        EXPECT_EQ(VsenUnit(index), "");
        EXPECT_EQ(VsenValue(index), 0.0f);
        EXPECT_EQ(VsenMicrovoltsValue(index), 0.0);
        EXPECT_EQ(TimebaseLabel(index), "");
        EXPECT_EQ(TimebaseButton(index), "");
        EXPECT_EQ(TimeUnit(index), "");
        EXPECT_EQ(FreqUnit(index), "");
        EXPECT_EQ(TimebaseValue(index), 0.0f);
        EXPECT_EQ(FreqFactor(index), 1.0f);
        EXPECT_EQ(TimebaseNanosecondsValue(index), 0.0);
        EXPECT_EQ(CplLabel(index), "");
        EXPECT_EQ(TrigModeLabel(index), "");
        EXPECT_EQ(TrigSrcLabel(index), "");
    }
    // Only channels 1 and 2 have buttons.
    EXPECT_EQ(VsenButton(3, 7), "");
    EXPECT_EQ(VsenButton(0, 7), "");
    EXPECT_EQ(CplLabel(4), "");
    EXPECT_EQ(TrigModeLabel(5), "");
}
