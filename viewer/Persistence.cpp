/*
 * Keeps a count of hits per channel over a column-major grid the size of the view. Add reduces a
 * record once to row spans clipped to the view (ColumnsOf) and adds them into the counts (Count).
 * It keeps those spans so that SetDepth can subtract the oldest record's hits as it drops out. A
 * new view, or a record whose settings draw another picture, clears everything; only Clear sizes
 * the grids, so a view with area must be set before any record counts. Draw turns each pixel's two
 * counts into shades and adds them.
 */
#include "viewer/Persistence.h"

#include <algorithm>
#include <cmath>

#include "viewer/ChannelRows.h"

namespace {

// `colour` at `share` (0..1) of its brightness.
Rgb Scaled(Rgb colour, double share) {
    Rgb result = 0;
    // Only the three 8-bit components at shifts 0, 8 and 16 are scaled; for example 0xFF at share
    // 0.4375 gives 111.56, which rounds to 112.
    for (int shift = 0; shift <= 16; shift += 8) {
        const double component = double((colour >> shift) & 0xff) * share;
        result |= Rgb(std::lround(component)) << shift;
    }
    return result;
}

// Both colours added, each component held at full brightness.
Rgb Added(Rgb a, Rgb b) {
    Rgb result = 0;
    // Each component sum is capped at 0xFF, so 0xC0 plus 0x80 gives 0xFF instead of carrying into
    // the next component.
    for (int shift = 0; shift <= 16; shift += 8)
        result |= std::min<Rgb>(((a >> shift) & 0xff) + ((b >> shift) & 0xff), 0xff) << shift;
    return result;
}

}  // namespace

bool SamePicture(const RecordSettings& a, const RecordSettings& b) {
    // The copy of b takes a's horizontal position and both channels' vertical positions, so the
    // comparison ignores only those differences.
    RecordSettings moved = b;
    moved.HPos = a.HPos;
    for (size_t k = 0; k < 2; ++k) moved.Channels[k].Vpos = a.Channels[k].Vpos;
    return a == moved;
}

void Persistence::SetDepth(int records) {
    depth_ = std::clamp(records, FewestRecords, MostRecords);
    // Each dropped record has its hits taken back before it leaves the deque, so the counts match
    // what held_ still holds.
    while (Held() > depth_) {
        Count(held_.front(), -1);
        held_.pop_front();
    }
}

void Persistence::SetView(const PersistenceView& view) {
    if (view == view_) return;
    view_ = view;
    Clear();
}

void Persistence::Clear() {
    held_.clear();
    lastSettings_.reset();
    const size_t pixels =
        view_.Columns > 0 && view_.Rows > 0 ? size_t(view_.Columns) * size_t(view_.Rows) : 0;
    for (std::vector<uint16_t>& hits : hits_) hits.assign(pixels, 0);
}

void Persistence::Add(const HistoryRecord& record) {
    // The first record after a Clear has no settings to compare against, so it never clears.
    if (lastSettings_ && !SamePicture(*lastSettings_, record.Settings)) Clear();
    lastSettings_ = record.Settings;
    held_.push_back(ColumnsOf(record));
    Count(held_.back(), +1);
    SetDepth(depth_);
}

Persistence::Columns Persistence::ColumnsOf(const HistoryRecord& record) const {
    Columns columns;
    for (size_t k = 0; k < 2; ++k) {
        const std::optional<RowMapping> rows =
            SampleRows(view_.VoltRows[k], record.Settings.Channels[k]);
        if (!rows || record.Samples[k].empty() || hits_[k].empty()) continue;
        columns[k] = TraceColumns(record.Samples[k], view_.Window, *rows, view_.Columns);
        for (RowSpan& span : columns[k]) {
            if (span.Empty()) continue;
            // The rows are clipped so that Count writes only within its column's Rows entries.
            span = {std::max(span.Top, 0), std::min(span.Bottom, view_.Rows - 1)};
        }
    }
    return columns;
}

void Persistence::Count(const Columns& columns, int step) {
    const size_t rows = size_t(view_.Rows);
    for (size_t k = 0; k < 2; ++k) {
        for (size_t x = 0; x < columns[k].size(); ++x) {
            const RowSpan span = columns[k][x];
            if (span.Empty()) continue;
            // Column x starts at entry x × rows; with 400 rows, column 3 starts at entry 1200.
            uint16_t* column = hits_[k].data() + x * rows;
            // A step of -1 undoes an earlier +1. A record adds at most one hit per pixel, and the
            // depth is at most 1000, so the count fits in uint16_t.
            for (int y = span.Top; y <= span.Bottom; ++y) column[y] = uint16_t(column[y] + step);
        }
    }
}

int Persistence::Hits(size_t index, int x, int y) const {
    if (index > 1 || x < 0 || x >= view_.Columns || y < 0 || y >= view_.Rows ||
        hits_[index].empty())
        return 0;
    return hits_[index][size_t(x) * size_t(view_.Rows) + size_t(y)];
}

void Persistence::Draw(Canvas& canvas, const std::array<Rgb, 2>& colours) const {
    if (held_.empty() || canvas.Columns() != view_.Columns || canvas.Rows() != view_.Rows) return;
    // The colour of every count, 0 hits black, so that both channels add up in one step.
    std::array<std::vector<Rgb>, 2> shades;
    for (size_t k = 0; k < 2; ++k) {
        // The index is the count, from 0 to the number held, and entry 0 stays black. With 4
        // records held, 1 hit gives 0.25 + 0.75 × 1/4 = 0.4375 of the colour and 4 hits give all
        // of it.
        shades[k].resize(held_.size() + 1);
        for (size_t hits = 1; hits <= held_.size(); ++hits)
            shades[k][hits] = Scaled(colours[k], 0.25 + 0.75 * double(hits) / double(held_.size()));
    }
    // The counts lie column after column, the pixels row after row: a band of columns at a time
    // keeps both in the cache.
    constexpr int Band = 16;
    const int columns = view_.Columns, rows = view_.Rows;
    uint32_t* pixels = canvas.Pixels();
    for (int left = 0; left < columns; left += Band) {
        const int right = std::min(left + Band, columns);
        for (int y = 0; y < rows; ++y) {
            uint32_t* row = pixels + size_t(y) * size_t(columns);
            for (int x = left; x < right; ++x) {
                const size_t at = size_t(x) * size_t(rows) + size_t(y);
                const uint16_t first = hits_[0][at];
                const uint16_t second = hits_[1][at];
                // Pixels that no channel hit keep what the canvas already shows.
                if ((first | second) == 0) continue;
                row[x] = Canvas::Opaque(Added(shades[0][first], shades[1][second]));
            }
        }
    }
}
