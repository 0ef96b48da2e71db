#include "core/NumberFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/ExactExpansionFormat.h"

namespace {

struct FormatCase {
    double value;
    int precision;
    int digits;
    const char* expected;
};

class FloatToStrFTest : public ::testing::TestWithParam<FormatCase> {};

std::string Described(double value, int precision, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g P%d D%d", value, precision, digits);
    return text;
}

TEST_P(FloatToStrFTest, WritesTheFixedFormat) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FloatToStrF(c.value, c.precision, c.digits), c.expected)
        << Described(c.value, c.precision, c.digits);
}

TEST_P(FloatToStrFTest, AgreesWithTheExactExpansion) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FloatToStrFByExactExpansion(c.value, c.precision, c.digits), c.expected)
        << Described(c.value, c.precision, c.digits);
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

// Where rounding is easy to get wrong: exact ties, the doubles next to them, carries through
// nines, the ends of the range and values whose sign goes.
INSTANTIATE_TEST_SUITE_P(
    HardCases, FloatToStrFTest,
    ::testing::Values(
        // Exact ties go away from zero, at the decimals or at the significant digits.
        FormatCase{0.375, 2, 3, "0.380"}, FormatCase{2.5, 6, 0, "3"}, FormatCase{-2.5, 6, 0, "-3"},
        FormatCase{0.5, 6, 0, "1"}, FormatCase{1.5, 1, 0, "2"}, FormatCase{2.5, 1, 0, "3"},
        FormatCase{1234.5, 4, 2, "1235.00"}, FormatCase{12345.0, 4, 2, "1.235E+04"},
        FormatCase{-12355.0, 4, 0, "-1.236E+04"}, FormatCase{2.5e20, 1, 0, "3E+20"},
        FormatCase{1.5e20, 1, 5, "2E+20"}, FormatCase{1.25e21, 2, 0, "1.3E+21"},
        FormatCase{8.5e19, 1, 0, "9E+19"},
        // Just below and just above a tie: the double's exact value decides.
        FormatCase{0.1249999999999999, 6, 2, "0.12"},
        FormatCase{std::nextafter(0.125, 0.0), 6, 2, "0.12"},
        FormatCase{std::nextafter(0.125, 1.0), 6, 2, "0.13"},
        FormatCase{std::nextafter(-0.125, 0.0), 6, 2, "-0.12"},
        FormatCase{std::nextafter(2.5, 0.0), 6, 0, "2"},
        FormatCase{std::nextafter(2.5, 3.0), 6, 0, "3"},
        FormatCase{999999.4999999999, 6, 0, "999999"}, FormatCase{0.00015, 6, 4, "0.0001"},
        FormatCase{5e-5, 6, 4, "0.0001"}, FormatCase{-0.005, 6, 2, "-0.01"},
        FormatCase{-0.004999, 6, 2, "0.00"},
        // Carries through nines, into one more digit and into the exponent form.
        FormatCase{9.9995, 6, 3, "9.999"}, FormatCase{std::nextafter(9.9995, 10.0), 6, 3, "10.000"},
        FormatCase{999.95, 6, 1, "1000.0"}, FormatCase{std::nextafter(999.95, 0.0), 6, 1, "999.9"},
        FormatCase{99999.95, 6, 1, "99999.9"}, FormatCase{999999.5, 6, 0, "1.00000E+06"},
        FormatCase{9.5, 1, 3, "1E+01"}, FormatCase{0.000999995, 3, 8, "0.00100000"},
        FormatCase{9.9999999e-5, 6, 4, "0.0001"},
        // Tiny values: subnormals and the smallest decimals.
        FormatCase{4.9406564584124654e-324, 6, 2, "0.00"},
        FormatCase{-4.9406564584124654e-324, 6, 18, "0.000000000000000000"},
        FormatCase{DBL_MIN, 18, 18, "0.000000000000000000"}, FormatCase{1e-300, 6, 2, "0.00"},
        FormatCase{-1e-300, 6, 2, "0.00"}, FormatCase{5e-19, 6, 18, "0.000000000000000001"},
        FormatCase{-5e-19, 6, 18, "-0.000000000000000001"},
        // Huge values and the most digits.
        FormatCase{1e300, 6, 2, "1.00000E+300"}, FormatCase{-1e300, 3, 0, "-1.00E+300"},
        FormatCase{DBL_MAX, 6, 2, "1.79769E+308"},
        FormatCase{-DBL_MAX, 18, 18, "-1.79769313486231571E+308"},
        FormatCase{1e18, 18, 0, "1.00000000000000000E+18"},
        FormatCase{123456789012345678.0, 18, 0, "123456789012345680"},
        FormatCase{1e17, 18, 18, "100000000000000000.000000000000000000"},
        FormatCase{1.7e38, 18, 18, "1.69999999999999998E+38"},
        // Zero keeps no sign, negative zero and negative values rounded to zero alike.
        FormatCase{-0.0, 6, 2, "0.00"}, FormatCase{-0.0, 6, 0, "0"},
        FormatCase{-0.001, 6, 0, "0"}));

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

// The same results as the exact expansion over many random doubles, precisions and decimals:
// any bit pattern, readout-sized values, doubles at and next to decimal ties, and runs of nines.
TEST(FloatToStrF, AgreesWithTheExactExpansionOnRandomValues) {
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<int> precisions(1, 18), decimals(0, 18), steps(-2, 2);
    std::uniform_int_distribution<uint64_t> bits;
    std::uniform_real_distribution<double> powers(-9, 9);
    const auto decimalNumber = [](const std::string& text) {
        return std::strtod(text.c_str(), nullptr);
    };
    const auto check = [&](double value, int precision, int digits) {
        const std::string expected = FloatToStrFByExactExpansion(value, precision, digits);
        const std::string written = FloatToStrF(value, precision, digits);
        if (written != expected)
            ADD_FAILURE() << Described(value, precision, digits) << ": " << written
                          << " instead of " << expected;
        return written == expected;
    };
    int failures = 0;
    for (int i = 0; i < 40000 && failures < 10; ++i) {
        double anyBits;
        const uint64_t pattern = bits(random);
        std::memcpy(&anyBits, &pattern, sizeof anyBits);
        if (std::isfinite(anyBits))
            failures += !check(anyBits, precisions(random), decimals(random));

        const double readout = (i % 2 ? -1 : 1) * std::pow(10.0, powers(random));
        failures += !check(readout, precisions(random), decimals(random));

        // A decimal tie at the place the decimals end, and the doubles around it.
        const int digits = decimals(random);
        const std::string tie =
            std::to_string(bits(random) % 1000000) + "5e-" + std::to_string(digits + 1);
        const double step = steps(random) < 0 ? 0.0 : INFINITY;
        double near = decimalNumber(tie);
        for (int s = std::abs(steps(random)); s > 0; --s) near = std::nextafter(near, step);
        failures += !check(near, precisions(random), digits);

        // Nines up to the place where they round, carried into one more digit.
        const int nines = 1 + int(bits(random) % 17);
        const double carried = decimalNumber(std::string(std::size_t(nines), '9') + "5e-" +
                                             std::to_string(bits(random) % 20));
        failures += !check(carried, precisions(random), decimals(random));
    }
}

}  // namespace
