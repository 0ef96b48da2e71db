// A full rescale of a stopped 25000-sample record, as a volts/div or timebase click runs it.

#include <benchmark/benchmark.h>

#include "model/Oscilloscope.h"

namespace {

struct StoppedScope {
    StoppedScope() {
        scope.AllocateBuffers(LiveBufferCapacity, true);
        scope.RecLenMax = LiveBufferCapacity;  // as a device that allows the whole buffer
        scope.SetRecLen(LiveBufferCapacity);
        for (uint32_t i = 0; i < LiveBufferCapacity; ++i) {
            scope.Ch[0].BufA[i] = static_cast<Sample>(i * 7 % 765);
            scope.Ch[1].BufA[i] = static_cast<Sample>(765 - i * 11 % 765);
        }
        scope.BufToggle = 1;
        scope.Ch[0].Vsen = scope.Ch[1].Vsen = 7;  // 1V/DIV
        scope.Timebase = 20;                      // 2ms/DIV
        scope.CaptureSnapshot();
    }
    Oscilloscope scope{LiveBufferCapacity};
};

// state.range(0): Timebase after capture at 20; state.range(1): Vsen after capture at 7.
void BM_Rescale(benchmark::State& state) {
    StoppedScope stopped;
    Oscilloscope& scope = stopped.scope;
    scope.Timebase = static_cast<int16_t>(state.range(0));
    scope.Ch[0].Vsen = scope.Ch[1].Vsen = static_cast<int16_t>(state.range(1));
    const int16_t mode = scope.Timebase != scope.TBcopy ? 2 : 1;
    for (auto _ : state) {
        scope.Rescale(mode);
        benchmark::DoNotOptimize(scope.Ch[0].DispBuf[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * LiveBufferCapacity);
}

BENCHMARK(BM_Rescale)
    ->ArgNames({"timebase", "vsen"})
    ->Args({20, 6})  // mode 1: volts/div 1V -> 2V, timebase unchanged
    ->Args({19, 7})  // mode 2: 2ms -> 5ms, the 2.5 path
    ->Args({18, 7})  // mode 2: 2ms -> 10ms, every 5th sample
    ->Args({19, 6})  // both scales changed: 2.5 path and vertical pass
    ->Unit(benchmark::kMicrosecond);

void BM_CaptureSnapshot(benchmark::State& state) {
    StoppedScope stopped;
    for (auto _ : state) {
        stopped.scope.CaptureSnapshot();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * LiveBufferCapacity);
}
BENCHMARK(BM_CaptureSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
