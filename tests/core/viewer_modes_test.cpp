// The viewer's modes together: persistence fed by the records shown and started afresh from the
// record on show when the view changes or the user clears it; the layers the picture is drawn
// with; the phase of the XY view; the time view with persistence and a reference.

#include "viewer/ViewerModes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Program.h"
#include "display/Renderer.h"
#include "support/VoltRecords.h"

namespace {

std::shared_ptr<const HistoryRecord> Level(double volts) {
    return std::make_shared<const HistoryRecord>(
        RecordOfVolts({std::vector<double>(100, volts)}, {std::vector<double>(100, -volts)}));
}

class ViewerModesTest : public ::testing::Test {
protected:
    ViewerModesTest() : modes(program) { view.Span = {0, 1}; }

    PersistenceView Sized(int columns) const { return PersistenceViewOf(view, columns, 80); }

    Program program;
    ViewerModes modes;
    RecordView view;
};

TEST_F(ViewerModesTest, ADepthOfOneDrawsTheRecordAlone) {
    modes.RecordShown(Level(0.5), Sized(100));
    modes.RecordShown(Level(1.0), Sized(100));
    EXPECT_EQ(modes.Persisted().Held(), 0);
    EXPECT_EQ(modes.Layers().Persisted, nullptr);
    EXPECT_EQ(modes.Layers().Reference, nullptr);
}

TEST_F(ViewerModesTest, TheRecordsShownPileUpAndAnotherViewStartsAgainFromTheOneOnShow) {
    const auto first = Level(0.5);
    modes.RecordShown(first, Sized(100));
    modes.SetDepth(10);  // starts from the record on show
    EXPECT_EQ(modes.Persisted().Held(), 1);
    modes.RecordShown(Level(1.0), Sized(100));
    const auto third = Level(1.5);
    modes.RecordShown(third, Sized(100));
    modes.RecordShown(third, Sized(100));  // the same record again: drawn once
    EXPECT_EQ(modes.Persisted().Held(), 3);
    EXPECT_EQ(modes.Layers().Persisted, &modes.Persisted());

    modes.ViewIs(Sized(100));
    EXPECT_EQ(modes.Persisted().Held(), 3);
    modes.ViewIs(Sized(120));
    EXPECT_EQ(modes.Persisted().Held(), 1);
    modes.RecordShown(Level(1.0), Sized(120));
    modes.Clear();
    EXPECT_EQ(modes.Persisted().Held(), 1);

    modes.SetDepth(1);
    EXPECT_EQ(modes.Layers().Persisted, nullptr);
}

TEST_F(ViewerModesTest, ThePersistencesViewIsTheTimeViewsSpanAndVoltRows) {
    view.Span = {10, 2.5};
    view.Channels[1].Zoom = 2;
    const PersistenceView persisted = PersistenceViewOf(view, 300, 200);
    EXPECT_EQ(persisted.Columns, 300);
    EXPECT_EQ(persisted.Rows, 200);
    EXPECT_EQ(persisted.Window, view.Span);
    EXPECT_EQ(persisted.VoltRows[0], VoltRows(view, 0, 200));
    EXPECT_EQ(persisted.VoltRows[1], VoltRows(view, 1, 200));
}

TEST_F(ViewerModesTest, TheReferenceChosenIsALayer) {
    const auto reference = Level(0.25);
    modes.References.Set({reference, "record 7"});
    EXPECT_EQ(modes.Layers().Reference, reference.get());
    modes.References.Clear();
    EXPECT_EQ(modes.Layers().Reference, nullptr);
}

int Count(const Canvas& canvas, Rgb colour) {
    int count = 0;
    for (int y = 0; y < canvas.Rows(); ++y)
        for (int x = 0; x < canvas.Columns(); ++x) count += canvas.PixelAt(x, y) == colour;
    return count;
}

TEST_F(ViewerModesTest, TheRecordViewDrawsTheReferenceUnderAndTheXyFigureInItsMode) {
    // CH1 at 0.5 V and a reference at 1 V, 1 V a division over 80 rows: 10 rows a volt.
    view.Scales[0] = view.Scales[1] = {1, 0};
    const auto record = Level(0.5);
    const auto reference = Level(1.0);
    Canvas canvas(100, 81);
    DrawRecordView(canvas, ViewRecord(record, std::nullopt), view, {nullptr, reference.get()});
    EXPECT_EQ(canvas.PixelAt(50, 30), PlotColour::Reference1);  // 1 V above the middle row 40
    EXPECT_EQ(canvas.PixelAt(50, 35), PlotColour::Channel1);
    EXPECT_EQ(canvas.PixelAt(50, 50), PlotColour::Reference2);  // -1 V

    // Persistence in place of CH1 and CH2: both records at the whole colour of their share.
    modes.SetDepth(5);
    modes.RecordShown(reference, PersistenceViewOf(view, 100, 81));
    modes.RecordShown(record, PersistenceViewOf(view, 100, 81));
    DrawRecordView(canvas, ViewRecord(record, std::nullopt), view, modes.Layers());
    EXPECT_EQ(Count(canvas, PlotColour::Channel1), 0);
    EXPECT_EQ(canvas.PixelAt(50, 30), 0x9F9F00u);  // one record of two: 5/8 of yellow
    EXPECT_EQ(canvas.PixelAt(50, 35), 0x9F9F00u);

    view.Mode = ViewerMode::Xy;
    DrawRecordView(canvas, ViewRecord(record, std::nullopt), view, modes.Layers());
    EXPECT_GT(Count(canvas, ViewerColour::Xy), 0);
    EXPECT_EQ(Count(canvas, 0x9F9F00), 0);
}

}  // namespace
