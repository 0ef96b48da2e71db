// The UI thread's share of the recall and transfer actions: opening a recall of the longest
// record and closing it again, switching between two recalls, and building the generator's
// download frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Program.h"
#include "files/GeneratorDownload.h"
#include "files/Recalls.h"
#include "files/WaveformFile.h"
#include "model/Oscilloscope.h"

namespace {

constexpr uint32_t LongestRecord = 24000;

// The live scope and a waveform file of the longest record on the memory file system, so that
// the disk's speed does not count.
struct Bench {
    Program program;
    Oscilloscope live{LiveBufferCapacity};
    Recalls recalls{program};  // shown to no one: the window's own work is not measured
    std::string folder;
    std::string file;

    Bench() {
        if (!live.AllocateBuffers(LiveBufferCapacity, true)) std::abort();
        live.RecLen = LongestRecord;
        live.HPos = 0;
        for (uint32_t i = 0; i < LongestRecord; ++i) {
            live.Ch[0].BufA[i] = static_cast<Sample>(384 + 380 * std::sin(i * 0.01));
            live.Ch[1].BufA[i] = static_cast<Sample>(384 - 380 * std::cos(i * 0.003));
        }
        live.BufToggle = 1;
        live.CaptureSnapshot();
        program.LiveScope = &live;
        program.ShownScope = &live;

        std::string pattern = "/dev/shm/ordel-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        file = folder + "/long.csv";
        std::ofstream(file, std::ios::binary) << FormatWaveformFile(live, std::tm{});
    }
    ~Bench() {
        recalls.RecallSlots = {};
        std::filesystem::remove_all(folder);
    }
};

void BM_OpenAndCloseRecall(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        bench.recalls.Open(bench.file);
        bench.recalls.Close();
    }
    if (bench.program.ShownScope.load() != &bench.live) state.SkipWithError("recall not closed");
}
BENCHMARK(BM_OpenAndCloseRecall)->Unit(benchmark::kMillisecond);

void BM_SwitchBetweenRecalls(benchmark::State& state) {
    Bench bench;
    bench.recalls.Open(bench.file);
    bench.recalls.Open(bench.file);
    int slot = 0;
    for (auto _ : state) {
        bench.recalls.ShowRecall(slot);
        slot ^= 1;
    }
}
BENCHMARK(BM_SwitchBetweenRecalls)->Unit(benchmark::kMicrosecond);

void BM_GeneratorDownloadFrame(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) benchmark::DoNotOptimize(GeneratorDownloadFrame(bench.live));
}
BENCHMARK(BM_GeneratorDownloadFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
