// A plot picture as Save Picture makes it: the rendered plot of a noisy two-channel record
// scaled 2x with its caption strip, encoded as PNG and saved; and the parts on their own.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/PictureCaption.h"
#include "core/Program.h"
#include "display/Renderer.h"
#include "model/Oscilloscope.h"
#include "picture/OffscreenGui.h"
#include "picture/PlotPicture.h"

namespace {

// Keeps the picture the renderer hands over.
class PlotKeeper : public WindowPort {
public:
    void PresentPlot(std::shared_ptr<const Raster> plot) override { Plot = std::move(plot); }
    std::shared_ptr<const Raster> Plot;
};

// The plot of a stopped 3000-sample record, two noisy sines, with the time cursors on.
struct ShownPlot {
    ShownPlot() : scope(LiveBufferCapacity) {
        if (!scope.AllocateBuffers(LiveBufferCapacity, true)) std::abort();
        scope.RecLen = 3000;
        scope.HPos = 0;
        scope.Flags = TimeCursorsOn | Ch1VcursorsOn;
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> noise(-20, 20);
        for (int ch = 0; ch < 2; ++ch)
            for (uint32_t i = 0; i < scope.RecLen; ++i)
                scope.Ch[ch].BufA[i] =
                    Sample(384 + int(120 * std::sin(i * (ch + 1) * 0.02)) + noise(random));
        scope.BufToggle = 1;
        scope.CaptureSnapshot();
        program.Window = &keeper;
        program.ShownScope.store(&scope);
        RenderPlot(program);
        caption = CaptionOf(scope, LocalTimeNow());
    }
    Program program;
    PlotKeeper keeper;
    Oscilloscope scope;
    PictureCaption caption;
};

std::string BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ordel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

const auto Gui = MakeOffscreenGui();

// Save Picture at the default 2x: composing, PNG encoding and the safe write to the disk.
void BM_SavePicture2x(benchmark::State& state) {
    ShownPlot shown;
    const std::string folder = BenchFolder();
    const std::string path = folder + "/plot.png";
    for (auto _ : state) {
        const QImage picture =
            ComposePlotPicture(*shown.keeper.Plot, shown.caption, PictureStyle{});
        if (SavePicture(picture, path) != FileWriteResult::Written) std::abort();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SavePicture2x)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture alone: the scaled plot and the caption strip.
void BM_ComposePicture2x(benchmark::State& state) {
    ShownPlot shown;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ComposePlotPicture(*shown.keeper.Plot, shown.caption, PictureStyle{}));
}
BENCHMARK(BM_ComposePicture2x)->Unit(benchmark::kMillisecond);

// The PNG encoding alone.
void BM_EncodePng2x(benchmark::State& state) {
    ShownPlot shown;
    const QImage picture = ComposePlotPicture(*shown.keeper.Plot, shown.caption, PictureStyle{});
    for (auto _ : state) benchmark::DoNotOptimize(EncodePicture(picture, "plot.png"));
}
BENCHMARK(BM_EncodePng2x)->Unit(benchmark::kMillisecond);

}  // namespace
