/*
 * Checks the functions that turn an Oscilloscope's settings into readout text and marker
 * positions: volts per division and coupling labels, ground and trigger level markers, the
 * horizontal position bar, the trigger point marker, and the time and voltage cursor readouts.
 * Fixture tests share one scope, so table cases run in order on it and a field set by one case
 * stays for the next unless it is set again.
 */
#include "app/ReadoutValues.h"

#include <gtest/gtest.h>

#include <string>

#include "model/Oscilloscope.h"

namespace {

class ReadoutValuesTest : public ::testing::Test {
protected:
    Oscilloscope scope{LiveBufferCapacity};
};

TEST_F(ReadoutValuesTest, HiddenChannelReadsOffAndBlank) {
    scope.Ch[0].Vsen = 9;
    scope.Ch[0].Cpl = 1;
    scope.ChnCfg = 2;  // Ch1 hidden
    EXPECT_EQ(VsenReadout(scope, 1), " OFF ");
    EXPECT_EQ(CplReadout(scope, 1), "  ");
    // Channel numbers start at 1, so channel 1's readouts come from Ch[0].
    scope.ChnCfg = 3;
    EXPECT_EQ(VsenReadout(scope, 1), "0.2V/DIV");
    EXPECT_EQ(CplReadout(scope, 1), "AC");
    scope.Ch[0].Vsen = 40;  // outside the tables: an empty label, no read past them
    EXPECT_EQ(VsenReadout(scope, 1), "");
}

TEST_F(ReadoutValuesTest, PositionMarkerSitsOnTheGroundLevelWithinItsTrack) {
    struct Case {
        int16_t vpos, ref;
        int top;
    };
    // Both -256 with Ref 0 and 0 with Ref 233 give 364, and Ref 234 moves the top one pixel up, to
    // 363.
    for (const Case& c : {Case{30, 384, 183}, Case{256, 765, 63}, Case{-256, 0, 364},
                          Case{0, 233, 364}, Case{0, 234, 363}}) {
        scope.Ch[1].Vpos = c.vpos;
        scope.Ch[1].Ref = c.ref;
        EXPECT_EQ(PosMarkerTop(scope, 2), c.top) << c.vpos << " " << c.ref;
    }
}

TEST_F(ReadoutValuesTest, TriggerLevelInVoltsOrMillivoltsOfTheSourceChannel) {
    struct Case {
        int16_t trigSrc, vsen, trigLvl;
        int source;
        const char* text;
        const char* unit;
    };
    // The source channel is TrigSrc + 1; at TrigLvl 45, Vsen 9, 10 and 11 read 0.30 V, 0.15 V and
    // 75.0 mV, each half the one before, with the unit moving to mV.
    for (const Case& c : {Case{0, 9, 45, 1, "0.30", "V"}, Case{0, 11, 45, 1, "75.0", "mV"},
                          Case{0, 10, 45, 1, "0.15", "V"}, Case{0, 13, -384, 1, "-128.0", "mV"},
                          Case{1, 11, 45, 2, "75.0", "mV"}}) {
        scope.TrigSrc = c.trigSrc;
        scope.TrigLvl = c.trigLvl;
        scope.Ch[c.source - 1].Vsen = c.vsen;
        scope.Ch[2 - c.source].Vsen = 7;  // the other channel plays no part
        const TrigLvlReadout readout = TrigLvlReadoutOf(scope);
        EXPECT_EQ(readout.SourceChannel, c.source);
        EXPECT_EQ(readout.Text, c.text) << c.vsen << " " << c.trigLvl;
        EXPECT_EQ(readout.Unit, c.unit);
    }
}

TEST_F(ReadoutValuesTest, TriggerLevelMarkerFollowsTheSourceChannelAndStaysOnItsTrack) {
    scope.Ch[0].Vpos = 30;
    scope.Ch[0].Ref = 384;
    scope.TrigLvl = 45;
    EXPECT_EQ(TrigLvlReadoutOf(scope).MarkerTop, 138);  // 213 - 30 - 45

    scope.TrigSrc = 1;
    scope.Ch[1].Vpos = -30;
    scope.Ch[1].Ref = 384;
    // Channel 2 is the source now: 213 - (-30) - 45 = 198.
    EXPECT_EQ(TrigLvlReadoutOf(scope).MarkerTop, 198);

    scope.Ch[1].Vpos = -256;
    scope.Ch[1].Ref = 0;
    scope.TrigLvl = -384;
    // The lowest settings of both push the marker below its track, where it stays at 362.
    EXPECT_EQ(TrigLvlReadoutOf(scope).MarkerTop, 362);
    // A ground level far off the plot (set by alignment, unclamped) pins the marker instead of
    // wrapping it round to the other side.
    scope.Ch[1].Ref = 32767;
    scope.Ch[1].Vpos = 256;
    EXPECT_EQ(TrigLvlReadoutOf(scope).MarkerTop, 62);
}

TEST(HPosBar, WidthIsTheVisibleShareOfTheTrack) {
    struct Case {
        uint32_t recLen;
        uint16_t width;
    };
    // The cases agree with 240 × 661 / RecLen rounded down and held to at most 240: 750 gives 211,
    // 24000 gives 6, and 0 skips the division and gives the whole 240.
    for (const Case& c : {Case{750, 211}, Case{24000, 6}, Case{661, 240}, Case{100, 240},
                          Case{1000000, 0}, Case{0, 240}})
        EXPECT_EQ(HPosBarWidth(c.recLen), c.width) << c.recLen;
}

TEST(HPosBar, LeftFollowsTheWindowOnTheRecord) {
    // The cases agree with 262 + HPos × 240 / RecLen: 89 × 240 / 750 is 28 after rounding down, so
    // 290.
    EXPECT_EQ(HPosBarLeft(89, 750), 290);
    EXPECT_EQ(HPosBarLeft(0, 750), 262);
    EXPECT_EQ(HPosBarLeft(23339, 24000), 495);
    EXPECT_EQ(HPosBarLeft(65535, 720), 262 + 65535 * 240 / 720);
    EXPECT_EQ(HPosBarLeft(5, 0), 262);  // no record: no division
}

TEST_F(ReadoutValuesTest, TriggerPointMarkerOrTheArrowThatStandsForIt) {
    struct Case {
        uint32_t recLen;
        int16_t trigPos;
        uint16_t hpos;
        int left;
        TrigPointShown shown;
    };
    // The cases agree with Left = 49 + RecLen × TrigPos / 100 − HPos, e.g. 49 + 375 − 89 = 335; a
    // Left from 49 to 710 shows the marker, less gives OutLeft and more OutRight, as 1322 and 1324
    // at TrigPos 50 give 710 and 711.
    const Case cases[] = {
        {750, 50, 0, 424, TrigPointShown::Marker},
        {750, 50, 89, 335, TrigPointShown::Marker},
        {24000, 100, 0, 24049, TrigPointShown::OutRight},
        {750, 0, 89, -40, TrigPointShown::OutLeft},
        {750, 0, 0, 49, TrigPointShown::Marker},
        {750, 0, 1, 48, TrigPointShown::OutLeft},
        {1322, 50, 0, 710, TrigPointShown::Marker},
        {1324, 50, 0, 711, TrigPointShown::OutRight},
        {750, -10, 0, -26, TrigPointShown::OutLeft},  // before the record: left, not wrapped
    };
    for (const Case& c : cases) {
        scope.RecLen = c.recLen;
        scope.TrigPos = c.trigPos;
        scope.HPos = c.hpos;
        const TrigPointPlace place = TrigPointPlacement(scope);
        EXPECT_EQ(place.Left, c.left) << c.recLen << " " << c.trigPos << " " << c.hpos;
        EXPECT_EQ(place.Shown, c.shown) << c.recLen << " " << c.trigPos << " " << c.hpos;
    }
}

TEST(TrigPosMarker, CentredOnTheTrackPosition) {
    // Each step of the trigger position moves the marker 2.4 pixels on from 258: 25 gives 318.
    EXPECT_EQ(TrigPosMarkerLeft(0), 258);
    EXPECT_EQ(TrigPosMarkerLeft(50), 378);
    EXPECT_EQ(TrigPosMarkerLeft(100), 498);
    EXPECT_EQ(TrigPosMarkerLeft(25), 318);
}

TEST_F(ReadoutValuesTest, TimeCursorReadoutWithAndWithoutFrequency) {
    struct Case {
        int16_t timebase, cursor1, cursor2;
        const char* text;
    };
    // Cursors 30 apart at timebase 27 read 10.00 us and its reciprocal, 100.000 KHz; equal cursors
    // show dashes instead of a frequency, and swapping them only changes the sign.
    const Case cases[] = {
        {27, 100, 100, "0.00us [ ---------- ]"},     {27, 100, 130, "10.00 us [ 100.000 KHz ]"},
        {27, 130, 100, "-10.00 us [ 100.000 KHz ]"}, {6, 100, 130, "1.00 min [ 16.667 mHz ]"},
        {9, 100, 130, "10.00 s [ 100.000 mHz ]"},    {34, 100, 130, "50.00 ns [ 20.000 MHz ]"},
        {21, 0, 1, "0.03 ms [ 30000.000 Hz ]"},
    };
    for (const Case& c : cases) {
        scope.Flags = TimeCursorsOn;
        scope.Timebase = c.timebase;
        scope.CursorT1 = c.cursor1;
        scope.CursorT2 = c.cursor2;
        EXPECT_EQ(TimeCursorReadout(scope), c.text);
    }
    // Without TimeCursorsOn the readout is dashes, whatever the cursors are.
    scope.Flags = Ch1VcursorsOn | Ch2VcursorsOn;
    EXPECT_EQ(TimeCursorReadout(scope), "-----------");
}

TEST_F(ReadoutValuesTest, VoltageCursorReadoutOfEachChannel) {
    scope.Ch1Vcursor1 = -50;
    scope.Ch1Vcursor2 = 50;
    scope.Ch2Vcursor1 = 100;
    scope.Ch2Vcursor2 = -10;
    scope.Ch[0].Vsen = 9;
    scope.Ch[1].Vsen = 11;

    scope.Flags = TimeCursorsOn;
    EXPECT_EQ(VoltCursorReadout(scope, 1), "-----------");
    EXPECT_EQ(VoltCursorReadout(scope, 2), "-----------");

    scope.Flags = Ch1VcursorsOn;
    // The readout is cursor 2 minus cursor 1: 100 for channel 1 and -110 for channel 2, each read
    // at its own channel's Vsen.
    EXPECT_EQ(VoltCursorReadout(scope, 1), "0.67 V");
    // Each channel needs its own flag: Ch1VcursorsOn alone leaves channel 2 blank.
    EXPECT_EQ(VoltCursorReadout(scope, 2), "-----------");

    scope.Flags = Ch2VcursorsOn;
    EXPECT_EQ(VoltCursorReadout(scope, 2), "-183.33 mV");
}

}  // namespace
