// Bytes per second through the receive path: RxQueue, the frame assembler and the frame
// handler, into a running live scope. A 115200-baud line carries 11,520 bytes per second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/Program.h"
#include "link/SerialLink.h"
#include "link/WireFormat.h"
#include "model/Oscilloscope.h"

namespace {

constexpr double LineBytesPerSecond = 11520.0;

std::vector<uint8_t> Frame(uint8_t id, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame(3 + payload.size());
    frame[0] = id;
    frame[1] = static_cast<uint8_t>(frame.size() & 0xFF);
    frame[2] = static_cast<uint8_t>(frame.size() >> 8);
    std::copy(payload.begin(), payload.end(), frame.begin() + 3);
    return frame;
}

void Append(std::vector<uint8_t>& stream, const std::vector<uint8_t>& frame) {
    const std::vector<uint8_t> wire = WireForm(frame.data(), frame.size());
    stream.insert(stream.end(), wire.begin(), wire.end());
}

// A sine on channel 1 and a square on channel 2, full scale, so that 0xFE (stuffed) occurs.
uint8_t Ch1Reading(int i) {
    return static_cast<uint8_t>(127.5 + 127.5 * std::sin(i * 0.05));
}
uint8_t Ch2Reading(int i) {
    return (i / 50) % 2 ? 0xFE : 0x10;
}

std::vector<uint8_t> RecordStream(int records) {
    std::vector<uint8_t> stream;
    for (int r = 0; r < records; ++r) {
        std::vector<uint8_t> payload = {0, 0};
        for (int i = 0; i < 250; ++i) {
            payload.push_back(Ch2Reading(r + i));
            payload.push_back(Ch1Reading(r + i));
        }
        Append(stream, Frame(0xD0, payload));
    }
    return stream;
}

std::vector<uint8_t> RollStream(int pairs) {
    std::vector<uint8_t> stream;
    for (int i = 0; i < pairs; ++i) Append(stream, Frame(0xD1, {Ch2Reading(i), Ch1Reading(i)}));
    return stream;
}

// The I/O thread's part: fill RxQueue as far as it takes, assemble, repeat.
void Receive(SerialLink& link, const std::vector<uint8_t>& stream) {
    size_t next = 0;
    while (next < stream.size()) {
        while (next < stream.size() && link.RxQueue.Put(stream[next])) ++next;
        link.Assemble();
    }
}

void RunReceivePath(benchmark::State& state, const std::vector<uint8_t>& stream, uint32_t recLen) {
    Program program;
    Oscilloscope live(LiveBufferCapacity);
    live.AllocateBuffers(LiveBufferCapacity, true);
    live.SetRecLen(recLen);
    live.RunState = Running;
    program.LiveScope = &live;
    program.ShownScope = &live;
    SerialLink link(program);

    for (auto _ : state) {
        Receive(link, stream);
        benchmark::DoNotOptimize(live.Ch[0].BufA[0]);
    }
    const double bytes = static_cast<double>(stream.size()) * state.iterations();
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["x_line_rate"] =
        benchmark::Counter(bytes / LineBytesPerSecond, benchmark::Counter::kIsRate);
}

void BM_ReceiveRecords(benchmark::State& state) {
    RunReceivePath(state, RecordStream(200), 24000);
}
BENCHMARK(BM_ReceiveRecords);

// Every roll pair moves the whole record down three places; the cost follows RecLen.
void BM_ReceiveRollPairs(benchmark::State& state) {
    RunReceivePath(state, RollStream(20000), static_cast<uint32_t>(state.range(0)));
}
BENCHMARK(BM_ReceiveRollPairs)->Arg(720)->Arg(3072)->Arg(24000);

}  // namespace
