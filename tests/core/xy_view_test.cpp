// The XY view: two sines a quarter turn apart draw a circle, equal volts a diagonal line whatever
// volts/div each channel was taken at; the axes' scale; the phase text beside it.

#include "viewer/XyView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/VoltRecords.h"

namespace {

constexpr Rgb White = 0xFFFFFF;
constexpr double Rate = 600000;  // samples a second at timebase row 25

std::vector<double> Cosine(double amplitude, double degrees, double frequency = 5000,
                           int length = 24000) {
    std::vector<double> volts(size_t(length), 0.0);
    for (int i = 0; i < length; ++i)
        volts[size_t(i)] = amplitude * std::cos(2 * std::numbers::pi * frequency * i / Rate +
                                                degrees * std::numbers::pi / 180);
    return volts;
}

struct LitPixel {
    int x, y;
};

std::vector<LitPixel> Lit(const Canvas& canvas) {
    std::vector<LitPixel> lit;
    for (int y = 0; y < canvas.Rows(); ++y)
        for (int x = 0; x < canvas.Columns(); ++x)
            if (canvas.PixelAt(x, y) == White) lit.push_back({x, y});
    return lit;
}

TEST(XyView, TwoSinesAQuarterTurnApartDrawACircleOfTheirAmplitude) {
    // 3 V on a 1 V/div channel and on a 0.5 V/div one: both axes at 1 V/div, the larger, and
    // 30 pixels a division on a 400 x 300 canvas.
    const HistoryRecord record =
        RecordOfVolts({Cosine(3, 0), VsenRow::OneVolt}, {Cosine(3, 90), VsenRow::HalfVolt, 350});
    Canvas canvas(400, 300);
    ASSERT_EQ(XyPixelsPerDivision(canvas), 30);
    ASSERT_TRUE(DrawXy(canvas, record, XyVoltsPerDivision(record.Settings), White));

    const std::vector<LitPixel> lit = Lit(canvas);
    ASSERT_FALSE(lit.empty());
    bool quadrant[2][2] = {};
    for (const LitPixel& pixel : lit) {
        const double radius = std::hypot(pixel.x - 200, pixel.y - 150);
        ASSERT_NEAR(radius, 90, 2) << pixel.x << "," << pixel.y;  // 3 divisions
        quadrant[pixel.x > 200][pixel.y > 150] = true;
    }
    EXPECT_TRUE(quadrant[0][0] && quadrant[0][1] && quadrant[1][0] && quadrant[1][1]);
    // The ends of both axes are reached: the circle is no ellipse.
    for (const LitPixel end :
         {LitPixel{290, 150}, LitPixel{110, 150}, LitPixel{200, 60}, LitPixel{200, 240}})
        EXPECT_EQ(canvas.PixelAt(end.x, end.y), White) << end.x << "," << end.y;
}

TEST(XyView, EqualVoltsDrawTheDiagonalThroughTheMiddleAtAnyVoltsPerDivision) {
    // The same volts taken at 2 V/div around 400 and at 0.5 V/div around 384.
    const HistoryRecord record =
        RecordOfVolts({Cosine(2, 0), VsenRow::TwoVolts, 400}, {Cosine(2, 0), VsenRow::HalfVolt});
    Canvas canvas(301, 301);
    ASSERT_TRUE(DrawXy(canvas, record, 1.0, White));  // a scale the user set: 1 V/div
    const std::vector<LitPixel> lit = Lit(canvas);
    ASSERT_FALSE(lit.empty());
    for (const LitPixel& pixel : lit) {
        // At 2 V/div a sample unit is 1/15 V, 2 pixels here: the line may step by them.
        ASSERT_NEAR(pixel.x - 150, 150 - pixel.y, 2) << pixel.x << "," << pixel.y;
        ASSERT_NEAR(std::abs(pixel.x - 150), 30, 31);  // 2 V at 30 pixels a volt reaches 60
    }
    EXPECT_EQ(canvas.PixelAt(210, 90), White);
    EXPECT_EQ(canvas.PixelAt(90, 210), White);
}

TEST(XyView, TheAxesTakeTheLargerVoltsPerDivisionOrTheOneChosen) {
    HistoryRecord record = RecordOfVolts({{0.0}, VsenRow::HalfVolt}, {{0.0}, VsenRow::TwoVolts});
    EXPECT_DOUBLE_EQ(XyVoltsPerDivision(record.Settings), 2.0);
    EXPECT_DOUBLE_EQ(XyVoltsPerDivision(record.Settings, 0.2), 0.2);
    record.Settings.Channels[0].Vsen = record.Settings.Channels[1].Vsen = VsenRow::Custom;
    EXPECT_DOUBLE_EQ(XyVoltsPerDivision(record.Settings), 0.0);
}

TEST(XyView, NothingIsDrawnWithoutBothChannelsAndAScale) {
    const HistoryRecord ch1Only = RecordOfVolts({Cosine(1, 0)}, {});
    const HistoryRecord custom = RecordOfVolts({Cosine(1, 0)}, {Cosine(1, 0), VsenRow::Custom});
    const HistoryRecord both = RecordOfVolts({Cosine(1, 0)}, {Cosine(1, 0)});
    Canvas canvas(100, 100);
    EXPECT_FALSE(DrawXy(canvas, ch1Only, 1.0, White));
    EXPECT_FALSE(DrawXy(canvas, custom, 1.0, White));
    EXPECT_FALSE(DrawXy(canvas, both, 0.0, White));
    EXPECT_TRUE(Lit(canvas).empty());
}

TEST(XyView, TheGridIsSquareAndCrossesTheMiddle) {
    Canvas canvas(200, 100);  // 10 pixels a division
    DrawXyGrid(canvas, White);
    for (const int x : {0, 10, 100, 190}) EXPECT_EQ(canvas.PixelAt(x, 37), White) << x;
    for (const int y : {0, 50, 90}) EXPECT_EQ(canvas.PixelAt(37, y), White) << y;
    EXPECT_EQ(canvas.PixelAt(105, 55), 0u);
}

TEST(XyView, ThePhaseTextNamesHowFarChannel2LeadsOrThatThereIsNoSine) {
    struct Case {
        double degrees;
        const char* text;
    };
    for (const Case& c :
         {Case{90, "Phase CH2-CH1: 90.0\u00b0"}, Case{-45, "Phase CH2-CH1: -45.0\u00b0"},
          Case{0, "Phase CH2-CH1: 0.0\u00b0"}}) {
        const HistoryRecord record =
            RecordOfVolts({Cosine(3, 10)}, {Cosine(3, 10 + c.degrees), VsenRow::HalfVolt});
        EXPECT_EQ(XyPhaseText(record), c.text);
    }
    std::vector<double> square = Cosine(3, 0);
    for (double& v : square) v = v >= 0 ? 2 : -2;
    EXPECT_EQ(XyPhaseText(RecordOfVolts({Cosine(3, 0)}, {square})), "Phase CH2-CH1: no sine");
    EXPECT_EQ(XyPhaseText(RecordOfVolts({Cosine(3, 0)}, {})), "Phase CH2-CH1: no sine");
}

}  // namespace
