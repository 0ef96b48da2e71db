/*
 * Measures the records of a history file whose numbers fall in the range asked for. The file is
 * loaded into a RecordHistory capped at HistoryFileMaxBytes, and the matching entries are kept in
 * file order. One MeasureRecords pass then returns the statistics and, through its callback,
 * writes each record's log line. AverageSpectrum, in a separate pass, gives the spectrum file.
 * Problems go to `err` through `fail`; a file that could not be written gives ExitFileFailed, and
 * a range that holds no record gives ExitNoDevice.
 */
#include "tools/ordelcap/HistoryMeasure.h"

#include <chrono>
#include <ostream>
#include <string>

#include "history/HistoryFile.h"
#include "history/RecordRange.h"
#include "measure/MeasureFormat.h"
#include "measure/MeasureLog.h"
#include "measure/SpectrumCsv.h"
#include "tools/ordelcap/CaptureMath.h"

namespace {

// The log line carries the record's own arrival time, kept as nanoseconds in the record, rather
// than the time of this run.
MeasureLog::Clock::time_point ArrivalOf(const HistoryRecord& record) {
    return MeasureLog::Clock::time_point(std::chrono::duration_cast<MeasureLog::Clock::duration>(
        std::chrono::nanoseconds(record.ArrivedNs)));
}

// name,channel,mean,unit,min,max,deviation,count for each measurement asked for of each channel
// measured in any record, then of the math channel; an empty value is no value.
void PrintStatistics(std::ostream& out, const CaptureOptions& options,
                     const RangeMeasurements& range) {
    const auto print = [&](const MeasurementStatistics& channel, const std::string& name,
                           const auto& unitOf) {
        for (const Measurement kind : options.Measure) {
            const MeasurementInfo& info = InfoOf(kind);
            const RunningStatistics& s = channel[static_cast<size_t>(kind)];
            // Mean, min and max are left empty when no record of the range gave this measurement a
            // value.
            const auto value = [&s](double v) {
                return PlainNumber(s.Count > 0 ? std::optional(v) : std::nullopt);
            };
            out << info.Key << "," << name << "," << value(s.Mean) << "," << unitOf(info.Unit)
                << "," << value(s.Min) << "," << value(s.Max) << "," << PlainNumber(s.StdDev())
                << "," << s.Count << "\n";
        }
    };
    const auto unit = [](MeasureUnit u) { return std::string(UnitSymbol(u)); };
    // A channel is printed only when at least one record measured it, so a channel that was off
    // throughout gives no rows.
    for (size_t ch = 0; ch < 2; ++ch)
        if (range.ChannelRecords[ch] > 0)
            print(range.Channels[ch], "CH" + std::to_string(ch + 1), unit);
    if (options.Math && range.MathRecords > 0)
        print(range.Math, "MATH", [&](MeasureUnit u) { return MathUnitSymbol(*options.Math, u); });
    out.flush();
}

}  // namespace

int MeasureHistoryFile(const CaptureOptions& options, std::ostream& out, std::ostream& err) {
    const auto fail = [&err](const std::string& why, int code) {
        err << "ordelcap: " << why << std::endl;
        return code;
    };
    RecordHistory history(HistoryFileMaxBytes);
    std::string problem;
    if (!OpenHistoryFile(history, options.HistoryIn, problem)) return fail(problem, ExitFileFailed);
    // An open that succeeds but leaves a problem only prints it as a warning; the code `fail`
    // returns is dropped and the run goes on.
    if (!problem.empty()) fail(problem, ExitDone);

    const RecordRange range = options.Range.value_or(RecordRange{});
    std::vector<HistoryEntry> entries;
    // The front and back entries give the first and last record numbers named in the spectrum
    // file's source line.
    for (HistoryEntry& entry : history.Entries())
        if (range.Holds(entry.Record->Number)) entries.push_back(std::move(entry));
    if (entries.empty())
        return fail("no record of " + options.HistoryIn + " is numbered " +
                        std::to_string(range.First) + " to " + std::to_string(range.Last),
                    ExitNoDevice);
    const RangeOptions rangeOptions{options.Math, options.SpectrumWindow};

    bool written = true;
    // The measuring pass runs only for statistics or a log. With no --measure, the log takes every
    // measurement.
    if (!options.Measure.empty() || !options.Log.empty()) {
        MeasureLog log;
        const auto mathColumns =
            options.Math ? std::optional(MeasureLog::MathColumns{InfoOf(*options.Math).Squared})
                         : std::nullopt;
        // The log's time starts at the arrival of the first record kept, not at the time of this
        // run.
        if (!options.Log.empty() &&
            !log.Start(options.Log, options.Measure.empty() ? AllMeasurements() : options.Measure,
                       ArrivalOf(*entries.front().Record), mathColumns))
            return fail("could not write " + options.Log, ExitFileFailed);
        const RangeMeasurements measured =
            MeasureRecords(entries, range, rangeOptions,
                           [&](const HistoryRecord& record, const ScopeMeasurements& values,
                               const std::optional<ChannelMeasurements>& math) {
                               if (log.Active())
                                   log.Write(values, record.Number, ArrivalOf(record), math);
                           });
        // A log that stopped during the pass fails the run, but the statistics below are still
        // printed.
        if (!options.Log.empty() && !log.Active()) {
            fail("could not write " + options.Log, ExitFileFailed);
            written = false;
        }
        if (!options.Measure.empty()) PrintStatistics(out, options, measured);
    }

    if (!options.Spectrum.empty()) {
        const RangeSpectra spectra = AverageSpectrum(entries, range, rangeOptions);
        SpectrumCsv csv;
        csv.source = "whole record, records " + std::to_string(entries.front().Record->Number) +
                     " to " + std::to_string(entries.back().Record->Number);
        csv.unit = options.SpectrumLevelUnit;
        for (size_t ch = 0; ch < 2; ++ch) {
            const auto& channel = spectra.Channels[ch];
            if (!channel) continue;
            csv.channels.push_back({int(ch) + 1, channel->Power, channel->FullScaleVolts});
            // The averaging line follows the last channel averaged over more than one record. For
            // example, with CH1 over 3 records and CH2 over 5, it says 5.
            if (channel->Records > 1) csv.averaging = {AveragingMode::Power, channel->Records};
        }
        // With no channel spectrum at all, no file is written and the run fails.
        if (csv.channels.empty()) {
            fail("no channel of the records has a spectrum: " + options.Spectrum + " not written",
                 ExitFileFailed);
            written = false;
        } else if (WriteSpectrumCsv(options.Spectrum, csv) != FileWriteResult::Written) {
            fail("could not write " + options.Spectrum, ExitFileFailed);
            written = false;
        }
    }
    return written ? ExitDone : ExitFileFailed;
}
