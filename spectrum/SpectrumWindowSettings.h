#pragma once
// What the Spectrum window keeps between runs, in its own section "Spectrum" of the settings
// file: its place and size, the analysis options, the unit, the frequency scale and what it
// marks. A file without the section (an older one) gives the defaults: the whole record under a
// Blackman-Harris window in dBV, no averaging, five peaks marked, a linear frequency axis.
// A value out of its range is taken as the nearest one allowed.

#include <optional>
#include <string>

#include "files/WindowPlace.h"
#include "analysis/SpectrumUnits.h"
#include "spectrum/ScopeSpectrum.h"

inline constexpr const char* SpectrumSection = "Spectrum";

struct SpectrumWindowSettings {
    using Place = WindowPlace;
    std::optional<Place> Geometry;
    SpectrumOptions Options;
    SpectrumUnit Unit = SpectrumUnit::dBV;
    bool LogFrequency = false;
    bool Peaks = true;       // the peaks marked on the traces
    bool Harmonics = false;  // H1..H10 marked
    bool Markers = false;    // the two free markers and their difference
};

SpectrumWindowSettings LoadSpectrumWindowSettings(const std::string& path);
// Writes the section into the file, keeping every other line of it. False when it cannot.
bool SaveSpectrumWindowSettings(const std::string& path, const SpectrumWindowSettings& settings);
