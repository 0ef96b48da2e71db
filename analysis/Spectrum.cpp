#include "analysis/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "analysis/RealFft.h"

bool Spectrum::SameShape(const Spectrum& other) const {
    return sampleRate == other.sampleRate && recordLength == other.recordLength &&
           window == other.window;
}

std::optional<Spectrum> ComputeSpectrum(std::span<const double> volts, double sampleRate,
                                        WindowChoice window) {
    const int length = int(volts.size());
    if (length < MinimumSpectrumLength || !std::isfinite(sampleRate) || sampleRate <= 0)
        return std::nullopt;
    if (!std::all_of(volts.begin(), volts.end(), [](double v) { return std::isfinite(v); }))
        return std::nullopt;

    const auto shape = SharedWindow(window, length);
    std::vector<double> weighted(volts.size());
    for (std::size_t n = 0; n < volts.size(); ++n) weighted[n] = volts[n] * shape->samples[n];
    const auto bins = RealFft(weighted);

    Spectrum spectrum;
    spectrum.sampleRate = sampleRate;
    spectrum.recordLength = length;
    spectrum.window = Normalised(window);
    spectrum.enbwBins = shape->enbwBins;
    spectrum.lobeHalfWidth = shape->lobeHalfWidth;
    // A tone of peak amplitude A on bin k gives |X[k]| = A/2 * sum(w): twice |X|^2 / sum(w)^2
    // is its mean square. DC and the Nyquist bin have no mirror image.
    const double sum = shape->coherentGain * length;
    const double scale = 1.0 / (sum * sum);
    spectrum.power.resize(bins.size());
    for (std::size_t k = 0; k < bins.size(); ++k) {
        const bool mirrored = k > 0 && !(length % 2 == 0 && k == bins.size() - 1);
        spectrum.power[k] = std::norm(bins[k]) * scale * (mirrored ? 2.0 : 1.0);
        if (!std::isfinite(spectrum.power[k])) return std::nullopt;  // volts beyond any scale
    }
    return spectrum;
}

double BandPower(const Spectrum& spectrum, int firstBin, int lastBin) {
    firstBin = std::max(firstBin, 0);
    lastBin = std::min(lastBin, int(spectrum.power.size()) - 1);
    double sum = 0;
    for (int k = firstBin; k <= lastBin; ++k) sum += spectrum.power[std::size_t(k)];
    // Each bin holds the noise of enbwBins bins' width.
    return sum / spectrum.enbwBins;
}
