/*
 * Maps frequencies and levels to pixels and back for a spectrum plot. Fits, zooms and pans the
 * frequency axis within the range from zero, or the first bin on a log axis, up to Nyquist. Picks
 * round tick values labelled with engineering prefixes, and reduces the bins to a polyline with at
 * most two points per pixel column. Positions are linear in Hz or in log10 Hz; Zoomed and Panned
 * work in positions and pass through Inside, which keeps the window within the range.
 */
#include "spectrum/SpectrumAxes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The fewest bins a zoomed axis shows.
constexpr double FewestBins = 4;

double Position(double hz, bool logarithmic) {
    if (!logarithmic) return hz;
    // A zero or negative frequency on a log axis becomes minus infinity rather than NaN.
    return hz > 0 ? std::log10(hz) : -std::numeric_limits<double>::infinity();
}

double Frequency(double position, bool logarithmic) {
    return logarithmic ? std::pow(10.0, position) : position;
}

double Lowest(const FrequencyRange& range, bool logarithmic) {
    // A log axis cannot reach 0 Hz, so it starts at the first bin.
    return logarithmic ? range.BinHz : 0.0;
}

// `low`..`high` (positions) moved inside `first`..`last`, the span kept where it fits.
FrequencyAxis Inside(double low, double high, double first, double last, bool logarithmic) {
    // The span is capped at the whole range, then low is pushed right and then left. With first 0,
    // last 100, low -10, high 30: the span is 40, low becomes 0, and the result is 0..40.
    const double span = std::min(high - low, last - first);
    if (low < first) low = first;
    if (low + span > last) low = last - span;
    return {Frequency(low, logarithmic), Frequency(low + span, logarithmic), logarithmic};
}

// The first of 1, 2 and 5 times a power of ten that is at least `least`.
double RoundStep(double least) {
    // With least 0.37 the power is 0.1; 0.1 and 0.2 fall short, so the step is 0.5. The small
    // tolerance lets a least of exactly 2 return 2 despite rounding.
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double multiple : {1.0, 2.0, 5.0, 10.0})
        if (multiple * power >= least * (1 - 1e-9)) return multiple * power;
    return 10 * power;
}

std::string Number(double value) {
    std::array<char, 32> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 4);
    return {text.data(), result.ptr};
}

bool InDecibels(std::string_view unit) {
    // Any unit beginning with "dB" counts.
    return unit.substr(0, 2) == "dB";
}

}  // namespace

double FrequencyAxis::ToPixel(double hz, int width) const {
    const double low = Position(Low, Logarithmic), high = Position(High, Logarithmic);
    // Low maps to 0 and High to width. On a log axis from 10 to 1000 Hz, 100 Hz gives (2-1)/(3-1),
    // which is half the width.
    return (Position(hz, Logarithmic) - low) / (high - low) * width;
}

double FrequencyAxis::ToHz(double pixel, int width) const {
    const double low = Position(Low, Logarithmic), high = Position(High, Logarithmic);
    return Frequency(low + pixel / width * (high - low), Logarithmic);
}

FrequencyAxis FittedAxis(const FrequencyRange& range, bool logarithmic) {
    return {Lowest(range, logarithmic), range.NyquistHz, logarithmic};
}

FrequencyAxis Zoomed(const FrequencyAxis& axis, const FrequencyRange& range, double pixel,
                     int width, double factor) {
    const bool logarithmic = axis.Logarithmic;
    const double first = Position(Lowest(range, logarithmic), logarithmic);
    const double last = Position(range.NyquistHz, logarithmic);
    const double low = Position(axis.Low, logarithmic), high = Position(axis.High, logarithmic);
    const double at = Position(axis.ToHz(pixel, width), logarithmic);
    const double fewest = logarithmic
                              ? std::log10(1 + FewestBins * range.BinHz / axis.ToHz(pixel, width))
                              : FewestBins * range.BinHz;
    const double span =
        std::clamp((high - low) / factor, std::min(fewest, last - first), last - first);
    const double fraction = std::clamp(pixel / width, 0.0, 1.0);
    // The frequency under the cursor keeps its fraction of the width. With width 100, pixel 25,
    // span 40 and at 50, the new window is 40..80 before Inside.
    const double newLow = at - fraction * span;
    return Inside(newLow, newLow + span, first, last, logarithmic);
}

FrequencyAxis Panned(const FrequencyAxis& axis, const FrequencyRange& range, double pixels,
                     int width) {
    const bool logarithmic = axis.Logarithmic;
    const double low = Position(axis.Low, logarithmic), high = Position(axis.High, logarithmic);
    // A positive drag to the right moves the window down in frequency.
    const double shift = pixels / width * (high - low);
    return Inside(low - shift, high - shift, Position(Lowest(range, logarithmic), logarithmic),
                  Position(range.NyquistHz, logarithmic), logarithmic);
}

double LevelAxis::ToPixel(double level, int height) const {
    // Top is row 0 and rows grow downward.
    return (Top - level) / (Top - Bottom) * height;
}

LevelAxis FittedLevels(double lowest, double highest, bool decibels) {
    // With no finite peak a default range is used.
    if (!std::isfinite(highest)) return decibels ? LevelAxis{-100, 0} : LevelAxis{0, 1};
    if (decibels) {
        constexpr double Step = 10, Least = 40, Most = 200;
        const double top = std::ceil(highest / Step) * Step;
        const double bottom = std::isfinite(lowest) ? std::floor(lowest / Step) * Step : top - Most;
        // Decibel example: highest -3.2 and lowest -87 give top 0 and bottom -90, which lies
        // within -200..-40. A lowest of -250 is clamped to -200.
        return {std::clamp(bottom, top - Most, top - Least), top};
    }
    if (highest <= 0) return {0, 1};
    const double power = std::pow(10.0, std::floor(std::log10(highest)));
    for (const double multiple : {1.0, 2.0, 5.0, 10.0})
        if (multiple * power >= highest) return {0, multiple * power};
    return {0, 10 * power};
}

std::string EngineeringText(double value, std::string_view unit) {
    if (value == 0 || InDecibels(unit))
        return Number(value == 0 ? 0.0 : value) + " " + std::string(unit);
    static constexpr std::array<const char*, 7> Prefixes = {"n", "u", "m", "", "k", "M", "G"};
    const int thousands =
        std::clamp(static_cast<int>(std::floor(std::log10(std::abs(value)) / 3 + 1e-9)), -3, 3);
    const int prefix = thousands + 3;
    return Number(value / std::pow(1000.0, thousands)) + " " +
           Prefixes.at(static_cast<std::size_t>(prefix)) + std::string(unit);
}

std::vector<AxisTick> FrequencyTicks(const FrequencyAxis& axis, int width, int spacing) {
    std::vector<AxisTick> ticks;
    // Nothing when there is no room, no spacing, or an empty, inverted or NaN axis.
    if (width <= 0 || spacing <= 0 || !(axis.High > axis.Low)) return ticks;
    const auto add = [&](double hz) {
        const double pixel = axis.ToPixel(hz, width);
        if (pixel < -0.5 || pixel > width + 0.5) return;
        // A tick closer than spacing to the one before is dropped, so earlier ticks win.
        if (!ticks.empty() && pixel - ticks.back().Pixel < spacing) return;
        ticks.push_back({hz, pixel, EngineeringText(hz, "Hz")});
    };
    const double decades = std::log10(axis.High / axis.Low);
    if (axis.Logarithmic && decades >= 1) {
        const double pixelsPerDecade = width / decades;
        std::vector<double> multiples{1};
        // The 2 and 5 multiples are added only when a decade spans at least three spacings.
        if (pixelsPerDecade >= 3 * spacing) multiples = {1, 2, 5};
        // Decades are skipped so the labelled ones are at least spacing apart. For 6 decades over
        // 300 px with spacing 80: 50 px per decade, so every 2nd decade.
        const int every = std::max(1, static_cast<int>(std::ceil(spacing / pixelsPerDecade)));
        const int first = static_cast<int>(std::floor(std::log10(axis.Low)));
        for (int decade = first; decade <= static_cast<int>(std::ceil(std::log10(axis.High)));
             ++decade) {
            // Counted from the first decade, so that decade is always kept.
            if ((decade - first) % every != 0) continue;
            for (const double multiple : multiples) add(multiple * std::pow(10.0, decade));
        }
        return ticks;
    }
    // For a linear axis or one under a decade, each step covers at least spacing pixels: 0..5000
    // Hz over 500 px with spacing 60 gives least 600, so the step is 1000.
    const double step = RoundStep((axis.High - axis.Low) * spacing / width);
    const auto first = static_cast<long long>(std::ceil(axis.Low / step));
    // The tiny factor keeps a High lying exactly on a step from being lost to rounding.
    const auto last = static_cast<long long>(std::floor(axis.High / step * (1 + 1e-12)));
    for (long long k = first; k <= last; ++k) add(static_cast<double>(k) * step);
    return ticks;
}

std::vector<AxisTick> LevelTicks(const LevelAxis& axis, int height, int spacing,
                                 std::string_view unit) {
    std::vector<AxisTick> ticks;
    if (height <= 0 || spacing <= 0 || !(axis.Top > axis.Bottom)) return ticks;
    const double step = RoundStep((axis.Top - axis.Bottom) * spacing / height);
    // The tolerances keep Bottom and Top ticks that lie on a step.
    const auto first = static_cast<long long>(std::ceil(axis.Bottom / step - 1e-9));
    const auto last = static_cast<long long>(std::floor(axis.Top / step + 1e-9));
    for (long long k = first; k <= last; ++k) {
        const double level = static_cast<double>(k) * step;
        ticks.push_back({level, axis.ToPixel(level, height), EngineeringText(level, unit)});
    }
    return ticks;
}

std::vector<TracePoint> TracePoints(std::span<const double> levels, double binHz,
                                    const FrequencyAxis& axis, const LevelAxis& levelAxis,
                                    int width, int height) {
    std::vector<TracePoint> points;
    // Nothing without levels, room, or a positive bin width.
    if (levels.empty() || width <= 0 || height <= 0 || !(binHz > 0)) return points;
    const auto row = [&](double level) {
        return static_cast<float>(
            std::isnan(level) ? height
                              : std::clamp(levelAxis.ToPixel(level, height), -1.0, height + 1.0));
    };
    // The bins from the one before the left edge to the one after the right edge.
    const auto firstBin = static_cast<std::size_t>(
        std::max(axis.Logarithmic ? 1.0 : 0.0, std::floor(axis.Low / binHz) - 1));
    const std::size_t endBin = std::min(
        levels.size(), static_cast<std::size_t>(std::max(0.0, std::ceil(axis.High / binHz) + 2)));
    // Capped both by the columns available and by the bins in view.
    points.reserve(std::min<std::size_t>(2 * std::size_t(width) + 8,
                                         endBin > firstBin ? 2 * (endBin - firstBin) : 0));

    // The sentinel makes the first bin always start a new column.
    long column = std::numeric_limits<long>::min();
    float x = 0, lowest = 0, highest = 0;
    int inColumn = 0;
    const auto flush = [&] {
        if (inColumn == 0) return;
        // A single bin or a flat column needs only one point.
        if (inColumn == 1 || lowest == highest) {
            points.push_back({x, lowest});
            return;
        }
        // The column's span from the end nearer to where the line comes from. Rows grow
        // downwards: the lowest level is the largest row.
        const float from = points.empty() ? highest : points.back().Y;
        // The end nearer the previous point is drawn first, so the line does not cross the column
        // twice.
        const bool downwards = std::abs(from - highest) <= std::abs(from - lowest);
        points.push_back({x, downwards ? highest : lowest});
        points.push_back({x, downwards ? lowest : highest});
    };
    for (std::size_t bin = firstBin; bin < endBin; ++bin) {
        const auto pixel = static_cast<float>(axis.ToPixel(double(bin) * binHz, width));
        const float y = row(levels[bin]);
        // Bins landing in the same pixel column are merged; x is the pixel of the column's first
        // bin.
        const auto at = static_cast<long>(std::floor(pixel));
        if (at != column) {
            flush();
            column = at;
            x = pixel;
            lowest = highest = y;
            inColumn = 1;
            continue;
        }
        // The largest row is the lowest level.
        lowest = std::max(lowest, y);
        highest = std::min(highest, y);
        ++inColumn;
    }
    // Emits the last column.
    flush();
    return points;
}
