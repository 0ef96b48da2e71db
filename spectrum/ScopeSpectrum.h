#pragma once
// The spectra of both channels of successive records of the scope, averaged while the records
// are taken the same way, with their peaks, harmonics and figures.

#include <array>
#include <cstdint>
#include <optional>

#include "analysis/ChannelAnalysis.h"
#include "spectrum/SpectrumInput.h"

// What the user chooses of the analysis.
struct SpectrumOptions {
    SpectrumSource Source = SpectrumSource::WholeRecord;
    WindowChoice Window;
    Averaging Average;
    int PeakCount = 5;  // 0..MostPeaks; 0: no peaks

    bool operator==(const SpectrumOptions&) const = default;
};

struct ScopeSpectrumResult {
    std::array<std::optional<ChannelAnalysis>, 2> Channels;  // nothing for a hidden channel
    std::array<double, 2> FullScaleVolts{};
    SpectrumOptions Options;
    int Averaged = 0;  // records in the shown spectra
    // Analysed from a record as the device sent it, not from a change of the picture or the
    // options.
    bool NewRecord = false;
};

class ScopeSpectrum {
public:
    // Averaging starts again from the next record.
    void Reset();
    // The analysis of `input` with `options`, added to the averages. Averaging starts again when
    // the record was taken another way than the one before, or the options changed. Nothing for
    // a record that is not new and was taken as the one before: it was counted already.
    std::optional<ScopeSpectrumResult> Analyse(const SpectrumInput& input, bool newRecord,
                                               const SpectrumOptions& options);

private:
    std::array<SpectrumAverager, 2> averagers_;
    std::optional<SpectrumInput> last_;  // its shape only: the samples are not kept
    std::optional<SpectrumOptions> lastOptions_;
};
