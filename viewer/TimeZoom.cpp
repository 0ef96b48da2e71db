/*
 * Computes the viewer's time window for fitting, zooming, panning, resizing and box-selecting.
 * Each result passes through Clamped, which bounds the samples per column between the closest zoom
 * and the whole record. Clamped also keeps the start between the first sample and the latest start
 * that still fills the view. SampleAtColumn and ColumnOfSample convert between pixel columns and
 * sample positions, for callers and for these operations alike.
 */
#include "viewer/TimeZoom.h"

#include <algorithm>
#include <cmath>

namespace {

bool Drawable(size_t samples, int columns) {
    return samples >= 2 && columns > 0;
}

double LastPosition(size_t samples) {
    return double(samples - 1);
}

// `window` with its scale and start inside the limits of the record and the view.
TimeWindow Clamped(TimeWindow window, size_t samples, int columns) {
    if (!Drawable(samples, columns)) return {};
    // At this scale the whole record spans the view: 1001 samples over 500 columns gives 2 samples
    // a column, the farthest zoom out.
    const double whole = LastPosition(samples) / columns;
    // On a short record 1/MostColumnsPerSample can exceed whole; taking the minimum keeps clamp's
    // low bound no higher than its high one.
    const double closest = std::min(1 / MostColumnsPerSample, whole);
    double perColumn = window.SamplesPerColumn;
    if (!std::isfinite(perColumn)) perColumn = whole;
    perColumn = std::clamp(perColumn, closest, whole);
    const double latestStart = std::max(0.0, LastPosition(samples) - columns * perColumn);
    double first = std::isfinite(window.FirstSample) ? window.FirstSample : 0;
    return {std::clamp(first, 0.0, latestStart), perColumn};
}

}  // namespace

TimeWindow FittedWindow(size_t samples, int columns) {
    if (!Drawable(samples, columns)) return {};
    return {0, LastPosition(samples) / columns};
}

TimeWindow ZoomedWindow(TimeWindow window, size_t samples, int columns, double pointer,
                        double factor) {
    if (!Drawable(samples, columns) || !(factor > 0) || !std::isfinite(factor))
        return Clamped(window, samples, columns);
    // The sample under the pointer is found in the clamped window, and the window is then scaled
    // and shifted so that this sample sits at the same column. For example, window {100, 2} with
    // pointer 50 and factor 2 holds sample 200 and gives {150, 1} before the last clamp.
    window = Clamped(window, samples, columns);
    const double held = SampleAtColumn(window, pointer);
    const TimeWindow scaled =
        Clamped({window.FirstSample, window.SamplesPerColumn / factor}, samples, columns);
    return Clamped({held - pointer * scaled.SamplesPerColumn, scaled.SamplesPerColumn}, samples,
                   columns);
}

TimeWindow PannedWindow(TimeWindow window, size_t samples, int columns, double pixels) {
    window = Clamped(window, samples, columns);
    if (!std::isfinite(pixels)) return window;
    return Clamped({window.FirstSample - pixels * window.SamplesPerColumn, window.SamplesPerColumn},
                   samples, columns);
}

TimeWindow ResizedWindow(TimeWindow window, size_t samples, int before, int columns) {
    if (before <= 0 || columns <= 0) return Clamped(window, samples, columns);
    return Clamped({window.FirstSample, window.SamplesPerColumn * before / columns}, samples,
                   columns);
}

TimeWindow BoxWindow(TimeWindow window, size_t samples, int columns, double from, double to) {
    window = Clamped(window, samples, columns);
    if (!Drawable(samples, columns) || !std::isfinite(from) || !std::isfinite(to)) return window;
    const double start = SampleAtColumn(window, std::min(from, to));
    const double end = SampleAtColumn(window, std::max(from, to));
    const TimeWindow scaled = Clamped({start, (end - start) / columns}, samples, columns);
    // A box narrower than the closest zoom is centred in the view.
    const double middle = (start + end) / 2;
    return Clamped({middle - columns * scaled.SamplesPerColumn / 2, scaled.SamplesPerColumn},
                   samples, columns);
}

double SampleAtColumn(TimeWindow window, double column) {
    return window.FirstSample + column * window.SamplesPerColumn;
}

double ColumnOfSample(TimeWindow window, double sample) {
    return (sample - window.FirstSample) / window.SamplesPerColumn;
}
