/*
 * Feeds hand-built spectra through SpectrumAverager and checks the power it shows after each one,
 * along with its record count. The tests cover each averaging mode, the cap on the count,
 * restarting when a spectrum's length, sample rate or window changes, and Reset. Two-bin spectra
 * keep every expected average easy to work out by hand.
 */
#include "analysis/SpectrumAverager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// A spectrum of the given bin powers, taken at `sampleRate` with `window`.
Spectrum Bins(std::vector<double> power, double sampleRate = 1000,
              WindowChoice window = {WindowKind::Hann, 0}) {
    Spectrum spectrum;
    spectrum.sampleRate = sampleRate;
    // A one-sided spectrum of n bins comes from a record of 2(n − 1) samples, so two bins stand
    // for a record of 2.
    spectrum.recordLength = int(power.size() - 1) * 2;
    spectrum.window = window;
    spectrum.power = std::move(power);
    return spectrum;
}

// One call to Add: the bins added, the bins expected back and the Count expected after it.
struct Step {
    std::vector<double> added;
    std::vector<double> shown;
    int count;
};

void ExpectSteps(Averaging averaging, const std::vector<Step>& steps) {
    SpectrumAverager averager(averaging);
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        const Spectrum& shown = averager.Add(Bins(step.added));
        ASSERT_EQ(shown.power.size(), step.shown.size());
        for (std::size_t k = 0; k < step.shown.size(); ++k)
            EXPECT_DOUBLE_EQ(shown.power[k], step.shown[k]) << k;
        EXPECT_EQ(averager.Count(), step.count);
    }
}

TEST(SpectrumAverager, EachMode) {
    SCOPED_TRACE("none");
    ExpectSteps({AveragingMode::None, 5}, {{{1, 4}, {1, 4}, 1}, {{3, 2}, {3, 2}, 1}});
    SCOPED_TRACE("power of 3: the mean so far, then that of each full block");
    // The first three show a running mean; after that the shown bins change only when a block of
    // three completes, so 10, 20, 30 show 20 and 1, 1, 4 show 2, while the count stays at 3.
    ExpectSteps({AveragingMode::Power, 3}, {{{1, 6}, {1, 6}, 1},
                                            {{2, 0}, {1.5, 3}, 2},
                                            {{3, 3}, {2, 3}, 3},
                                            {{10, 1}, {2, 3}, 3},
                                            {{20, 1}, {2, 3}, 3},
                                            {{30, 4}, {20, 2}, 3},
                                            {{1, 1}, {20, 2}, 3}});
    SCOPED_TRACE("power of 1");
    ExpectSteps({AveragingMode::Power, 1}, {{{1, 6}, {1, 6}, 1}, {{2, 0}, {2, 0}, 1}});
    SCOPED_TRACE("exponential of 2: a mean of the first two, then each new one weighs half");
    // After the first two, each new spectrum is averaged half and half with the shown one: (2 + 6)
    // / 2 = 4, then (4 + 0) / 2 = 2.
    ExpectSteps({AveragingMode::Exponential, 2}, {{{1, 8}, {1, 8}, 1},
                                                  {{3, 0}, {2, 4}, 2},
                                                  {{6, 4}, {4, 4}, 2},
                                                  {{0, 0}, {2, 2}, 2}});
    SCOPED_TRACE("peak hold");
    ExpectSteps({AveragingMode::PeakHold, 5},
                {{{1, 8}, {1, 8}, 1}, {{3, 0}, {3, 8}, 2}, {{2, 9}, {3, 9}, 3}});
    SCOPED_TRACE("minimum hold");
    ExpectSteps({AveragingMode::MinimumHold, 5},
                {{{1, 8}, {1, 8}, 1}, {{3, 0}, {1, 0}, 2}, {{0.5, 9}, {0.5, 0}, 3}});
}

TEST(SpectrumAverager, RecordCountIsBounded) {
    // The count stops at MostAveragedRecords even though 5000 records were asked for.
    SpectrumAverager averager({AveragingMode::Exponential, 5000});
    for (int i = 0; i < 1200; ++i) averager.Add(Bins({1, 1}));
    EXPECT_EQ(averager.Count(), MostAveragedRecords);
    averager.Reset({AveragingMode::Power, 0});
    averager.Add(Bins({1, 1}));
    EXPECT_DOUBLE_EQ(averager.Add(Bins({3, 3})).power[0], 3);  // blocks of one record
}

TEST(SpectrumAverager, StartsAgainWhenTheSpectrumChangesShape) {
    // Each differs from Bins({1, 1}) in one thing the averager compares: length, sample rate,
    // window kind or Kaiser beta.
    const Spectrum changed[] = {
        Bins({9, 9, 9}),                                     // another length
        Bins({9, 9}, 2000),                                  // another sample rate
        Bins({9, 9}, 1000, {WindowKind::FlatTop, 0}),        // another window
        Bins({9, 9}, 1000, {WindowKind::Kaiser, 4}),
    };
    for (const Spectrum& other : changed) {
        for (auto mode : {AveragingMode::Power, AveragingMode::Exponential, AveragingMode::PeakHold,
                          AveragingMode::MinimumHold}) {
            SCOPED_TRACE(int(mode));
            SpectrumAverager averager({mode, 10});
            averager.Add(Bins({1, 1}));
            averager.Add(Bins({2, 2}));
            // A change of shape discards what was averaged, so the shown spectrum is the new one
            // alone, with a count of 1.
            const Spectrum& shown = averager.Add(other);
            EXPECT_EQ(shown.power, other.power);
            EXPECT_TRUE(shown.SameShape(other));
            EXPECT_EQ(averager.Count(), 1);
        }
    }
}

TEST(SpectrumAverager, GoesOnUnderTheSameWindowChosenAgain) {
    // A beta means nothing to a Hann window, and a Kaiser beta beyond the largest is the largest.
    std::vector<double> record(64);
    for (std::size_t n = 0; n < record.size(); ++n) record[n] = std::sin(0.3 * double(n));
    const std::pair<WindowChoice, WindowChoice> same[] = {
        {{WindowKind::Hann, 0}, {WindowKind::Hann, 5}},
        {{WindowKind::Kaiser, KaiserBetaMax}, {WindowKind::Kaiser, 1000}},
    };
    for (const auto& [first, second] : same) {
        SpectrumAverager averager({AveragingMode::Power, 10});
        // The result of ComputeSpectrum is dereferenced, so a 64-sample record at a rate of 1000
        // must yield a spectrum.
        averager.Add(*ComputeSpectrum(record, 1000, first));
        averager.Add(*ComputeSpectrum(record, 1000, second));
        // A count of 2 shows the second spectrum was averaged in rather than starting over.
        EXPECT_EQ(averager.Count(), 2);
    }
}

TEST(SpectrumAverager, ResetStartsAgain) {
    SpectrumAverager averager({AveragingMode::PeakHold, 10});
    averager.Add(Bins({5, 5}));
    // Reset with no argument keeps peak hold, so the next add shows its own bins with nothing
    // held.
    averager.Reset();
    EXPECT_EQ(averager.Count(), 0);
    EXPECT_EQ(averager.Add(Bins({1, 2})).power, (std::vector<double>{1, 2}));
    // Reset with a new averaging switches the mode: minimum hold of {1, 2} and {3, 0} keeps 1 and
    // 0.
    averager.Reset({AveragingMode::MinimumHold, 10});
    averager.Add(Bins({1, 2}));
    EXPECT_EQ(averager.Add(Bins({3, 0})).power, (std::vector<double>{1, 0}));
}

}  // namespace
