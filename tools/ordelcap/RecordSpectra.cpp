/*
 * Turns each taken record into per-channel spectra in two stages. RecordTaken copies the shown
 * record of each usable channel into volts and queues it under the mutex. AddWaiting swaps the
 * queue out and runs each channel through ComputeSpectrum and that channel's averager. Csv reports
 * what the last processed record left in shown_. Of the members used here, only waiting_ is
 * touched under the lock.
 */
#include "tools/ordelcap/RecordSpectra.h"

#include <utility>

#include "measure/MeasureInput.h"
#include "measure/SpectrumMeasure.h"
#include "model/ShownRecord.h"

RecordSpectra::RecordSpectra(WindowChoice window, int averagedRecords)
    : window_(window), averaging_{AveragingMode::Power, averagedRecords} {
    // Both channels' averagers start from the same power averaging over averagedRecords records.
    for (SpectrumAverager& averager : averagers_) averager.Reset(averaging_);
}

void RecordSpectra::RecordTaken(const Oscilloscope& scope) {
    Record record;
    const uint32_t length = scope.UsableRecLen();
    for (int ch = 1; ch <= 2; ++ch) {
        const Sample* samples = ShownRecord(scope, ch);
        const ChannelScale scale = ScaleOf(scope, ch);
        // A channel is skipped when it is off, has no shown samples or lacks either scale factor.
        // Its slot stays empty, so AddWaiting clears that channel's shown spectrum.
        if (!scope.ChannelOn(ch) || samples == nullptr || !scale.VoltsPerUnit ||
            !scale.SecondsPerSample)
            continue;
        ChannelVolts& channel = record[std::size_t(ch - 1)].emplace();
        channel.volts.resize(length);
        for (uint32_t n = 0; n < length; ++n)
            channel.volts[n] = (samples[n] - scale.Ref) * *scale.VoltsPerUnit;
        channel.sampleRate = 1 / *scale.SecondsPerSample;
        channel.fullScaleVolts = FullScaleUnits * *scale.VoltsPerUnit;
    }
    // Only the push is locked, so the conversion above runs without holding the mutex.
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(record));
}

void RecordSpectra::AddWaiting() {
    std::vector<Record> records;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue in one swap keeps the lock brief, and the spectra are computed
        // after it is released.
        records = std::exchange(waiting_, {});
    }
    for (const Record& record : records) {
        for (std::size_t index = 0; index < 2; ++index) {
            // This is cleared for every record, so a channel missing from it, or whose spectrum
            // fails, shows nothing rather than an older result.
            shown_[index].reset();
            const auto& channel = record[index];
            if (!channel) continue;
            const auto spectrum = ComputeSpectrum(channel->volts, channel->sampleRate, window_);
            if (!spectrum) continue;
            shown_[index] = SpectrumCsvChannel{int(index) + 1, averagers_[index].Add(*spectrum),
                                               channel->fullScaleVolts};
        }
    }
}

SpectrumCsv RecordSpectra::Csv(SpectrumUnit unit) const {
    SpectrumCsv csv;
    csv.source = "whole record";
    csv.unit = unit;
    // Averaging over one record or fewer is reported as a default Averaging.
    csv.averaging = averaging_.records > 1 ? averaging_ : Averaging{};
    for (const auto& channel : shown_)
        if (channel) csv.channels.push_back(*channel);
    return csv;
}
