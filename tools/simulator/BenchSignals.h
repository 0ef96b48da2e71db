#pragma once
// The signals on the simulated bench, in volts against time in seconds.

#include <random>

#include "tools/simulator/SimulatorOptions.h"

namespace ordelsim {

// The part of a signal that repeats exactly: what a trigger locks on to. `tone` is the signal
// of SignalKind::Tone.
double CleanVolts(SignalKind kind, double seconds, const ToneSignal& tone);

// The signal's mean, which AC coupling takes away.
double MeanVolts(SignalKind kind);

// Random noise of a signal: all of a noise source, the tone's own on a tone, a trace of it on
// the others.
class SignalNoise {
public:
    SignalNoise(uint32_t seed, bool enabled, double toneNoiseRms = 0.0)
        : random_(seed), enabled_(enabled), toneNoiseRms_(toneNoiseRms) {}

    double Volts(SignalKind kind);

private:
    std::mt19937 random_;
    std::normal_distribution<double> normal_{0.0, 1.0};
    bool enabled_;
    double toneNoiseRms_;
};

}  // namespace ordelsim
