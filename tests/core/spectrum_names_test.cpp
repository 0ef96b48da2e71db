/*
 * Checks the single caption line built from a spectrum result, a unit and the shown axis. Default
 * options read as whole record, Blackman-Harris and no averaging. Changed options add the Kaiser
 * beta, the record count with how many are averaged so far, a logarithmic mark, and kHz or MHz
 * endings.
 */
#include "spectrum/SpectrumNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SpectrumNames, TheCaptionLineSaysHowTheSpectrumWasTakenAndWhatIsShown) {
    ScopeSpectrumResult result;
    EXPECT_EQ(SpectrumCaptionLines(result, SpectrumUnit::dBV, {0, 15000, false}),
              (std::vector<std::string>{"Spectrum: Whole record | Blackman-Harris | dBV | "
                                        "averaging None | shown 0 Hz to 15 kHz"}));
    result.Options.Source = SpectrumSource::BetweenCursors;
    result.Options.Window = {WindowKind::Kaiser, 12.5};
    result.Options.Average = {AveragingMode::Power, 10};
    result.Averaged = 7;
    EXPECT_EQ(SpectrumCaptionLines(result, SpectrumUnit::VoltsPerRootHz, {2.5, 1.25e6, true}),
              (std::vector<std::string>{"Spectrum: Between time cursors | Kaiser (beta 12.5) | "
                                        "V/sqrt(Hz) | averaging Power, 10 records (7 so far) | "
                                        "shown 2.5 Hz to 1.25 MHz (logarithmic)"}));
    result.Options.Average = {AveragingMode::PeakHold, 10};
    // Peak hold names no record count but still shows how many records so far.
    EXPECT_NE(SpectrumCaptionLines(result, SpectrumUnit::dBFS, {0, 1, false})[0].find(
                  "| averaging Peak hold (7 so far) |"),
              std::string::npos);
}

}  // namespace
