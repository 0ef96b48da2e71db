#pragma once
// Statistics of each measurement over successive records: min, max, mean, standard deviation and
// count. They start again whenever the scale or the record changes (another MeasureSettings).

#include <array>
#include <cstdint>
#include <optional>

#include "measure/MeasureInput.h"
#include "measure/MeasuredPicture.h"
#include "measure/MeasurementKinds.h"

struct RunningStatistics {
    uint64_t Count = 0;
    double Min = 0, Max = 0, Mean = 0;
    double SquaredDeviations = 0;  // sum of (value - mean)^2, kept as Welford does

    void Add(double value);
    // Of the values taken (not of a sample of more): 0 for one value.
    std::optional<double> StdDev() const;
};

// The statistics of every measurement of one channel, indexed by Measurement.
using MeasurementStatistics = std::array<RunningStatistics, MeasurementCount>;
// Adds each value `measured` has.
void AddValues(MeasurementStatistics& statistics, const ChannelMeasurements& measured);

class MeasureStatistics {
public:
    // Adds the values of a record; values of another MeasureSettings than the last start over.
    void Add(const MeasureSettings& settings, const ScopeMeasurements& measured);
    // Adds the record a picture shows, each record once: a record as it was taken, or the first
    // picture after a start of a scope that takes no records (stopped, a recall). A running
    // scope's redraws show a record counted already, or one taken before its settings changed.
    // Pictures taken before the last Reset are left out: they were on their way at the time.
    void Take(const MeasuredPicture& picture);
    // Starts again with the pictures taken from `from` on.
    void Reset(MeasuredPicture::Clock::time_point from = {});
    // Values of `settings` have been added since the last start.
    bool Holds(const MeasureSettings& settings) const { return settings_ == settings; }
    // Of channel 1 or 2.
    const RunningStatistics& Of(int ch, Measurement kind) const;

private:
    std::optional<MeasureSettings> settings_;
    MeasuredPicture::Clock::time_point from_;
    std::array<MeasurementStatistics, 2> channels_{};
};
