// Every automatic measurement of both channels of a full 24000-sample record gated between the
// time cursors: the copy taken under the display lock and the measuring after it. Goal: under
// 0.2 ms for the whole.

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
    for (auto _ : state) {
        const MeasureInput input = TakeMeasureInput(scope);
        benchmark::DoNotOptimize(MeasureScope(input));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * 24000);
}
BENCHMARK(BM_MeasureBothChannelsGated)->Unit(benchmark::kMicrosecond);

}  // namespace
