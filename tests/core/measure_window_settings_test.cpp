/*
 * Checks that the measurement window's settings load from and save into the program's ini file. A
 * file without the [Measurements] section, or no file at all, gives no position, every measurement
 * shown and statistics off. A saved position, shown flags and statistics come back, written after
 * the [DSO] section already in the file.
 */
#include "measure/MeasureWindowSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/FileFixtures.h"

namespace {

TEST(MeasureWindowSettings, AnOlderFileWithoutTheSectionGivesTheDefaults) {
    TempFolder folder;
    const std::string path = folder.File("ordelLab.ini");
    WriteWholeFile(path, "[DSO]\nTimebase=21\n");
    const MeasureWindowSettings settings = LoadMeasureWindowSettings(path);
    EXPECT_FALSE(settings.Position);
    for (const bool shown : settings.Shown) EXPECT_TRUE(shown);
    EXPECT_FALSE(settings.Statistics);
    // A missing file is not an error: the defaults come back.
    EXPECT_FALSE(LoadMeasureWindowSettings(folder.File("missing.ini")).Position);
}

TEST(MeasureWindowSettings, PositionAndShownMeasurementsComeBackBesideTheOtherSections) {
    TempFolder folder;
    const std::string path = folder.File("ordelLab.ini");
    WriteWholeFile(path, "[DSO]\nTimebase=21\n");
    MeasureWindowSettings settings;
    settings.Position = MeasureWindowSettings::Point{-20, 640};
    settings.Shown[static_cast<std::size_t>(Measurement::RiseTime)] = false;
    settings.Statistics = true;
    ASSERT_TRUE(SaveMeasureWindowSettings(path, settings));

    const std::string text = ReadWholeFile(path);
    // rfind at 0 is a starts-with test: the earlier section stays first and unchanged.
    EXPECT_EQ(text.rfind("[DSO]\nTimebase=21\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n[Measurements]\nLeft=-20\nTop=640\nVmax=1\n"), std::string::npos)
        << text;
    const MeasureWindowSettings again = LoadMeasureWindowSettings(path);
    ASSERT_TRUE(again.Position);
    EXPECT_EQ(again.Position->Left, -20);
    EXPECT_EQ(again.Position->Top, 640);
    // The whole array is compared, so the hidden RiseTime and every other flag must come back as
    // saved.
    EXPECT_EQ(again.Shown, settings.Shown);
    EXPECT_TRUE(again.Statistics);
}

}  // namespace
