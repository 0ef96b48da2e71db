// The math channel: each operation on a table of samples read through each channel's own
// scale, the names it is asked by, what it does without a channel or a scale, and its
// measurements; the phase between two sines at known offsets, and none where a channel holds
// no sine or the two differ in frequency.

#include "history/MathChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/PhaseDifference.h"
#include "measure/ChannelMeasure.h"
#include "support/SineRecords.h"

namespace {

constexpr int16_t Row0p2V = 9;  // "0.2V/DIV"
constexpr int16_t Row2V = 6;    // "2V/DIV"
constexpr int16_t RowCustom = 0;

// Channel 1 at 0.2 V/div around 384 reads 0.2 V and 0.1 V; channel 2 at 2 V/div around 354
// reads -2 V and 1 V.
HistoryRecord TwoScales() {
    HistoryRecord record;
    record.Settings.RecLen = 2;
    record.Settings.Channels[0] = {true, Row0p2V, 0, 384, 0, 0};
    record.Settings.Channels[1] = {true, Row2V, 0, 354, 0, 0};
    record.Samples[0] = {414, 399};
    record.Samples[1] = {324, 369};
    return record;
}

TEST(MathChannel, EachOperationTakesEachChannelThroughItsOwnScale) {
    struct Case {
        MathOperation operation;
        double first, second;
    };
    const Case cases[] = {
        {MathOperation::Sum, -1.8, 1.1},        {MathOperation::Ch1MinusCh2, 2.2, -0.9},
        {MathOperation::Ch2MinusCh1, -2.2, 0.9}, {MathOperation::Product, -0.4, 0.1},
        {MathOperation::NegateCh1, -0.2, -0.1},  {MathOperation::NegateCh2, 2.0, -1.0},
    };
    for (const Case& c : cases) {
        const std::vector<double> volts = MathVolts(c.operation, TwoScales());
        ASSERT_EQ(volts.size(), 2u) << InfoOf(c.operation).Name;
        EXPECT_NEAR(volts[0], c.first, 1e-6) << InfoOf(c.operation).Name;
        EXPECT_NEAR(volts[1], c.second, 1e-6) << InfoOf(c.operation).Name;
    }
}

TEST(MathChannel, AChannelWithoutSamplesOrVoltsGivesNothingWhereItIsUsed) {
    HistoryRecord ch1Only = TwoScales();
    ch1Only.Samples[1].clear();
    EXPECT_TRUE(MathVolts(MathOperation::Sum, ch1Only).empty());
    EXPECT_EQ(MathVolts(MathOperation::NegateCh1, ch1Only).size(), 2u);

    HistoryRecord custom = TwoScales();
    custom.Settings.Channels[1].Vsen = RowCustom;
    EXPECT_TRUE(MathVolts(MathOperation::NegateCh2, custom).empty());
    EXPECT_EQ(MathVolts(MathOperation::NegateCh1, custom).size(), 2u);
}

TEST(MathChannel, OperationsAreNamedAsWritten) {
    struct Case {
        const char* name;
        std::optional<MathOperation> operation;
    };
    const Case cases[] = {
        {"CH1+CH2", MathOperation::Sum},      {"ch1-ch2", MathOperation::Ch1MinusCh2},
        {"CH2-CH1", MathOperation::Ch2MinusCh1}, {"CH1xCH2", MathOperation::Product},
        {"ch1*ch2", MathOperation::Product},  {"-CH1", MathOperation::NegateCh1},
        {"-ch2", MathOperation::NegateCh2},   {"CH1/CH2", std::nullopt},
        {"CH2+CH1", std::nullopt},            {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MathOperationOf(c.name), c.operation) << c.name;
}

// Channel 1 a sine of 100 units at 0.2 V/div, channel 2 the opposite sine of 60 units at 2 V/div:
// CH1-CH2 is a sine of 0.667 + 4 V peak.
TEST(MathChannel, TheMeasurementsTakeTheMathChannelLikeAChannel) {
    MeasureInput input;
    const double perUnit[2] = {0.2 / 30, 2.0 / 30};
    const double units[2] = {100, -60};
    for (size_t k = 0; k < 2; ++k) {
        ChannelInput& channel = input.Channels[k];
        channel.On = true;
        channel.Scale = {384, perUnit[k], 1e-6};
        for (int i = 0; i < 661; ++i)
            channel.Samples.push_back(
                Sample(std::lround(384 + units[k] * std::sin(2 * std::numbers::pi * i / 66.1))));
    }
    const std::optional<ChannelInput> math = MathMeasureInput(MathOperation::Ch1MinusCh2, input);
    ASSERT_TRUE(math);
    const ChannelMeasurements measured = MeasureChannel(math->Samples, math->Scale);
    const double peak = 100 * perUnit[0] + 60 * perUnit[1];
    ASSERT_TRUE(measured[Measurement::PeakToPeak]);
    EXPECT_NEAR(*measured[Measurement::PeakToPeak], 2 * peak, 0.01 * peak);
    ASSERT_TRUE(measured[Measurement::Frequency]);
    EXPECT_NEAR(*measured[Measurement::Frequency], 1e6 / 66.1, 1e6 / 66.1 * 0.01);
    EXPECT_FALSE(MathClipped(MathOperation::Ch1MinusCh2, input));

    input.Channels[1].Samples[10] = SampleCeiling;
    EXPECT_TRUE(MathClipped(MathOperation::Ch1MinusCh2, input));
    EXPECT_FALSE(MathClipped(MathOperation::NegateCh1, input));
    input.Channels[1].On = false;
    EXPECT_FALSE(MathMeasureInput(MathOperation::Sum, input));
}

// A record as the device gives it: a 1 V sine with a count of noise, read by the 8-bit
// converter at 20 mV a count.
std::vector<double> DeviceRecord(double frequency, double phase, double sampleRate,
                                 unsigned seed = 1) {
    const Tone tone{frequency, 1.0, phase};
    std::vector<double> volts = SineRecord(6000, sampleRate, std::span(&tone, 1));
    const std::vector<double> noise = WhiteNoise(int(volts.size()), 0.02, seed);
    for (size_t i = 0; i < volts.size(); ++i) volts[i] += noise[i];
    std::vector<double> read;
    for (const uint8_t count : EightBitCounts(volts, 0.02, 128)) read.push_back((count - 128) * 0.02);
    return read;
}

TEST(PhaseDifference, TwoSinesAtAKnownOffsetWithinHalfADegree) {
    constexpr double Rate = 1e6, Frequency = 2345.6;
    for (const double offset : {0.0, 30.0, 90.0, -45.0, 135.0, -170.0, 179.0}) {
        const std::vector<double> ch1 = DeviceRecord(Frequency, 0.3, Rate);
        const std::vector<double> ch2 =
            DeviceRecord(Frequency, 0.3 + offset * std::numbers::pi / 180, Rate, 2);
        const std::optional<PhaseDifference> phase = PhaseBetween(ch1, ch2, Rate);
        ASSERT_TRUE(phase) << offset;
        // The nearest way round: 179 may read as -181.
        EXPECT_NEAR(std::remainder(phase->degrees - offset, 360.0), 0, 0.5) << offset;
        EXPECT_NEAR(phase->frequency, Frequency, 1);
    }
}

TEST(PhaseDifference, NoneUnlessBothAreSinesOfOneFrequency) {
    constexpr double Rate = 1e6;
    const std::vector<double> sine = DeviceRecord(2000, 0, Rate);
    std::vector<double> square;
    for (const double v : sine) square.push_back(v >= 0 ? 1.0 : -1.0);
    EXPECT_FALSE(PhaseBetween(sine, square, Rate));
    EXPECT_FALSE(PhaseBetween(sine, DeviceRecord(2300, 0, Rate), Rate));
    EXPECT_FALSE(PhaseBetween(sine, std::vector<double>(6000, 0.5), Rate));
}

}  // namespace
