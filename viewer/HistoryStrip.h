#pragma once
// The history strip of the viewer: one mark per record of the history, oldest at the left, a
// pinned record marked the full height in its own colour, the shown record highlighted. When
// the records outnumber the columns, neighbours share a column and a pinned or shown record among
// them wins it.

#include <cstddef>
#include <span>

#include "display/Canvas.h"

namespace StripColour {
constexpr Rgb Background = 0x101010;
constexpr Rgb Record = 0x707070;
constexpr Rgb Pinned = 0xFF9900;
constexpr Rgb Current = 0xFFFFFF;
}  // namespace StripColour

// The first column of record `index` of `count` on a strip `columns` wide, and the record under
// column `column`, the last of those sharing it (left of the strip the oldest, right of it the
// newest); 0 when there are no records.
int StripColumn(size_t index, size_t count, int columns);
size_t StripIndexAt(int column, size_t count, int columns);

// The strip of `count` records, those at the places `pinned` (oldest first) pinned, record
// `current` highlighted (none when it is past the end). Its cost grows with the columns and the
// pinned records, not with the records.
void DrawHistoryStrip(Canvas& canvas, size_t count, std::span<const size_t> pinned, size_t current);
