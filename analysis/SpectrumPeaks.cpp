#include "analysis/SpectrumPeaks.h"

#include <algorithm>
#include <cmath>

namespace {

// Smallest level a logarithm is taken of: far below any record's noise.
constexpr double TinyLevel = 1e-150;

double LogLevel(double power) {
    return std::log(std::sqrt(std::max(power, TinyLevel * TinyLevel)));
}

// A peak stands this far above the rounding of the transform: 200 dB below the whole record.
constexpr double LowestPeakShare = 1e-20;

}  // namespace

double LowestPeakLevel(const Spectrum& spectrum) {
    double total = 0;
    for (double p : spectrum.power) total += p;
    return total * LowestPeakShare;
}

bool IsPeakBin(const Spectrum& spectrum, std::size_t k, double lowest) {
    const auto& power = spectrum.power;
    return k > 0 && k + 1 < power.size() && power[k] > lowest && power[k] > power[k - 1] &&
           power[k] >= power[k + 1];
}

SpectrumPeak InterpolatedPeak(const Spectrum& spectrum, int bin) {
    const auto& power = spectrum.power;
    const std::size_t k = std::size_t(bin);
    const WindowChoice window = spectrum.window;
    // A tone `offset` (0..0.5) bins towards the higher neighbour reads kernel(offset) on bin k and
    // kernel(1 - offset) on that neighbour, which is within the main lobe of every window: the
    // ratio of the two, in logarithms, rises with the offset.
    const bool upward = power[k + 1] >= power[k - 1];
    const double target = LogLevel(power[upward ? k + 1 : k - 1]) - LogLevel(power[k]);
    const auto ratio = [window](double offset) {
        return std::log(std::max(WindowKernel(window, 1 - offset), TinyLevel)) -
               std::log(std::max(WindowKernel(window, offset), TinyLevel));
    };
    double low = 0, high = 0.5;
    for (int step = 0; step < 32; ++step) {  // to 1e-10 bin
        const double middle = (low + high) / 2;
        (ratio(middle) < target ? low : high) = middle;
    }
    const double offset = (upward ? 1 : -1) * (low + high) / 2;
    SpectrumPeak peak;
    peak.bin = double(bin) + offset;
    peak.frequency = peak.bin * spectrum.BinHz();
    peak.vrms = std::sqrt(power[k]) / std::max(WindowKernel(window, offset), TinyLevel);
    return peak;
}

std::vector<SpectrumPeak> HighestPeaks(const Spectrum& spectrum, int count) {
    const auto& power = spectrum.power;
    count = std::clamp(count, 0, MostPeaks);
    const double lowest = LowestPeakLevel(spectrum);
    std::vector<std::size_t> maxima;
    for (std::size_t k = std::size_t(spectrum.lobeHalfWidth) + 1; k + 1 < power.size(); ++k)
        if (IsPeakBin(spectrum, k, lowest)) maxima.push_back(k);
    const auto kept = std::min(maxima.size(), std::size_t(count));
    std::partial_sort(maxima.begin(), maxima.begin() + std::ptrdiff_t(kept), maxima.end(),
                      [&power](std::size_t a, std::size_t b) { return power[a] > power[b]; });
    std::vector<SpectrumPeak> peaks;
    for (std::size_t i = 0; i < kept; ++i) peaks.push_back(InterpolatedPeak(spectrum, int(maxima[i])));
    std::stable_sort(peaks.begin(), peaks.end(),
                     [](const SpectrumPeak& a, const SpectrumPeak& b) { return a.vrms > b.vrms; });
    return peaks;
}

std::vector<HarmonicMarker> HarmonicMarkers(const Spectrum& spectrum, double fundamentalHz) {
    std::vector<HarmonicMarker> markers;
    const int last = int(spectrum.power.size()) - 1;
    if (!(fundamentalHz > 0) || last < 2) return markers;
    for (int order = 1; order <= MostHarmonics; ++order) {
        const double frequency = order * fundamentalHz;
        const double bin = frequency / spectrum.BinHz();
        if (bin >= spectrum.recordLength / 2.0) break;
        const int nearest = std::clamp(int(std::lround(bin)), 1, last - 1);
        int highest = nearest;
        for (int k = std::max(1, nearest - 1); k <= std::min(last - 1, nearest + 1); ++k)
            if (spectrum.power[std::size_t(k)] > spectrum.power[std::size_t(highest)]) highest = k;
        markers.push_back({order, frequency, InterpolatedPeak(spectrum, highest).vrms});
    }
    return markers;
}
