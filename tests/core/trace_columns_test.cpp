#include "viewer/TraceColumns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// One row a unit, row 0 at value 0: a column's rows are the values' negatives.
constexpr RowMapping UnitRows{0, 1};

TEST(TraceColumnsTest, ZoomedOutAColumnCoversTheLowestAndHighestSampleInIt) {
    const std::vector<int16_t> values = {0, 5, -3, 2, 2, 2, 9, 1};
    // Four samples a column: column 0 holds samples 0..4 (4 shared with column 1).
    const auto columns = TraceColumns(values, {0, 4}, UnitRows, 3);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0], (RowSpan{-5, 3}));
    EXPECT_EQ(columns[1], (RowSpan{-9, -1}));  // samples 4..7, the record ends at 7
    EXPECT_TRUE(columns[2].Empty());           // past the last sample
}

TEST(TraceColumnsTest, ZoomedInTheColumnsFollowTheLineBetweenSamples) {
    const std::vector<double> values = {0, 10};
    // Ten columns a sample: each column covers one unit of the rise, its neighbours share the
    // edge rows, so the line has no gap.
    const auto columns = TraceColumns(values, {0, 0.1}, UnitRows, 12);
    for (int x = 0; x < 10; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(columns[size_t(x)], (RowSpan{-(x + 1), -x}));
    }
    EXPECT_EQ(columns[10], (RowSpan{-10, -10}));  // the last sample itself
    EXPECT_TRUE(columns[11].Empty());
}

TEST(TraceColumnsTest, AViewThatStartsBeforeTheRecordLeavesThoseColumnsEmpty) {
    const std::vector<int16_t> values = {4, 4, 4};
    const auto columns = TraceColumns(values, {-2, 1}, RowMapping{100, 2}, 6);
    EXPECT_TRUE(columns[0].Empty());
    EXPECT_TRUE(columns[1].Empty());
    for (int x = 2; x <= 4; ++x) EXPECT_EQ(columns[size_t(x)], (RowSpan{92, 92}));
    EXPECT_TRUE(columns[5].Empty());
}

TEST(TraceColumnsTest, DegenerateInputsGiveEmptyColumnsWithoutFault) {
    const std::vector<int16_t> none;
    for (const auto& column : TraceColumns(none, {0, 1}, UnitRows, 4)) EXPECT_TRUE(column.Empty());
    const std::vector<int16_t> values = {1, 2};
    EXPECT_TRUE(TraceColumns(values, {0, 1}, UnitRows, -3).empty());
    for (double perColumn : {0.0, -1.0, std::numeric_limits<double>::infinity()})
        for (const auto& column : TraceColumns(values, {0, perColumn}, UnitRows, 4))
            EXPECT_TRUE(column.Empty());
    // A mapping far past the range of int stays within it.
    const auto far = TraceColumns(values, {0, 1}, RowMapping{0, 1e300}, 1);
    EXPECT_LE(far[0].Top, far[0].Bottom);
}

TEST(TraceColumnsTest, DrawingTheColumnsClipsToTheCanvas) {
    Canvas canvas(3, 4);
    const std::vector<RowSpan> columns = {{-5, 1}, {}, {2, 10}, {0, 0}};
    DrawColumns(canvas, columns, 0xFFFFFF);
    EXPECT_EQ(canvas.PixelAt(0, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.PixelAt(0, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.PixelAt(0, 2), 0u);
    EXPECT_EQ(canvas.PixelAt(1, 0), 0u);
    EXPECT_EQ(canvas.PixelAt(2, 3), 0xFFFFFFu);
}

}  // namespace
