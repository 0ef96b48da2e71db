#include "viewer/HistoryStrip.h"

#include <algorithm>

namespace {

// Where record `index` ends: the next record's first column, at least one column on.
int StripEnd(size_t index, size_t count, int columns) {
    return std::max(StripColumn(index + 1, count, columns), StripColumn(index, count, columns) + 1);
}

void DrawMark(Canvas& canvas, size_t index, size_t count, int top, Rgb colour) {
    const int end = StripEnd(index, count, canvas.Columns());
    // A record wider than two columns leaves a gap to its neighbour.
    const int start = StripColumn(index, count, canvas.Columns());
    const int last = end - start > 2 ? end - 2 : end - 1;
    for (int x = start; x <= last; ++x) canvas.DrawColumn(x, top, canvas.Rows() - 1, colour);
}

}  // namespace

int StripColumn(size_t index, size_t count, int columns) {
    if (count == 0 || columns <= 0) return 0;
    return int(index * size_t(columns) / count);
}

size_t StripIndexAt(int column, size_t count, int columns) {
    if (count == 0 || columns <= 0 || column < 0) return 0;
    const int inside = std::min(column, columns - 1);
    // The last record whose first column is not right of `column`: i * columns / count < column
    // + 1.
    const size_t below = (size_t(inside + 1) * count + size_t(columns) - 1) / size_t(columns);
    return std::min(count, below) - 1;
}

void DrawHistoryStrip(Canvas& canvas, size_t count, std::span<const size_t> pinned,
                      size_t current) {
    canvas.Fill(StripColour::Background);
    const int half = canvas.Rows() / 2;
    // Plain marks first, the pinned ones and the current one over them. Records that share
    // columns mark every column.
    if (count >= size_t(canvas.Columns())) {
        for (int x = 0; x < canvas.Columns(); ++x)
            canvas.DrawColumn(x, half, canvas.Rows() - 1, StripColour::Record);
    } else {
        for (size_t i = 0; i < count; ++i) DrawMark(canvas, i, count, half, StripColour::Record);
    }
    for (const size_t i : pinned)
        if (i < count) DrawMark(canvas, i, count, 0, StripColour::Pinned);
    if (current < count) DrawMark(canvas, current, count, 0, StripColour::Current);
}
