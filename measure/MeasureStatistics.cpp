/*
 * Keeps running statistics per channel and measurement. Take filters pictures and passes them to
 * Add, which starts all channels again whenever the settings differ from those last added. Reset
 * clears everything and sets the time before which pictures are ignored.
 */
#include "measure/MeasureStatistics.h"

#include <algorithm>
#include <cmath>

void RunningStatistics::Add(double value) {
    ++Count;
    Min = Count == 1 ? value : std::min(Min, value);
    Max = Count == 1 ? value : std::max(Max, value);
    // This is Welford's update: delta uses the old mean, and the second factor uses the new one.
    // For values 2 then 4, the sum becomes 2 and StdDev becomes sqrt(2/2) = 1.
    const double delta = value - Mean;
    Mean += delta / double(Count);
    SquaredDeviations += delta * (value - Mean);
}

std::optional<double> RunningStatistics::StdDev() const {
    if (Count == 0) return std::nullopt;
    // The max keeps a slightly negative sum from rounding out of sqrt.
    return std::sqrt(std::max(0.0, SquaredDeviations / double(Count)));
}

void AddValues(MeasurementStatistics& statistics, const ChannelMeasurements& measured) {
    for (std::size_t k = 0; k < MeasurementCount; ++k)
        if (const auto value = measured.Values[k]) statistics[k].Add(*value);
}

void MeasureStatistics::Add(const MeasureSettings& settings, const ScopeMeasurements& measured) {
    if (settings_ != settings) channels_ = {};
    settings_ = settings;
    for (std::size_t ch = 0; ch < 2; ++ch)
        if (measured.Channels[ch]) AddValues(channels_[ch], *measured.Channels[ch]);
}

void MeasureStatistics::Take(const MeasuredPicture& picture) {
    if (picture.TakenAt < from_) return;
    const bool takesRecords = picture.Settings.RunState == Running;
    // A running scope counts only new records. A stopped one counts a picture only while its
    // settings are not yet held, so it counts once.
    if (picture.NewRecord || (!takesRecords && !Holds(picture.Settings)))
        Add(picture.Settings, picture.Values);
}

void MeasureStatistics::Reset(MeasuredPicture::Clock::time_point from) {
    settings_.reset();
    channels_ = {};
    from_ = from;
}

const RunningStatistics& MeasureStatistics::Of(int ch, Measurement kind) const {
    return channels_[ch == 2 ? 1 : 0][static_cast<std::size_t>(kind)];
}
