#pragma once
// A spectrum's bins as levels in a unit: what its trace draws and its file holds.

#include <vector>

#include "analysis/Spectrum.h"
#include "analysis/SpectrumUnits.h"

// The scale of `unit` for `spectrum` of a channel of `fullScaleVolts`.
UnitScale ScaleFor(const Spectrum& spectrum, double fullScaleVolts);

// Each bin's level in `unit`, NaN where the unit cannot show it (the logarithm of an empty bin).
std::vector<double> BinLevels(const Spectrum& spectrum, SpectrumUnit unit, double fullScaleVolts);
