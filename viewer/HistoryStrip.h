#pragma once
// The history strip of the viewer: one mark per record of the history, oldest at the left, a
// pinned record marked the full height in its own colour, the shown record highlighted. When
// the records outnumber the columns, neighbours share a column and a pinned or shown record among
// them wins it.

#include <cstddef>
#include <vector>

#include "display/Canvas.h"

namespace StripColour {
constexpr Rgb Background = 0x101010;
constexpr Rgb Record = 0x707070;
constexpr Rgb Pinned = 0xFF9900;
constexpr Rgb Current = 0xFFFFFF;
}  // namespace StripColour

struct StripRecord {
    bool Pinned = false;
};

// The first column of record `index` of `count` on a strip `columns` wide, and the record under
// column `column`, the last of those sharing it (left of the strip the oldest, right of it the
// newest); 0 when there are no records.
int StripColumn(size_t index, size_t count, int columns);
size_t StripIndexAt(int column, size_t count, int columns);

// The strip of `records` with record `current` highlighted (none when it is past the end).
void DrawHistoryStrip(Canvas& canvas, const std::vector<StripRecord>& records, size_t current);
