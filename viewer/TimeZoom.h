#pragma once
// The viewer's time axis: which part of a record of `samples` samples a view of `columns` pixel
// columns shows (a TimeWindow), zoomed, panned and fitted. Every result is clamped: never closer
// than MostColumnsPerSample pixels a sample, never farther out than the whole record, never
// before its first sample or past its last; a record of fewer than two samples or a view of no
// columns gives the whole record at one sample a column.

#include <cstddef>

#include "viewer/TraceColumns.h"

inline constexpr double MostColumnsPerSample = 20;

// The whole record across the view.
TimeWindow FittedWindow(size_t samples, int columns);
// `window` zoomed by `factor` (above 1 closer) around pixel column `pointer`, whose sample stays
// under it as far as the clamps allow.
TimeWindow ZoomedWindow(TimeWindow window, size_t samples, int columns, double pointer,
                        double factor);
// `window` moved by `pixels` (positive: the trace moves right, earlier samples come in).
TimeWindow PannedWindow(TimeWindow window, size_t samples, int columns, double pixels);
// `window` of a view `before` columns wide shown in one `columns` wide: the same samples across.
TimeWindow ResizedWindow(TimeWindow window, size_t samples, int before, int columns);
// The samples between pixel columns `from` and `to` (either order) across the whole view.
TimeWindow BoxWindow(TimeWindow window, size_t samples, int columns, double from, double to);

// The sample position at pixel column `column`, and the column of sample position `sample`.
double SampleAtColumn(TimeWindow window, double column);
double ColumnOfSample(TimeWindow window, double sample);
