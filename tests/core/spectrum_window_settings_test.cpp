/*
 * Tests loading and saving the spectrum window's settings in an ini file shared with other
 * sections. A file lacking the section gives the defaults. A save keeps the other sections and
 * round-trips every choice. Out-of-range values are clamped to the nearest allowed.
 */
#include "spectrum/SpectrumWindowSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/FileFixtures.h"

namespace {

TEST(SpectrumWindowSettings, AnOlderFileWithoutTheSectionGivesTheDefaults) {
    TempFolder folder;
    const std::string path = folder.File("ordelLab.ini");
    WriteWholeFile(path, "[DSO]\nTimebase=21\n");
    const SpectrumWindowSettings settings = LoadSpectrumWindowSettings(path);
    // There is no saved place, and peaks are the only display choice on by default.
    EXPECT_FALSE(settings.Geometry);
    EXPECT_EQ(settings.Options, SpectrumOptions{});
    EXPECT_EQ(settings.Unit, SpectrumUnit::dBV);
    EXPECT_TRUE(settings.Peaks);
    EXPECT_FALSE(settings.Harmonics || settings.Markers || settings.LogFrequency);
}

TEST(SpectrumWindowSettings, EveryChoiceComesBackBesideTheOtherSections) {
    TempFolder folder;
    const std::string path = folder.File("ordelLab.ini");
    WriteWholeFile(path, "[DSO]\nTimebase=21\n");
    SpectrumWindowSettings settings;
    // A negative Left must survive the round trip.
    settings.Geometry = SpectrumWindowSettings::Place{-20, 640, 900, 700};
    settings.Options.Source = SpectrumSource::BetweenCursors;
    settings.Options.Window = {WindowKind::Kaiser, 12.25};
    settings.Options.Average = {AveragingMode::Exponential, 250};
    settings.Options.PeakCount = 12;
    settings.Unit = SpectrumUnit::VoltsPerRootHz;
    settings.LogFrequency = true;
    settings.Peaks = false;
    settings.Harmonics = true;
    settings.Markers = true;
    // Save reports success, and the loaded copy below must match field by field.
    ASSERT_TRUE(SaveSpectrumWindowSettings(path, settings));

    const std::string text = ReadWholeFile(path);
    // The [DSO] section stays first and unchanged.
    EXPECT_EQ(text.rfind("[DSO]\nTimebase=21\n", 0), 0u) << text;
    // The spectrum section follows it, with the geometry keys in the order Left, Top, Width,
    // Height.
    EXPECT_NE(text.find("\n[Spectrum]\nLeft=-20\nTop=640\nWidth=900\nHeight=700\n"),
              std::string::npos)
        << text;
    const SpectrumWindowSettings again = LoadSpectrumWindowSettings(path);
    ASSERT_TRUE(again.Geometry);
    EXPECT_EQ(again.Geometry->Left, -20);
    EXPECT_EQ(again.Geometry->Height, 700);
    EXPECT_EQ(again.Options, settings.Options);
    EXPECT_EQ(again.Unit, settings.Unit);
    EXPECT_TRUE(again.LogFrequency && !again.Peaks && again.Harmonics && again.Markers);
}

TEST(SpectrumWindowSettings, ValuesOutOfRangeAreTakenAsTheNearestAllowed) {
    TempFolder folder;
    const std::string path = folder.File("ordelLab.ini");
    WriteWholeFile(path,
                   "[Spectrum]\nSource=9\nWindow=-3\nKaiserBeta=99999\nUnit=40\n"
                   "Averaging=7\nAveragedRecords=5000\nPeakCount=0\nWidth=0\n");
    const SpectrumWindowSettings settings = LoadSpectrumWindowSettings(path);
    // Each value is clamped: 9 and 40 go to the highest source and unit, -3 to the lowest window
    // kind, and 0 peaks up to 1.
    EXPECT_EQ(settings.Options.Source, SpectrumSource::BetweenCursors);
    EXPECT_EQ(settings.Options.Window.kind, WindowKind::Rectangular);
    EXPECT_EQ(settings.Options.Window.kaiserBeta, KaiserBetaMax);
    EXPECT_EQ(settings.Unit, SpectrumUnit::VoltsPerRootHz);
    EXPECT_EQ(settings.Options.Average.mode, AveragingMode::MinimumHold);
    EXPECT_EQ(settings.Options.Average.records, MostAveragedRecords);
    EXPECT_EQ(settings.Options.PeakCount, 1);
    // A width of 0 drops the whole saved place rather than being clamped.
    EXPECT_FALSE(settings.Geometry);
}

}  // namespace
