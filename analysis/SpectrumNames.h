#pragma once
// The names of the windows, units and averaging modes, as files, settings and the command line
// write them.

#include <optional>
#include <string>
#include <string_view>

#include "analysis/SpectrumAverager.h"
#include "analysis/SpectrumUnits.h"
#include "analysis/WindowFunction.h"

// "rectangular", "hann", "hamming", "blackman", "blackman-harris", "flat-top", "kaiser".
std::string_view WindowName(WindowKind kind);
// The window named `name` (letter case ignored), or nothing.
std::optional<WindowKind> WindowKindByName(std::string_view name);
// "blackman-harris", or "kaiser beta 9" for a Kaiser window.
std::string WindowChoiceText(WindowChoice choice);

// "Vrms", "Vpeak", "dBV", "dBu", "dBm", "dBFS", "V/sqrt(Hz)".
std::string_view UnitName(SpectrumUnit unit);
// The unit named `name` (letter case ignored), or nothing.
std::optional<SpectrumUnit> UnitByName(std::string_view name);

// "none", "power", "exponential", "peak hold", "minimum hold".
std::string_view AveragingName(AveragingMode mode);
// "none", "power of 10 records", "exponential over 10 records", "peak hold", "minimum hold".
std::string AveragingText(Averaging averaging);
