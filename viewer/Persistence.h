#pragma once
// Persistence: the last records drawn over each other, each pixel as bright as the share of
// those records that passed through it. Every record is reduced to its pixel columns once, as it
// comes; the hits of each channel are counted per pixel, one a record however often its trace
// crosses the pixel, and the oldest record's hits are taken back when it drops out. A redraw only
// turns the counts into colours.
//
// The records start afresh when the picture would mean something else: another view (size, span
// or volts of a row), or a record taken with other settings than the one before.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "display/Canvas.h"
#include "history/RecordSnapshot.h"
#include "viewer/TraceColumns.h"

// The picture the records are drawn into: its size, the samples it shows and where each
// channel's volts land.
struct PersistenceView {
    int Columns = 0;
    int Rows = 0;
    TimeWindow Window;
    std::array<RowMapping, 2> VoltRows;  // of channel 1 and 2

    bool operator==(const PersistenceView&) const = default;
};

// Whether two records' settings draw the same picture: all of them alike but the horizontal
// position and the channels' vertical positions, which only move the main plot's window.
bool SamePicture(const RecordSettings& a, const RecordSettings& b);

class Persistence {
public:
    static constexpr int FewestRecords = 1;
    static constexpr int MostRecords = 1000;

    explicit Persistence(int depth = FewestRecords) { SetDepth(depth); }

    int Depth() const { return depth_; }
    // How many records are drawn over each other, within FewestRecords..MostRecords; the oldest
    // beyond it drop out at once.
    void SetDepth(int records);

    const PersistenceView& View() const { return view_; }
    // Another view than the one set starts afresh.
    void SetView(const PersistenceView& view);

    // Draws `record` over the others, after it starts afresh if the record's settings draw
    // another picture than the previous record's. The oldest beyond the depth drops out.
    void Add(const HistoryRecord& record);
    void Clear();

    int Held() const { return int(held_.size()); }
    // How many of the held records pass through pixel (x, y) on channel `index` (0 or 1).
    int Hits(size_t index, int x, int y) const;

    // Paints every pixel a held record passed through, in the colour of each channel it holds
    // (the two added where both do), from a quarter of the colour for one record in all held up
    // to the whole colour for every one; other pixels keep what they show. `canvas` has the
    // view's size.
    void Draw(Canvas& canvas, const std::array<Rgb, 2>& colours) const;

private:
    using Columns = std::array<std::vector<RowSpan>, 2>;  // cut to the rows of the view
    Columns ColumnsOf(const HistoryRecord& record) const;
    void Count(const Columns& columns, int step);

    int depth_ = FewestRecords;
    PersistenceView view_;
    std::deque<Columns> held_;                   // oldest first
    std::array<std::vector<uint16_t>, 2> hits_;  // per channel, column after column
    std::optional<RecordSettings> lastSettings_;
};
