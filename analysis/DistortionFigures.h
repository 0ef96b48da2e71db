#pragma once
// What a spectrum says of how clean its tone is: distortion, noise and the bits they leave.

#include <optional>

#include "analysis/Spectrum.h"

// Each figure is no value where the spectrum cannot define it (no tone, no harmonic below the
// Nyquist frequency, no bin left for the noise, no full scale).
struct SpectrumFigures {
    std::optional<double> fundamentalHz;
    std::optional<double> fundamentalVrms;
    std::optional<double> thdDb;       // harmonics 2..10 below Nyquist, to the fundamental
    std::optional<double> thdPlusNDb;  // harmonics and noise, to the fundamental
    std::optional<double> snrDb;       // fundamental to noise (DC and harmonics left out)
    std::optional<double> sinadDb;     // fundamental to harmonics and noise
    std::optional<double> sfdrDb;      // fundamental to the highest other peak
    std::optional<double> noiseFloorVrms;        // mean level of a noise bin
    std::optional<double> noiseDensity;          // V/sqrt(Hz)
    std::optional<double> enob;                  // bits, from SINAD and the full scale
};

// `fullScaleVolts`: the peak-to-peak span of the converter (0: no ENOB).
SpectrumFigures MeasureSpectrum(const Spectrum& spectrum, double fullScaleVolts);

// Effective bits of a tone of peak amplitude `amplitude` read at `sinadDb` by a converter of
// `fullScaleVolts` peak to peak.
std::optional<double> EffectiveBits(std::optional<double> sinadDb, double amplitude,
                                    double fullScaleVolts);

// 10 log10(numerator / denominator), or no value if that is not a finite number.
std::optional<double> PowerRatioDb(double numerator, double denominator);
