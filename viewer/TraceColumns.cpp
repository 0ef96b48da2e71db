/*
 * Reduces a sample sequence to one row span per pixel column. Each column takes the minimum and
 * maximum of the linearly joined trace at its two edges and of every sample strictly between them.
 * Both values are then mapped through the row mapping and rounded with NearestPixel. The int16_t
 * and double overloads share one template, and DrawColumns paints the spans that are not empty
 * onto a canvas.
 */
#include "viewer/TraceColumns.h"

#include <algorithm>
#include <cmath>

int NearestPixel(double coordinate) {
    // Clamping to 2^28 before rounding keeps the conversion to int in range for huge or infinite
    // coordinates.
    constexpr double limit = 1 << 28;
    if (std::isnan(coordinate)) return 0;
    return int(std::floor(std::clamp(coordinate, -limit, limit) + 0.5));
}

namespace {

template <class Value>
std::vector<RowSpan> Columns(std::span<const Value> values, TimeWindow window, RowMapping rows,
                             int columns) {
    std::vector<RowSpan> result(size_t(std::max(columns, 0)));
    const double perColumn = window.SamplesPerColumn;
    if (values.empty() || !(perColumn > 0) || !std::isfinite(perColumn) ||
        !std::isfinite(window.FirstSample))
        return result;

    const double last = double(values.size() - 1);
    // The value of the joined samples at position p, 0 <= p <= last.
    auto valueAt = [&](double p) {
        const size_t below = size_t(p);
        // At or past the last sample there is no next one to blend with, so the last value is
        // returned.
        if (below >= values.size() - 1) return double(values.back());
        const double fraction = p - double(below);
        return double(values[below]) +
               (double(values[below + 1]) - double(values[below])) * fraction;
    };

    for (int x = 0; x < columns; ++x) {
        // The column reaches from its own start up to the next column's start.
        const double start = window.FirstSample + x * perColumn;
        const double end = start + perColumn;
        // A column wholly before sample 0 or after the last stays empty, as a default RowSpan is.
        if (end <= 0 || start > last) continue;
        const double from = std::max(start, 0.0);
        const double to = std::min(end, last);
        double low = std::min(valueAt(from), valueAt(to));
        double high = std::max(valueAt(from), valueAt(to));
        // The samples strictly inside the column.
        for (size_t i = size_t(std::floor(from)) + 1; double(i) < to; ++i) {
            low = std::min(low, double(values[i]));
            high = std::max(high, double(values[i]));
        }
        // A negative RowsPerUnit flips the axis, so the low value then gives the smaller row.
        const int top = NearestPixel(rows.RowOf(rows.RowsPerUnit >= 0 ? high : low));
        const int bottom = NearestPixel(rows.RowOf(rows.RowsPerUnit >= 0 ? low : high));
        result[size_t(x)] = {top, bottom};
    }
    return result;
}

}  // namespace

std::vector<RowSpan> TraceColumns(std::span<const double> values, TimeWindow window,
                                  RowMapping rows, int columns) {
    return Columns(values, window, rows, columns);
}

std::vector<RowSpan> TraceColumns(std::span<const int16_t> values, TimeWindow window,
                                  RowMapping rows, int columns) {
    return Columns(values, window, rows, columns);
}

void DrawColumns(Canvas& canvas, std::span<const RowSpan> columns, Rgb colour) {
    const int count = std::min<int>(int(columns.size()), canvas.Columns());
    for (int x = 0; x < count; ++x)
        if (!columns[size_t(x)].Empty())
            canvas.DrawColumn(x, columns[size_t(x)].Top, columns[size_t(x)].Bottom, colour);
}
