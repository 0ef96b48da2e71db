/*
 * Converts a spectrum's bin powers into levels in a unit, along with the scale that the unit
 * conversion needs.
 */
#include "spectrum/SpectrumLevels.h"

#include <cmath>
#include <limits>

UnitScale ScaleFor(const Spectrum& spectrum, double fullScaleVolts) {
    // The second field is enbwBins × BinHz, for example 1.9 bins of 10 Hz give 19 Hz.
    return {fullScaleVolts, spectrum.enbwBins * spectrum.BinHz()};
}

std::vector<double> BinLevels(const Spectrum& spectrum, SpectrumUnit unit, double fullScaleVolts) {
    const UnitScale scale = ScaleFor(spectrum, fullScaleVolts);
    std::vector<double> levels;
    levels.reserve(spectrum.power.size());
    for (const double power : spectrum.power)
        levels.push_back(InUnit(std::sqrt(power), unit, scale)
                             .value_or(std::numeric_limits<double>::quiet_NaN()));
    return levels;
}
