#pragma once
// The windows a record is weighted with before its spectrum is taken, with the figures that make
// a windowed spectrum read true amplitudes and densities.

#include <memory>
#include <span>
#include <vector>

enum class WindowKind { Rectangular, Hann, Hamming, Blackman, BlackmanHarris, FlatTop, Kaiser };

struct WindowChoice {
    WindowKind kind = WindowKind::BlackmanHarris;
    double kaiserBeta = 9.0;  // Kaiser only; taken within 0..KaiserBetaMax
    bool operator==(const WindowChoice&) const = default;
};

inline constexpr double KaiserBetaMax = 40.0;

struct Window {
    std::vector<double> samples;  // periodic form: the spectrum's bins fall on its zeros
    double coherentGain = 0;      // mean of the samples: what a tone on a bin is scaled by
    double enbwBins = 0;          // equivalent noise bandwidth, in bins
    int lobeHalfWidth = 0;        // bins from the centre of the main lobe to its first zero
};

// `choice` as the analysis takes it: the beta within 0..KaiserBetaMax for Kaiser, 0 for the
// others (so two choices of the same window compare equal).
WindowChoice Normalised(WindowChoice choice);

// The window of `length` samples, made once and shared (a few are kept).
std::shared_ptr<const Window> SharedWindow(WindowChoice choice, int length);

// The magnitude of the window's main lobe and first side lobes `bins` away from a tone,
// relative to the tone's own bin (1 at 0), for a long record.
double WindowKernel(WindowChoice choice, double bins);

// Bins from the centre of the main lobe to its first zero.
int LobeHalfWidth(WindowChoice choice);
