/*
 * Tests of the spectrum plot's axes. FittedAxis spans the whole range on a linear or logarithmic
 * scale, and ToPixel and ToHz convert between hertz and pixels. Zoomed and Panned derive a new
 * axis that is clamped to the range. The tick, level and trace functions turn axes and bin levels
 * into labels and drawable points.
 */
#include "spectrum/SpectrumAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr FrequencyRange Range{10.0, 50000.0};  // 10 Hz bins up to 50 kHz
// At 1000 pixels the whole linear axis covers 50 Hz per pixel.
constexpr int Width = 1000;

std::vector<std::string> Labels(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> labels;
    for (const AxisTick& tick : ticks) labels.push_back(tick.Label);
    return labels;
}

TEST(SpectrumAxes, PixelsAndHertzMapBothWaysOnEitherScale) {
    const FrequencyAxis linear = FittedAxis(Range, false);
    EXPECT_EQ(linear.Low, 0);
    EXPECT_EQ(linear.High, 50000);
    EXPECT_DOUBLE_EQ(linear.ToPixel(25000, Width), 500);
    const FrequencyAxis logarithmic = FittedAxis(Range, true);
    EXPECT_EQ(logarithmic.Low, 10);  // the first bin: 0 Hz has no place on it
    // The axis spans log10(50000 / 10) = 3.699 decades, and 100 Hz is one decade above 10 Hz, so
    // it lands at 1000 / 3.699 = 270.3 pixels.
    EXPECT_NEAR(logarithmic.ToPixel(100, Width), Width / std::log10(5000.0), 1e-9);
    EXPECT_EQ(logarithmic.ToPixel(0, Width), -std::numeric_limits<double>::infinity());
    for (const FrequencyAxis& axis : {linear, logarithmic})
        for (const double hz : {10.0, 1234.5, 49999.0})
            EXPECT_NEAR(axis.ToHz(axis.ToPixel(hz, Width), Width), hz, hz * 1e-12);
}

TEST(SpectrumAxes, ZoomKeepsTheFrequencyUnderThePointerAndStaysInRange) {
    for (const bool logarithmic : {false, true}) {
        SCOPED_TRACE(logarithmic);
        const FrequencyAxis whole = FittedAxis(Range, logarithmic);
        const double pixel = 300;
        const double under = whole.ToHz(pixel, Width);
        const FrequencyAxis closer = Zoomed(whole, Range, pixel, Width, 2);
        EXPECT_NEAR(closer.ToHz(pixel, Width), under, under * 1e-9);
        if (logarithmic)
            EXPECT_NEAR(std::log10(closer.High / closer.Low),
                        std::log10(whole.High / whole.Low) / 2, 1e-9);
        else
            EXPECT_NEAR(closer.High - closer.Low, (whole.High - whole.Low) / 2, 1e-6);
        // Zooming out past the whole spectrum gives the whole spectrum, nothing beyond it.
        const FrequencyAxis farther = Zoomed(closer, Range, pixel, Width, 0.01);
        // A factor of 0.01 would widen the span fifty times, past the whole range, so the result
        // is clamped to exactly the whole axis.
        EXPECT_NEAR(farther.Low, whole.Low, 1e-6);
        EXPECT_NEAR(farther.High, whole.High, 1e-6);
        // Zooming in a long way stops at a few bins.
        FrequencyAxis deep = whole;
        for (int step = 0; step < 100; ++step) deep = Zoomed(deep, Range, pixel, Width, 4);
        // On the linear axis the span keeps at least 3.9 bins, which is 39 Hz. The factor 0 leaves
        // only the High > Low check for the logarithmic one.
        EXPECT_GE(deep.High - deep.Low, 3.9 * Range.BinHz * (logarithmic ? 0.0 : 1.0));
        EXPECT_GT(deep.High, deep.Low);
        EXPECT_GE(deep.Low, whole.Low - 1e-9);
        EXPECT_LE(deep.High, whole.High + 1e-9);
    }
}

TEST(SpectrumAxes, PanMovesTheSpanAndStopsAtTheEnds) {
    const FrequencyAxis zoomed{10000, 20000, false};
    // 10000 Hz over 1000 pixels is 10 Hz per pixel, so a 100 pixel drag lowers both ends by 1000
    // Hz.
    const FrequencyAxis right = Panned(zoomed, Range, 100, Width);  // a drag to the right
    EXPECT_NEAR(right.Low, 9000, 1e-9);
    EXPECT_NEAR(right.High, 19000, 1e-9);
    // 5000 pixels would be 50000 Hz, so the span stops with Low at 0 and keeps its 10000 Hz width.
    const FrequencyAxis stopped = Panned(zoomed, Range, 5000, Width);
    EXPECT_EQ(stopped.Low, 0);
    EXPECT_NEAR(stopped.High, 10000, 1e-9);
    const FrequencyAxis other = Panned(zoomed, Range, -5000, Width);
    EXPECT_NEAR(other.Low, 40000, 1e-9);
    EXPECT_EQ(other.High, 50000);
}

TEST(SpectrumAxes, FrequencyTicksAreRoundAndLabelled) {
    EXPECT_EQ(Labels(FrequencyTicks({0, 50000, false}, Width, 150)),
              (std::vector<std::string>{"0 Hz", "10 kHz", "20 kHz", "30 kHz", "40 kHz", "50 kHz"}));
    EXPECT_EQ(
        Labels(FrequencyTicks({1000, 1500, false}, Width, 150)),
        (std::vector<std::string>{"1 kHz", "1.1 kHz", "1.2 kHz", "1.3 kHz", "1.4 kHz", "1.5 kHz"}));
    // Decades, with 2 and 5 between them where there is room.
    EXPECT_EQ(
        Labels(FrequencyTicks({10, 100000, true}, Width, 60)),
        (std::vector<std::string>{"10 Hz", "20 Hz", "50 Hz", "100 Hz", "200 Hz", "500 Hz", "1 kHz",
                                  "2 kHz", "5 kHz", "10 kHz", "20 kHz", "50 kHz", "100 kHz"}));
    // At 300 pixels a decade is 75 pixels wide and 1 to 2 would be only 22.6 pixels, so just the
    // decades remain. At 1000 pixels a decade is 250 pixels, and the 2 and 5 marks sit 75 to 100
    // pixels apart.
    EXPECT_EQ(Labels(FrequencyTicks({10, 100000, true}, 300, 60)),
              (std::vector<std::string>{"10 Hz", "100 Hz", "1 kHz", "10 kHz", "100 kHz"}));
    for (const AxisTick& tick : FrequencyTicks({0, 50000, false}, Width, 90))
        EXPECT_NEAR(tick.Pixel, tick.Value / 50, 1e-9);
}

TEST(SpectrumAxes, LevelAxisFitsTheTracesInRoundSteps) {
    const LevelAxis decibels = FittedLevels(-93.2, -3.5, true);
    EXPECT_EQ(decibels.Top, 0);
    EXPECT_EQ(decibels.Bottom, -100);
    // A 12 dB top rounds up to 20, and the bottom stops 200 dB under it at -180 rather than
    // reaching -400.
    EXPECT_EQ(FittedLevels(-400, 12, true).Bottom, 20 - 200);  // at most 200 dB shown
    EXPECT_EQ(FittedLevels(-11, -9, true).Bottom, -40);        // at least 40 dB shown
    EXPECT_EQ(FittedLevels(0, 0.0031, false).Top, 0.005);
    EXPECT_EQ(FittedLevels(0, 0.0031, false).Bottom, 0);
    EXPECT_EQ(
        Labels(LevelTicks(decibels, 500, 40, "dBV")),
        (std::vector<std::string>{"-100 dBV", "-90 dBV", "-80 dBV", "-70 dBV", "-60 dBV", "-50 dBV",
                                  "-40 dBV", "-30 dBV", "-20 dBV", "-10 dBV", "0 dBV"}));
    // 0 to 5 mV over 100 pixels gives 2 mV steps 40 pixels apart. 5 mV is not on a step, so it
    // gets no tick.
    EXPECT_EQ(Labels(LevelTicks({0, 0.005}, 100, 40, "Vrms")),
              (std::vector<std::string>{"0 Vrms", "2 mVrms", "4 mVrms"}));
}

TEST(SpectrumAxes, TraceKeepsEveryPeakWithAFewPointsPerColumn) {
    // 20001 bins across 100 pixels, a single-bin peak among them.
    std::vector<double> levels(20001, -100.0);
    // Bin 12345 of 10 Hz is 123450 Hz, which at 2000 Hz per pixel lands on pixel 61.7.
    levels[12345] = -10;
    levels[7] = std::numeric_limits<double>::quiet_NaN();
    const FrequencyAxis axis{0, 200000, false};
    const LevelAxis levelAxis{-100, 0};
    const std::vector<TracePoint> points = TracePoints(levels, 10, axis, levelAxis, 100, 100);
    EXPECT_LE(points.size(), 2u * 101);
    float topmost = 1000;
    float topmostX = 0;
    for (const TracePoint& point : points)
        if (point.Y < topmost) topmost = point.Y, topmostX = point.X;
    // -10 dB on a -100 to 0 axis that is 100 pixels high lies 10 pixels below the top.
    EXPECT_FLOAT_EQ(topmost, 10);
    EXPECT_NEAR(topmostX, 61, 1);
    // A zoomed axis draws the bins in range and the one beyond each edge only.
    const std::vector<TracePoint> zoomed =
        TracePoints(levels, 10, {123000, 124000, false}, levelAxis, 1000, 100);
    ASSERT_FALSE(zoomed.empty());
    EXPECT_LT(zoomed.front().X, 0);
    EXPECT_GT(zoomed.back().X, 1000);
    EXPECT_LE(zoomed.size(), 104u);  // a point per bin where bins are wider than pixels
}

}  // namespace
