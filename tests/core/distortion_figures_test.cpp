/*
 * Builds synthetic records and checks the figures that AnalyseChannel derives from them. The cases
 * are an ideal eight-bit sine between bins, harmonics at known levels under three windows, a tone
 * whose harmonics lie above Nyquist, records with no tone, pure noise, and short or odd lengths.
 * Each record goes through Analyse, which uses a fresh averager each time, and ExpectNoNaN, which
 * requires every figure to be either finite or absent.
 */
#include "analysis/ChannelAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "support/SineRecords.h"

namespace {

constexpr double SampleRate = 1e6;
constexpr int Length = 24000;
constexpr double VoltsPerCount = 0.01;
constexpr double ZeroCount = 127.5;
constexpr double FullScale = 256 * VoltsPerCount;  // peak to peak
// With 1 MHz over 24000 samples a bin is about 41.67 Hz, so a tone at 1234.37 bins sits 0.37 of a
// bin off a bin centre.
const double BinHz = SampleRate / Length;

// A new SpectrumAverager on each call keeps one record's spectrum out of the next record's
// figures.
ChannelAnalysis Analyse(const std::vector<double>& volts, WindowChoice window = {}) {
    SpectrumAverager averager;
    return AnalyseChannel(volts, SampleRate, {window, 5, FullScale}, averager);
}

// Every figure a value (finite) or no value.
void ExpectNoNaN(const ChannelAnalysis& a) {
    // Covers the optional figures of both the spectrum analysis and the sine fit, so an absent
    // figure passes while a NaN or an infinity fails.
    for (const auto& figure :
         {a.figures.fundamentalHz, a.figures.fundamentalVrms, a.figures.thdDb, a.figures.thdPlusNDb,
          a.figures.snrDb, a.figures.sinadDb, a.figures.sfdrDb, a.figures.noiseFloorVrms,
          a.figures.noiseDensity, a.figures.enob, a.sineFit.sinadDb, a.sineFit.enob})
        if (figure) {
            EXPECT_TRUE(std::isfinite(*figure));
        }
}

TEST(DistortionFigures, IdealEightBitSineAtFullScaleBetweenBins) {
    // 127.5 counts around the middle of the range: every count from 0 to 255 is used.
    const Tone tone{1234.37 * BinHz, 127.5 * VoltsPerCount, 0.3};
    const auto counts = EightBitCounts(SineRecord(Length, SampleRate, {&tone, 1}), VoltsPerCount,
                                       ZeroCount);
    const auto a = Analyse(CountsToVolts(counts, VoltsPerCount, ZeroCount));
    ExpectNoNaN(a);
    // The ideal N-bit SINAD is 6.02·N + 1.76, so for N = 8 it is 49.92 dB. That is exactly where
    // the ENOB formula gives 8 bits, and the tolerances below allow the fit and the spectrum to
    // differ slightly.
    const double idealSinad = 6.02 * 8 + 1.76;
    ASSERT_TRUE(a.sineFit.sinadDb && a.sineFit.enob);
    EXPECT_NEAR(*a.sineFit.sinadDb, idealSinad, 0.3);
    EXPECT_NEAR(*a.sineFit.enob, 8.0, 0.05);
    ASSERT_TRUE(a.figures.sinadDb && a.figures.enob);
    EXPECT_NEAR(*a.figures.sinadDb, idealSinad, 0.3);
    EXPECT_NEAR(*a.figures.enob, 8.0, 0.1);
    ASSERT_TRUE(a.figures.fundamentalHz);
    EXPECT_NEAR(*a.figures.fundamentalHz / BinHz, 1234.37, 0.01);
}

TEST(DistortionFigures, HarmonicsAtMinus40AndMinus50dBc) {
    const double f = 1000.3 * BinHz, amplitude = 1.0;
    // The second harmonic at 1e-2 of the amplitude is -40 dBc, and the third at 10^(-50/20) is -50
    // dBc, each with its own phase.
    const Tone tones[] = {{f, amplitude, 0.1},
                          {2 * f, amplitude * 1e-2, 0.7},
                          {3 * f, amplitude * std::pow(10, -50.0 / 20), 1.9}};
    for (auto kind : {WindowKind::BlackmanHarris, WindowKind::FlatTop, WindowKind::Kaiser}) {
        SCOPED_TRACE(int(kind));
        const auto a = Analyse(SineRecord(Length, SampleRate, tones), {kind, 14});
        ExpectNoNaN(a);
        ASSERT_TRUE(a.figures.thdDb && a.figures.sfdrDb);
        // THD adds the harmonic powers, 1e-4 + 1e-5, before taking 10·log10. SFDR is 40 dB because
        // the largest spur is the -40 dBc second harmonic.
        EXPECT_NEAR(*a.figures.thdDb, 10 * std::log10(1e-4 + 1e-5), 0.2);  // -39.59
        EXPECT_NEAR(*a.figures.sfdrDb, 40.0, 0.2);
        ASSERT_GE(a.harmonics.size(), 3u);
        // harmonics[0] is the fundamental, so harmonics[1] must lie at exactly twice the measured
        // fundamental frequency.
        EXPECT_NEAR(a.harmonics[1].frequency, 2 * *a.figures.fundamentalHz, 1e-9);
        EXPECT_NEAR(20 * std::log10(a.harmonics[2].vrms / a.harmonics[0].vrms), -50.0, 0.1);
    }
}

TEST(DistortionFigures, HarmonicsAboveNyquistAreLeftOut) {
    // 0.4 of the sample rate: no harmonic below Nyquist, so no THD, but noise figures remain.
    const Tone tone{0.4 * SampleRate + 0.37 * BinHz, 1.0};
    const auto counts =
        EightBitCounts(SineRecord(Length, SampleRate, {&tone, 1}), VoltsPerCount, ZeroCount);
    const auto a = Analyse(CountsToVolts(counts, VoltsPerCount, ZeroCount));
    ExpectNoNaN(a);
    EXPECT_FALSE(a.figures.thdDb);
    EXPECT_TRUE(a.figures.snrDb);
    EXPECT_EQ(a.harmonics.size(), 1u);
}

TEST(DistortionFigures, RecordsWithoutATone) {
    // Constant and all-zero records have no tone to find. The 15-sample record is one sample
    // shorter than the 16 that the odd-length test still analyses.
    const std::vector<std::vector<double>> records = {
        std::vector<double>(Length, 0.0),    // all zero
        std::vector<double>(Length, 0.37),   // constant
        std::vector<double>(1000, -1.5),     // constant, another length
        std::vector<double>(15, 1.0),        // too short
        {},
    };
    for (const auto& record : records) {
        SCOPED_TRACE(record.size());
        const auto a = Analyse(record);
        ExpectNoNaN(a);
        EXPECT_FALSE(a.figures.fundamentalHz);
        EXPECT_FALSE(a.figures.thdDb);
        EXPECT_FALSE(a.figures.snrDb);
        EXPECT_FALSE(a.figures.sinadDb);
        EXPECT_FALSE(a.figures.enob);
        EXPECT_FALSE(a.sineFit.fit);
        EXPECT_FALSE(a.sineFit.enob);
        EXPECT_TRUE(a.peaks.empty());
    }
    // FitSine called directly on a constant record must also return no fit.
    EXPECT_FALSE(FitSine(std::vector<double>(100, 2.0), SampleRate, 1000));
}

// Noise alone holds no sine: the fit gives up within its few steps instead of reporting
// whatever it wandered to.
TEST(DistortionFigures, NoiseAloneHasNoSineFit) {
    for (unsigned seed : {3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        const auto a = Analyse(WhiteNoise(Length, 0.01, seed));
        ExpectNoNaN(a);
        EXPECT_FALSE(a.sineFit.fit);
        EXPECT_FALSE(a.sineFit.enob);
    }
}

TEST(DistortionFigures, ShortestRecordAndOddLengths) {
    for (int length : {16, 17, 31, 1000, 4099}) {
        SCOPED_TRACE(length);
        // Each length places the tone at 3.3 bins. For 16 samples, for example, that is 206250 Hz
        // with 62500 Hz bins, so the peak again falls between bins.
        const Tone tone{SampleRate * 3.3 / length, 0.5};
        const auto a = Analyse(SineRecord(length, SampleRate, {&tone, 1}), {WindowKind::Hann, 0});
        ExpectNoNaN(a);
        ASSERT_TRUE(a.figures.fundamentalHz);
        EXPECT_NEAR(*a.figures.fundamentalHz / (SampleRate / length), 3.3, 0.1);
        ASSERT_TRUE(a.sineFit.fit);
        // The fit must recover frequency and amplitude to 1e-9 even where the spectral peak is
        // only within 0.1 bin.
        EXPECT_NEAR(a.sineFit.fit->frequency / tone.frequency, 1.0, 1e-9);
        EXPECT_NEAR(a.sineFit.fit->amplitude, 0.5, 1e-9);
    }
}

}  // namespace
