/*
 * Computes a channel's measurements from raw samples in two stages: MeasureChannel derives
 * amplitude figures from one Sums pass and the histogram levels, then MeasureTimes finds edges
 * around the middle level and derives edge count, rise and fall times, widths, period, frequency,
 * duty cycles and the mean and RMS over whole periods. Every value passes through Results, which
 * keeps only finite ones, and Times yields no value when the scale lacks a factor. Voltages are
 * taken relative to scale.Ref and scaled by VoltsPerUnit; times stay in samples until
 * SecondsPerSample turns them into seconds.
 */
#include "measure/ChannelMeasure.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "measure/Edges.h"
#include "measure/SignalLevels.h"

namespace {

// Hysteresis: the larger of this share of the amplitude and this many sample units.
constexpr double HysteresisShare = 0.2;
constexpr double MinHysteresis = 3;
constexpr double LowLevel = 0.1, HighLevel = 0.9;  // rise and fall time levels

// Extremes and sums of a run of samples, in one pass.
struct Sums {
    int Lowest = INT_MAX, Highest = INT_MIN;
    int64_t Count = 0, Sum = 0, SumOfSquares = 0;

    // Only counts and sums are subtracted; the extremes stay those of the whole run, so a
    // difference serves Mean and MeanSquare only.
    Sums operator-(const Sums& part) const {
        return {Lowest, Highest, Count - part.Count, Sum - part.Sum,
                SumOfSquares - part.SumOfSquares};
    }
    // Of sample - ref: the mean and the mean square, from exact integer sums.
    double Mean(int ref) const { return double(Sum - Count * ref) / double(Count); }
    // The sum of (s - ref)^2 expanded: for samples 10 and 12 with ref 10, (244 - 440 + 200) / 2 =
    // 2.
    double MeanSquare(int ref) const {
        return double(SumOfSquares - 2 * Sum * ref + Count * ref * ref) / double(Count);
    }
};

// An empty span gives Count 0; such results are only ever subtracted.
Sums SumsOf(std::span<const Sample> samples) {
    int lowest = INT_MAX, highest = INT_MIN;
    int64_t sum = 0, sumOfSquares = 0;
    for (const Sample s : samples) {
        lowest = std::min<int>(lowest, s);
        highest = std::max<int>(highest, s);
        sum += s;
        sumOfSquares += int64_t{s} * s;
    }
    return {lowest, highest, int64_t(samples.size()), sum, sumOfSquares};
}

// Callers pass only non-empty vectors.
double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values) sum += v;
    return sum / double(values.size());
}

class Results {
public:
    explicit Results(ChannelMeasurements& out) : out_(out) {}
    // Only finite numbers are kept: anything else is no value.
    void Set(Measurement kind, std::optional<double> value) {
        if (value && std::isfinite(*value)) out_.Values[static_cast<std::size_t>(kind)] = value;
    }

private:
    ChannelMeasurements& out_;
};

std::optional<double> Times(std::optional<double> factor, double value) {
    if (!factor) return std::nullopt;
    return *factor * value;
}

void MeasureTimes(std::span<const Sample> samples, const ChannelScale& scale,
                  const SignalLevels& levels, const Sums& all, Results& results) {
    const double amplitude = levels.Top - levels.Base;
    const double middle = levels.Base + amplitude / 2;
    // Amplitude 100 gives 20 units of hysteresis; amplitude 10 gives the floor of 3.
    const double hysteresis = std::max(HysteresisShare * amplitude, MinHysteresis);
    const std::vector<Edge> edges = FindEdges(samples, middle, hysteresis);
    results.Set(Measurement::EdgeCount, double(edges.size()));

    std::vector<double> risings, highWidths, lowWidths, rises, falls;
    // With Base 0 and Top 200, rise and fall times are measured between 20 and 180.
    const double low = levels.Base + LowLevel * amplitude;
    const double high = levels.Base + HighLevel * amplitude;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const Edge& edge = edges[k];
        if (edge.Rising) risings.push_back(edge.Time);
        // Each edge opens a width that the next edge closes: high after a rising edge, low after a
        // falling one; the last edge opens none.
        if (k + 1 < edges.size())
            (edge.Rising ? highWidths : lowWidths).push_back(edges[k + 1].Time - edge.Time);
        // A transition is looked for between the neighbouring edges only.
        const std::size_t earliest = k > 0 ? edges[k - 1].Before + 1 : 0;
        // The search window runs from just past the previous edge's Before index to the next
        // edge's, or to the ends of the samples.
        const std::size_t latest = k + 1 < edges.size() ? edges[k + 1].Before : samples.size() - 1;
        const auto transition = edge.Rising
                                    ? TransitionTime(samples, edge, low, high, earliest, latest)
                                    : TransitionTime(samples, edge, high, low, earliest, latest);
        if (transition) (edge.Rising ? rises : falls).push_back(*transition);
    }

    const auto seconds = [&](const std::vector<double>& values) -> std::optional<double> {
        if (values.empty()) return std::nullopt;
        return Times(scale.SecondsPerSample, Mean(values));
    };
    results.Set(Measurement::RiseTime, seconds(rises));
    results.Set(Measurement::FallTime, seconds(falls));
    results.Set(Measurement::PositiveWidth, seconds(highWidths));
    results.Set(Measurement::NegativeWidth, seconds(lowWidths));
    // Period, frequency, duty and cycle figures need two rising edges.
    if (risings.size() < 2) return;

    // The mean spacing of rising edges: at 10.5, 110.5 and 210.5 the period is 200 / 2 = 100
    // samples.
    const double period = (risings.back() - risings.front()) / double(risings.size() - 1);
    results.Set(Measurement::Period, Times(scale.SecondsPerSample, period));
    // A period of 0 gives an infinite frequency, which Results drops.
    if (const auto seconds = Times(scale.SecondsPerSample, period))
        results.Set(Measurement::Frequency, 1 / *seconds);
    // A mean high width of 40 over a period of 100 gives 40 percent.
    if (!highWidths.empty())
        results.Set(Measurement::PositiveDuty, 100 * Mean(highWidths) / period);
    if (!lowWidths.empty()) results.Set(Measurement::NegativeDuty, 100 * Mean(lowWidths) / period);

    // Whole periods: the samples from the first rising crossing up to the last, taken as all
    // but the few before and after them.
    const auto first = std::size_t(std::ceil(risings.front()));
    const auto last = std::size_t(std::ceil(risings.back()));
    const Sums cycle = all - SumsOf(samples.first(first)) - SumsOf(samples.subspan(last));
    results.Set(Measurement::CycleMean, Times(scale.VoltsPerUnit, cycle.Mean(scale.Ref)));
    results.Set(Measurement::CycleRms,
                Times(scale.VoltsPerUnit, std::sqrt(std::max(0.0, cycle.MeanSquare(scale.Ref)))));
}

}  // namespace

ChannelMeasurements MeasureChannel(std::span<const Sample> samples, const ChannelScale& scale) {
    ChannelMeasurements measured;
    if (samples.empty()) return measured;
    Results results(measured);
    const Sums all = SumsOf(samples);
    const int lowest = all.Lowest, highest = all.Highest;
    // A sample at either limit of the converter marks the figures as unreliable.
    measured.Clipped = lowest <= SampleFloor || highest >= SampleCeiling;

    const auto volts = [&](double units) { return Times(scale.VoltsPerUnit, units); };
    const double mean = all.Mean(scale.Ref), meanSquare = all.MeanSquare(scale.Ref);
    results.Set(Measurement::Max, volts(highest - scale.Ref));
    results.Set(Measurement::Min, volts(lowest - scale.Ref));
    results.Set(Measurement::PeakToPeak, volts(highest - lowest));
    results.Set(Measurement::Mean, volts(mean));
    results.Set(Measurement::Rms, volts(std::sqrt(std::max(0.0, meanSquare))));
    // The variance is the mean square less the squared mean; rounding can push it just below 0,
    // hence the clamp.
    results.Set(Measurement::AcRms, volts(std::sqrt(std::max(0.0, meanSquare - mean * mean))));

    const SignalLevels levels = HistogramLevels(samples, lowest, highest);
    const double amplitude = levels.Top - levels.Base;
    results.Set(Measurement::Top, volts(levels.Top - scale.Ref));
    results.Set(Measurement::Base, volts(levels.Base - scale.Ref));
    results.Set(Measurement::Amplitude, volts(amplitude));
    // Without amplitude the shares would divide by zero: with Base 0, Top 200 and highest 220,
    // overshoot is 10 percent.
    if (amplitude > 0) {
        results.Set(Measurement::Overshoot, 100 * (highest - levels.Top) / amplitude);
        results.Set(Measurement::Undershoot, 100 * (levels.Base - lowest) / amplitude);
    }
    MeasureTimes(samples, scale, levels, all, results);
    return measured;
}
