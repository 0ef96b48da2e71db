/*
 * Tests of spectral peak reading on synthetic sine records. ComputeSpectrum takes a record, sample
 * rate and window, and HighestPeaks returns the strongest peaks with interpolated bin, frequency
 * and Vrms. FitSine refines a tone from a starting frequency. The checks cover tones between bins
 * under every window, the flat-top's flat bin level, peak order and count limits, and a fit to
 * 8-bit counts.
 */
#include "analysis/ChannelAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/SineRecords.h"

namespace {

constexpr double SampleRate = 48000;
constexpr int Length = 4096;
// 48000 / 4096 = 11.71875 Hz per bin.
const double BinHz = SampleRate / Length;

const WindowChoice EveryWindow[] = {
    {WindowKind::Rectangular, 0}, {WindowKind::Hann, 0},           {WindowKind::Hamming, 0},
    {WindowKind::Blackman, 0},    {WindowKind::BlackmanHarris, 0}, {WindowKind::FlatTop, 0},
    {WindowKind::Kaiser, 3},      {WindowKind::Kaiser, 14},
};

double Db(double ratio) {
    return 20 * std::log10(ratio);
}

// A tone of 0.8 V peak `offset` bins above bin 300, its highest peak.
SpectrumPeak PeakOf(WindowChoice window, double offset) {
    const Tone tone{(300 + offset) * BinHz, 0.8, 0.4};
    const auto spectrum = ComputeSpectrum(SineRecord(Length, SampleRate, {&tone, 1}), SampleRate,
                                          window);
    const auto peaks = HighestPeaks(*spectrum, 1);
    EXPECT_EQ(peaks.size(), 1u);
    // A default peak keeps the caller's checks running when no peak is found, and the expectation
    // above already records the failure.
    return peaks.empty() ? SpectrumPeak{} : peaks.front();
}

TEST(SpectrumPeaks, ToneBetweenBinsReadsItsFrequencyAndLevel) {
    const double trueVrms = 0.8 / std::sqrt(2.0);
    for (const WindowChoice window : EveryWindow) {
        // Seventeen offsets, from half a bin below bin 300 to half a bin above it, in steps of
        // 1/16.
        for (double offset = -0.5; offset <= 0.5; offset += 0.0625) {
            SCOPED_TRACE(testing::Message() << "window " << int(window.kind) << " beta "
                                            << window.kaiserBeta << " offset " << offset);
            const SpectrumPeak peak = PeakOf(window, offset);
            EXPECT_NEAR(peak.bin, 300 + offset, 0.01);
            EXPECT_NEAR(peak.frequency, (300 + offset) * BinHz, 0.01 * BinHz);
            const double tolerance = window.kind == WindowKind::FlatTop ? 0.05 : 0.1;
            EXPECT_NEAR(Db(peak.vrms / trueVrms), 0.0, tolerance);
        }
    }
}

TEST(SpectrumPeaks, FlatTopIsFlatWithoutInterpolation) {
    const double trueVrms = 0.8 / std::sqrt(2.0);
    for (double offset = 0; offset <= 0.5; offset += 0.05) {
        const Tone tone{(300 + offset) * BinHz, 0.8};
        const auto spectrum = ComputeSpectrum(SineRecord(Length, SampleRate, {&tone, 1}),
                                              SampleRate, {WindowKind::FlatTop, 0});
        // The raw bin 300, with no interpolation, reads within 0.05 dB while the tone moves up to
        // half a bin off.
        EXPECT_NEAR(Db(std::sqrt(spectrum->power[300]) / trueVrms), 0.0, 0.05) << offset;
    }
}

TEST(SpectrumPeaks, HighestPeaksInOrder) {
    const Tone tones[] = {{1000.25 * BinHz, 0.1}, {200.5 * BinHz, 1.0}, {1500.1 * BinHz, 0.3}};
    auto record = SineRecord(Length, SampleRate, tones);
    const auto noise = WhiteNoise(Length, 1e-4, 7);
    for (std::size_t n = 0; n < record.size(); ++n) record[n] += noise[n];
    const auto spectrum = ComputeSpectrum(record, SampleRate, {WindowKind::BlackmanHarris, 0});
    const auto peaks = HighestPeaks(*spectrum, 3);
    ASSERT_EQ(peaks.size(), 3u);
    // Peaks come in order of level, 1.0, then 0.3, then 0.1 V, not in order of frequency.
    EXPECT_NEAR(peaks[0].bin, 200.5, 0.01);
    EXPECT_NEAR(peaks[1].bin, 1500.1, 0.01);
    EXPECT_NEAR(peaks[2].bin, 1000.25, 0.01);
    // Asking for 100 returns exactly MostPeaks peaks here, and asking for 0 returns none.
    EXPECT_EQ(HighestPeaks(*spectrum, 100).size(), std::size_t(MostPeaks));
    EXPECT_TRUE(HighestPeaks(*spectrum, 0).empty());
}

TEST(SpectrumPeaks, SineFitFrequencyOfAnEightBitTone) {
    // Full scale of 8-bit counts, 10 mV each, between bins; started as far off as the spectrum's
    // interpolation may be. (On a bin the tone repeats every few samples, and so does the error
    // of its counts: not the noise a tone between bins leaves.)
    constexpr int FitLength = 24000;
    // 24000 samples at 48000 Hz give bins of 2 Hz.
    const double fitBinHz = SampleRate / FitLength;
    for (double offset : {0.137, 0.371, 0.5}) {
        // 1.27 V peak at 10 mV per count is 127 counts around the 127.5 midpoint.
        const Tone tone{(1000 + offset) * fitBinHz, 1.27, 1.1};
        const auto counts =
            EightBitCounts(SineRecord(FitLength, SampleRate, {&tone, 1}), 0.01, 127.5);
        // The fit starts 0.02 bins off the true frequency.
        const auto fit = FitSine(CountsToVolts(counts, 0.01, 127.5), SampleRate,
                                 (1000 + offset + 0.02) * fitBinHz);
        ASSERT_TRUE(fit);
        EXPECT_NEAR(fit->frequency / tone.frequency, 1.0, 1e-6) << offset;
        EXPECT_NEAR(fit->amplitude, 1.27, 0.005);
        EXPECT_NEAR(fit->offset, 0.0, 0.005);
        EXPECT_NEAR(std::remainder(fit->phase - 1.1, 2 * std::numbers::pi), 0.0, 1e-3);
        // Rounding to 10 mV steps leaves an RMS error of 0.01 / sqrt(12) = 2.89 mV.
        EXPECT_NEAR(fit->residualRms, 0.01 / std::sqrt(12.0), 0.0005);
    }
}

}  // namespace
