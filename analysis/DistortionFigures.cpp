/*
 * Reads a tone's distortion and noise figures from a power spectrum. The highest peak is the
 * fundamental. Through BinClaims, DC claims its lobe's bins first, then the fundamental, then
 * harmonics 2..10 below Nyquist, so bins where lobes overlap count once. Every unclaimed bin is
 * noise. Each figure is a ratio of these sums, left without value by PowerRatioDb when either side
 * is not positive or the result is not finite.
 */
#include "analysis/DistortionFigures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/SpectrumPeaks.h"

namespace {

// Bins claimed, in turn, by DC, the fundamental and the harmonics; the rest is noise.
class BinClaims {
public:
    explicit BinClaims(const Spectrum& spectrum)
        : spectrum_(spectrum), claimed_(spectrum.power.size(), false) {}

    // The power of the bins of the main lobe around `bin` not claimed yet, which it claims.
    double Claim(double bin) {
        const int halfWidth = spectrum_.lobeHalfWidth;
        // The lobe runs from floor(bin) - halfWidth to ceil(bin) + halfWidth, clipped to the
        // spectrum: bin 10.3 with half-width 3 spans bins 7..14.
        const int first = std::max(0, int(std::floor(bin)) - halfWidth);
        const int last = std::min(int(claimed_.size()) - 1, int(std::ceil(bin)) + halfWidth);
        double sum = 0;
        for (int k = first; k <= last; ++k) {
            if (claimed_[std::size_t(k)]) continue;
            claimed_[std::size_t(k)] = true;
            sum += spectrum_.power[std::size_t(k)];
        }
        // Dividing by the window's noise bandwidth in bins turns summed bin powers into the tone's
        // power, as BandPower does.
        return sum / spectrum_.enbwBins;
    }
    bool Claimed(std::size_t k) const { return claimed_[k]; }

private:
    const Spectrum& spectrum_;
    std::vector<bool> claimed_;
};

// The level of the highest peak outside DC and the fundamental's main lobe; 0 if there is none.
double HighestSpur(const Spectrum& spectrum, const SpectrumPeak& fundamental) {
    BinClaims signal(spectrum);
    signal.Claim(0);
    signal.Claim(fundamental.bin);
    std::size_t spurBin = 0;
    // The level handed to IsPeakBin starts at LowestPeakLevel and becomes each taken bin's power,
    // so the last bin taken wins; bin 0 and the last bin are never tested.
    double spurPower = LowestPeakLevel(spectrum);
    for (std::size_t k = 1; k + 1 < spectrum.power.size(); ++k)
        if (!signal.Claimed(k) && IsPeakBin(spectrum, k, spurPower)) {
            spurBin = k;
            spurPower = spectrum.power[k];
        }
    return spurBin != 0 ? InterpolatedPeak(spectrum, int(spurBin)).vrms : 0.0;
}

std::optional<double> Finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> PowerRatioDb(double numerator, double denominator) {
    if (!(numerator > 0) || !(denominator > 0)) return std::nullopt;
    return Finite(10 * std::log10(numerator / denominator));
}

std::optional<double> EffectiveBits(std::optional<double> sinadDb, double amplitude,
                                    double fullScaleVolts) {
    if (!sinadDb || !(fullScaleVolts > 0) || !(amplitude > 0)) return std::nullopt;
    const double fullScaleAmplitude = fullScaleVolts / 2;
    // (SINAD - 1.76)/6.02 plus a term for a tone below full scale: SINAD 50 dB at half the
    // full-scale amplitude gives (50 - 1.76 + 6.02)/6.02, about 9.0 bits.
    return Finite((*sinadDb - 1.76 + 20 * std::log10(fullScaleAmplitude / amplitude)) / 6.02);
}

SpectrumFigures MeasureSpectrum(const Spectrum& spectrum, double fullScaleVolts) {
    SpectrumFigures figures;
    const auto highest = HighestPeaks(spectrum, 1);
    if (highest.empty()) return figures;
    const SpectrumPeak fundamental = highest.front();
    figures.fundamentalHz = Finite(fundamental.frequency);
    figures.fundamentalVrms = Finite(fundamental.vrms);

    BinClaims claims(spectrum);
    claims.Claim(0);
    const double signal = claims.Claim(fundamental.bin);
    // Harmonics at or above the Nyquist bin are skipped: a fundamental on bin 100 of 1024 samples
    // allows orders 2..5.
    const double nyquistBin = spectrum.recordLength / 2.0;
    double harmonics = 0;
    int harmonicCount = 0;
    for (int order = 2; order <= 10 && order * fundamental.bin < nyquistBin; ++order) {
        harmonics += claims.Claim(order * fundamental.bin);
        ++harmonicCount;
    }

    const double spur = HighestSpur(spectrum, fundamental);
    // Squared RMS levels make this a power ratio; with no spur found, SFDR has no value.
    if (spur > 0) figures.sfdrDb = PowerRatioDb(fundamental.vrms * fundamental.vrms, spur * spur);

    double noiseSum = 0;
    int noiseBins = 0;
    for (std::size_t k = 0; k < spectrum.power.size(); ++k) {
        if (claims.Claimed(k)) continue;
        noiseSum += spectrum.power[k];
        ++noiseBins;
    }
    // Taken before the noise check, so THD still has a value when every bin is claimed.
    if (harmonicCount > 0) figures.thdDb = PowerRatioDb(harmonics, signal);
    if (noiseBins == 0) return figures;

    const double noiseBinPower = noiseSum / noiseBins;
    figures.noiseFloorVrms = Finite(std::sqrt(noiseBinPower));
    // The mean bin power over the window's noise bandwidth in hertz is power per hertz; its root
    // is V/sqrt(Hz).
    figures.noiseDensity =
        Finite(std::sqrt(noiseBinPower / (spectrum.enbwBins * spectrum.BinHz())));
    // The noise of the whole band, its claimed bins taken at the mean of the others.
    const double noise = noiseBinPower * nyquistBin / spectrum.enbwBins;
    figures.snrDb = PowerRatioDb(signal, noise);
    figures.thdPlusNDb = PowerRatioDb(harmonics + noise, signal);
    // SINAD is THD+N turned over: -60 dB THD+N is 60 dB SINAD.
    if (figures.thdPlusNDb) figures.sinadDb = -*figures.thdPlusNDb;
    // sqrt(2 * signal) is the peak amplitude of a tone whose mean square is signal.
    figures.enob = EffectiveBits(figures.sinadDb, std::sqrt(2 * signal), fullScaleVolts);
    return figures;
}
