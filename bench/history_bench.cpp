// Taking a record into the history on the I/O thread: the longest record of both channels with
// its settings, into a history that is full, so that every record taken drops the oldest.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "history/RecordHistory.h"
#include "model/Oscilloscope.h"

namespace {

constexpr uint32_t LongestRecord = 24000;

void BM_TakeRecordIntoFullHistory(benchmark::State& state) {
    Oscilloscope scope(LiveBufferCapacity);
    if (!scope.AllocateBuffers(LongestRecord, true)) {
        state.SkipWithError("no memory");
        return;
    }
    scope.SetRecLen(LongestRecord);
    scope.RunState = Running;
    for (int ch = 1; ch <= 2; ++ch)
        for (uint32_t i = 0; i < LongestRecord; ++i)
            scope.ReadableBuf(ch)[i] = Sample((i * 7 + ch) % 766);
    RecordHistory history;
    while (history.Dropped() == 0) history.RecordTaken(scope);
    for (auto _ : state) history.RecordTaken(scope);
    state.counters["records"] = double(history.Size());
}
BENCHMARK(BM_TakeRecordIntoFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
