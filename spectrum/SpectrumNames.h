#pragma once
// What the Spectrum window, its files and its pictures call the choices of the analysis (the
// units by their names in analysis/SpectrumNames.h).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/SpectrumNames.h"
#include "analysis/SpectrumUnits.h"
#include "spectrum/ScopeSpectrum.h"
#include "spectrum/SpectrumAxes.h"

// Indexed by the enumerators' values.
inline constexpr std::array<std::string_view, 3> SourceNames = {"Whole record", "Shown 661 samples",
                                                                "Between time cursors"};
inline constexpr std::array<std::string_view, 7> WindowNames = {
    "Rectangular", "Hann", "Hamming", "Blackman", "Blackman-Harris", "Flat-top", "Kaiser"};
inline constexpr std::array<std::string_view, 5> AveragingNames = {"None", "Power", "Exponential",
                                                                   "Peak hold", "Minimum hold"};

std::string_view NameOf(SpectrumSource source);
// "Kaiser (beta 9)" for Kaiser, else the window's name.
std::string NameOf(const WindowChoice& window);
// "Power, 10 records", "Exponential, 10 records", "Peak hold", "None".
std::string NameOf(const Averaging& averaging);

// The unit's levels are logarithmic.
bool InDecibels(SpectrumUnit unit);

// The lines that say how a spectrum was taken and which frequencies `shown` shows, for a file's
// comments and a picture's caption: "Spectrum: Whole record | Blackman-Harris | dBV | averaging
// Power, 10 records (7 so far) | shown 0 Hz to 15 kHz".
std::vector<std::string> SpectrumCaptionLines(const ScopeSpectrumResult& result, SpectrumUnit unit,
                                              const FrequencyAxis& shown);
