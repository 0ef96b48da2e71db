// Every automatic measurement of both channels of a full 24000-sample record gated between the
// time cursors: the copy taken under the display lock and the measuring after it. Goal: under
// 0.2 ms for the whole of the time-domain measurements (state.range(0): 0), and under 3 ms with
// the spectrum figures (1), as for the spectrum analysis alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "measure/MeasureInput.h"
#include "model/Oscilloscope.h"

namespace {

// A noisy square on channel 1 (40 periods), a noisy sine on channel 2 (90 periods).
void FillRecord(Oscilloscope& scope) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (uint32_t i = 0; i < scope.RecLen; ++i) {
        scope.Ch[0].DispBuf[i] = Sample((i % 600 < 300 ? 540 : 240) + noise(random));
        scope.Ch[1].DispBuf[i] =
            Sample(384 + std::lround(200 * std::sin(i * 2 * M_PI * 90 / 24000)) + noise(random));
    }
}

void BM_MeasureBothChannelsGated(benchmark::State& state) {
    Oscilloscope scope(LiveBufferCapacity);
    scope.AllocateBuffers(LiveBufferCapacity, true);
    scope.RecLen = 24000;
    scope.RunState = Stopped;
    scope.ChnCfg = 3;
    scope.Timebase = 21;
    scope.Flags = TimeCursorsOn;
    scope.CursorT1 = 0;
    scope.CursorT2 = 23999;
    FillRecord(scope);
    const bool spectrum = state.range(0) != 0;
    for (auto _ : state) {
        const MeasureInput input = TakeMeasureInput(scope);
        if (spectrum) {
            benchmark::DoNotOptimize(MeasureScope(input));
        } else {
            for (const ChannelInput& channel : input.Channels)
                benchmark::DoNotOptimize(MeasureChannel(channel.Samples, channel.Scale));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * 24000);
}
BENCHMARK(BM_MeasureBothChannelsGated)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("spectrum")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
