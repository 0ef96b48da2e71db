#pragma once
// The edges of a span of samples, found with hysteresis: a rising edge counts once the signal,
// having been below Middle - Hysteresis/2, rises above Middle + Hysteresis/2 (falling edges
// mirrored), so noise on a slow edge never counts twice. Each edge is placed where the signal
// crosses Middle, interpolated linearly between the two samples around the crossing.

#include <optional>
#include <span>
#include <vector>

#include "model/Oscilloscope.h"

struct Edge {
    double Time = 0;     // in samples from the first of the span
    std::size_t Before;  // the sample just before the crossing
    bool Rising = false;
};

// Rising and falling edges in turn, in time order.
std::vector<Edge> FindEdges(std::span<const Sample> samples, double middle, double hysteresis);

// The time of one transition between the levels `from` and `to` (10 % and 90 % of the
// amplitude for a rise; 90 % and 10 % for a fall): from the last crossing of `from` before the
// edge to the first crossing of `to` after it, looked for no further than the samples `earliest`
// and `latest`. Nothing when the span does not hold both crossings.
std::optional<double> TransitionTime(std::span<const Sample> samples, const Edge& edge, double from,
                                     double to, std::size_t earliest, std::size_t latest);
