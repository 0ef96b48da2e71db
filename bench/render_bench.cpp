// One whole plot render: grid, both marker lines, all cursors and both traces of a noisy record;
// and the new raster alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <random>

#include "core/Program.h"
#include "display/Renderer.h"
#include "model/Oscilloscope.h"

namespace {

// Both trigger markers sit over the plot, so both marker lines are drawn.
class MarkerWindow : public WindowPort {
public:
    int TrigLvlMarkerTop(int) override { return 162; }
    int TrigPointLeft() override { return 379; }
};

void FillNoisyRecord(Oscilloscope& scope) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> noise(-60, 60);
    for (int ch = 0; ch < 2; ++ch) {
        for (uint32_t i = 0; i < scope.RecLen; ++i) {
            const double wave = 120 * std::sin(i * (ch + 1) * 0.02);
            scope.Ch[ch].BufA[i] = Sample(384 + int(wave) + noise(random));
        }
    }
}

void BM_RenderPlot(benchmark::State& state) {
    Program program;
    MarkerWindow window;
    program.Window = &window;
    Oscilloscope scope(LiveBufferCapacity);
    scope.AllocateBuffers(LiveBufferCapacity, true);
    scope.RecLen = 24000;
    scope.HPos = 11670;
    scope.CursorT1 = 11770;
    scope.CursorT2 = 11970;
    scope.RunState = Running;
    scope.BufToggle = 1;
    scope.ChnCfg = 3;
    scope.Flags = TrigLvlLineOn | TrigPointLineOn | TimeCursorsOn | Ch1VcursorsOn | Ch2VcursorsOn;
    FillNoisyRecord(scope);
    program.ShownScope = &scope;

    for (auto _ : state) {
        std::lock_guard lock(program.DisplayMutex);
        RenderPlot(program);
    }
    benchmark::DoNotOptimize(scope.Ch[0].Average);
}
BENCHMARK(BM_RenderPlot)->Unit(benchmark::kMicrosecond);

// The part of every render that does not depend on the scope: a new raster filled black.
void BM_NewRaster(benchmark::State& state) {
    for (auto _ : state) {
        auto plot = std::make_shared<Raster>(PlotColour::Background);
        benchmark::DoNotOptimize(plot->Pixels());
    }
}
BENCHMARK(BM_NewRaster)->Unit(benchmark::kMicrosecond);

}  // namespace
