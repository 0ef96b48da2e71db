#pragma once
// The units a spectrum and its peaks are read in.

#include <optional>

enum class SpectrumUnit { Vrms, Vpeak, dBV, dBu, dBm, dBFS, VoltsPerRootHz };

struct UnitScale {
    double fullScaleVolts = 0;  // peak-to-peak span of the converter (dBFS: its sine reads 0)
    double noiseBandwidthHz = 0;  // of one bin: the window's ENBW times the bin width (V/sqrt(Hz))
};

// The level `vrms` (a bin's or a tone's, in volts RMS) in `unit`; no value where the unit
// cannot show it (a logarithm of zero, a scale that is not given).
std::optional<double> InUnit(double vrms, SpectrumUnit unit, const UnitScale& scale);
