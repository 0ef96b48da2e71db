// The viewer's persistence at 1920 x 1080: a redraw with 1000 records of both channels' 24000
// samples held, and what taking one more record costs once the depth is reached (the oldest drops
// out as it comes); the XY view of one such record.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "viewer/Persistence.h"
#include "viewer/XyView.h"

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr uint32_t LongestRecord = 24000;
constexpr int16_t OneVoltRow = 7;

// Two noisy sines at 1 V/div, record `number` shifted a little so that records differ.
HistoryRecord NoisySines(int number) {
    HistoryRecord record;
    record.Settings.RecLen = LongestRecord;
    record.Settings.Timebase = 25;
    for (size_t k = 0; k < 2; ++k) {
        record.Settings.Channels[k] = {true, OneVoltRow, 0, 384, 0, 0};
        record.Samples[k].resize(LongestRecord);
        for (uint32_t i = 0; i < LongestRecord; ++i) {
            const double turn = 2 * std::numbers::pi * (i + number % 7) / 400.0 + double(k);
            const int noise = int((i * 2654435761u + unsigned(number) * 40503u) >> 29) - 4;
            record.Samples[k][i] = Sample(384 + std::lround(100 * std::sin(turn)) + noise);
        }
    }
    return record;
}

// The whole record across the view, 3 divisions of 1 V above and below the middle.
PersistenceView WholeRecord() {
    const RowMapping rows{Height / 2.0, Height / 10.0};
    return {Width, Height, {0, double(LongestRecord) / Width}, {rows, rows}};
}

// A persistence holding `Persistence::MostRecords` records.
Persistence& Full() {
    static Persistence persistence = [] {
        Persistence full(Persistence::MostRecords);
        full.SetView(WholeRecord());
        for (int n = 0; n < Persistence::MostRecords; ++n) full.Add(NoisySines(n));
        return full;
    }();
    return persistence;
}

void BM_PersistenceRedraw1000Records(benchmark::State& state) {
    const Persistence& persistence = Full();
    Canvas canvas(Width, Height);
    for (auto _ : state) {
        canvas.Fill(0x000000);
        persistence.Draw(canvas, {0xFFFF00, 0x00FFFF});
        benchmark::DoNotOptimize(canvas.Pixels());
    }
    state.counters["held"] = persistence.Held();
}
BENCHMARK(BM_PersistenceRedraw1000Records)->Unit(benchmark::kMillisecond);

void BM_PersistenceAddOneRecord(benchmark::State& state) {
    Persistence& persistence = Full();
    const HistoryRecord records[] = {NoisySines(1), NoisySines(2)};
    int next = 0;
    for (auto _ : state) persistence.Add(records[next++ % 2]);
    state.counters["held"] = persistence.Held();
}
BENCHMARK(BM_PersistenceAddOneRecord)->Unit(benchmark::kMicrosecond);

void BM_XyViewOfOneRecord(benchmark::State& state) {
    const HistoryRecord record = NoisySines(0);
    Canvas canvas(Width, Height);
    for (auto _ : state) {
        canvas.Fill(0x000000);
        DrawXy(canvas, record, 1.0, 0xFFFFFF);
        benchmark::DoNotOptimize(canvas.Pixels());
    }
}
BENCHMARK(BM_XyViewOfOneRecord)->Unit(benchmark::kMillisecond);

}  // namespace
