// Any record, of any length, under any window, averaging and settings: every value the analysis
// gives is a finite number or no value, never NaN or infinity.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "FuzzInput.h"
#include "analysis/ChannelAnalysis.h"

namespace {

void RequireFinite(std::optional<double> value) {
    Require(!value || std::isfinite(*value));
}

void RequireFinite(const ChannelAnalysis& a) {
    if (a.spectrum)
        for (double p : a.spectrum->power) Require(std::isfinite(p) && p >= 0);
    for (const auto& peak : a.peaks)
        Require(std::isfinite(peak.bin) && std::isfinite(peak.frequency) &&
                std::isfinite(peak.vrms));
    for (const auto& marker : a.harmonics)
        Require(std::isfinite(marker.frequency) && std::isfinite(marker.vrms));
    const auto& f = a.figures;
    for (const auto& value :
         {f.fundamentalHz, f.fundamentalVrms, f.thdDb, f.thdPlusNDb, f.snrDb, f.sinadDb, f.sfdrDb,
          f.noiseFloorVrms, f.noiseDensity, f.enob, a.sineFit.sinadDb, a.sineFit.enob})
        RequireFinite(value);
    if (const auto& fit = a.sineFit.fit)
        Require(std::isfinite(fit->frequency) && std::isfinite(fit->amplitude) &&
                std::isfinite(fit->offset) && std::isfinite(fit->phase) &&
                std::isfinite(fit->residualRms));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes bytes(data, size);
    AnalysisSettings settings;
    settings.window.kind = WindowKind(bytes.Take<uint8_t>() % 7);
    settings.window.kaiserBeta = bytes.Take<double>();
    settings.peakCount = bytes.Take<int8_t>();
    settings.fullScaleVolts = bytes.Take<double>();
    Averaging averaging;
    averaging.mode = AveragingMode(bytes.Take<uint8_t>() % 5);
    averaging.records = bytes.Take<int16_t>();
    const auto sampleRate = bytes.Take<double>();
    const auto voltsPerCount = bytes.Take<double>();
    const auto format = bytes.Take<uint8_t>();
    const int records = 1 + format % 3;
    const bool counts = format & 0x80;

    // The rest, split in `records` records: 8-bit counts, or doubles as they come. Records of up
    // to 256 samples together reach every branch (odd, prime and tiny lengths, every window and
    // figure) thousands of times a second; the unit tests and the benchmark take full-length ones.
    constexpr size_t MostSamples = 256;
    const size_t recordBytes = bytes.Left() / size_t(records);
    const size_t recordSamples = MostSamples / size_t(records);
    SpectrumAverager averager(averaging);
    for (int r = 0; r < records; ++r) {
        std::vector<double> volts;
        if (counts) {
            std::vector<uint8_t> raw(std::min(recordBytes, recordSamples));
            for (auto& count : raw) count = bytes.Take<uint8_t>();
            volts = CountsToVolts(raw, voltsPerCount, 127.5);
        } else {
            volts.resize(std::min(recordBytes / sizeof(double), recordSamples));
            for (auto& v : volts) v = bytes.Take<double>();
        }
        RequireFinite(AnalyseChannel(volts, sampleRate, settings, averager));
    }
    return 0;
}
