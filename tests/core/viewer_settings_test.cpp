/*
 * Checks the viewer's settings against an ini file. LoadViewerSettings reads the [Viewer] section
 * and brings each value into range. SaveViewerSettings writes that section and keeps other
 * sections such as [DSO]. Each test writes text into a temporary folder and compares whole
 * ViewerSettings values with the type's equality.
 */
#include "viewer/ViewerSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/FileFixtures.h"

namespace {

TEST(ViewerSettingsTest, AFileWithoutTheSectionGivesTheDefaults) {
    TempFolder folder;
    const std::string path = folder.File("ordelLab.ini");
    WriteWholeFile(path, "[DSO]\nTimebase=21\n");
    // A file with no [Viewer] section loads the same as default construction, which follows the
    // newest record and has no math operation.
    EXPECT_EQ(LoadViewerSettings(path), ViewerSettings{});
    EXPECT_TRUE(ViewerSettings{}.FollowNewest);
    EXPECT_FALSE(ViewerSettings{}.Math);
}

TEST(ViewerSettingsTest, EveryChoiceComesBackBesideTheOtherSections) {
    TempFolder folder;
    const std::string path = folder.File("ordelLab.ini");
    WriteWholeFile(path, "[DSO]\nTimebase=21\n");
    ViewerSettings settings;
    // Every field differs from its default, including a negative left edge, so equality after
    // loading shows that each one is both written and read.
    settings.Geometry = ViewerSettings::Place{-20, 640, 900, 700};
    settings.Math = MathOperation::Ch2MinusCh1;
    settings.Channels[0] = {false, 2.5, -1.25};
    settings.Channels[MathIndex] = {true, 0.5, 3};
    settings.TimeCursors = true;
    settings.VoltCursors = {false, true};
    settings.FollowNewest = false;
    settings.MeasureSpan = true;
    ASSERT_TRUE(SaveViewerSettings(path, settings));

    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("Timebase=21"), std::string::npos);
    EXPECT_NE(text.find("[Viewer]"), std::string::npos);
    // The math operation is stored as text, not as a number.
    EXPECT_NE(text.find("Math=CH2-CH1"), std::string::npos);
    EXPECT_EQ(LoadViewerSettings(path), settings);
}

TEST(ViewerSettingsTest, ValuesOutOfRangeAreTakenAsTheNearestAllowed) {
    TempFolder folder;
    const std::string path = folder.File("ordelLab.ini");
    WriteWholeFile(path,
                   "[Viewer]\nMath=CH1/CH2\nCH1Zoom=0\nCH2Zoom=99999999\n"
                   "MathOffset=-5000\nCH2Offset=7000\nWidth=-4\n");
    const ViewerSettings settings = LoadViewerSettings(path);
    // An operation the reader does not know and a negative width each give no value, while zooms
    // and offsets are clamped to their named limits.
    EXPECT_FALSE(settings.Math);
    EXPECT_FALSE(settings.Geometry);
    EXPECT_DOUBLE_EQ(settings.Channels[0].Zoom, LeastViewerZoom);
    EXPECT_DOUBLE_EQ(settings.Channels[1].Zoom, MostViewerZoom);
    EXPECT_DOUBLE_EQ(settings.Channels[MathIndex].Offset, -MostViewerOffset);
    EXPECT_DOUBLE_EQ(settings.Channels[1].Offset, MostViewerOffset);
}

TEST(ViewerSettingsTest, TheModesComeBackAndValuesOutOfRangeAreMadeSafe) {
    TempFolder folder;
    const std::string path = folder.File("ordelLab.ini");
    ViewerSettings settings;
    settings.Mode = ViewerMode::Xy;
    settings.PersistenceDepth = 250;
    settings.XyVsen = 8;
    settings.ReferenceInMainPlot = true;
    ASSERT_TRUE(SaveViewerSettings(path, settings));
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("Mode=XY"), std::string::npos);
    EXPECT_NE(text.find("Persistence=250"), std::string::npos);
    EXPECT_EQ(LoadViewerSettings(path), settings);

    struct Case {
        const char* lines;
        ViewerMode mode;
        int depth, xyVsen;
    };
    // An unknown mode falls back to Time and the depth is clamped to 1..1000, but a sensitivity
    // outside 0..16 becomes 0 rather than the nearest allowed value.
    const Case cases[] = {
        {"Mode=Polar\nPersistence=0\nXyVsen=17\n", ViewerMode::Time, 1, 0},
        {"Mode=XY\nPersistence=5000\nXyVsen=-3\n", ViewerMode::Xy, 1000, 0},
        {"Mode=Time\nPersistence=37\nXyVsen=16\n", ViewerMode::Time, 37, 16},
    };
    for (const Case& c : cases) {
        WriteWholeFile(path, std::string("[Viewer]\n") + c.lines);
        const ViewerSettings read = LoadViewerSettings(path);
        EXPECT_EQ(read.Mode, c.mode) << c.lines;
        EXPECT_EQ(read.PersistenceDepth, c.depth) << c.lines;
        EXPECT_EQ(read.XyVsen, c.xyVsen) << c.lines;
        // These files hold no such key, so the default of false comes back.
        EXPECT_FALSE(read.ReferenceInMainPlot);
    }
}

}  // namespace
