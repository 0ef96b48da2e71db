#include "display/Canvas.h"

#include <algorithm>
#include <cstdlib>

namespace {

int64_t FloorDiv(__int128 numerator, int64_t denominator) {  // denominator > 0
    __int128 quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) --quotient;
    return static_cast<int64_t>(quotient);
}

// A run of whole numbers; first > last when it is empty.
struct Span {
    int64_t first;
    int64_t last;
};

// The steps k (0 <= k < length) at which start + direction * k lies within [0, size).
Span StepsInside(int64_t start, int direction, int64_t length, int size) {
    const int64_t low = direction > 0 ? -start : start - (size - 1);
    const int64_t high = direction > 0 ? size - 1 - start : start;
    return {std::max<int64_t>(low, 0), std::min<int64_t>(high, length - 1)};
}

// The coordinates from `from` toward `to`, `to` itself excluded, that lie within [0, size).
Span OpenSpan(int64_t from, int64_t to, int size) {
    const int64_t low = from < to ? from : to + 1;
    const int64_t high = from < to ? to - 1 : from;
    return {std::max<int64_t>(low, 0), std::min<int64_t>(high, size - 1)};
}

}  // namespace

Canvas::Canvas(int columns, int rows, Rgb background) { Resize(columns, rows, background); }

void Canvas::Resize(int columns, int rows, Rgb background) {
    columns_ = columns > 0 && rows > 0 ? columns : 0;
    rows_ = columns > 0 && rows > 0 ? rows : 0;
    pixels_.assign(size_t(columns_) * size_t(rows_), Opaque(background));
}

void Canvas::Fill(Rgb colour) {
    std::fill(pixels_.begin(), pixels_.end(), Opaque(colour));
}

Rgb Canvas::PixelAt(int x, int y) const {
    if (x < 0 || x >= columns_ || y < 0 || y >= rows_) return 0;
    return pixels_[size_t(y) * size_t(columns_) + size_t(x)] & 0xffffffu;
}

void Canvas::SetPixel(int x, int y, Rgb colour) {
    if (x < 0 || x >= columns_ || y < 0 || y >= rows_) return;
    pixels_[size_t(y) * size_t(columns_) + size_t(x)] = Opaque(colour);
}

void Canvas::DrawColumn(int x, int y0, int y1, Rgb colour) {
    if (y0 > y1) std::swap(y0, y1);
    DrawVertical(x, y0, int64_t{y1} + 1, Opaque(colour));
}

void Canvas::DrawHorizontal(int y, int64_t fromX, int64_t toX, uint32_t word) {
    if (y < 0 || y >= rows_) return;
    const Span span = OpenSpan(fromX, toX, columns_);
    if (span.first > span.last) return;
    const auto row = pixels_.begin() + int64_t{y} * columns_;
    std::fill(row + span.first, row + span.last + 1, word);
}

void Canvas::DrawVertical(int x, int64_t fromY, int64_t toY, uint32_t word) {
    if (x < 0 || x >= columns_) return;
    const Span span = OpenSpan(fromY, toY, rows_);
    for (int64_t y = span.first; y <= span.last; ++y) pixels_[size_t(y) * size_t(columns_) + size_t(x)] = word;
}

void Canvas::DrawLine(int x0, int y0, int x1, int y1, Rgb colour) {
    const uint32_t word = Opaque(colour);
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    if (dy == 0) {
        DrawHorizontal(y0, x0, x1, word);
        return;
    }
    if (dx == 0) {
        DrawVertical(x0, y0, y1, word);
        return;
    }

    // Walk the longer axis one pixel per step; on the other axis take the nearest pixel
    // (halves rounded up), kept as a running quotient and remainder.
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t length = alongX ? std::llabs(dx) : std::llabs(dy);
    const int64_t crossDelta = alongX ? dy : dx;
    const int direction = (alongX ? dx : dy) > 0 ? 1 : -1;
    const int64_t along0 = alongX ? x0 : y0;
    const int64_t across0 = alongX ? y0 : x0;

    // Only the steps that land inside the raster along the walked axis are visited, so a line
    // with far-away end points costs no more than one across the raster.
    const Span steps = StepsInside(along0, direction, length, alongX ? columns_ : rows_);
    if (steps.first > steps.last) return;

    // across(k) = across0 + floor((2k * crossDelta + length) / (2 * length)); at step 0 the
    // quotient is 0 and the remainder `length`.
    const int64_t denominator = 2 * length;
    int64_t offset = 0;
    int64_t remainder = length;
    if (steps.first > 0) {
        const __int128 numerator = __int128{2} * steps.first * crossDelta + length;
        offset = FloorDiv(numerator, denominator);
        remainder = static_cast<int64_t>(numerator - __int128{offset} * denominator);
    }
    for (int64_t k = steps.first; k <= steps.last; ++k) {
        const int64_t along = along0 + direction * k;
        const int64_t across = across0 + offset;
        const int64_t x = alongX ? along : across;
        const int64_t y = alongX ? across : along;
        if (x >= 0 && x < columns_ && y >= 0 && y < rows_)
            pixels_[size_t(y) * size_t(columns_) + size_t(x)] = word;
        remainder += 2 * crossDelta;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++offset;
        } else if (remainder < 0) {
            remainder += denominator;
            --offset;
        }
    }
}

void Canvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void Canvas::LineTo(int x, int y, Rgb colour) {
    DrawLine(penX_, penY_, x, y, colour);
    MoveTo(x, y);
}
