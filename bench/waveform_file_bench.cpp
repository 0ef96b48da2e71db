// Writing and reading a waveform file of the longest record (24000 samples per channel), as the
// Save and Open actions do on the UI thread.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Program.h"
#include "files/WaveformFile.h"
#include "model/Oscilloscope.h"

namespace {

constexpr uint32_t LongestRecord = 24000;

// A fresh folder on the disk (the temporary folder) or, for `inMemory`, on the memory file
// system, where flushing to the disk costs nothing.
struct BenchFolder {
    std::string Path;
    explicit BenchFolder(bool inMemory) {
        const std::filesystem::path base =
            inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        std::string pattern = (base / "ordel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        Path = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(Path); }
};

// A live scope holding a long record of two full-scale sines.
std::unique_ptr<Oscilloscope> LongRecord() {
    auto scope = std::make_unique<Oscilloscope>(LiveBufferCapacity);
    if (!scope->AllocateBuffers(LiveBufferCapacity, true)) std::abort();
    scope->RecLen = LongestRecord;
    scope->HPos = 0;
    for (uint32_t i = 0; i < LongestRecord; ++i) {
        scope->Ch[0].BufA[i] = static_cast<Sample>(384 + 380 * std::sin(i * 0.01));
        scope->Ch[1].BufA[i] = static_cast<Sample>(384 - 380 * std::cos(i * 0.003));
    }
    scope->BufToggle = 1;
    return scope;
}

// Formatting the file text under the display lock: the program's own share of a save.
void BM_FormatWaveformFile(benchmark::State& state) {
    const auto scope = LongRecord();
    const std::tm now{};
    for (auto _ : state) benchmark::DoNotOptimize(FormatWaveformFile(*scope, now));
}
BENCHMARK(BM_FormatWaveformFile)->Unit(benchmark::kMillisecond);

// A whole save, flushed to the disk before the old file is replaced. Argument 1: on the memory
// file system.
void BM_WriteWaveformFile(benchmark::State& state) {
    BenchFolder folder(state.range(0) != 0);
    Program program;
    const auto scope = LongRecord();
    program.ShownScope = scope.get();
    const std::string path = folder.Path + "/long.csv";
    for (auto _ : state) WriteWaveformFile(program, path);
}
BENCHMARK(BM_WriteWaveformFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadWaveformFile(benchmark::State& state) {
    BenchFolder folder(false);
    Program program;
    const auto scope = LongRecord();
    program.ShownScope = scope.get();
    const std::string path = folder.Path + "/long.csv";
    WriteWaveformFile(program, path);
    for (auto _ : state) {
        auto loaded = ReadWaveformFile(program, path);
        if (!loaded || loaded->RecLen != LongestRecord) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_ReadWaveformFile)->Unit(benchmark::kMillisecond);

}  // namespace
