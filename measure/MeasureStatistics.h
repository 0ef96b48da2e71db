#pragma once
// Statistics of each measurement over successive records: min, max, mean, standard deviation and
// count. They start again whenever the scale or the record changes (another MeasureSettings).

#include <array>
#include <cstdint>
#include <optional>

#include "measure/MeasureInput.h"
#include "measure/MeasurementKinds.h"

struct RunningStatistics {
    uint64_t Count = 0;
    double Min = 0, Max = 0, Mean = 0;
    double SquaredDeviations = 0;  // sum of (value - mean)^2, kept as Welford does

    void Add(double value);
    // Of the values taken (not of a sample of more): 0 for one value.
    std::optional<double> StdDev() const;
};

class MeasureStatistics {
public:
    // Adds the values of a record; values of another MeasureSettings than the last start over.
    void Add(const MeasureSettings& settings, const ScopeMeasurements& measured);
    void Reset();
    // Values of `settings` have been added since the last start.
    bool Holds(const MeasureSettings& settings) const { return settings_ == settings; }
    // Of channel 1 or 2.
    const RunningStatistics& Of(int ch, Measurement kind) const;

private:
    std::optional<MeasureSettings> settings_;
    std::array<std::array<RunningStatistics, MeasurementCount>, 2> channels_{};
};
