#pragma once
// The arithmetic of the spectrum's plot, apart from any drawing: the frequency axis (linear or
// logarithmic) with its mapping between hertz and pixels, zoom around a pixel, pan and fit; the
// level axis fitted to the traces; the ticks of both with their labels; and the points that draw
// a trace of thousands of bins across a plot of a few hundred pixels.

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct FrequencyAxis {
    double Low = 0;   // Hz at the left edge
    double High = 1;  // Hz at the right edge
    bool Logarithmic = false;

    // The pixel column (0 at the left edge, `width` at the right) of `hz`; a logarithmic axis
    // puts 0 Hz and below far off to the left.
    double ToPixel(double hz, int width) const;
    double ToHz(double pixel, int width) const;
};

// Frequencies an axis may show: from the lowest (0 Hz, or the first bin on a logarithmic axis)
// to the Nyquist frequency.
struct FrequencyRange {
    double BinHz = 1;
    double NyquistHz = 1;
};

// The whole spectrum.
FrequencyAxis FittedAxis(const FrequencyRange& range, bool logarithmic);
// `axis` zoomed by `factor` (above 1 closer, below 1 farther) around pixel column `pixel`, which
// keeps its frequency where it can. It never shows less than a few bins nor more than `range`.
FrequencyAxis Zoomed(const FrequencyAxis& axis, const FrequencyRange& range, double pixel,
                     int width, double factor);
// `axis` moved by `pixels` (positive: the spectrum moves right, lower frequencies come in),
// stopping at the ends of `range`.
FrequencyAxis Panned(const FrequencyAxis& axis, const FrequencyRange& range, double pixels,
                     int width);

struct LevelAxis {
    double Bottom = 0;
    double Top = 1;
    // The pixel row (0 at the top, `height` at the bottom) of `level`.
    double ToPixel(double level, int height) const;
};

// A level axis that shows every level from `lowest` to `highest`: for decibels whole tens with
// at least 40 dB and at most 200 dB between them (the top kept), else from 0 to a round number.
LevelAxis FittedLevels(double lowest, double highest, bool decibels);

struct AxisTick {
    double Value = 0;
    double Pixel = 0;
    std::string Label;
};

// Ticks at round values at least `spacing` pixels apart: 1, 2 or 5 times a power of ten on a
// linear axis; decades, with 2 and 5 between them when there is room, on a logarithmic one.
std::vector<AxisTick> FrequencyTicks(const FrequencyAxis& axis, int width, int spacing);
std::vector<AxisTick> LevelTicks(const LevelAxis& axis, int height, int spacing,
                                 std::string_view unit);

// `value` with an SI prefix and `unit`: "2.5 kHz", "500 mV", "0 Hz", "-20 dBV" (no prefix for a
// unit in decibels).
std::string EngineeringText(double value, std::string_view unit);

struct TracePoint {
    float X = 0;
    float Y = 0;
};

// The polyline of a trace of `levels` (one per bin, `binHz` apart; NaN for a level the unit
// cannot show, drawn at the bottom) in a plot of `width` x `height` pixels. Where several bins
// fall into one pixel column, the column keeps the highest and the lowest of them, the nearer
// to the line's way in first, so no peak is lost and the points stay two per column. Bins off
// either edge are left out, save the one beyond each edge that carries the line there.
std::vector<TracePoint> TracePoints(std::span<const double> levels, double binHz,
                                    const FrequencyAxis& axis, const LevelAxis& levelAxis,
                                    int width, int height);
