/*
 * Tests InUnit, which converts a Vrms level to the chosen unit using a UnitScale. It is checked
 * against a measured 1 Vrms tone, against levels a unit cannot show, and against averaged white
 * noise whose density per root hertz is known.
 */
#include "analysis/ChannelAnalysis.h"
#include "analysis/SpectrumUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/SineRecords.h"

namespace {

constexpr double SampleRate = 10000;

TEST(SpectrumUnits, OneVoltRmsTone) {
    // 2.22 dBu: 1 V against 0.775 V; 13.01 dBm: 20 mW into 50 ohm.
    const Tone tone{SampleRate * 100.3 / 4096, std::sqrt(2.0)};
    const auto spectrum = ComputeSpectrum(SineRecord(4096, SampleRate, {&tone, 1}), SampleRate,
                                          {WindowKind::FlatTop, 0});
    const double vrms = HighestPeaks(*spectrum, 1).at(0).vrms;
    // The full scale is 2 * sqrt(2) V peak to peak, the tone's own swing, so it reads 0 dBFS. The
    // noise bandwidth is 0.
    const UnitScale scale{2 * std::sqrt(2.0), 0};  // the tone spans full scale
    struct Case {
        SpectrumUnit unit;
        double reads, tolerance;
    };
    for (const Case& c : {Case{SpectrumUnit::Vrms, 1.0, 0.005}, Case{SpectrumUnit::Vpeak, 1.4142, 0.005},
                          Case{SpectrumUnit::dBV, 0.00, 0.005}, Case{SpectrumUnit::dBu, 2.22, 0.005},
                          Case{SpectrumUnit::dBm, 13.01, 0.005}, Case{SpectrumUnit::dBFS, 0.00, 0.005}}) {
        const auto value = InUnit(vrms, c.unit, scale);
        ASSERT_TRUE(value) << int(c.unit);
        EXPECT_NEAR(*value, c.reads, c.tolerance) << int(c.unit);
    }
}

TEST(SpectrumUnits, LevelsAUnitCannotShow) {
    // Zero volts has no decibel value.
    EXPECT_FALSE(InUnit(0.0, SpectrumUnit::dBV, {}));
    EXPECT_FALSE(InUnit(0.0, SpectrumUnit::dBm, {}));
    // A zero full scale or a zero bandwidth leaves nothing to read against.
    EXPECT_FALSE(InUnit(1.0, SpectrumUnit::dBFS, {0, 1}));
    EXPECT_FALSE(InUnit(1.0, SpectrumUnit::VoltsPerRootHz, {1, 0}));
    EXPECT_FALSE(InUnit(std::nan(""), SpectrumUnit::Vrms, {}));
    EXPECT_EQ(InUnit(0.0, SpectrumUnit::Vrms, {}), 0.0);
    // 2 V over sqrt(4 Hz) is 1 V/sqrt(Hz).
    EXPECT_NEAR(*InUnit(2.0, SpectrumUnit::VoltsPerRootHz, {0, 4}), 1.0, 1e-12);
}

TEST(SpectrumUnits, WhiteNoiseReadsItsDensityUnderEveryWindow) {
    // Noise of RMS sigma spread over 0..fs/2: sigma * sqrt(2 / fs) per root hertz.
    constexpr double Sigma = 0.02;
    constexpr int Length = 2000;  // not a power of two
    // 0.02 * sqrt(2 / 10000) = 283 microvolts per root hertz.
    const double density = Sigma * std::sqrt(2 / SampleRate);
    const WindowChoice windows[] = {
        {WindowKind::Rectangular, 0}, {WindowKind::Hann, 0},           {WindowKind::Hamming, 0},
        {WindowKind::Blackman, 0},    {WindowKind::BlackmanHarris, 0}, {WindowKind::FlatTop, 0},
        {WindowKind::Kaiser, 9},
    };
    for (const WindowChoice window : windows) {
        SCOPED_TRACE(int(window.kind));
        // Power averaging over 64 records. Add returns the running average, which is held by
        // pointer until the loop ends.
        SpectrumAverager averager({AveragingMode::Power, 64});
        const Spectrum* averaged = nullptr;
        // Each record passes its own index to WhiteNoise.
        for (unsigned record = 0; record < 64; ++record)
            averaged = &averager.Add(
                *ComputeSpectrum(WhiteNoise(Length, Sigma, record), SampleRate, window));
        // The bandwidth is the window's noise bandwidth in bins times the bin width in hertz.
        const UnitScale scale{0, averaged->enbwBins * averaged->BinHz()};
        double sum = 0;
        // The first and last bins are left out of the mean.
        for (std::size_t k = 1; k + 1 < averaged->power.size(); ++k)
            sum += *InUnit(std::sqrt(averaged->power[k]), SpectrumUnit::VoltsPerRootHz, scale);
        // Mean of the bins' densities, each an average of 64 records.
        const double mean = sum / double(averaged->power.size() - 2);
        EXPECT_NEAR(20 * std::log10(mean / density), 0.0, 0.5);
        // The figures read the same density off the averaged spectrum.
        const auto figures = MeasureSpectrum(*averaged, 0);
        ASSERT_TRUE(figures.noiseDensity);
        EXPECT_NEAR(20 * std::log10(*figures.noiseDensity / density), 0.0, 0.5);
    }
}

}  // namespace
