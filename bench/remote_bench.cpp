// The SCPI server on loopback as a client sees it: a query that does not acquire (*IDN?, a
// setting) from the write of the question to the newline of the answer, and the whole
// 24000-point record by :WAVeform:DATA?. Goals: under 1 ms for a query (median and p99), under
// 20 ms for the record. Wall time, as the client waits for it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/Program.h"
#include "model/Oscilloscope.h"
#include "remote/RemoteInstrument.h"
#include "remote/ScpiServer.h"
#include "session/Session.h"
#include "support/ScpiClient.h"

namespace {

constexpr uint32_t RecordLength = 24000;

// A served instrument whose live scope holds a full record, and one connected client.
class LoopbackInstrument {
public:
    LoopbackInstrument() {
        session_.MakeLiveScope();
        session_.ShowLive();
        session_.ChangeLive([](Oscilloscope& live) {
            live.SetRecLen(RecordLength);
            for (uint32_t i = 0; i < RecordLength; ++i)
                live.ReadableBuf(1)[i] = Sample(384 + (i % 600 < 300 ? 150 : -150));
        });
        std::string error;
        server_.Start("127.0.0.1", 0, error);
        client_ = std::make_unique<ScpiClient>(server_.Port());
    }
    ~LoopbackInstrument() {
        client_.reset();
        server_.Stop();
    }

    bool Connected() const { return client_->Connected(); }
    std::string Ask(const std::string& question) { return client_->Ask(question); }

private:
    Program program_;
    Session session_{program_};
    RemoteInstrument instrument_{session_};
    ScpiServer server_{instrument_};
    std::unique_ptr<ScpiClient> client_;
};

// Asks `question` once per iteration and reports the median and the 99th percentile.
void RoundTrips(benchmark::State& state, const std::string& question) {
    LoopbackInstrument instrument;
    if (!instrument.Connected()) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<double> microseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::string answer = instrument.Ask(question);
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        if (answer.empty()) state.SkipWithError("no answer");
        benchmark::DoNotOptimize(answer);
    }
    std::sort(microseconds.begin(), microseconds.end());
    if (microseconds.empty()) return;
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    state.counters["p99_us"] = microseconds[microseconds.size() * 99 / 100];
}

void BM_IdnQuery(benchmark::State& state) {
    RoundTrips(state, "*IDN?\n");
}
BENCHMARK(BM_IdnQuery)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

void BM_SettingQuery(benchmark::State& state) {
    RoundTrips(state, ":CHAN1:SCAL?\n");
}
BENCHMARK(BM_SettingQuery)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

void BM_WaveformDataWord(benchmark::State& state) {
    RoundTrips(state, ":WAV:FORM WORD;POIN MAX;DATA?\n");
}
BENCHMARK(BM_WaveformDataWord)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_WaveformDataAscii(benchmark::State& state) {
    RoundTrips(state, ":WAV:FORM ASC;POIN MAX;DATA?\n");
}
BENCHMARK(BM_WaveformDataAscii)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
