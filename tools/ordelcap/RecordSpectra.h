#pragma once
// The spectrum of each record taken, averaged, for the spectrum file: the whole record of each
// channel that is on is copied in volts on the thread that takes it, and transformed and
// averaged on the capture loop's.

#include <array>
#include <mutex>
#include <optional>
#include <vector>

#include "analysis/SpectrumAverager.h"
#include "analysis/WindowFunction.h"
#include "core/RenderObserver.h"
#include "measure/SpectrumCsv.h"

// A channel of a record in volts, as copied for its spectrum.
struct ChannelVolts {
    std::vector<double> volts;
    double sampleRate = 0;
    double fullScaleVolts = 0;
};

class RecordSpectra : public RenderObserver {
public:
    RecordSpectra(WindowChoice window, int averagedRecords);

    void PlotDrawn(const Oscilloscope&) override {}
    void RecordTaken(const Oscilloscope& scope) override;

    // Adds the spectra of the records taken since the last call.
    void AddWaiting();
    // The spectra of the channels on in the last record, averaged, in `unit`.
    SpectrumCsv Csv(SpectrumUnit unit) const;

private:
    // None for a channel that is off or has no known scale.
    using Record = std::array<std::optional<ChannelVolts>, 2>;

    const WindowChoice window_;
    const Averaging averaging_;
    std::mutex mutex_;
    std::vector<Record> waiting_;
    std::array<SpectrumAverager, 2> averagers_;
    // What the averaging gave for each channel of the last record; none: not in it.
    std::array<std::optional<SpectrumCsvChannel>, 2> shown_;
};
