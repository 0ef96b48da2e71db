#pragma once
// The figures of each channel's spectrum and sine fit as the Spectrum window's table shows them:
// a row per figure, a text per channel, "---" where the record cannot define the figure.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/SpectrumUnits.h"
#include "spectrum/ScopeSpectrum.h"

struct SpectrumFigureRow {
    std::string_view Name;
    std::array<std::string, 2> Values;  // empty for a hidden channel
};

// The names of the rows, in their order.
std::vector<std::string_view> SpectrumFigureNames();

std::vector<SpectrumFigureRow> SpectrumFigureRows(const ScopeSpectrumResult& result,
                                                  SpectrumUnit unit);

// A level in `unit`: "-20.00 dBV", "1.25 mVrms"; "---" for no value.
std::string LevelText(std::optional<double> level, SpectrumUnit unit);
