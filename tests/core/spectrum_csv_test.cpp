// The spectrum file: its settings lines, one column per channel in each unit, empty fields for
// levels a unit cannot show, the same text under a locale with a decimal comma, and a safe save.

#include "measure/SpectrumCsv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ProgramVersion.h"
#include "support/DecimalCommaLocale.h"
#include "support/FileFixtures.h"

namespace {

// Five bins of 125 Hz (8 samples at 1 kHz) with levels 0, 1, 0.5, 0 and 2 Vrms, as a window of
// 1.5 bins noise bandwidth leaves them.
Spectrum KnownSpectrum() {
    // power holds the square of each bin's Vrms level, which is why 0.25 and 4 read as 0.5 and 2.
    Spectrum spectrum;
    spectrum.sampleRate = 1000;
    spectrum.recordLength = 8;
    spectrum.window = {WindowKind::Hann, 0};
    spectrum.enbwBins = 1.5;
    spectrum.power = {0, 1, 0.25, 0, 4};
    return spectrum;
}

// This is channel 1. Its 4.0 is the 4 V peak to peak full scale that the dBFS case reads against.
SpectrumCsv KnownCsv(SpectrumUnit unit) {
    SpectrumCsv csv;
    csv.source = "whole record";
    csv.unit = unit;
    csv.channels.push_back({1, KnownSpectrum(), 4.0});
    return csv;
}

TEST(SpectrumCsv, SettingsLinesThenHeaderThenOneRowPerBin) {
    SpectrumCsv csv = KnownCsv(SpectrumUnit::Vrms);
    // Power averaging of 10 records puts both the mode and the count in its settings line.
    csv.averaging = {AveragingMode::Power, 10};
    Spectrum second = KnownSpectrum();
    // A power of 0.01 reads as 0.1 Vrms in the second column.
    second.power = {1, 0, 0, 0, 0.01};
    csv.channels.push_back({2, second, 8.0});
    const std::vector<std::string> expected = {
        std::string("# ") + ProgramNameAndVersion + " spectrum",
        "# source: whole record",
        "# window: hann",
        "# units: Vrms",
        "# averaging: power of 10 records",
        "# sample rate: 1000 Hz",
        "# record length: 8",
        "frequency_Hz,CH1_Vrms,CH2_Vrms",
        "0,0,1",
        "125,1,0",
        "250,0.5,0",
        "375,0,0",
        "500,2,0.1",
    };
    EXPECT_EQ(Lines(FormatSpectrumCsv(csv)), expected);
}

TEST(SpectrumCsv, NotesFollowTheSettingsLines) {
    SpectrumCsv csv = KnownCsv(SpectrumUnit::dBV);
    csv.notes = {"ordelLab 0.70 | model 3", "Spectrum: shown 0 Hz to 500 Hz"};
    const std::vector<std::string> lines = Lines(FormatSpectrumCsv(csv));
    ASSERT_GE(lines.size(), 10u);
    // The settings take indices 0 to 6, ending with record length, so the notes take 7 and 8 and
    // the header takes 9.
    EXPECT_EQ(lines[6], "# record length: 8");
    EXPECT_EQ(lines[7], "# ordelLab 0.70 | model 3");
    EXPECT_EQ(lines[8], "# Spectrum: shown 0 Hz to 500 Hz");
    EXPECT_EQ(lines[9], "frequency_Hz,CH1_dBV");
}

TEST(SpectrumCsv, EachUnitHasItsColumnAndItsLevels) {
    struct Case {
        SpectrumUnit unit;
        const char* header;
        const char* zeroBin;  // 0 Vrms
        const char* oneVolt;  // 1 Vrms
        const char* twoVolts;
    };
    // Worked values for 1 Vrms: dBu is 20 log10(1 / 0.7746) = 2.218, dBm is 10 log10(20 mW into 50
    // ohm) = 13.01, dBFS is 20 log10(1.414 / 2) = -3.01, and V/sqrt(Hz) is 1 / sqrt(187.5) =
    // 0.0730. Doubling to 2 Vrms adds 6.02 dB.
    const Case cases[] = {
        {SpectrumUnit::Vrms, "frequency_Hz,CH1_Vrms", "375,0", "125,1", "500,2"},
        {SpectrumUnit::Vpeak, "frequency_Hz,CH1_Vpeak", "375,0", "125,1.41421356", "500,2.82842712"},
        {SpectrumUnit::dBV, "frequency_Hz,CH1_dBV", "375,", "125,0", "500,6.02059991"},
        {SpectrumUnit::dBu, "frequency_Hz,CH1_dBu", "375,", "125,2.2184875", "500,8.23908741"},
        {SpectrumUnit::dBm, "frequency_Hz,CH1_dBm", "375,", "125,13.0103", "500,19.0308999"},
        // 4 V peak to peak full scale: a 1 Vrms sine is 1.414 V peak of 2.
        {SpectrumUnit::dBFS, "frequency_Hz,CH1_dBFS", "375,", "125,-3.01029996", "500,3.01029996"},
        // 1.5 bins of 125 Hz: 187.5 Hz of noise bandwidth.
        {SpectrumUnit::VoltsPerRootHz, "frequency_Hz,CH1_V/sqrt(Hz)", "375,0", "125,0.0730296743",
         "500,0.146059349"},
    };
    // dB units write an empty field for 0 Vrms, which has no logarithm. Vrms, Vpeak and V/sqrt(Hz)
    // write 0 instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::vector<std::string> lines = Lines(FormatSpectrumCsv(KnownCsv(c.unit)));
        // Seven settings lines and the header come first, then five bins.
        ASSERT_EQ(lines.size(), 8u + 5u);
        EXPECT_EQ(lines[7], c.header);
        // Rows start at index 8 with one row per bin, so bin k is at index 8 + k.
        EXPECT_EQ(lines[8 + 3], c.zeroBin);
        EXPECT_EQ(lines[8 + 1], c.oneVolt);
        EXPECT_EQ(lines[8 + 4], c.twoVolts);
    }
}

TEST(SpectrumCsv, SettingsNameTheWindowAndAveragingTaken) {
    struct Case {
        WindowChoice window;
        Averaging averaging;
        const char* windowLine;
        const char* averagingLine;
    };
    const Case cases[] = {
        {{WindowKind::BlackmanHarris, 0}, {}, "# window: blackman-harris", "# averaging: none"},
        {{WindowKind::Kaiser, 6.5}, {AveragingMode::Exponential, 20}, "# window: kaiser beta 6.5",
         "# averaging: exponential over 20 records"},
        {{WindowKind::FlatTop, 0}, {AveragingMode::PeakHold, 3}, "# window: flat-top",
         "# averaging: peak hold"},
        {{WindowKind::Rectangular, 0}, {AveragingMode::MinimumHold, 3}, "# window: rectangular",
         "# averaging: minimum hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowLine);
        SpectrumCsv csv = KnownCsv(SpectrumUnit::dBV);
        // The window line is read from the first channel's spectrum, not from the csv itself.
        csv.channels[0].spectrum.window = c.window;
        csv.averaging = c.averaging;
        const std::vector<std::string> lines = Lines(FormatSpectrumCsv(csv));
        EXPECT_EQ(lines[2], c.windowLine);
        EXPECT_EQ(lines[4], c.averagingLine);
    }
}

// With no channel there is no window, sample rate or record length line. The unit left unset reads
// dBV.
TEST(SpectrumCsv, WithoutChannelsOnlyTheSettingsAndTheFrequencyColumn) {
    SpectrumCsv csv;
    csv.source = "shown samples";
    const std::vector<std::string> expected = {
        std::string("# ") + ProgramNameAndVersion + " spectrum", "# source: shown samples",
        "# units: dBV", "# averaging: none", "frequency_Hz"};
    EXPECT_EQ(Lines(FormatSpectrumCsv(csv)), expected);
}

TEST(SpectrumCsv, DecimalCommaLocaleChangesNothing) {
    SpectrumCsv csv = KnownCsv(SpectrumUnit::dBu);
    // 1234.5 Hz over 8 samples puts bin 1 at 154.3125 Hz, and its 1 Vrms reads 2.2184875 dBu.
    csv.channels[0].spectrum.sampleRate = 1234.5;
    csv.channels[0].spectrum.window = {WindowKind::Kaiser, 7.25};
    const std::string expected = FormatSpectrumCsv(csv);
    TempFolder locales;
    // An empty reason means the decimal comma locale is in force. Otherwise the locale cannot be
    // set here and the test is skipped.
    const std::string reason = UseDecimalCommaLocale(locales.Path());
    if (!reason.empty()) GTEST_SKIP() << reason;
    const std::string written = FormatSpectrumCsv(csv);
    // The classic locale returns before any check, so only the formatting ran under the decimal
    // comma.
    UseClassicLocale();
    EXPECT_EQ(written, expected);
    const std::vector<std::string> lines = Lines(written);
    EXPECT_EQ(lines[2], "# window: kaiser beta 7.25");
    EXPECT_EQ(lines[5], "# sample rate: 1234.5 Hz");
    EXPECT_EQ(lines[9], "154.3125,2.2184875");
}

// The written file holds exactly the formatted text and is the folder's only entry, with no side
// file left. A path inside a missing folder is not reported as written.
TEST(SpectrumCsv, SavedWholeOrNotAtAll) {
    TempFolder folder;
    const SpectrumCsv csv = KnownCsv(SpectrumUnit::dBV);
    const std::string path = folder.File("spectrum.csv");
    EXPECT_EQ(WriteSpectrumCsv(path, csv), FileWriteResult::Written);
    EXPECT_EQ(ReadWholeFile(path), FormatSpectrumCsv(csv));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"spectrum.csv"});
    EXPECT_NE(WriteSpectrumCsv(folder.File("none/spectrum.csv"), csv), FileWriteResult::Written);
}

}  // namespace
