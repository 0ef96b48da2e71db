#pragma once
// What the Measurements window keeps between runs, in its own section "Measurements" of the
// settings file: where it was, which measurements it shows and whether their statistics show. A
// file without the section (an older one) gives the defaults: placed beside the main window,
// every measurement shown, no statistics.

#include <array>
#include <optional>
#include <string>

#include "measure/MeasurementKinds.h"

inline constexpr const char* MeasureSection = "Measurements";

struct MeasureWindowSettings {
    struct Point {
        int Left = 0, Top = 0;
    };
    std::optional<Point> Position;
    std::array<bool, MeasurementCount> Shown;
    bool Statistics = false;

    MeasureWindowSettings() { Shown.fill(true); }
};

MeasureWindowSettings LoadMeasureWindowSettings(const std::string& path);
// Writes the section into the file, keeping every other line of it. False when it cannot.
bool SaveMeasureWindowSettings(const std::string& path, const MeasureWindowSettings& settings);
