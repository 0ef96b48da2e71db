#include "measure/SignalLevels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstddef>

namespace {

constexpr int MaxBins = 1024;
// Samples within this share of the range (and at least one device step) of a mode count as
// lying on its level.
constexpr double LevelBand = 0.05;
constexpr int MinLevelBand = 3;
// A level is flat when that band holds at least this share of the samples of its half.
constexpr double FlatShare = 0.4;
// In a signal so small that the band is held at its floor, the band takes in much of the half,
// and the samples of a sine or a triangle fill it as well as a level would. There the mode must
// also stand out: its bin holds at least this many times the samples of the half's average bin.
// A sine's peak, the most crowded of shapes without a level, stays below 3.6 wherever the band
// alone would take it for a level; a square of 8 counts with a count of overshoot gives 4.8.
constexpr double StandOut = 4;

struct Histogram {
    int Lowest = 0;
    int Shift = 0;  // a bin is 2^Shift values wide
    int BinWidth = 1;
    std::size_t Bins = 0;
    std::array<uint32_t, MaxBins + 1> Counts{};

    double ValueOf(std::size_t bin) const { return Lowest + double(bin) * BinWidth; }
};

void FillHistogram(Histogram& histogram, std::span<const Sample> samples, int lowest,
                   int highest) {
    histogram.Lowest = lowest;
    const int range = highest - lowest + 1;
    while ((range >> histogram.Shift) > MaxBins) ++histogram.Shift;
    histogram.BinWidth = 1 << histogram.Shift;
    histogram.Bins = std::size_t(range >> histogram.Shift) + 1;
    // Two tables, taken in turn, so that runs of one value do not wait on their own counts.
    std::array<uint32_t, MaxBins + 1> odd{};
    auto& even = histogram.Counts;
    const int shift = histogram.Shift;
    std::size_t i = 0;
    for (; i + 1 < samples.size(); i += 2) {
        ++even[std::size_t((samples[i] - lowest) >> shift)];
        ++odd[std::size_t((samples[i + 1] - lowest) >> shift)];
    }
    if (i < samples.size()) ++even[std::size_t((samples[i] - lowest) >> shift)];
    for (std::size_t bin = 0; bin < histogram.Bins; ++bin) even[bin] += odd[bin];
}

// The level of the half of the histogram from bin `first` (by the middle) to bin `last` (by the
// extreme), or `extreme` when that half has no flat level. `small`: the band is at its floor.
double HalfLevel(const Histogram& histogram, std::size_t first, std::size_t last, double band,
                 bool small, double extreme) {
    const std::size_t low = std::min(first, last), high = std::max(first, last);
    // The mode nearest the extreme wins a tie: walk from the extreme, keep the first maximum.
    const std::ptrdiff_t step = last >= first ? -1 : 1;
    std::size_t mode = last;
    uint64_t inHalf = 0;
    for (std::size_t bin = last;; bin = std::size_t(std::ptrdiff_t(bin) + step)) {
        const uint32_t count = histogram.Counts[bin];
        inHalf += count;
        if (count > histogram.Counts[mode]) mode = bin;
        if (bin == first) break;
    }
    // Bins are whole multiples of the bin width apart, so those within the band of the mode
    // form one run around it.
    const auto reach = std::size_t(band / histogram.BinWidth);
    const std::size_t nearFirst = mode - std::min(reach, mode - low);
    const std::size_t nearLast = mode + std::min(reach, high - mode);
    uint64_t near = 0;
    double sum = 0;
    for (std::size_t bin = nearFirst; bin <= nearLast; ++bin) {
        const uint32_t count = histogram.Counts[bin];
        near += count;
        sum += histogram.ValueOf(bin) * count;
    }
    if (near == 0 || double(near) < FlatShare * double(inHalf)) return extreme;
    const double averageBin = double(inHalf) / double(high - low + 1);
    if (small && double(histogram.Counts[mode]) < StandOut * averageBin) return extreme;
    return sum / double(near);
}

}  // namespace

SignalLevels HistogramLevels(std::span<const Sample> samples, int lowest, int highest) {
    if (lowest == highest) return {double(highest), double(lowest)};
    Histogram histogram;
    FillHistogram(histogram, samples, lowest, highest);
    const double middle = (lowest + highest) / 2.0;
    const double band = std::max<double>(MinLevelBand, LevelBand * (highest - lowest));
    const bool small = LevelBand * (highest - lowest) < MinLevelBand;

    // The bins wholly below and wholly above the middle value.
    std::size_t lowerLast = 0;
    while (lowerLast + 1 < histogram.Bins && histogram.ValueOf(lowerLast + 1) < middle)
        ++lowerLast;
    std::size_t upperFirst = histogram.Bins - 1;
    while (upperFirst > 0 && histogram.ValueOf(upperFirst - 1) > middle) --upperFirst;

    SignalLevels levels;
    levels.Top =
        HalfLevel(histogram, upperFirst, histogram.Bins - 1, band, small, highest);
    levels.Base = HalfLevel(histogram, lowerLast, 0, band, small, lowest);
    return levels;
}
