// Reference traces: a record laid over the view in its channels' colours dimmed, each channel in
// volts through the reference's own scale; the reference of a recalled scope; the main plot's
// reference following the user's choice.

#include "viewer/ReferenceTraces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/Program.h"
#include "display/Renderer.h"
#include "model/Oscilloscope.h"
#include "support/VoltRecords.h"
#include "viewer/ReferenceChoice.h"

namespace {

// A sample a column, 0 V on row 10 and 10 rows a volt, as the time view may lay out both channels.
constexpr TimeWindow OneSampleAColumn{0, 1};
// Both channels share one mapping, so 0.4 V lands on row 10 - 0.4 * 10 = 6 and -0.5 V on row 10 +
// 5 = 15, the rows the next test checks.
constexpr std::array<RowMapping, 2> TenRowsAVolt = {RowMapping{10, 10}, RowMapping{10, 10}};

// The dimmed colours are pinned as exact numbers: each byte is halved, 0xFF giving 0x7F.
TEST(ReferenceTraces, TheColoursAreTheChannelsOwnDimmed) {
    EXPECT_EQ(ReferenceColours({PlotColour::Channel1, PlotColour::Channel2}),
              (std::array<Rgb, 2>{0x7F7F00, 0x007F7F}));
    // The named constant for the first reference must equal the first dimmed channel colour.
    EXPECT_EQ(PlotColour::Reference1, 0x7F7F00u);
    EXPECT_EQ(PlotColour::Dimmed(0xFFFFFF), 0x7F7F7Fu);
}

TEST(ReferenceTraces, EachChannelLandsWhereItsVoltsBelongWhateverItsScale) {
    // 0.4 V taken at 2 V/div (6 sample units above 384) and -0.5 V taken at 0.5 V/div around 300.
    const HistoryRecord reference =
        RecordOfVolts({std::vector<double>(5, 0.4), VsenRow::TwoVolts},
                      {std::vector<double>(5, -0.5), VsenRow::HalfVolt, 300});
    // The reference is drawn in the dimmed pair, so a lit pixel can be told from an ordinary
    // channel trace.
    const std::array<Rgb, 2> colours =
        ReferenceColours({PlotColour::Channel1, PlotColour::Channel2});
    // Ten by twenty pixels is the 200 pixels the count below scans.
    Canvas canvas(10, 20);
    DrawReference(canvas, reference, OneSampleAColumn, TenRowsAVolt, colours);
    // With one sample a column, the five samples of each channel light columns 0 to 4 and nothing
    // beyond.
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(canvas.PixelAt(x, 6), 0x7F7F00u) << x;
        EXPECT_EQ(canvas.PixelAt(x, 15), 0x007F7Fu) << x;
    }
    // The canvas starts at 0, so an untouched pixel still reads 0.
    EXPECT_EQ(canvas.PixelAt(5, 6), 0u);  // past the reference's last sample
    // The mask ignores the top byte, so only the colour decides whether a pixel is lit.
    const auto lit = std::count_if(canvas.Pixels(), canvas.Pixels() + 200,
                                   [](uint32_t pixel) { return (pixel & 0xffffff) != 0; });
    // Ten is five columns times two channels: each sample lights one pixel and the trace adds no
    // others.
    EXPECT_EQ(lit, 10);
}

TEST(ReferenceTraces, AChannelWithoutSamplesOrScaleIsLeftOut) {
    // Channel 1 has samples but a custom volts/div with no scale, and channel 2 has no samples, so
    // neither can be placed in volts.
    const HistoryRecord reference =
        RecordOfVolts({std::vector<double>(5, 0.4), VsenRow::Custom}, {});
    Canvas canvas(10, 20);
    // White is used so that any drawn pixel would show up against the 0 background.
    DrawReference(canvas, reference, OneSampleAColumn, TenRowsAVolt, {0xFFFFFF, 0xFFFFFF});
    EXPECT_TRUE(std::all_of(canvas.Pixels(), canvas.Pixels() + 200,
                            [](uint32_t pixel) { return (pixel & 0xffffff) == 0; }));
}

TEST(ReferenceTraces, TheMainPlotsReferenceKeepsEachChannelsSamplesAndScale) {
    // At 2 V/div a unit is 2/30 V, so 0.4 V is 6 units and 0.2 V is 3 units above the ground at
    // 390, giving 396 and 393.
    const HistoryRecord record =
        RecordOfVolts({{0.4, 0.2}, VsenRow::TwoVolts, 390}, {{0.1, 0.2}, VsenRow::Custom});
    const std::shared_ptr<const PlotReference> reference = PlotReferenceOf(record);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->Channels[0].Samples, (std::vector<Sample>{396, 393}));
    EXPECT_DOUBLE_EQ(reference->Channels[0].VoltsPerUnit, 2.0 / 30);
    EXPECT_EQ(reference->Channels[0].Ref, 390);
    // Zero volts per unit marks a channel that has no scale.
    EXPECT_EQ(reference->Channels[1].VoltsPerUnit, 0.0);  // no scale: the plot leaves it out
}

TEST(ReferenceTraces, ARecalledScopeGivesTheRecordItShowsWithItsSettings) {
    Oscilloscope scope(1000);
    ASSERT_TRUE(scope.AllocateBuffers(1000, false));
    // Only the 720 samples of the record length are taken, not the 1000 the buffers hold.
    scope.RecLen = 720;
    scope.RunState = Stopped;
    scope.ChnCfg = 3;
    scope.Ch[0].Vsen = VsenRow::HalfVolt;
    scope.Ch[1].Ref = 300;
    for (uint32_t i = 0; i < 720; ++i) {
        scope.Ch[0].DispBuf[i] = Sample(i % 500);
        scope.Ch[1].DispBuf[i] = 400;
    }
    const ReferenceTrace reference = ReferenceOfScope(scope, "good.csv");
    ASSERT_TRUE(reference.Record);
    EXPECT_EQ(reference.Name, "good.csv");
    EXPECT_EQ(reference.Record->Settings.Channels[0].Vsen, VsenRow::HalfVolt);
    EXPECT_EQ(reference.Record->Settings.Channels[1].Ref, 300);
    ASSERT_EQ(reference.Record->Samples[0].size(), 720u);
    // Sample 600 was written as 600 % 500 = 100, so the record keeps the display buffer as it
    // stood.
    EXPECT_EQ(reference.Record->Samples[0][600], 100);
    EXPECT_EQ(reference.Record->Samples[1][5], 400);
}

// Counts the pictures the plot hands over.
class PictureCounter : public WindowPort {
public:
    // Counts each call of PresentPlot, the one way this port sees a picture handed over.
    int Presents = 0;
    void PresentPlot(std::shared_ptr<const Raster>) override { ++Presents; }
};

TEST(ReferenceChoice, TheMainPlotShowsTheChosenReferenceOnlyWhenAskedAndRedrawsAtOnce) {
    Program program;
    PictureCounter window;
    program.Window = &window;
    Oscilloscope scope(1000);
    ASSERT_TRUE(scope.AllocateBuffers(1000, false));
    scope.RecLen = 720;
    program.ShownScope = &scope;

    ReferenceChoice choice(program);
    const HistoryRecord record = RecordOfVolts({{0.4, 0.2}}, {});
    // Choosing a reference alone leaves the main plot untouched until it is asked to show one.
    choice.Set({std::make_shared<const HistoryRecord>(record), "#12"});
    EXPECT_FALSE(program.ShownReference);  // the main plot was not asked
    EXPECT_EQ(window.Presents, 0);         // nor drawn again for nothing
    EXPECT_EQ(choice.Current()->Name, "#12");

    choice.ShowInMainPlot(true);
    ASSERT_TRUE(program.ShownReference);
    EXPECT_EQ(program.ShownReference->Channels[0].Samples, record.Samples[0]);
    const int presents = window.Presents;
    ASSERT_GT(presents, 0);

    const HistoryRecord other = RecordOfVolts({{-0.4}}, {});
    // While the main plot shows references, a new choice replaces the shown samples and draws
    // exactly one more picture.
    choice.Set({std::make_shared<const HistoryRecord>(other), "good.csv"});
    ASSERT_TRUE(program.ShownReference);
    EXPECT_EQ(program.ShownReference->Channels[0].Samples, other.Samples[0]);
    EXPECT_EQ(window.Presents, presents + 1);

    choice.Clear();
    EXPECT_FALSE(program.ShownReference);
    EXPECT_FALSE(choice.Current());
    choice.Set({std::make_shared<const HistoryRecord>(record), "#12"});
    choice.ShowInMainPlot(false);
    EXPECT_FALSE(program.ShownReference);
    // Clearing, choosing again and hiding each draw once, giving three pictures beyond the last
    // count.
    EXPECT_EQ(window.Presents, presents + 4);
}

}  // namespace
