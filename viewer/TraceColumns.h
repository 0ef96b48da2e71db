#pragma once
// A trace reduced to what a view of a given width can show (min/max decimation): for every pixel
// column, the rows that the trace, its samples joined by straight lines, passes through there.
// Neighbouring columns share their edge values, so the columns drawn one by one make an unbroken
// trace however far the view is zoomed out or in, and the cost is one pass over the samples in
// view plus one step per column. Drawing the columns draws the trace; counting them counts how
// often each pixel was hit.

#include <cstdint>
#include <span>
#include <vector>

#include "display/Canvas.h"

// The rows a column covers, Top <= Bottom; an empty column (no sample reaches it) has Top > Bottom.
struct RowSpan {
    int Top = 1;
    int Bottom = 0;

    bool Empty() const { return Top > Bottom; }
    bool operator==(const RowSpan&) const = default;
};

// Which samples the view shows: column x covers the sample positions from
// FirstSample + x * SamplesPerColumn up to the next column's start, and its rows reach the value
// there so that it joins its neighbour. Sample i sits at position i. Rows are rounded to the
// nearest.
struct TimeWindow {
    double FirstSample = 0;
    double SamplesPerColumn = 1;  // > 0; below 1 the view is zoomed in past one sample a column

    bool operator==(const TimeWindow&) const = default;
};

// Where a value lands: row = RowOfZero - value * RowsPerUnit (values grow upward).
struct RowMapping {
    double RowOfZero = 0;
    double RowsPerUnit = 1;

    double RowOf(double value) const { return RowOfZero - value * RowsPerUnit; }
    bool operator==(const RowMapping&) const = default;
};

// The nearest pixel to a coordinate, halves rounded up, kept well inside int so that later
// arithmetic on it (a line's end) cannot overflow; 0 for NaN.
int NearestPixel(double coordinate);

// The columns 0 .. columns-1 of `values` seen through `window` and `rows`. Columns before the
// first sample or after the last are empty; rows are not clipped (a caller clips to its canvas),
// but stay within the range of int.
std::vector<RowSpan> TraceColumns(std::span<const double> values, TimeWindow window,
                                  RowMapping rows, int columns);
std::vector<RowSpan> TraceColumns(std::span<const int16_t> values, TimeWindow window,
                                  RowMapping rows, int columns);

// Draws every column that is not empty in `colour`, clipped to the canvas.
void DrawColumns(Canvas& canvas, std::span<const RowSpan> columns, Rgb colour);
