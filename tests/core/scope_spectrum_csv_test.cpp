/*
 * Tests the spectrum CSV text. It must have "# " comment lines, then a header with the frequency
 * column and one column per analysed channel in the chosen unit, then one row per bin. The input
 * is a small two-tone spectrum on channel 2.
 */
#include "spectrum/SpectrumCsv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/DecimalCommaLocale.h"
#include "support/FileFixtures.h"

namespace {

// Channel 2 alone: 1 Vrms on the 1 Hz bin, 0.1 Vrms on the 2 Hz bin, nothing elsewhere.
ScopeSpectrumResult TwoTones() {
    // 8 samples at 8 Hz put the bins 1 Hz apart, so the five power entries become rows for 0 to 4
    // Hz. A power of 0.01 shows as 0.1 Vrms, which is -20 dBV.
    Spectrum spectrum;
    spectrum.sampleRate = 8;
    spectrum.recordLength = 8;
    spectrum.window = {WindowKind::Rectangular, 0};
    spectrum.power = {0, 1, 0.01, 0, 0};
    ScopeSpectrumResult result;
    result.FullScaleVolts = {0, 4};
    result.Channels[1] = ChannelAnalysis{spectrum, {}, {}, {}, {}};
    return result;
}

TEST(ScopeSpectrumCsv, CommentsHeaderAndOneRowPerBinInTheUnitWithDecimalPointsInEveryLocale) {
    TempFolder folder;
    // The text is formatted under a decimal-comma locale, which is skipped if that locale is
    // unavailable, to show that points are still written. The classic locale is then restored.
    const std::string reason = UseDecimalCommaLocale(folder.Path());
    if (!reason.empty()) GTEST_SKIP() << reason;
    const std::string text = FormatSpectrumCsv(TwoTones(), SpectrumUnit::dBV, {"ordelLab 0.70", "Spectrum: x"});
    UseClassicLocale();

    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "# ordelLab 0.70");
    std::getline(lines, line);
    EXPECT_EQ(line, "# Spectrum: x");
    std::getline(lines, line);
    EXPECT_EQ(line, "frequency_Hz,CH2_dBV");
    std::vector<std::string> rows;
    while (std::getline(lines, line)) rows.push_back(line);
    // An empty bin has no level in decibels: its field is empty, not "-inf".
    EXPECT_EQ(rows, (std::vector<std::string>{"0,", "1,0", "2,-20", "3,", "4,"}));
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
}

TEST(ScopeSpectrumCsv, LinearUnitsAndNoChannelGiveTheHeaderAlone) {
    EXPECT_EQ(FormatSpectrumCsv(TwoTones(), SpectrumUnit::Vrms, {}),
              "frequency_Hz,CH2_Vrms\n0,0\n1,1\n2,0.1\n3,0\n4,0\n");
    // With no channel in the result, only the comments and the frequency header remain.
    EXPECT_EQ(FormatSpectrumCsv(ScopeSpectrumResult{}, SpectrumUnit::Vrms, {"a"}),
              "# a\nfrequency_Hz\n");
}

}  // namespace
