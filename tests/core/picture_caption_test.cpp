// The caption of a plot picture: the program, the device, the date and time, the settings, the
// cursor readouts that are on and the measurement lines; the name of a quick save.

#include "app/PictureCaption.h"

#include <gtest/gtest.h>

#include "app/ReadoutValues.h"
#include "core/ProgramVersion.h"
#include "model/Oscilloscope.h"
#include "support/FileFixtures.h"

namespace {

// A fixed local time with an offset. tm_mon counts from 0, so 11 is December. tm_gmtoff holds
// seconds east of UTC: 3600 + 30 * 60 = 5400 s, which the caption writes as +01:30.
std::tm EveningOf5December() {
    std::tm now{};
    now.tm_year = 2026 - 1900;
    now.tm_mon = 11;
    now.tm_mday = 5;
    now.tm_hour = 21;
    now.tm_min = 4;
    now.tm_sec = 9;
    now.tm_gmtoff = 3600 + 30 * 60;
    return now;
}

TEST(PictureCaption, ListsProgramDeviceTimeAndSettings) {
    Oscilloscope scope(LiveBufferCapacity);
    scope.DeviceModel = 3;
    scope.RecLen = 3000;
    scope.Timebase = 21;
    scope.ChnCfg = 1;  // Ch2 off
    scope.TrigMode = 2;
    scope.TrigSlope = 1;
    scope.TrigSrc = 0;
    scope.TrigLvl = 45;  // 1.5 divisions of Ch1 at 0.2 V/div

    const PictureCaption caption = CaptionOf(scope, EveningOf5December());
    EXPECT_EQ(caption.Software, ProgramNameAndVersion);
    EXPECT_EQ(caption.CreationTime, "2026-12-05T21:04:09+01:30");
    EXPECT_EQ(caption.Title, "ordelLab plot, VS320");
    // The caption has three lines: program, device and time; the two channels' settings; then
    // timebase, trigger and record length. The trigger level is 1.5 divisions × 0.2 V/div = 0.30
    // V.
    const std::vector<std::string> expected = {
        std::string(ProgramNameAndVersion) + " | Device VS320 | 2026-12-05T21:04:09+01:30",
        "CH1 0.2V/DIV DC ON | CH2 2V/DIV AC OFF",
        "Timebase 1ms/DIV | Trigger SINGLE, slope Pos, source Ch 1, level 0.30 V | Record length "
        "3000",
    };
    EXPECT_EQ(caption.Lines, expected);
    // Description joins the lines with newlines and adds none after the last.
    EXPECT_EQ(caption.Description(), expected[0] + "\n" + expected[1] + "\n" + expected[2]);

    // With DeviceModel 0, the device name comes from ModelName. An offset of -5 * 3600 s shows
    // that a negative offset is written as -05:00.
    scope.DeviceModel = 0;
    scope.ModelName = "VS210";  // a loaded record names its device
    std::tm west = EveningOf5December();
    west.tm_gmtoff = -5 * 3600;
    EXPECT_EQ(CaptionOf(scope, west).Lines[0],
              std::string(ProgramNameAndVersion) + " | Device VS210 | 2026-12-05T21:04:09-05:00");
}

TEST(PictureCaption, CursorReadoutsThatAreOnAndMeasurementsFollow) {
    Oscilloscope scope(LiveBufferCapacity);
    scope.Timebase = 21;
    scope.CursorT1 = 0;
    scope.CursorT2 = 30;
    scope.Ch1Vcursor1 = 0;
    scope.Ch1Vcursor2 = 15;
    // Ch1's cursor values are set, but no cursor flag is on, so only the three base lines remain.
    EXPECT_EQ(CaptionOf(scope, {}).Lines.size(), 3u) << "no cursor is on";

    scope.Flags = TimeCursorsOn | Ch2VcursorsOn;
    std::vector<std::string> lines = CaptionOf(scope, {}, {"Frequency CH1 1.000 kHz"}).Lines;
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "dT " + TimeCursorReadout(scope) + " | dV2 " + VoltCursorReadout(scope, 2));
    EXPECT_NE(TimeCursorReadout(scope), ReadoutOff);
    EXPECT_EQ(lines[4], "Frequency CH1 1.000 kHz");
}

TEST(PictureCaption, QuickSaveNameCarriesDateAndTime) {
    EXPECT_EQ(QuickSaveName(EveningOf5December()), "ordelLab_20261205_210409.png");
    // A value-initialised tm has month 0, hour 0, minute 0 and second 0. That is 1 January at
    // midnight, with every field zero-padded.
    std::tm newYear{};
    newYear.tm_year = 2027 - 1900;
    newYear.tm_mday = 1;
    EXPECT_EQ(QuickSaveName(newYear), "ordelLab_20270101_000000.png");
}

TEST(PictureCaption, AQuickSaveInTheSameSecondTakesTheNextFreeNumber) {
    TempFolder folder;
    const std::tm now = EveningOf5December();
    const auto path = [&] { return QuickSavePath(folder.Path(), now); };
    // While the bare name is free it is used as is. Once the bare name and _2 are taken, the
    // search goes on to _3 and then _4.
    EXPECT_EQ(path(), folder.File("ordelLab_20261205_210409.png"));
    for (const std::string taken :
         {"ordelLab_20261205_210409.png", "ordelLab_20261205_210409_2.png"}) {
        WriteWholeFile(folder.File(taken), "picture");
    }
    EXPECT_EQ(path(), folder.File("ordelLab_20261205_210409_3.png"));
    WriteWholeFile(folder.File("ordelLab_20261205_210409_3.png"), "picture");
    EXPECT_EQ(path(), folder.File("ordelLab_20261205_210409_4.png"));
}

}  // namespace
