#pragma once
// The measurements and the spectrum over a range of history records. Each record is measured
// through a scope of its own holding its own settings, so records taken at other volts/div,
// timebases or record lengths read right side by side; the values of the range are gathered
// into the statistics the Measurements window shows (min, max, mean, deviation, count), and the
// spectra of its records are averaged in power.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/Spectrum.h"
#include "analysis/WindowFunction.h"
#include "history/MathChannel.h"
#include "history/RecordHistory.h"
#include "measure/MeasureInput.h"
#include "measure/MeasureStatistics.h"

// Record numbers from First to Last, both included.
struct RecordRange {
    uint64_t First = 0;
    uint64_t Last = UINT64_MAX;

    bool Holds(uint64_t number) const { return number >= First && number <= Last; }
    bool operator==(const RecordRange&) const = default;
};
// "A-B" or "A" (record A alone); nothing for any other text or a range that ends before it begins.
std::optional<RecordRange> RecordRangeOf(std::string_view text);

struct RangeOptions {
    std::optional<MathOperation> Math;  // the math channel is measured and averaged too
    WindowChoice Window;                // of the spectrum figures and the spectra
};

struct RangeMeasurements {
    std::array<MeasurementStatistics, 2> Channels{};
    MeasurementStatistics Math{};
    uint64_t Records = 0;  // records of the range measured
    // Records in which channel 1 or 2, or the math channel, had measurements.
    std::array<uint64_t, 2> ChannelRecords{};
    uint64_t MathRecords = 0;

    // Of channel 1 or 2.
    const RunningStatistics& Of(int ch, Measurement kind) const {
        return Channels[ch == 2 ? 1 : 0][static_cast<std::size_t>(kind)];
    }
};

// What one record of the range gave, in the order of the history.
using RecordMeasured =
    std::function<void(const HistoryRecord& record, const ScopeMeasurements& measured,
                       const std::optional<ChannelMeasurements>& math)>;

// Measures every record of `entries` in `range`, calling `each` (when given) with each one.
RangeMeasurements MeasureRecords(const std::vector<HistoryEntry>& entries, RecordRange range,
                                 const RangeOptions& options, const RecordMeasured& each = {});

struct AveragedSpectrum {
    Spectrum Power;             // averaged
    int Records = 0;            // records in the average
    double FullScaleVolts = 0;  // of the last record's scale, peak to peak, for dBFS
};

// The spectrum of each channel's whole record (and of the math channel) averaged in power over
// the records of the range: up to the last MostAveragedRecords of them; a record of another
// length, sample rate or scale-less channel starts the average again. Nothing for a channel no
// record of the range holds with a known scale.
struct RangeSpectra {
    std::array<std::optional<AveragedSpectrum>, 2> Channels;
    std::optional<AveragedSpectrum> Math;
};
RangeSpectra AverageSpectrum(const std::vector<HistoryEntry>& entries, RecordRange range,
                             const RangeOptions& options);
