#include "measure/Edges.h"

#include <cmath>

namespace {

// A falling edge is a rising edge of the negated signal.
double Oriented(Sample s, bool rising) {
    return rising ? double(s) : -double(s);
}

// Where the straight line from sample `i` to sample `i + 1` meets `level`.
double Crossing(std::span<const Sample> samples, std::size_t i, double level) {
    const double a = samples[i], b = samples[i + 1];
    return double(i) + (level - a) / (b - a);
}

}  // namespace

std::vector<Edge> FindEdges(std::span<const Sample> samples, double middle, double hysteresis) {
    // Samples are whole numbers: below the low threshold means below its ceiling, above the high
    // one above its floor.
    const int low = int(std::ceil(middle - hysteresis / 2));
    const int high = int(std::floor(middle + hysteresis / 2));
    const std::size_t n = samples.size();
    std::size_t i = 0;
    while (i < n && samples[i] >= low && samples[i] <= high) ++i;
    std::vector<Edge> edges;
    if (i == n) return edges;
    bool above = samples[i] > high;
    for (;;) {
        // The next sample beyond the far threshold is an edge.
        if (above) {
            while (i < n && samples[i] >= low) ++i;
        } else {
            while (i < n && samples[i] <= high) ++i;
        }
        if (i == n) return edges;
        above = !above;
        // The last crossing of the middle before this sample: the signal was beyond the other
        // threshold earlier, so one lies between there and here.
        const double crossed = above ? middle : -middle;
        std::size_t before = i - 1;
        while (Oriented(samples[before], above) >= crossed) --before;
        edges.push_back({Crossing(samples, before, middle), before, above});
    }
}

std::optional<double> TransitionTime(std::span<const Sample> samples, const Edge& edge, double from,
                                     double to, std::size_t earliest, std::size_t latest) {
    const bool rising = edge.Rising;
    const double start = rising ? from : -from, end = rising ? to : -to;
    std::size_t first = edge.Before;
    while (Oriented(samples[first], rising) >= start) {
        if (first <= earliest) return std::nullopt;
        --first;
    }
    std::size_t last = edge.Before + 1;
    while (Oriented(samples[last], rising) < end) {
        if (last >= latest) return std::nullopt;
        ++last;
    }
    return Crossing(samples, last - 1, to) - Crossing(samples, first, from);
}
