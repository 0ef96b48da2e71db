// The spectrum, peaks, harmonics, distortion and noise figures and the sine fit of both channels
// of a 24000-sample 8-bit record, each added to its channel's power average. Goal: under 3 ms of
// CPU for the whole.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/ChannelAnalysis.h"

namespace {

constexpr int Length = 24000;
constexpr double SampleRate = 1e6;
constexpr double VoltsPerCount = 0.01;

// An 8-bit sine of `cycles` periods with a second and third harmonic and a count of noise.
std::vector<std::uint8_t> NoisySineCounts(double cycles, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<std::uint8_t> counts(Length);
    for (int n = 0; n < Length; ++n) {
        const double phase = 2 * std::numbers::pi * cycles * n / Length;
        const double value = 127.5 + 110 * std::cos(phase) + 1.1 * std::cos(2 * phase) +
                             0.35 * std::cos(3 * phase) + noise(random);
        counts[std::size_t(n)] = std::uint8_t(std::clamp(std::round(value), 0.0, 255.0));
    }
    return counts;
}

// A count of noise around the middle: a channel with nothing on it.
std::vector<std::uint8_t> NoiseCounts(unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(127.5, 1.0);
    std::vector<std::uint8_t> counts(Length);
    for (auto& count : counts) count = std::uint8_t(std::clamp(std::round(noise(random)), 0.0, 255.0));
    return counts;
}

// A square of `cycles` periods between counts 30 and 220, the simulator's channel 1 shape.
std::vector<std::uint8_t> SquareCounts(double cycles) {
    std::vector<std::uint8_t> counts(Length);
    for (int n = 0; n < Length; ++n)
        counts[std::size_t(n)] = std::fmod(cycles * n / Length, 1.0) < 0.5 ? 220 : 30;
    return counts;
}

void AnalyseBothChannels(benchmark::State& state, WindowChoice window,
                         const std::vector<std::uint8_t>& first,
                         const std::vector<std::uint8_t>& second) {
    const std::vector<std::uint8_t> channels[] = {first, second};
    const AnalysisSettings settings{window, 10, 256 * VoltsPerCount};
    SpectrumAverager averagers[] = {SpectrumAverager({AveragingMode::Power, 10}),
                                    SpectrumAverager({AveragingMode::Power, 10})};
    for (auto _ : state) {
        for (int ch = 0; ch < 2; ++ch) {
            const auto volts = CountsToVolts(channels[ch], VoltsPerCount, 127.5);
            benchmark::DoNotOptimize(AnalyseChannel(volts, SampleRate, settings, averagers[ch]));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * Length);
}

void BM_AnalyseBothChannels(benchmark::State& state) {
    AnalyseBothChannels(state, {WindowKind::BlackmanHarris, 0}, NoisySineCounts(90.37, 1),
                        NoisySineCounts(1234.71, 2));
}
BENCHMARK(BM_AnalyseBothChannels)->Unit(benchmark::kMicrosecond);

void BM_AnalyseBothChannelsKaiser(benchmark::State& state) {
    AnalyseBothChannels(state, {WindowKind::Kaiser, 9}, NoisySineCounts(90.37, 1),
                        NoisySineCounts(1234.71, 2));
}
BENCHMARK(BM_AnalyseBothChannelsKaiser)->Unit(benchmark::kMicrosecond);

// A square and a sine, as the simulator sends them: the sine fit of a square finds no sine.
void BM_AnalyseSquareAndSine(benchmark::State& state) {
    AnalyseBothChannels(state, {WindowKind::BlackmanHarris, 0}, SquareCounts(40.3),
                        NoisySineCounts(1234.71, 2));
}
BENCHMARK(BM_AnalyseSquareAndSine)->Unit(benchmark::kMicrosecond);

}  // namespace

void BM_AnalyseNoiseOnly(benchmark::State& state) {
    AnalyseBothChannels(state, {WindowKind::BlackmanHarris, 0}, NoiseCounts(3), NoiseCounts(4));
}
BENCHMARK(BM_AnalyseNoiseOnly)->Unit(benchmark::kMicrosecond);
