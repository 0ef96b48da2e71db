#include "core/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct FormatCase {
    double value;
    int precision;
    int digits;
    const char* expected;
};

class FloatToStrFTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FloatToStrFTest, WritesTheFixedFormat) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FloatToStrF(c.value, c.precision, c.digits), c.expected)
        << c.value << " P" << c.precision << " D" << c.digits;
}

INSTANTIATE_TEST_SUITE_P(
    Readouts, FloatToStrFTest,
    ::testing::Values(
        // Padded to exactly D decimals, at least one digit before the point.
        FormatCase{0.3f, 3, 2, "0.30"}, FormatCase{75.0f, 3, 1, "75.0"},
        FormatCase{10.0f, 6, 2, "10.00"}, FormatCase{100.0f, 6, 3, "100.000"},
        FormatCase{0.0, 6, 2, "0.00"}, FormatCase{-10.0f, 6, 2, "-10.00"},
        FormatCase{16.666667f, 6, 3, "16.667"}, FormatCase{0.6666667f, 6, 2, "0.67"},
        FormatCase{5.0, 6, 0, "5"},
        // Ties round away from zero; the sign goes when the written number is zero.
        FormatCase{0.125, 6, 2, "0.13"}, FormatCase{-0.125, 6, 2, "-0.13"},
        FormatCase{-0.001, 6, 2, "0.00"}, FormatCase{0.0004, 6, 2, "0.00"},
        FormatCase{0.006, 6, 2, "0.01"}, FormatCase{0.995, 6, 2, "0.99"},
        FormatCase{9.996, 6, 2, "10.00"},
        // Precision keeps fewer digits than the decimals would.
        FormatCase{123.456, 3, 2, "123.00"}, FormatCase{1.23456, 3, 2, "1.23"},
        FormatCase{0.0123456, 3, 5, "0.01230"}, FormatCase{99.96, 3, 1, "100.0"},
        // More digits before the point than the precision: exponent form.
        FormatCase{1234.5678, 3, 2, "1.23E+03"}, FormatCase{999.96, 3, 1, "1.00E+03"},
        FormatCase{1.0e20, 6, 2, "1.00000E+20"}, FormatCase{-2.5e7, 6, 3, "-2.50000E+07"}));

TEST(FloatToStrF, NamesValuesThatAreNoNumbers) {
    EXPECT_EQ(FloatToStrF(std::numeric_limits<double>::infinity(), 6, 2), "INF");
    EXPECT_EQ(FloatToStrF(-std::numeric_limits<double>::infinity(), 6, 2), "-INF");
    EXPECT_EQ(FloatToStrF(std::nan(""), 6, 2), "NAN");
}

TEST(FloatToStrF, KeepsPrecisionAndDecimalsWithinBounds) {
    EXPECT_EQ(FloatToStrF(1.5, 0, 1), "2.0");  // precision taken as 1
    EXPECT_EQ(FloatToStrF(1.5, 6, -4), "2");   // no decimals
    EXPECT_EQ(FloatToStrF(0.5, 40, 30).size(), std::string("0.").size() + 18);
}

}  // namespace
