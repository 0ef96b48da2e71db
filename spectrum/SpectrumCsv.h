#pragma once
// A spectrum as a spreadsheet: comment lines starting with "# ", then the header
// "frequency_Hz,CH1_dBV,CH2_dBV" (the shown channels, in the chosen unit) and one row per bin.
// Numbers are written with '.' as decimal separator and ',' between fields whatever the locale;
// a level the unit cannot show (the logarithm of an empty bin) is an empty field. Lines end
// with LF.

#include <string>
#include <vector>

#include "analysis/SpectrumUnits.h"
#include "spectrum/ScopeSpectrum.h"

std::string FormatSpectrumCsv(const ScopeSpectrumResult& result, SpectrumUnit unit,
                              const std::vector<std::string>& comments);
