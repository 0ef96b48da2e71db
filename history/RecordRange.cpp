/*
 * Turns range text into record numbers and runs the records of a range through measurement or
 * spectrum averaging. Both entry points first pick the entries whose numbers lie in the range, in
 * history order. They then rebuild a scope from each record with ScopeOfRecord, so that the
 * record's own settings scale it; a record whose scope cannot be built is skipped. Measurements
 * feed per-channel and math statistics and an optional per-record callback. Spectra go through one
 * power averager per channel and one for the math channel, each sized to the number of records
 * picked.
 */
#include "history/RecordRange.h"

#include <algorithm>
#include <charconv>

#include "analysis/SpectrumAverager.h"
#include "measure/SpectrumMeasure.h"

namespace {

std::optional<uint64_t> RecordNumber(std::string_view text) {
    uint64_t value = 0;
    // Any character other than digits, or a value beyond uint64_t, leaves an error or an unread
    // tail, and the text is rejected.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::vector<const HistoryRecord*> RecordsIn(const std::vector<HistoryEntry>& entries,
                                            RecordRange range) {
    std::vector<const HistoryRecord*> records;
    for (const HistoryEntry& entry : entries)
        if (entry.Record && range.Holds(entry.Record->Number))
            records.push_back(entry.Record.get());
    return records;
}

// Averages the spectra of one channel over the records.
class ChannelAverage {
public:
    explicit ChannelAverage(int records)
        : averager_(Averaging{AveragingMode::Power, std::clamp(records, 1, MostAveragedRecords)}) {}

    void Add(const std::vector<double>& volts, std::optional<double> secondsPerSample,
             double fullScaleVolts, WindowChoice window) {
        // An empty channel (off, or without a scale) or an unknown sample period skips the record
        // and leaves the average as it was.
        if (volts.empty() || !secondsPerSample) return;
        const auto spectrum = ComputeSpectrum(volts, 1 / *secondsPerSample, window);
        if (!spectrum) return;
        const Spectrum& averaged = averager_.Add(*spectrum);
        // Refreshed after each spectrum added, so it holds the average through the last record
        // that gave one, with the averager's own count.
        shown_ = AveragedSpectrum{averaged, averager_.Count(), fullScaleVolts};
    }
    const std::optional<AveragedSpectrum>& Shown() const { return shown_; }

private:
    SpectrumAverager averager_;
    std::optional<AveragedSpectrum> shown_;
};

}  // namespace

std::optional<RecordRange> RecordRangeOf(std::string_view text) {
    // "12-15" gives 12 to 15 and "7" gives 7 to 7. "-5", "5-" and "15-12" give nothing, since an
    // empty side fails RecordNumber.
    const size_t dash = text.find('-');
    const auto first = RecordNumber(text.substr(0, dash));
    const auto last = dash == text.npos ? first : RecordNumber(text.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    return RecordRange{*first, *last};
}

RangeMeasurements MeasureRecords(const std::vector<HistoryEntry>& entries, RecordRange range,
                                 const RangeOptions& options, const RecordMeasured& each) {
    RangeMeasurements statistics;
    // Records counts every record whose scope was built, even one in which no channel had
    // measurements.
    for (const HistoryRecord* record : RecordsIn(entries, range)) {
        const std::unique_ptr<Oscilloscope> scope = ScopeOfRecord(*record);
        if (!scope) continue;
        const MeasureInput input = TakeMeasureInput(*scope);
        const ScopeMeasurements measured = MeasureScope(input, options.Window);
        // The math channel is measured from the same input as the channels, so both read the same
        // span.
        const std::optional<ChannelMeasurements> math =
            options.Math ? MeasureMathChannel(*options.Math, input) : std::nullopt;
        for (size_t ch = 0; ch < 2; ++ch) {
            if (!measured.Channels[ch]) continue;
            AddValues(statistics.Channels[ch], *measured.Channels[ch]);
            ++statistics.ChannelRecords[ch];
        }
        if (math) {
            AddValues(statistics.Math, *math);
            ++statistics.MathRecords;
        }
        ++statistics.Records;
        // Called after the statistics include this record.
        if (each) each(*record, measured, math);
    }
    return statistics;
}

RangeSpectra AverageSpectrum(const std::vector<HistoryEntry>& entries, RecordRange range,
                             const RangeOptions& options) {
    const std::vector<const HistoryRecord*> records = RecordsIn(entries, range);
    // ChannelAverage has no default constructor, so each array element is built explicitly.
    std::array<ChannelAverage, 2> channels{ChannelAverage(int(records.size())),
                                           ChannelAverage(int(records.size()))};
    ChannelAverage math(int(records.size()));
    for (const HistoryRecord* record : records) {
        const std::unique_ptr<Oscilloscope> scope = ScopeOfRecord(*record);
        if (!scope) continue;
        // Channel 1's seconds per sample serve both channels and the math channel.
        const std::optional<double> secondsPerSample = ScaleOf(*scope, 1).SecondsPerSample;
        for (int ch = 1; ch <= 2; ++ch) {
            const ChannelScale scale = ScaleOf(*scope, ch);
            if (!scale.VoltsPerUnit) continue;
            const std::vector<Sample>& samples = record->Samples[size_t(ch - 1)];
            // Full scale is FullScaleUnits sample units times this record's volts per unit, so it
            // follows the last record added.
            channels[size_t(ch - 1)].Add(SampleVolts(samples, scale.Ref, *scale.VoltsPerUnit),
                                         secondsPerSample, FullScaleUnits * *scale.VoltsPerUnit,
                                         options.Window);
        }
        // The math channel's volts take each channel's own scale; it has no full scale.
        if (options.Math)
            math.Add(MathVolts(*options.Math, *record), secondsPerSample, 0, options.Window);
    }
    return {{channels[0].Shown(), channels[1].Shown()}, math.Shown()};
}
