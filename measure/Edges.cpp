#include "measure/Edges.h"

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
    enum class Side { Unknown, Low, High } side = Side::Unknown;
    const double low = middle - hysteresis / 2, high = middle + hysteresis / 2;
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double s = samples[i];
        const bool below = s<low, above = s> high;
        if ((below && side == Side::High) || (above && side == Side::Low)) {
            // The last crossing of the middle before this sample: the signal was beyond the far
            // threshold earlier, so one lies between there and here.
            const bool rising = above;
            std::size_t before = i - 1;
            const double crossed = rising ? middle : -middle;
            while (Oriented(samples[before], rising) >= crossed) --before;
            edges.push_back({Crossing(samples, before, middle), before, rising});
        }
        if (below) side = Side::Low;
        if (above) side = Side::High;
    }
    return edges;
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
