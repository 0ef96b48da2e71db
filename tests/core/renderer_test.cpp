/*
 * Tests how the renderer draws one oscilloscope's plot into a raster: grid and border, dashed time
 * and volt cursors, trigger lines, clipped traces, reference channels, and the per-channel mean it
 * writes back into the scope. Each test changes fields of a stopped scope with allocated buffers,
 * requests a redraw through RequestRedraw or ShowPlotReference, and reads the raster that
 * PlotRecorder received through PresentPlot. PlotRecorder also answers the renderer's questions
 * about where the trigger markers sit, and records every cursor-marker move in order. Pixels are
 * checked at fixed coordinates, by counting one colour, or for a whole picture by an FNV-1a
 * fingerprint.
 */
#include "display/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "core/Program.h"
#include "display/DisplayThread.h"
#include "display/PlotReference.h"
#include "model/Oscilloscope.h"
#include "model/SampleUnits.h"

namespace {

// Colours are plain 0xRRGGBB; CountColour adds the opaque alpha byte before comparing them with
// raster pixels.
constexpr Rgb Black = 0x000000;
constexpr Rgb Grid = 0x333333;
constexpr Rgb Silver = 0xC0C0C0;
constexpr Rgb Pink = 0xFF99FF;
constexpr Rgb Green = 0x00FF00;
constexpr Rgb Yellow = 0xFFFF00;
constexpr Rgb Aqua = 0x00FFFF;

// The row a sample of value `sample` is drawn on, with Vpos 0.
constexpr int RowOf(int sample) {
    // Row 150 is the centre row: a sample of 385 lands on it, 415 on row 120, and each unit higher
    // moves the point one row up.
    return 535 - sample;
}

using Moves = std::vector<std::pair<CursorMarker, int>>;

// Answers the renderer's questions with set marker edges and records what it hands over: the
// cursor-marker moves, in order, and the last picture.
class PlotRecorder : public WindowPort {
public:
    // Top edges of the two trigger-level markers, index 0 for channel 1 and 1 for channel 2; tests
    // set them to place the level line.
    int TrigLvlTop[2] = {0, 0};  // TrigLvlCh1, TrigLvlCh2
    int TrigPointLeftEdge = 0;
    // Every MoveCursorMarker call in order, so a test can compare the whole sequence.
    Moves MarkerMoves;
    // The last raster presented; each present replaces it, and Presents counts how many have
    // arrived.
    std::shared_ptr<const Raster> Plot;
    int Presents = 0;

    // Any channel other than 2 reads channel 1's marker.
    int TrigLvlMarkerTop(int ch) override { return ch == 2 ? TrigLvlTop[1] : TrigLvlTop[0]; }
    int TrigPointLeft() override { return TrigPointLeftEdge; }
    void MoveCursorMarker(CursorMarker marker, int edge) override {
        MarkerMoves.emplace_back(marker, edge);
    }
    void PresentPlot(std::shared_ptr<const Raster> plot) override {
        Plot = std::move(plot);
        ++Presents;
    }
};

class RendererTest : public ::testing::Test {
protected:
    // Buffers of the full live capacity, a 1000-sample record from sample 0, no channels or flags,
    // stopped, and every Vpos 0, so each test turns on only what it checks.
    RendererTest() : scope(LiveBufferCapacity) {
        scope.AllocateBuffers(LiveBufferCapacity, true);
        scope.RecLen = 1000;
        scope.HPos = 0;
        scope.ChnCfg = 0;
        scope.Flags = 0;
        scope.RunState = Stopped;
        for (ChannelState& channel : scope.Ch) channel.Vpos = 0;
        program.Window = &window;
    }

    // The reference returned belongs to window.Plot and stays valid only until the next present
    // replaces it; a test comparing two renders keeps its own shared_ptr first.
    const Raster& Render() {
        RequestRedraw(program, &scope);
        EXPECT_TRUE(window.Plot);
        return *window.Plot;
    }

    // Fills the half-open range [from, to).
    static void FillSamples(Sample* buffer, int from, int to, Sample value) {
        std::fill(buffer + from, buffer + to, value);
    }

    // Counts the pixels of the whole raster equal to the opaque form of colour.
    static int CountColour(const Raster& plot, Rgb colour) {
        return int(std::count(plot.Pixels(), plot.Pixels() + Raster::Width * Raster::Height,
                              0xff000000u | colour));
    }

    Program program;
    PlotRecorder window;
    Oscilloscope scope;
};

struct PixelCase {
    const char* what;
    int x, y;
    Rgb colour;
};

TEST_F(RendererTest, DrawsBackgroundGridBorderAndCentreTicks) {
    // Grid lines fall every 30 pixels inside a silver border at x 0 and 661 and y 0 and 301; ticks
    // on the centre row span rows 147 to 153, ticks on the centre column span columns 327 to 333,
    // and both are drawn over the grid.
    const PixelCase cases[] = {
        {"background", 15, 15, Black},
        {"horizontal grid line", 15, 30, Grid},
        {"last horizontal grid line", 660, 270, Grid},
        {"vertical grid line", 30, 15, Grid},
        {"last vertical grid line", 630, 300, Grid},
        {"centre row between ticks", 7, 150, Grid},
        {"centre column between ticks", 330, 7, Grid},
        {"last grid pixel of the centre row", 660, 150, Grid},
        {"border top-left", 0, 0, Silver},
        {"border bottom-left", 0, 301, Silver},
        {"border top-right", 661, 0, Silver},
        {"border bottom-right", 661, 301, Silver},
        {"border left", 0, 100, Silver},
        {"border right", 661, 100, Silver},
        {"border top", 100, 0, Silver},
        {"border bottom", 100, 301, Silver},
        {"vertical tick top", 6, 147, Silver},
        {"vertical tick over the grid", 6, 150, Silver},
        {"vertical tick bottom", 6, 153, Silver},
        {"below a vertical tick", 6, 154, Black},
        {"above a vertical tick", 6, 146, Black},
        {"beside a vertical tick", 7, 148, Black},
        {"last vertical tick", 654, 151, Silver},
        {"horizontal tick left", 327, 6, Silver},
        {"horizontal tick right", 333, 6, Silver},
        {"horizontal tick over the grid", 330, 6, Silver},
        {"right of a horizontal tick", 334, 6, Black},
        {"left of a horizontal tick", 326, 6, Black},
        {"last horizontal tick", 331, 294, Silver},
        {"below the last horizontal tick", 331, 300, Black},
    };
    const Raster& plot = Render();
    for (const PixelCase& c : cases)
        EXPECT_EQ(plot.PixelAt(c.x, c.y), c.colour) << c.what << " at " << c.x << ", " << c.y;
    // No cursor is on, so no marker is moved.
    EXPECT_TRUE(window.MarkerMoves.empty());
}

TEST_F(RendererTest, TimeCursorsAreDashedAndTheirMarkersFollow) {
    scope.Flags = TimeCursorsOn;
    scope.HPos = 50;
    scope.CursorT1 = 150;
    scope.CursorT2 = 250;
    // HPos 50 shifts the window, so CursorT1 150 draws at column 100 and CursorT2 250 at column
    // 200.
    const Raster& plot = Render();

    for (int column : {100, 200}) {
        for (int y = 1; y < 301; ++y) {
            // Dashes run 12 pixels on and 12 off, counted from row 0, and only within rows 1 to
            // 299.
            const bool inDash = y % 24 < 12 && y < 300;
            EXPECT_EQ(plot.PixelAt(column, y) == Green, inDash) << column << ", " << y;
        }
    }
    // Each marker edge is the cursor's column plus 49: 100 gives 149 and 200 gives 249.
    EXPECT_EQ(window.MarkerMoves, (Moves{{CursorMarker::CursorT1top, 149},
                                         {CursorMarker::CursorT1bottom, 149},
                                         {CursorMarker::CursorT2top, 249},
                                         {CursorMarker::CursorT2bottom, 249}}));
}

TEST_F(RendererTest, TimeCursorsOutsideTheWindowStayOnTheEdgeColumns) {
    scope.Flags = TimeCursorsOn;
    scope.HPos = 1000;
    scope.CursorT1 = 999;         // left of the window
    scope.CursorT2 = 1000 + 700;  // more than 661 samples right of HPos
    // A cursor left of the window draws on column 0 and one past it on column 661, and their
    // markers follow at 0 + 49 and 661 + 49.
    const Raster& plot = Render();

    EXPECT_EQ(plot.PixelAt(0, 30), Green);
    EXPECT_EQ(plot.PixelAt(661, 30), Green);
    EXPECT_EQ(window.MarkerMoves, (Moves{{CursorMarker::CursorT1top, 49},
                                         {CursorMarker::CursorT1bottom, 49},
                                         {CursorMarker::CursorT2top, 710},
                                         {CursorMarker::CursorT2bottom, 710}}));
}

struct VoltCursorCase {
    const char* name;
    uint16_t flag;
    int channel;
    int16_t vpos, cursor1, cursor2;
    Rgb colour;
    int row1, row2;
    Moves moves;
};

class VoltCursorTest : public RendererTest, public ::testing::WithParamInterface<VoltCursorCase> {};

TEST_P(VoltCursorTest, DashedRowsMoveWithVposAndStayOnThePlot) {
    const VoltCursorCase& c = GetParam();
    scope.Flags = c.flag;
    scope.Ch[c.channel - 1].Vpos = c.vpos;
    (c.channel == 1 ? scope.Ch1Vcursor1 : scope.Ch2Vcursor1) = c.cursor1;
    (c.channel == 1 ? scope.Ch1Vcursor2 : scope.Ch2Vcursor2) = c.cursor2;
    const Raster& plot = Render();

    for (int row : {c.row1, c.row2}) {
        for (int x = 0; x < 661; ++x) {
            const bool inDash = x % 24 < 12 && x < 660;
            EXPECT_EQ(plot.PixelAt(x, row) == c.colour, inDash) << x << ", " << row;
        }
    }
    // Both rows carry 28 dashes of 12 pixels across x 0 to 659, and the colour appears nowhere
    // else: 2 × 28 × 12 pixels.
    EXPECT_EQ(CountColour(plot, c.colour), 2 * 28 * 12);
    EXPECT_EQ(window.MarkerMoves, c.moves);
}

// In both cases the row is 150 + cursor − Vpos held within 0 to 301, and each marker edge is that
// row plus 67: channel 1's −50 − 30 gives row 70, edge 137; channel 2's −300 + 100 is held at row
// 0, edge 67, and 256 + 100 at row 301, edge 368.
INSTANTIATE_TEST_SUITE_P(
    Cursors, VoltCursorTest,
    ::testing::Values(VoltCursorCase{"Channel1", Ch1VcursorsOn, 1, 30, -50, 50, Yellow, 70, 170,
                                     Moves{{CursorMarker::Ch1Vcursor1left, 137},
                                           {CursorMarker::Ch1Vcursor1right, 137},
                                           {CursorMarker::Ch1Vcursor2left, 237},
                                           {CursorMarker::Ch1Vcursor2right, 237}}},
                      VoltCursorCase{"Channel2OffThePlot", Ch2VcursorsOn, 2, -100, -300, 256, Aqua,
                                     0, 301,
                                     Moves{{CursorMarker::Ch2Vcursor1left, 67},
                                           {CursorMarker::Ch2Vcursor1right, 67},
                                           {CursorMarker::Ch2Vcursor2left, 368},
                                           {CursorMarker::Ch2Vcursor2right, 368}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TriggerLineCase {
    const char* name;
    uint16_t flags;
    int16_t trigSrc;
    int row;     // -1: no trigger-level line
    int column;  // -1: no trigger-point line
};

TEST_F(RendererTest, TriggerLinesFollowTheirMarkers) {
    // A level marker's top minus 62 gives its line's row, and the point marker's left edge minus
    // 49 gives its line's column.
    window.TrigLvlTop[0] = 162;      // TrigLvlCh1 centred on row 100
    window.TrigLvlTop[1] = 212;      // TrigLvlCh2 centred on row 150
    window.TrigPointLeftEdge = 249;  // TrigPoint centred on column 200
    // The Temp and On flags draw the same line; TrigSrc 1 takes channel 2's level marker.
    const TriggerLineCase cases[] = {
        {"NoLines", 0, 0, -1, -1},
        {"LevelWhileDragged", TrigLvlLineTemp, 0, 100, -1},
        {"LevelLatched", TrigLvlLineOn, 0, 100, -1},
        {"LevelOfChannel2Source", TrigLvlLineOn, 1, 150, -1},
        {"PointWhileHeld", TrigPointLineTemp, 0, -1, 200},
        {"PointLatched", TrigPointLineOn, 0, -1, 200},
        {"Both", TrigLvlLineOn | TrigPointLineOn, 1, 150, 200},
    };
    for (const TriggerLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        scope.Flags = c.flags;
        scope.TrigSrc = c.trigSrc;
        const Raster& plot = Render();
        int expected = 0;
        // A level line covers columns 0 to 660 and a point line rows 0 to 300, both stopping at
        // the border; where both are drawn they share one pixel, hence 300 rather than 301.
        if (c.row >= 0) {
            for (int x = 0; x < 661; ++x) ASSERT_EQ(plot.PixelAt(x, c.row), Pink) << x;
            EXPECT_EQ(plot.PixelAt(661, c.row), Silver);
            expected += 661;
        }
        if (c.column >= 0) {
            for (int y = 0; y < 301; ++y) ASSERT_EQ(plot.PixelAt(c.column, y), Pink) << y;
            EXPECT_EQ(plot.PixelAt(c.column, 301), Silver);
            expected += c.row >= 0 ? 300 : 301;
        }
        EXPECT_EQ(CountColour(plot, Pink), expected);
    }
}

TEST_F(RendererTest, TriggerLinesOffThePlotDrawNothing) {
    scope.Flags = TrigLvlLineOn | TrigPointLineOn;
    const std::pair<int, int> edges[] = {
        {0, 0}, {400, 800}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}};
    // Tops of 0 and 400 give rows −62 and 338, and left edges of 0 and 800 give columns −49 and
    // 751, all off the plot; the int extremes must draw nothing as well.
    for (const auto& [levelTop, pointLeft] : edges) {
        window.TrigLvlTop[0] = levelTop;
        window.TrigPointLeftEdge = pointLeft;
        EXPECT_EQ(CountColour(Render(), Pink), 0) << levelTop << ", " << pointLeft;
    }
}

TEST_F(RendererTest, TraceRunsUpToButNotIntoItsLastSample) {
    scope.ChnCfg = 1;
    FillSamples(scope.Ch[0].DispBuf, 0, 1000, 385);
    const Raster& plot = Render();

    // The trace fills columns 0 to 659, one fewer than the 661 samples it reads, so column 660
    // keeps the grid.
    for (int x = 0; x < 660; ++x) ASSERT_EQ(plot.PixelAt(x, 150), Yellow) << x;
    EXPECT_EQ(plot.PixelAt(660, 150), Grid);
    EXPECT_EQ(CountColour(plot, Yellow), 660);
    // Drawing writes the channel's mean back into the scope.
    EXPECT_EQ(scope.Ch[0].Average, 385);
}

TEST_F(RendererTest, TraceIsClippedButTheMeanUsesTheRawSamples) {
    scope.ChnCfg = 1;
    FillSamples(scope.Ch[0].DispBuf, 0, 300, 2000);      // far above the plot
    FillSamples(scope.Ch[0].DispBuf, 300, 1000, -2000);  // far below
    const Raster& plot = Render();

    // Samples off either edge are held at row 0 or row 301, and the jump from sample 299 to 300 is
    // drawn as a vertical run in column 299.
    EXPECT_EQ(plot.PixelAt(10, 0), Yellow);
    EXPECT_EQ(plot.PixelAt(298, 0), Yellow);
    EXPECT_EQ(plot.PixelAt(400, 301), Yellow);
    EXPECT_EQ(plot.PixelAt(299, 150), Yellow);                        // the jump from top to bottom
    // The mean uses the 661 window samples as stored: 300 of 2000 and 361 of −2000 give −122000 /
    // 661.
    EXPECT_EQ(scope.Ch[0].Average, (300 * 2000 - 361 * 2000) / 661);  // -184.57 gives -184
}

struct WindowCase {
    const char* name;
    uint32_t recLen;
    uint16_t hpos;
    int marked;  // the window starts at this sample
};

// The sample at the window's start and the 99 after it (round the ring) are 415 (row 120); all
// others 385 (row 150). The first 99 columns must sit on row 120, the next on row 150.
TEST_F(RendererTest, WindowStartsAtHPosAndWrapsRoundTheRecord) {
    // An HPos at or past RecLen starts the window at HPos modulo RecLen: 1100 gives 100, 1000
    // gives 0, and 60000 over 720 gives 240; from 950 the window runs to 999 and goes on from 0.
    const WindowCase cases[] = {
        {"InsideTheRecord", 1000, 300, 300},
        {"PastTheRecordEnd", 1000, 950, 950},
        {"HPosNotBelowRecLen", 1000, 1100, 100},
        {"HPosAtRecLen", 1000, 1000, 0},
        {"HPosFarBeyondRecLen", 720, 60000, 60000 % 720},
    };
    scope.ChnCfg = 1;
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        scope.RecLen = c.recLen;
        scope.HPos = c.hpos;
        Sample* samples = scope.Ch[0].DispBuf;
        // Refills the whole buffer so the marks of the previous case are gone.
        FillSamples(samples, 0, LiveBufferCapacity, 385);
        for (uint32_t i = 0; i < 100; ++i) samples[(c.marked + i) % c.recLen] = 415;
        const Raster& plot = Render();

        // Column 99 carries the step from row 120 down to row 150, so neither loop checks it.
        for (int x = 0; x < 99; ++x) ASSERT_EQ(plot.PixelAt(x, RowOf(415)), Yellow) << x;
        for (int x = 100; x < 660; ++x) ASSERT_EQ(plot.PixelAt(x, RowOf(385)), Yellow) << x;
        // (100 × 415 + 561 × 385) / 661 = 257485 / 661, which truncates to 389.
        EXPECT_EQ(scope.Ch[0].Average, (100 * 415 + 561 * 385) / 661);
    }
}

TEST_F(RendererTest, ShortRecordEndsAtItsLastColumnAndAveragesOnlyItsSamples) {
    scope.ChnCfg = 1;
    scope.RecLen = 100;
    Sample* samples = scope.Ch[0].DispBuf;
    FillSamples(samples, 0, LiveBufferCapacity, 700);  // never drawn
    FillSamples(samples, 0, 99, 385);
    samples[99] = 415;
    const Raster& plot = Render();

    EXPECT_EQ(plot.PixelAt(97, RowOf(385)), Yellow);
    EXPECT_EQ(plot.PixelAt(99, RowOf(415) + 1), Yellow);  // the last step climbs into column 99
    // Nothing is drawn past column 99, so the 700s after the record, which would clip to row 0,
    // never show.
    for (int x = 100; x < 662; ++x)
        for (int y = 0; y < 302; ++y) ASSERT_NE(plot.PixelAt(x, y), Yellow) << x << ", " << y;
    // With RecLen 100 the mean covers the record alone: (99 × 385 + 415) / 100 = 385.3, truncated
    // to 385.
    EXPECT_EQ(scope.Ch[0].Average, (99 * 385 + 415) / 100);
}

TEST_F(RendererTest, MeanIsTruncatedTowardZero) {
    struct MeanCase {
        std::vector<Sample> samples;
        int16_t mean;
    };
    // −11 / 3 is about −3.67 and truncates to −3; a single sample is its own mean.
    const MeanCase cases[] = {
        {{-1, 0}, 0},    // -0.5
        {{-1, -2}, -1},  // -1.5
        {{1, 2}, 1},     // 1.5
        {{-4, -4, -3}, -3}, {{400}, 400},
    };
    scope.ChnCfg = 1;
    for (const MeanCase& c : cases) {
        // RecLen is set to each case's one to three samples, so the mean is taken over those
        // alone.
        scope.RecLen = uint32_t(c.samples.size());
        std::copy(c.samples.begin(), c.samples.end(), scope.Ch[0].DispBuf);
        Render();
        EXPECT_EQ(scope.Ch[0].Average, c.mean) << ::testing::PrintToString(c.samples);
    }
}

TEST_F(RendererTest, NoRecordOrNoChannelLeavesTracesAndAveragesAlone) {
    struct NothingCase {
        const char* name;
        uint16_t chnCfg;
        uint32_t recLen;
    };
    // ChnCfg 3 draws both channels, as the two-channel test shows; 0 draws none, and a record of
    // length 0 has nothing to draw.
    const NothingCase cases[] = {{"BothChannelsOff", 0, 1000}, {"EmptyRecord", 3, 0}};
    FillSamples(scope.Ch[0].DispBuf, 0, 1000, 385);
    FillSamples(scope.Ch[1].DispBuf, 0, 1000, 385);
    for (const NothingCase& c : cases) {
        SCOPED_TRACE(c.name);
        scope.ChnCfg = c.chnCfg;
        scope.RecLen = c.recLen;
        // These values must survive a render that draws no trace.
        scope.Ch[0].Average = 111;
        scope.Ch[1].Average = 222;
        const Raster& plot = Render();
        EXPECT_EQ(CountColour(plot, Yellow) + CountColour(plot, Aqua), 0);
        // The border is still drawn.
        EXPECT_EQ(plot.PixelAt(0, 0), Silver);
        EXPECT_EQ(scope.Ch[0].Average, 111);
        EXPECT_EQ(scope.Ch[1].Average, 222);
    }
}

TEST_F(RendererTest, RecordLongerThanTheBuffersIsReadOnlyWithinThem) {
    // Buffers hold 800 samples while RecLen claims 5000 and the window starts at 4700; every
    // sample read must come from the 800 filled with 385, as the drawn row and the mean show.
    Oscilloscope small(LiveBufferCapacity);
    ASSERT_TRUE(small.AllocateBuffers(800, false));
    small.RecLen = 5000;  // beyond the room: a reader must not follow it
    small.HPos = 4700;
    small.ChnCfg = 1;
    small.RunState = Stopped;
    small.Ch[0].Vpos = 0;
    FillSamples(small.Ch[0].DispBuf, 0, 800, 385);
    RequestRedraw(program, &small);

    EXPECT_EQ(window.Plot->PixelAt(300, RowOf(385)), Yellow);
    EXPECT_EQ(small.Ch[0].Average, 385);
}

TEST_F(RendererTest, BothChannelsUseTheirOwnColourPositionAndAverage) {
    // Channel 2's Vpos 60 raises its row by 60, from RowOf(415) = 120 to 60.
    scope.ChnCfg = 3;
    scope.Ch[1].Vpos = 60;
    FillSamples(scope.Ch[0].DispBuf, 0, 1000, 385);
    FillSamples(scope.Ch[1].DispBuf, 0, 1000, 415);
    const Raster& plot = Render();

    EXPECT_EQ(plot.PixelAt(100, 150), Yellow);
    EXPECT_EQ(plot.PixelAt(100, RowOf(415) - 60), Aqua);
    EXPECT_EQ(scope.Ch[0].Average, 385);
    EXPECT_EQ(scope.Ch[1].Average, 415);
}

// DispBuf holds 385 (row 150), BufA 415 (row 120), BufB 445 (row 90).
TEST_F(RendererTest, RunningShowsTheReadablePairAndOtherStatesTheDisplayCopy) {
    struct SourceCase {
        int16_t runState;
        int16_t bufToggle;
        int row;
    };
    // While Running, BufToggle 1 draws BufA and 0 draws BufB; in any other state DispBuf is drawn,
    // and the mean follows the buffer drawn, 535 minus its row.
    const SourceCase cases[] = {
        {Running, 1, 120}, {Running, 0, 90},       {Stopped, 1, 150},
        {Stopped, 0, 150}, {Disconnected, 1, 150}, {Offline, 0, 150},
    };
    scope.ChnCfg = 1;
    FillSamples(scope.Ch[0].DispBuf, 0, 1000, 385);
    FillSamples(scope.Ch[0].BufA, 0, 1000, 415);
    FillSamples(scope.Ch[0].BufB, 0, 1000, 445);
    for (const SourceCase& c : cases) {
        scope.RunState = c.runState;
        scope.BufToggle = c.bufToggle;
        const Raster& plot = Render();
        EXPECT_EQ(plot.PixelAt(330, c.row), Yellow) << c.runState << ", " << c.bufToggle;
        EXPECT_EQ(scope.Ch[0].Average, 535 - c.row);
    }
}

TEST_F(RendererTest, NotRunningIgnoresChangesOfTheAcquisitionBuffers) {
    scope.ChnCfg = 3;
    scope.BufToggle = 1;
    // For each state other than Running, the acquisition buffers are rewritten between two
    // renders, and the pictures must match byte for byte.
    for (int16_t state : {Stopped, Disconnected, Offline}) {
        scope.RunState = state;
        Render();
        // A shared_ptr of its own keeps the first raster alive after the next present replaces
        // window.Plot.
        const std::shared_ptr<const Raster> before = window.Plot;
        for (ChannelState& channel : scope.Ch) {
            std::iota(channel.BufA, channel.BufA + 1000, Sample(100 * state));
            std::iota(channel.BufB, channel.BufB + 1000, Sample(-100 * state));
        }
        const Raster& after = Render();
        EXPECT_EQ(std::memcmp(before->Pixels(), after.Pixels(),
                              sizeof(uint32_t) * Raster::Width * Raster::Height),
                  0)
            << state;
    }
}

// A reference channel of `samples`, taken at volts/div row `vsen` around `ref`.
PlotReference::Channel ReferenceChannel(std::vector<Sample> samples, int vsen, int ref) {
    // The reference carries its samples, the divisions that volts/div row vsen gives, and the
    // sample value that is 0 V.
    return {std::move(samples), Divisions(VoltsPerDivision(vsen)), ref};
}

constexpr Rgb DimYellow = 0x7F7F00;
constexpr Rgb DimAqua = 0x007F7F;
// RowCustom is the row the renderer treats as having no scale, as the end of the reference test
// shows.
constexpr int16_t Row2V = 6, Row1V = 7, Row0p5V = 8, Row0p2V = 9, RowCustom = 0;

// Channel 1's reference holds 2 V for 500 samples, then 0 V, taken at 2 V/div: on a 1 V/div plot
// it lies 60 rows above 0 V. Channel 2's holds -0.5 V taken at 0.5 V/div around 300: on a
// 0.2 V/div plot around 390 with Vpos 20, 75 rows below 0 V.
std::shared_ptr<const PlotReference> TwoScaleReference() {
    // Channel 1's 414 is 30 units above its 0 V of 384, one division at 2 V/div, so 2 V; channel
    // 2's 270 is 30 below 300, one division at 0.5 V/div, so −0.5 V.
    auto reference = std::make_shared<PlotReference>();
    std::vector<Sample> ch1(1000, 384);
    std::fill(ch1.begin(), ch1.begin() + 500, Sample(414));
    reference->Channels[0] = ReferenceChannel(ch1, Row2V, 384);
    reference->Channels[1] = ReferenceChannel(std::vector<Sample>(1000, 270), Row0p5V, 300);
    return reference;
}

TEST_F(RendererTest, AReferenceLiesUnderTheTracesInTheVoltsOfThePlotsScale) {
    scope.HPos = 400;  // the reference is read from HPos as the record is
    scope.Ch[0].Vsen = Row1V;
    scope.Ch[0].Ref = 384;
    scope.Ch[1].Vsen = Row0p2V;
    scope.Ch[1].Ref = 390;
    scope.Ch[1].Vpos = 20;
    scope.ChnCfg = 1;
    FillSamples(scope.Ch[0].DispBuf, 0, 1000, 444);  // the live trace on the reference's 2 V row
    program.ShownScope = &scope;
    // Showing a reference presents a plot of its own, checked through window.Plot.
    ShowPlotReference(program, TwoScaleReference());
    ASSERT_TRUE(window.Plot);
    const Raster& plot = *window.Plot;

    // On channel 1's 1 V/div plot, 2 V is 60 rows above 0 V: RowOf(444) = 91 and RowOf(384) = 151.
    const int twoVolts = RowOf(384 + 60), zeroVolts = RowOf(384);
    EXPECT_EQ(plot.PixelAt(50, twoVolts), Yellow);  // the live trace over the reference
    EXPECT_EQ(plot.PixelAt(150, zeroVolts), DimYellow);
    // From HPos 400 the reference's 2 V samples fill columns 0 to 99, and the step down to 0 V
    // passes row 100 in column 99.
    EXPECT_EQ(plot.PixelAt(99, 100), DimYellow);  // the step at sample 500, column 100
    // Channel 2 is off, yet its reference is drawn: −0.5 V is 2.5 divisions at 0.2 V/div, 75 rows,
    // so RowOf(315) − 20 = 200, across 660 columns.
    const int minusHalf = RowOf(390 - 75) - 20;
    for (const int x : {0, 300, 659}) EXPECT_EQ(plot.PixelAt(x, minusHalf), DimAqua) << x;
    EXPECT_EQ(CountColour(plot, DimAqua), 660);
    EXPECT_EQ(scope.Ch[0].Average, 444);  // the reference is not measured

    // Without a scale on either side the channel is left out.
    scope.Ch[1].Vsen = RowCustom;
    // Setting channel 2's plot to RowCustom leaves no dim aqua pixel.
    EXPECT_EQ(CountColour(Render(), DimAqua), 0);
}

// FNV-1a over the pixels.
uint64_t Fingerprint(const Raster& plot) {
    // The 64-bit FNV-1a offset basis and prime; each pixel value is XORed in whole rather than
    // byte by byte.
    uint64_t hash = 14695981039346656037u;
    for (int i = 0; i < Raster::Width * Raster::Height; ++i) {
        hash ^= plot.Pixels()[i];
        hash *= 1099511628211u;
    }
    return hash;
}

TEST_F(RendererTest, WithoutAReferenceThePlotIsTheOneItAlwaysWas) {
    // Both traces, every line and cursor: the picture the plot drew before references existed.
    scope.ChnCfg = 3;
    // Every line and cursor flag is on, with varied samples on both channels, so one fingerprint
    // covers traces, lines and cursors together.
    scope.Flags = TrigLvlLineOn | TrigPointLineOn | TimeCursorsOn | Ch1VcursorsOn | Ch2VcursorsOn;
    scope.CursorT1 = 100;
    scope.CursorT2 = 400;
    window.TrigLvlTop[0] = 150;
    window.TrigPointLeftEdge = 300;
    for (int i = 0; i < 1000; ++i) {
        scope.Ch[0].DispBuf[i] = Sample(384 + (i * 7) % 120 - 60);
        scope.Ch[1].DispBuf[i] = Sample(300 + (i * 13) % 200);
    }
    // The fingerprint of this exact picture; any change to drawing without a reference changes it.
    constexpr uint64_t Unchanged = 76106614391334619u;
    EXPECT_EQ(Fingerprint(Render()), Unchanged);

    // Showing a reference changes the picture, and clearing it with nullptr brings back the same
    // pixels.
    ShowPlotReference(program, TwoScaleReference());
    EXPECT_NE(Fingerprint(*window.Plot), Unchanged);
    ShowPlotReference(program, nullptr);
    EXPECT_EQ(Fingerprint(*window.Plot), Unchanged);
}

TEST_F(RendererTest, NothingIsShownBeforeAScopeIs) {
    // With no scope nothing is presented, so Presents stays 0.
    RequestRedraw(program, nullptr);
    EXPECT_EQ(window.Presents, 0);
}

}  // namespace
