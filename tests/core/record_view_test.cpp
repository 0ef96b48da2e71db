#include "viewer/RecordView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/Renderer.h"
#include "viewer/TimeZoom.h"

namespace {

constexpr int Vsen2V = 6;
constexpr int Vsen1V = 7;
// 101 x 81 pixels: ten columns and ten rows a division, the centre row 40.
constexpr int Width = 101;
constexpr int Height = 81;
constexpr int CentreRow = 40;

// A record of `length` samples on CH1 (and CH2 when given) with CH1 at `vsen`.
std::shared_ptr<HistoryRecord> Record(int vsen, std::vector<Sample> ch1,
                                      std::vector<Sample> ch2 = {}) {
    auto record = std::make_shared<HistoryRecord>();
    record->Settings.Channels[0] = {true, int16_t(vsen), 0, 384, 0, 0};
    record->Settings.Channels[1] = {!ch2.empty(), int16_t(Vsen1V), 0, 384, 0, 0};
    record->Samples[0] = std::move(ch1);
    record->Samples[1] = std::move(ch2);
    return record;
}

// The rows of column x in `colour`, top to bottom.
std::vector<int> RowsIn(const Canvas& canvas, int x, Rgb colour) {
    std::vector<int> rows;
    for (int y = 0; y < canvas.Rows(); ++y)
        if (canvas.PixelAt(x, y) == colour) rows.push_back(y);
    return rows;
}

// A view at 1 V a division on every channel, 0 V on the centre row, the whole record across.
RecordView OneVoltView(size_t samples) {
    RecordView view;
    view.Span = FittedWindow(samples, Width);
    view.Scales.fill({1, 0});
    return view;
}

Canvas Drawn(const ViewedRecord& record, const RecordView& view) {
    Canvas canvas(Width, Height);
    DrawRecordView(canvas, record, view);
    return canvas;
}

TEST(RecordViewTest, RecordsTakenAtOtherVoltsPerDivisionDrawTheSameVoltsOnTheSameRows) {
    // 1 V and -2 V: 30 and 60 units at 1 V/div, 15 and 30 units at 2 V/div.
    const auto atOneVolt = Record(Vsen1V, {414, 414, 324, 324});
    const auto atTwoVolts = Record(Vsen2V, {399, 399, 354, 354});
    const RecordView view = OneVoltView(4);
    const Canvas one = Drawn(ViewRecord(atOneVolt, {}), view);
    const Canvas two = Drawn(ViewRecord(atTwoVolts, {}), view);
    EXPECT_EQ(RowsIn(one, 5, PlotColour::Channel1), std::vector<int>{CentreRow - 10});
    EXPECT_EQ(RowsIn(one, 95, PlotColour::Channel1), std::vector<int>{CentreRow + 20});
    for (int x = 0; x < Width; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(RowsIn(one, x, PlotColour::Channel1), RowsIn(two, x, PlotColour::Channel1));
    }
}

TEST(RecordViewTest, VerticalZoomAndOffsetMoveAChannelAboutItsZero) {
    const auto record = Record(Vsen1V, {414, 414});  // 1 V throughout
    RecordView view = OneVoltView(2);
    struct Case {
        double zoom, offset;
        int row;
    };
    for (const Case& c :
         {Case{1, 0, CentreRow - 10}, Case{2, 0, CentreRow - 20}, Case{0.5, 0, CentreRow - 5},
          Case{1, -1.5, CentreRow + 5}, Case{2, 1, CentreRow - 30}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", offset " << c.offset);
        view.Channels[0] = {true, c.zoom, c.offset};
        EXPECT_EQ(RowsIn(Drawn(ViewRecord(record, {}), view), 50, PlotColour::Channel1),
                  std::vector<int>{c.row});
    }
    view.Channels[0].Shown = false;
    EXPECT_TRUE(RowsIn(Drawn(ViewRecord(record, {}), view), 50, PlotColour::Channel1).empty());
}

TEST(RecordViewTest, TheMathChannelDrawsInVoltsOnItsOwnScale) {
    // CH1 at 2 V/div holds 2 V, CH2 at 1 V/div holds 0.5 V: CH1-CH2 is 1.5 V.
    const auto record = Record(Vsen2V, {414, 414}, {399, 399});
    RecordView view = OneVoltView(2);
    view.Channels[0].Shown = view.Channels[1].Shown = false;
    view.Scales[MathIndex] = {0.5, -1};  // 0 V a division below the centre
    const ViewedRecord viewed = ViewRecord(record, MathOperation::Ch1MinusCh2);
    EXPECT_EQ(RowsIn(Drawn(viewed, view), 50, ViewerColour::Math),
              std::vector<int>{CentreRow + 10 - 30});
    // Without a math operation nothing is drawn in its colour.
    EXPECT_TRUE(RowsIn(Drawn(ViewRecord(record, {}), view), 50, ViewerColour::Math).empty());
}

TEST(RecordViewTest, ScalesOfARecordAreItsVoltsPerDivisionAndGroundLevel) {
    auto record = Record(Vsen2V, {384}, {384});
    record->Settings.Channels[1].Vpos = 31;  // ground a division and one unit up
    const auto scales = ScalesOfRecord(*record, MathOperation::Product);
    EXPECT_EQ(scales[0], (VerticalScale{2, -1 / 30.0}));
    EXPECT_DOUBLE_EQ(scales[1].VoltsPerDivision, 1);
    EXPECT_DOUBLE_EQ(scales[1].ZeroDivisions, 1);
    EXPECT_EQ(scales[MathIndex], (VerticalScale{2, 0}));  // V² a division
    // Drawn with these scales, ground sits where the scope showed it.
    RecordView view = OneVoltView(1);
    view.Scales = scales;
    EXPECT_EQ(RowsIn(Drawn(ViewRecord(record, {}), view), 0, PlotColour::Channel2),
              std::vector<int>{CentreRow - 10});
}

TEST(RecordViewTest, GridAndBorderAtTheDivisionsOfAnySize) {
    const Canvas canvas = Drawn(ViewedRecord{}, OneVoltView(0));
    EXPECT_EQ(canvas.PixelAt(0, 5), PlotColour::Border);
    EXPECT_EQ(canvas.PixelAt(Width - 1, 5), PlotColour::Border);
    EXPECT_EQ(canvas.PixelAt(5, Height - 1), PlotColour::Border);
    EXPECT_EQ(canvas.PixelAt(10, 5), PlotColour::Grid);
    EXPECT_EQ(canvas.PixelAt(5, 10), PlotColour::Grid);
    EXPECT_EQ(canvas.PixelAt(5, 5), PlotColour::Background);
}

TEST(RecordViewTest, CursorsLieOnTheirSampleAndVolts) {
    const auto record = Record(Vsen1V, std::vector<Sample>(11, 384));
    RecordView view = OneVoltView(11);
    view.Span = {0, 0.1};  // ten columns a sample
    view.Channels[0].Shown = false;
    view.Cursors.TimeOn = true;
    view.Cursors.T1 = 2;
    view.Cursors.T2 = 7.5;
    view.Cursors.VoltsOn[1] = true;
    view.Cursors.V1[1] = 2;
    view.Cursors.V2[1] = -0.5;
    const Canvas canvas = Drawn(ViewRecord(record, {}), view);
    // The time cursors run the full height but for the crossings of the voltage cursors.
    for (const int x : {20, 75}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(RowsIn(canvas, x, PlotColour::TimeCursor).size(), size_t(Height - 2));
    }
    EXPECT_TRUE(RowsIn(canvas, 21, PlotColour::TimeCursor).empty());
    EXPECT_EQ(RowsIn(canvas, 50, PlotColour::Channel2), (std::vector<int>{20, 45}));
}

TEST(RecordViewTest, TheOverviewMarksTheSpanOfTheView) {
    const auto record = Record(Vsen1V, std::vector<Sample>(1001, 384));
    RecordView view = OneVoltView(1001);
    view.Channels[0].Shown = false;
    // The view shows samples 250 .. 500 of 0 .. 1000 over its 101 columns.
    view.Span = {250, 2.5};
    Canvas strip(201, 20);
    DrawOverview(strip, ViewRecord(record, {}), view, Width);
    EXPECT_EQ(strip.PixelAt(49, 5), PlotColour::Background);
    EXPECT_EQ(strip.PixelAt(50, 5), PlotColour::Border);
    EXPECT_EQ(strip.PixelAt(75, 5), ViewerColour::Span);
    EXPECT_EQ(strip.PixelAt(101, 5), PlotColour::Border);
    EXPECT_EQ(strip.PixelAt(102, 5), PlotColour::Background);
}

}  // namespace
