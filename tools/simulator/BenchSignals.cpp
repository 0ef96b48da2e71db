/*
 * Computes the simulated bench signals as functions of time. CleanVolts picks a fixed sine, a
 * square with decaying ringing after each edge, a triangle, a silent noise source or a
 * configurable tone with harmonics. MeanVolts gives the level that AC coupling removes.
 * SignalNoise draws Gaussian noise from its own seeded generator, scaled per signal kind.
 */
#include "tools/simulator/BenchSignals.h"

#include <cmath>
#include <numbers>

namespace ordelsim {

namespace {

constexpr double SineHz = 5000.0;
constexpr double SinePeak = 0.5;

constexpr double SquareHz = 2000.0;
constexpr double SquareLow = 0.0;
constexpr double SquareHigh = 4.0;
constexpr double RingingHz = 100e3;    // the probe and cable resonance
constexpr double RingingDecay = 8e-6;  // seconds for the ringing to fall by e
constexpr double RingingShare = 0.25;  // of the step

constexpr double TriangleHz = 1000.0;
constexpr double TrianglePeak = 1.0;

constexpr double NoiseRms = 0.2;
constexpr double BenchNoiseRms = 0.003;  // what every other signal picks up

// This keeps only the part above the floor, so a phase stays in 0..1 even for large or negative
// times: 3.25 gives 0.25.
double Fraction(double x) {
    return x - std::floor(x);
}

// Harmonic levels in dBc become amplitude ratios, so -40 dBc adds 0.01 of a unit sine at that
// order. The sum is then scaled by the peak, which scales the harmonics too.
double Tone(const ToneSignal& tone, double seconds) {
    const double turns = tone.Frequency * seconds;
    double volts = std::sin(2.0 * std::numbers::pi * Fraction(turns));
    for (const Harmonic& harmonic : tone.Harmonics)
        volts += std::pow(10.0, harmonic.LevelDbc / 20.0) *
                 std::sin(2.0 * std::numbers::pi * Fraction(harmonic.Order * turns));
    return tone.Peak * volts;
}

double RingingSquare(double seconds) {
    const double phase = Fraction(seconds * SquareHz);  // 0..1, high in the first half
    const bool high = phase < 0.5;
    // This is the time since the last edge: at phase 0.6 the signal went low 0.1 of a period ago,
    // which is 50 us at 2 kHz.
    const double sinceEdge = (high ? phase : phase - 0.5) / SquareHz;
    // The ringing takes the step's sign, so it overshoots above the high level after a rising edge
    // and below the low one after a falling edge.
    const double step = (high ? 1.0 : -1.0) * (SquareHigh - SquareLow);
    const double ringing = RingingShare * step * std::exp(-sinceEdge / RingingDecay) *
                           std::sin(2.0 * std::numbers::pi * RingingHz * sinceEdge);
    return (high ? SquareHigh : SquareLow) + ringing;
}

}  // namespace

double CleanVolts(SignalKind kind, double seconds, const ToneSignal& tone) {
    switch (kind) {
        case SignalKind::Sine:
            return SinePeak * std::sin(2.0 * std::numbers::pi * SineHz * seconds);
        case SignalKind::RingingSquare:
            return RingingSquare(seconds);
        case SignalKind::Triangle: {
            const double x = Fraction(seconds * TriangleHz);
            // The triangle rises from -1 to +1 over the first half period and falls back over the
            // second; x = 0.25 gives 0 and x = 0.5 gives the peak.
            return TrianglePeak * (x < 0.5 ? 4.0 * x - 1.0 : 3.0 - 4.0 * x);
        }
        case SignalKind::Noise:
            return 0.0;
        case SignalKind::Tone:
            return Tone(tone, seconds);
    }
    return 0.0;
}

double MeanVolts(SignalKind kind) {
    return kind == SignalKind::RingingSquare ? (SquareHigh + SquareLow) / 2.0 : 0.0;
}

// A noise source and a tone draw noise whatever enabled_ says. The tone's level is toneNoiseRms_,
// which is zero unless given.
double SignalNoise::Volts(SignalKind kind) {
    if (kind == SignalKind::Noise) return NoiseRms * normal_(random_);
    if (kind == SignalKind::Tone) return toneNoiseRms_ * normal_(random_);
    return enabled_ ? BenchNoiseRms * normal_(random_) : 0.0;
}

}  // namespace ordelsim
