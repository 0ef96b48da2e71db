#pragma once
// Top and Base of a span of samples by the histogram method: the most frequent value of the
// upper and of the lower half of the range, taken as the mean of the samples close to it. A half
// without a clear flat level (a sine, a triangle) gives its extreme instead.

#include <span>

#include "model/Oscilloscope.h"

struct SignalLevels {
    double Top = 0;  // sample units
    double Base = 0;
};

// `lowest` and `highest` are the extremes of `samples`, which is not empty.
SignalLevels HistogramLevels(std::span<const Sample> samples, int lowest, int highest);
