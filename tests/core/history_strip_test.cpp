/*
 * Tests how the history strip maps records to columns and how it paints them. StripColumn gives
 * the column drawn for a record index, and StripIndexAt goes back from a column to the last record
 * sharing it; columns off either end clamp to the first or last record. DrawHistoryStrip marks
 * plain records in the lower half of their column. Pinned and current records get full-height
 * marks, and current wins when a record is both.
 */
#include "viewer/HistoryStrip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HistoryStripTest, TheRecordUnderAColumnIsTheOneDrawnThere) {
    struct Case {
        size_t count;
        int columns;
    };
    // Fewer, equal and more records than columns, plus 5000 on 801, where the counts do not divide
    // evenly.
    for (const Case& c : {Case{1, 50}, Case{7, 50}, Case{50, 50}, Case{333, 50}, Case{5000, 801}}) {
        SCOPED_TRACE(testing::Message() << c.count << " records on " << c.columns << " columns");
        for (size_t i = 0; i < c.count; ++i) {
            const int column = StripColumn(i, c.count, c.columns);
            ASSERT_LT(column, c.columns);
            const size_t found = StripIndexAt(column, c.count, c.columns);
            // Records sharing a column give the last of them.
            EXPECT_EQ(StripColumn(found, c.count, c.columns), column);
            // The column answers with the last record drawn there, so it can never be an earlier
            // one than i.
            EXPECT_GE(found, i);
        }
        // Columns left of the strip clamp to the first record, and columns right of it clamp to
        // the last.
        EXPECT_EQ(StripIndexAt(-5, c.count, c.columns), 0u);
        EXPECT_EQ(StripIndexAt(c.columns + 5, c.count, c.columns), c.count - 1);
    }
    // No records or no columns gives index 0 in both cases.
    EXPECT_EQ(StripIndexAt(3, 0, 50), 0u);
    EXPECT_EQ(StripIndexAt(3, 10, 0), 0u);
}

TEST(HistoryStripTest, PinnedAndCurrentRecordsAreMarkedTheFullHeight) {
    // Four records on 40 columns: ten columns each, eight of them marked.
    const std::vector<size_t> pinned = {1};
    Canvas canvas(40, 10);
    DrawHistoryStrip(canvas, 4, pinned, 2);
    // A plain record fills only rows 5 to 9 of the 10, the lower half, so (0,4) stays background.
    EXPECT_EQ(canvas.PixelAt(0, 9), StripColour::Record);
    EXPECT_EQ(canvas.PixelAt(0, 4), StripColour::Background);
    EXPECT_EQ(canvas.PixelAt(0, 5), StripColour::Record);
    EXPECT_EQ(canvas.PixelAt(9, 9), StripColour::Background);  // the gap between marks
    // Record 1 is pinned and starts at column 10; record 2 is current and starts at column 20.
    EXPECT_EQ(canvas.PixelAt(10, 0), StripColour::Pinned);
    EXPECT_EQ(canvas.PixelAt(20, 0), StripColour::Current);
    EXPECT_EQ(canvas.PixelAt(30, 0), StripColour::Background);
    // A shown record that is pinned too is drawn as the current one.
    DrawHistoryStrip(canvas, 4, pinned, 1);
    EXPECT_EQ(canvas.PixelAt(10, 0), StripColour::Current);
}

TEST(HistoryStripTest, RecordsThatOutnumberTheColumnsMarkEveryColumn) {
    const std::vector<size_t> pinned = {0, 99'999};
    Canvas canvas(40, 10);
    // Record 50'000 of 100'000 on 40 columns lands at 50'000 × 40 / 100'000 = column 20.
    DrawHistoryStrip(canvas, 100'000, pinned, 50'000);
    // Columns 0 and 39 are skipped because records 0 and 99'999 are pinned there; they are checked
    // after the loop.
    for (int x = 1; x < 39; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(canvas.PixelAt(x, 0), x == 20 ? StripColour::Current : StripColour::Background);
        EXPECT_EQ(canvas.PixelAt(x, 9), x == 20 ? StripColour::Current : StripColour::Record);
    }
    EXPECT_EQ(canvas.PixelAt(0, 0), StripColour::Pinned);
    EXPECT_EQ(canvas.PixelAt(39, 0), StripColour::Pinned);
}

}  // namespace
