/*
 * Checks the window arithmetic of the time axis. A TimeWindow is a first sample plus a rate in
 * samples a column. FittedWindow, ZoomedWindow, PannedWindow, BoxWindow and ResizedWindow each
 * take the record length and view width and return a new window, and SampleAtColumn reads a window
 * back. The tests chain these calls from a fitted window and compare the sample under fixed
 * columns before and after. The last test feeds degenerate input to every call and requires a
 * finite, non-negative start and a positive rate.
 */
#include "viewer/TimeZoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// 24001 samples span 24000 intervals, so across 1000 columns the fitted rate is exactly 24 a
// column.
constexpr size_t Samples = 24001;  // positions 0 .. 24000
constexpr int Columns = 1000;

TEST(TimeZoomTest, FittedShowsTheWholeRecordAcrossTheView) {
    const TimeWindow window = FittedWindow(Samples, Columns);
    EXPECT_EQ(window.FirstSample, 0);
    EXPECT_DOUBLE_EQ(window.SamplesPerColumn, 24);
    EXPECT_DOUBLE_EQ(SampleAtColumn(window, Columns), 24000);
}

TEST(TimeZoomTest, TheWheelKeepsTheSampleUnderThePointer) {
    TimeWindow window = FittedWindow(Samples, Columns);
    // Each pass zooms in by 4 (24 / 4 = 6 a column) and back out by 0.25, so every pointer starts
    // again from the fitted rate of 24.
    for (const double pointer : {0.0, 250.0, 999.0}) {
        SCOPED_TRACE(pointer);
        const double held = SampleAtColumn(window, pointer);
        const TimeWindow zoomed = ZoomedWindow(window, Samples, Columns, pointer, 4);
        EXPECT_DOUBLE_EQ(zoomed.SamplesPerColumn, 6);
        EXPECT_NEAR(SampleAtColumn(zoomed, pointer), held, 1e-9);
        window = ZoomedWindow(zoomed, Samples, Columns, pointer, 0.25);
    }
    EXPECT_DOUBLE_EQ(window.SamplesPerColumn, 24);
}

TEST(TimeZoomTest, ZoomStopsAtTwentyPixelsASampleAndAtTheWholeRecord) {
    const TimeWindow fitted = FittedWindow(Samples, Columns);
    // A factor of 1e9 would ask for 24e-9 a column, so the zoom stops at its closest rate; column
    // 500 still shows sample 12000 (500 × 24), as it did in the fitted window.
    const TimeWindow closest = ZoomedWindow(fitted, Samples, Columns, 500, 1e9);
    EXPECT_DOUBLE_EQ(closest.SamplesPerColumn, 1 / MostColumnsPerSample);
    EXPECT_NEAR(SampleAtColumn(closest, 500), 12000, 1e-6);
    // A factor of 1e-9 stops at the whole record: first sample 0 and 24 a column again.
    const TimeWindow farthest = ZoomedWindow(closest, Samples, Columns, 500, 1e-9);
    EXPECT_EQ(farthest.FirstSample, 0);
    EXPECT_DOUBLE_EQ(farthest.SamplesPerColumn, 24);
}

TEST(TimeZoomTest, PanStopsAtTheEndsOfTheRecord) {
    const TimeWindow zoomed =
        ZoomedWindow(FittedWindow(Samples, Columns), Samples, Columns, 500, 10);
    // Positive pixels move the view towards earlier samples: at 2.4 a column (24 / 10), 100 pixels
    // move the start back by 240 samples.
    const TimeWindow moved = PannedWindow(zoomed, Samples, Columns, 100);
    EXPECT_NEAR(moved.FirstSample, zoomed.FirstSample - 100 * zoomed.SamplesPerColumn, 1e-9);
    EXPECT_EQ(PannedWindow(zoomed, Samples, Columns, 1e9).FirstSample, 0);
    const TimeWindow end = PannedWindow(zoomed, Samples, Columns, -1e9);
    EXPECT_NEAR(SampleAtColumn(end, Columns), 24000, 1e-9);
}

TEST(TimeZoomTest, ABoxShowsItsColumnsAcrossTheView) {
    const TimeWindow fitted = FittedWindow(Samples, Columns);
    // The edges are given right to left and still make the box. Columns 100 to 200 hold samples
    // 2400 to 4800, and 2400 samples over 1000 columns gives 2.4 a column.
    const TimeWindow box = BoxWindow(fitted, Samples, Columns, 200, 100);
    EXPECT_DOUBLE_EQ(box.FirstSample, 2400);
    EXPECT_DOUBLE_EQ(box.SamplesPerColumn, 2.4);
    // A box narrower than the closest zoom is centred where it was drawn.
    const TimeWindow close = ZoomedWindow(fitted, Samples, Columns, 500, 1e9);
    // A one-column box is narrower than the closest zoom allows, so its centre, column 500.5 of
    // the old window, lands in the middle column of the new one.
    const TimeWindow tiny = BoxWindow(close, Samples, Columns, 500, 501);
    EXPECT_DOUBLE_EQ(tiny.SamplesPerColumn, 1 / MostColumnsPerSample);
    EXPECT_NEAR(SampleAtColumn(tiny, Columns / 2.0), SampleAtColumn(close, 500.5), 1e-9);
}

TEST(TimeZoomTest, AWiderOrNarrowerViewShowsTheSameSamples) {
    const TimeWindow fitted = FittedWindow(Samples, Columns);
    for (const int columns : {500, 1000, 1920}) {
        SCOPED_TRACE(columns);
        // ResizedWindow takes the old width 1000 and the new width. The start and the last visible
        // sample stay where they were, so 500 columns gives 48 a column and 1920 gives 12.5.
        const TimeWindow resized = ResizedWindow(fitted, Samples, Columns, columns);
        EXPECT_EQ(resized.FirstSample, 0);
        EXPECT_DOUBLE_EQ(SampleAtColumn(resized, columns), 24000);
        const TimeWindow zoomed = ZoomedWindow(fitted, Samples, Columns, 250, 8);
        const TimeWindow zoomedResized = ResizedWindow(zoomed, Samples, Columns, columns);
        EXPECT_DOUBLE_EQ(zoomedResized.FirstSample, zoomed.FirstSample);
        EXPECT_NEAR(SampleAtColumn(zoomedResized, columns), SampleAtColumn(zoomed, Columns), 1e-9);
    }
}

TEST(TimeZoomTest, DegenerateRecordsViewsAndInputsGiveAUsableWindow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        size_t samples;
        int columns;
        TimeWindow window;
        double factor, pixels;
    };
    // The cases are an empty record and a one-sample record, zero and negative widths, NaN windows
    // and factors, an infinite start with a zero rate, and a negative rate with negative infinite
    // pixels.
    for (const Case& c :
         {Case{0, 100, {}, 2, 5}, Case{1, 100, {}, 2, 5}, Case{100, 0, {}, 2, 5},
          Case{100, -3, {}, 2, 5}, Case{100, 100, {nan, nan}, nan, nan},
          Case{100, 100, {infinity, 0}, 0, infinity}, Case{2, 5000, {0, -1}, -1, -infinity}}) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, " << c.columns << " columns");
        for (const TimeWindow& window : {FittedWindow(c.samples, c.columns),
                                         ZoomedWindow(c.window, c.samples, c.columns, 10, c.factor),
                                         PannedWindow(c.window, c.samples, c.columns, c.pixels),
                                         BoxWindow(c.window, c.samples, c.columns, 3, 3),
                                         ResizedWindow(c.window, c.samples, 7, c.columns)}) {
            EXPECT_TRUE(std::isfinite(window.FirstSample));
            EXPECT_GE(window.FirstSample, 0);
            EXPECT_TRUE(std::isfinite(window.SamplesPerColumn));
            EXPECT_GT(window.SamplesPerColumn, 0);
        }
    }
}

}  // namespace
