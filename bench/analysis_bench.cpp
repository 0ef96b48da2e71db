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

void AnalyseBothChannels(benchmark::State& state, WindowChoice window) {
    const std::vector<std::uint8_t> channels[] = {NoisySineCounts(90.37, 1),
                                                  NoisySineCounts(1234.71, 2)};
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
    AnalyseBothChannels(state, {WindowKind::BlackmanHarris, 0});
}
BENCHMARK(BM_AnalyseBothChannels)->Unit(benchmark::kMicrosecond);

void BM_AnalyseBothChannelsKaiser(benchmark::State& state) {
    AnalyseBothChannels(state, {WindowKind::Kaiser, 9});
}
BENCHMARK(BM_AnalyseBothChannelsKaiser)->Unit(benchmark::kMicrosecond);

}  // namespace
