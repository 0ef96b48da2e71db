/*
 * Checks the drawing rules of Raster and Canvas by drawing in one colour, Ink, and reading pixels
 * back with PixelAt. A line covers its start but not its end, with one pixel per step along its
 * longer axis. A polyline picks up where its last line ended, and end points far outside, even at
 * the limits of int, draw only the part inside. Storage is checked as row-major 32-bit words, and
 * Canvas for clipping to its own size and for Resize.
 */
#include "display/Raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The tests count drawn pixels by this colour, so they rely on no untouched pixel of a fresh
// Raster holding it.
constexpr Rgb Ink = 0x12AB34;

struct Pixel {
    int x;
    int y;
    bool operator==(const Pixel&) const = default;
};

// Scans the top row first and each row left to right, so the result comes in the same order Row,
// Column and Diagonal build theirs and can be compared whole.
std::vector<Pixel> InkedPixels(const Raster& raster) {
    std::vector<Pixel> inked;
    for (int y = 0; y < Raster::Height; ++y)
        for (int x = 0; x < Raster::Width; ++x)
            if (raster.PixelAt(x, y) == Ink) inked.push_back({x, y});
    return inked;
}

struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
};

class LineRuleTest : public ::testing::TestWithParam<LineCase> {};

// A line from A to B covers A, not B, one pixel per step along its longer axis, and no pixel
// outside the box of A and B.
TEST_P(LineRuleTest, CoversTheStartAndOnePixelPerStepButNotTheEnd) {
    const LineCase& line = GetParam();
    Raster raster;
    raster.DrawLine(line.x0, line.y0, line.x1, line.y1, Ink);

    const std::vector<Pixel> inked = InkedPixels(raster);
    const int dx = std::abs(line.x1 - line.x0);
    const int dy = std::abs(line.y1 - line.y0);
    const bool alongX = dx >= dy;
    EXPECT_EQ(raster.PixelAt(line.x0, line.y0), Ink);
    EXPECT_NE(raster.PixelAt(line.x1, line.y1), Ink);
    // The end is left out, so the count is the longer axis length: Rightwards, 10 to 40, inks 30
    // pixels, x = 10 to 39.
    ASSERT_EQ(inked.size(), size_t(std::max(dx, dy)));

    // One counter per distance from the start along the longer axis; with the total already
    // checked, exactly one pixel in each slot but the end's means no step is skipped or doubled.
    std::vector<int> perStep(std::max(dx, dy) + 1, 0);
    for (const Pixel& p : inked) {
        EXPECT_GE(p.x, std::min(line.x0, line.x1));
        EXPECT_LE(p.x, std::max(line.x0, line.x1));
        EXPECT_GE(p.y, std::min(line.y0, line.y1));
        EXPECT_LE(p.y, std::max(line.y0, line.y1));
        ++perStep[alongX ? std::abs(p.x - line.x0) : std::abs(p.y - line.y0)];
    }
    for (size_t step = 0; step + 1 < perStep.size(); ++step) EXPECT_EQ(perStep[step], 1) << step;
}

// OneColumnTall has dx 1 and dy 301, so it is steep: 301 pixels, one per row, with its single
// sideways step somewhere between.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineRuleTest,
    ::testing::Values(LineCase{"Rightwards", 10, 20, 40, 20}, LineCase{"Leftwards", 40, 20, 10, 20},
                      LineCase{"Downwards", 7, 5, 7, 100}, LineCase{"Upwards", 7, 100, 7, 5},
                      LineCase{"Diagonal", 0, 0, 50, 50}, LineCase{"ShallowUp", 100, 200, 300, 130},
                      LineCase{"SteepLeft", 400, 10, 390, 290},
                      LineCase{"OneColumnTall", 5, 0, 6, 301}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RasterTest, PolylineContinuesFromTheEndOfEachLine) {
    Raster raster;
    raster.MoveTo(10, 10);
    raster.LineTo(20, 10, Ink);
    raster.LineTo(20, 30, Ink);
    raster.LineTo(5, 30, Ink);

    EXPECT_EQ(raster.PixelAt(10, 10), Ink);
    EXPECT_EQ(raster.PixelAt(20, 10), Ink);  // end of the first line, start of the second
    EXPECT_EQ(raster.PixelAt(20, 30), Ink);
    EXPECT_NE(raster.PixelAt(5, 30), Ink);  // the last end point stays open
    // 10 + 20 + 15 are the three lengths, each line leaving out its own end; a corner is counted
    // once, as the start of the next line.
    EXPECT_EQ(InkedPixels(raster).size(), size_t(10 + 20 + 15));
}

TEST(RasterTest, ALineOfNoLengthCoversNothing) {
    Raster raster;
    raster.DrawLine(50, 50, 50, 50, Ink);
    EXPECT_TRUE(InkedPixels(raster).empty());
}

std::vector<Pixel> Row(int y) {
    std::vector<Pixel> pixels;
    for (int x = 0; x < Raster::Width; ++x) pixels.push_back({x, y});
    return pixels;
}

std::vector<Pixel> Column(int x) {
    std::vector<Pixel> pixels;
    for (int y = 0; y < Raster::Height; ++y) pixels.push_back({x, y});
    return pixels;
}

std::vector<Pixel> Diagonal() {
    std::vector<Pixel> pixels;
    for (int i = 0; i < Raster::Height; ++i) pixels.push_back({i, i});
    return pixels;
}

// Far-away end points draw only the part inside the raster, without overflow or a long walk.
TEST(RasterTest, ClipsLinesToTheRaster) {
    struct ClipCase {
        const char* name;
        int x0, y0, x1, y1;
        std::vector<Pixel> expected;
    };
    // In the whole-int-range cases the distance between the ends does not fit in an int, yet the
    // expected pixels are still only the part inside the raster, as in the shorter cases.
    const ClipCase cases[] = {
        {"RowThroughTheRaster", -1000, 5, 1000, 5, Row(5)},
        {"RowAbove", 0, -1, 661, -1, {}},
        {"ColumnRightOfTheRaster", 662, 0, 662, 301, {}},
        {"ColumnAcrossTheWholeIntRange", 3, INT_MIN, 3, INT_MAX, Column(3)},
        {"DiagonalFromFarAway", -100000, -100000, 100000, 100000, Diagonal()},
        {"DiagonalAcrossTheWholeIntRange", INT_MIN, INT_MIN, INT_MAX, INT_MAX, Diagonal()},
        // Steps from column 0 to column 1 halfway, at row 0.
        {"SteepAcrossTheWholeIntRange", 0, INT_MIN, 1, INT_MAX, Column(1)},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Raster raster;
        raster.DrawLine(c.x0, c.y0, c.x1, c.y1, Ink);
        EXPECT_EQ(InkedPixels(raster), c.expected);
    }
}

TEST(RasterTest, StoresOpaqueRgbWordsRowAfterRow) {
    Raster raster(0x102030);
    raster.SetPixel(3, 2, 0xA1B2C3);
    raster.SetPixel(Raster::Width, 0, Ink);  // outside: ignored
    raster.SetPixel(-1, 5, Ink);

    const uint32_t* words = raster.Pixels();
    // A stored word is the RGB value with 0xff in its top byte, while PixelAt gives back the bare
    // 24-bit value.
    EXPECT_EQ(words[0], 0xff102030u);
    EXPECT_EQ(words[2 * Raster::Width + 3], 0xffA1B2C3u);
    EXPECT_EQ(words[Raster::Width * Raster::Height - 1], 0xff102030u);
    EXPECT_EQ(raster.PixelAt(3, 2), 0xA1B2C3u);
    // PixelAt outside the raster reads 0 rather than any stored word.
    EXPECT_EQ(raster.PixelAt(Raster::Width, 0), 0u);
    // Only one word differs from the background, so neither out-of-range SetPixel wrote anywhere.
    EXPECT_EQ(std::count(words, words + Raster::Width * Raster::Height, 0xff102030u),
              Raster::Width * Raster::Height - 1);

    raster.Fill(0x000000);
    // Fill rewrites the same buffer, so the pointer taken before it sees the new colour.
    EXPECT_EQ(words[2 * Raster::Width + 3], 0xff000000u);
}

// A canvas of another size clips to its own sides; a column covers both of its ends.
TEST(CanvasTest, ClipsToItsOwnSizeAndResizes) {
    Canvas canvas(7, 3, 0x000000);
    canvas.DrawLine(-10, 1, 100, 1, Ink);
    canvas.DrawColumn(2, 5, -5, Ink);
    canvas.SetPixel(7, 0, Ink);
    // 7 × 3 gives 21 words: the clipped row inks all 7 of row 1, the column from row 5 up to row
    // -5 is cut to rows 0 to 2 and adds only rows 0 and 2, as row 1 is inked already, and SetPixel
    // at column 7 falls outside.
    EXPECT_EQ(std::count(canvas.Pixels(), canvas.Pixels() + 21, Canvas::Opaque(Ink)), 7 + 2);
    EXPECT_EQ(canvas.PixelAt(6, 1), Ink);
    EXPECT_EQ(canvas.PixelAt(2, 0), Ink);
    EXPECT_EQ(canvas.PixelAt(2, 2), Ink);

    // Unlike a line of no length, a column whose ends are equal still inks that one pixel.
    canvas.DrawColumn(4, 2, 2, 0x123456);  // one row
    EXPECT_EQ(canvas.PixelAt(4, 2), 0x123456u);
    EXPECT_EQ(canvas.PixelAt(4, 0), 0u);

    canvas.Resize(1920, 1080, 0x102030);
    EXPECT_EQ(canvas.Columns(), 1920);
    EXPECT_EQ(canvas.PixelAt(1919, 1079), 0x102030u);
    canvas.Resize(0, 1080);
    // A zero width leaves no rows either, whatever height is asked for.
    EXPECT_EQ(canvas.Columns(), 0);
    EXPECT_EQ(canvas.Rows(), 0);
    canvas.DrawLine(0, 0, 5, 5, Ink);  // nothing to draw on, nothing written
    EXPECT_EQ(canvas.PixelAt(0, 0), 0u);
}

}  // namespace
