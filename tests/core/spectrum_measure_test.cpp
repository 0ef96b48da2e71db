// The spectrum figures among a channel's measurements: 8-bit records of known distortion read
// their figures, a record without a scale keeps only its ratios, a record without a tone has
// none, and the figures are taken of the whole record unless the time cursors gate them.

#include "measure/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "measure/MeasureFormat.h"
#include "measure/MeasureInput.h"
#include "model/Oscilloscope.h"
#include "support/SineRecords.h"

namespace {

constexpr int Length = 661;               // the span the plot shows
constexpr double SecondsPerSample = 1e-5;  // 0.3 ms/div
constexpr double SampleRate = 1 / SecondsPerSample;
constexpr double VoltsPerUnit = 0.5 / 30;  // 0.5 V/div
constexpr double VoltsPerCount = 3 * VoltsPerUnit;
constexpr int Ref = 384;                   // count 128
const ChannelScale Scale{Ref, VoltsPerUnit, SecondsPerSample};
const double BinHz = SampleRate / Length;

// The record of `tones` as the device sends it: 8-bit counts, each three sample units.
std::vector<Sample> DeviceSamples(std::span<const Tone> tones) {
    std::vector<Sample> samples;
    for (const auto count :
         EightBitCounts(SineRecord(Length, SampleRate, tones), VoltsPerCount, Ref / 3.0))
        samples.push_back(Sample(count * 3));
    return samples;
}

struct Expected {
    Measurement kind;
    std::optional<double> value;  // none: no value
    double tolerance = 0;
};

ChannelMeasurements Figures(std::span<const Sample> samples, const ChannelScale& scale) {
    ChannelMeasurements measured;
    MeasureSpectrumFigures(samples, scale, {}, measured);
    return measured;
}

void ExpectValues(const ChannelMeasurements& measured, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(InfoOf(e.kind).Name));
        const auto value = measured[e.kind];
        if (!e.value) {
            EXPECT_FALSE(value) << *value;
            continue;
        }
        ASSERT_TRUE(value);
        EXPECT_NEAR(*value, *e.value, e.tolerance);
    }
}

TEST(SpectrumMeasure, HarmonicsAtMinus40AndMinus50dBcBetweenBins) {
    // 100 counts peak: the quantising noise (about -62 dBc spread over the band) stays far
    // below the harmonics within their main lobes.
    const double f = 30.37 * BinHz, amplitude = 100 * VoltsPerCount;
    const Tone tones[] = {{f, amplitude, 0.4},
                          {2 * f, amplitude * 1e-2, 1.1},
                          {3 * f, amplitude * std::pow(10, -50.0 / 20), 2.3}};
    const ChannelMeasurements measured = Figures(DeviceSamples(tones), Scale);
    const double thd = 10 * std::log10(1e-4 + 1e-5);  // -39.59 dB
    ExpectValues(measured, {{Measurement::Thd, thd, 0.3},
                            {Measurement::Sfdr, 40.0, 0.3},
                            {Measurement::FundamentalFrequency, f, 0.02 * BinHz},
                            {Measurement::FundamentalRms, amplitude / std::numbers::sqrt2,
                             0.01 * amplitude},
                            {Measurement::FitFrequency, f, 1e-4 * f},
                            {Measurement::FitAmplitude, amplitude, 0.005 * amplitude}});
    // With harmonics the noise and distortion read at least as much as the harmonics alone.
    ASSERT_TRUE(measured[Measurement::ThdPlusNoise] && measured[Measurement::Sinad]);
    EXPECT_GE(*measured[Measurement::ThdPlusNoise], thd - 0.3);
    EXPECT_NEAR(*measured[Measurement::Sinad], -*measured[Measurement::ThdPlusNoise], 1e-9);
}

TEST(SpectrumMeasure, IdealEightBitSineAtFullScaleHasEightBits) {
    // Every count from 0 to 255: a sine of 127.5 counts around count 127.5.
    const Tone tone{47.29 * BinHz, 127.5 * VoltsPerCount, 0.3};
    std::vector<double> volts = SineRecord(Length, SampleRate, {&tone, 1}, -0.5 * VoltsPerCount);
    const auto counts = EightBitCounts(volts, VoltsPerCount, Ref / 3.0);
    std::vector<Sample> samples;
    for (const auto count : counts) samples.push_back(Sample(count * 3));
    const double idealSinad = 6.02 * 8 + 1.76;
    ExpectValues(Figures(samples, Scale), {{Measurement::FitSinad, idealSinad, 0.3},
                                           {Measurement::FitEnob, 8.0, 0.05},
                                           {Measurement::Sinad, idealSinad, 0.6},
                                           {Measurement::Enob, 8.0, 0.1}});
}

TEST(SpectrumMeasure, WhatEachRecordLeavesOfTheFigures) {
    const Tone tone{30.37 * BinHz, 100 * VoltsPerCount, 0.4};
    const std::vector<Sample> sine = DeviceSamples({&tone, 1});
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        ChannelScale scale;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"no volts/div nor timebase: ratios and bits only",
         sine,
         {Ref, std::nullopt, std::nullopt},
         {{Measurement::Thd, -60, 20},
          {Measurement::Enob, 7, 1.5},
          {Measurement::FitEnob, 7, 1.5},
          {Measurement::FundamentalFrequency, std::nullopt},
          {Measurement::FundamentalRms, std::nullopt},
          {Measurement::NoiseFloor, std::nullopt},
          {Measurement::FitAmplitude, std::nullopt},
          {Measurement::FitFrequency, std::nullopt},
          {Measurement::FitResidual, std::nullopt}}},
        {"a DC line has no tone",
         std::vector<Sample>(Length, 402),
         Scale,
         {{Measurement::FundamentalFrequency, std::nullopt},
          {Measurement::Thd, std::nullopt},
          {Measurement::Sinad, std::nullopt},
          {Measurement::FitAmplitude, std::nullopt},
          {Measurement::FitEnob, std::nullopt}}},
        {"too few samples for a spectrum",
         std::vector<Sample>(sine.begin(), sine.begin() + 10),
         Scale,
         {{Measurement::FundamentalFrequency, std::nullopt},
          {Measurement::Thd, std::nullopt},
          {Measurement::FitFrequency, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectValues(Figures(c.samples, c.scale), c.expected);
    }
}

TEST(SpectrumMeasure, FiguresReadInDecibelsAndBits) {
    EXPECT_EQ(ShownValue(MeasureUnit::Decibel, -39.594), "-39.59 dB");
    EXPECT_EQ(ShownValue(MeasureUnit::Bits, 7.954), "7.95 bits");
    EXPECT_EQ(ShownValue(MeasureUnit::Decibel, std::nullopt), "---");
    EXPECT_EQ(InfoOf(Measurement::Thd).Unit, MeasureUnit::Decibel);
    EXPECT_EQ(MeasurementByKey("fitenob"), Measurement::FitEnob);
    EXPECT_EQ(MeasurementByKey("THDN"), Measurement::ThdPlusNoise);
}

TEST(SpectrumMeasure, TheWindowChosenIsTheOneTaken) {
    const Tone tone{30.37 * BinHz, 100 * VoltsPerCount, 0.4};
    MeasureInput input;
    input.Channels[0] = {true, DeviceSamples({&tone, 1}), Scale, {}};
    const auto noiseFloor = [&](WindowKind kind) {
        return (*MeasureScope(input, {kind, 0}).Channels[0])[Measurement::NoiseFloor];
    };
    // A rectangular window spreads the tone between bins over the whole band.
    ASSERT_TRUE(noiseFloor(WindowKind::Rectangular) && noiseFloor(WindowKind::BlackmanHarris));
    EXPECT_GT(*noiseFloor(WindowKind::Rectangular), 3 * *noiseFloor(WindowKind::BlackmanHarris));
    EXPECT_EQ(MeasureScope(input).Channels[0]->Values,
              MeasureScope(input, {WindowKind::BlackmanHarris, 0}).Channels[0]->Values);
}

// A record of 3000 samples: a 2 kHz sine over the 661 shown from its start, then a 5 kHz one of
// twice the amplitude. Time cursors at both ends of the shown samples gate the figures to them.
TEST(SpectrumMeasure, WholeRecordUnlessGatedToTheCursors) {
    constexpr uint32_t Length = 3000;
    Oscilloscope scope(LiveBufferCapacity);
    ASSERT_TRUE(scope.AllocateBuffers(Length, false));
    scope.RecLen = Length;
    scope.RunState = Stopped;
    scope.ChnCfg = 1;
    scope.Ch[0].Ref = Ref;
    const ChannelScale scale = ScaleOf(scope, 1);
    ASSERT_TRUE(scale.VoltsPerUnit && scale.SecondsPerSample);
    const double rate = 1 / *scale.SecondsPerSample;
    const double shownHz = 7.3 * rate / 661, restHz = 3.3 * shownHz;
    for (uint32_t n = 0; n < Length; ++n) {
        const bool shown = n < 661;
        const double turns = n / rate * (shown ? shownHz : restHz);
        scope.Ch[0].DispBuf[n] =
            Sample(Ref + 3 * std::lround((shown ? 40 : 80) * std::sin(2 * std::numbers::pi * turns)));
    }
    const auto fundamental = [&] {
        return (*MeasureScope(TakeMeasureInput(scope)).Channels[0])
            [Measurement::FundamentalFrequency];
    };
    ASSERT_TRUE(fundamental());
    EXPECT_NEAR(*fundamental(), restHz, 0.05 * restHz);
    scope.Flags |= TimeCursorsOn;
    scope.CursorT1 = 0;
    scope.CursorT2 = 660;
    ASSERT_TRUE(fundamental());
    EXPECT_NEAR(*fundamental(), shownHz, 0.05 * rate / 661);
}

}  // namespace
