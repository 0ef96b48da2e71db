// The whole receive path over a pseudo-terminal: the device side streams 0xD0 records as fast
// as the line takes them; the engine's I/O thread reads, assembles and expands them into the
// live scope. Reported: bytes/s and records/s into the model, and the time from the last byte
// of a record to DisplayEvent.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/Program.h"
#include "link/SerialEngine.h"
#include "link/SerialLink.h"
#include "link/StreamRecorder.h"
#include "link/WireFormat.h"
#include "model/Oscilloscope.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto StallLimit = std::chrono::seconds(5);

// One captured record of `pairs` sample pairs in its wire form: a sine on channel 1 and a
// square on channel 2, so that stuffed 0xFE bytes occur as they do on a real line.
std::vector<uint8_t> RecordWire(int pairs) {
    const size_t length = 5 + 2 * static_cast<size_t>(pairs);
    std::vector<uint8_t> frame(length, 0);
    frame[0] = 0xD0;
    frame[1] = static_cast<uint8_t>(length & 0xFF);
    frame[2] = static_cast<uint8_t>(length >> 8);
    for (int i = 0; i < pairs; ++i) {
        frame[5 + 2 * i] = (i / 50) % 2 ? 0x30 : 0xFE;
        frame[6 + 2 * i] = static_cast<uint8_t>(128 + 127 * std::sin(i * 0.05));
    }
    return WireForm(frame.data(), frame.size());
}

// The identification answer of a model-2 scope: handled after every record before it, it
// signals DetectEvent and sends nothing back.
std::vector<uint8_t> EndMarkWire() {
    const uint8_t frame[] = {0xE2, 0x05, 0x00, 'O', 2};
    return WireForm(frame, sizeof frame);
}

// A live scope that takes records, a link and an engine on the slave of a pseudo-terminal;
// the benchmark writes on the master side as the device would.
class ReceiveRig {
public:
    ReceiveRig() {
        live_.AllocateBuffers(LiveBufferCapacity, true);
        live_.SetTrigMode(0);  // AUTO: records keep coming
        live_.RunState = Running;
        program_.LiveScope = &live_;
        program_.ShownScope = &live_;
        char name[256] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
        program_.BaudRate = 115200;
        opened_ = engine_.Open(name) == Tserial_event::OpenOk;
    }
    ~ReceiveRig() {
        engine_.Close();
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }

    bool Ready() const { return opened_; }
    // Ends the I/O thread; the CPU time it used, whatever else the machine was doing.
    double StopAndTakeIoCpuSeconds() {
        engine_.Close();
        return std::chrono::duration<double>(engine_.IoThreadCpuTime()).count();
    }
    Program& Prog() { return program_; }
    SerialLink& Link() { return link_; }
    const Oscilloscope& Live() const { return live_; }

    // Writes every byte, waiting while the line is full.
    bool Write(const uint8_t* bytes, size_t count) {
        while (count > 0) {
            const ssize_t n = write(master_, bytes, count);
            if (n <= 0) return false;
            bytes += n;
            count -= static_cast<size_t>(n);
        }
        return true;
    }
    bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }

private:
    Program program_;
    Oscilloscope live_{LiveBufferCapacity};
    SerialLink link_{program_};
    Tserial_event engine_{link_};
    int master_ = -1;
    int slave_ = -1;
    bool opened_ = false;
};

// Sustained throughput: a burst of records (about 1 MB) per iteration, then the end mark;
// the iteration ends when the I/O thread has handled the end mark, so every record before it
// has been expanded into the live scope. io_cpu_MB/s divides the bytes by the CPU time of the
// I/O thread alone (reads, assembly, expansion).
void BM_StreamRecords(benchmark::State& state) {
    const int pairs = static_cast<int>(state.range(0));
    ReceiveRig rig;
    if (!rig.Ready()) return state.SkipWithError("no pseudo-terminal");
    const auto record = RecordWire(pairs);
    // An odd count, so that BufToggle ends each burst flipped: every record was taken.
    const size_t recordsPerBurst = (1'000'000 / record.size()) | 1;
    std::vector<uint8_t> burst;
    for (size_t i = 0; i < recordsPerBurst; ++i)
        burst.insert(burst.end(), record.begin(), record.end());
    const auto endMark = EndMarkWire();
    burst.insert(burst.end(), endMark.begin(), endMark.end());

    for (auto _ : state) {
        const int16_t toggleBefore = rig.Live().BufToggle;
        if (!rig.Write(burst)) return state.SkipWithError("the line refused a write");
        if (!rig.Prog().DetectEvent.Wait(StallLimit)) return state.SkipWithError("stalled");
        if (rig.Live().BufToggle == toggleBefore) return state.SkipWithError("records lost");
    }
    const double bytes = static_cast<double>(state.iterations() * burst.size());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // What one core spent on the I/O thread allows: the figure that does not depend on load.
    state.counters["io_cpu_MB/s"] = bytes / 1e6 / rig.StopAndTakeIoCpuSeconds();
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * recordsPerBurst), benchmark::Counter::kIsRate);
    state.counters["record_bytes"] = static_cast<double>(record.size());
}
BENCHMARK(BM_StreamRecords)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(8000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Latency: the record is written but for its last byte; the clock starts when the last byte
// is handed to the line and stops when DisplayEvent wakes this thread, as it wakes the display
// thread.
void BM_LastByteToDisplayEvent(benchmark::State& state) {
    const int pairs = static_cast<int>(state.range(0));
    ReceiveRig rig;
    if (!rig.Ready()) return state.SkipWithError("no pseudo-terminal");
    const auto record = RecordWire(pairs);
    double worstMicroseconds = 0;

    for (auto _ : state) {
        if (!rig.Write(record.data(), record.size() - 1)) return state.SkipWithError("write");
        const auto lastByte = Clock::now();
        if (!rig.Write(&record.back(), 1)) return state.SkipWithError("write");
        if (!rig.Prog().DisplayEvent.Wait(StallLimit)) return state.SkipWithError("stalled");
        const std::chrono::duration<double> took = Clock::now() - lastByte;
        state.SetIterationTime(took.count());
        worstMicroseconds = std::max(worstMicroseconds, took.count() * 1e6);
    }
    state.counters["worst_us"] = worstMicroseconds;
}
BENCHMARK(BM_LastByteToDisplayEvent)
    ->Arg(250)
    ->Arg(8000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

double CpuSeconds(clockid_t clock) {
    timespec used{};
    clock_gettime(clock, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

// Delivers records as a 115200-baud line does: 12 bytes every millisecond, a second per call.
class LineFeed {
public:
    template <typename Write>
    bool OneSecond(Write&& write) {
        constexpr size_t BytesPerMillisecond = 12;  // 115200 baud, 10 bits a byte
        auto next = Clock::now();
        for (int tick = 0; tick < 1000; ++tick) {
            const size_t n = std::min(BytesPerMillisecond, record_.size() - at_);
            if (!write(record_.data() + at_, n)) return false;
            at_ = (at_ + n) % record_.size();
            bytes_ += n;
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
        return true;
    }
    uint64_t Bytes() const { return bytes_; }

private:
    const std::vector<uint8_t> record_ = RecordWire(1000);
    size_t at_ = 0;
    uint64_t bytes_ = 0;
};

// The program's CPU at a 115200-baud stream, without (0) and with (1) the stream recorded: the
// device side writes records as the line would deliver them, 12 bytes every millisecond (a
// read of the I/O thread each), for one second per iteration. cpu_%_of_core counts every
// thread but this one (the device): the I/O thread and, when recording, the recorder's writer.
void BM_LineRateProgramCpu(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    ReceiveRig rig;
    if (!rig.Ready()) return state.SkipWithError("no pseudo-terminal");
    const std::string path =
        (std::filesystem::temp_directory_path() / "ordel-bench-stream.ors").string();
    std::string error;
    if (recording && !rig.Link().Recorder.Start(path, "[Stream]\nDevice=O3\n", error))
        return state.SkipWithError(error.c_str());
    LineFeed feed;
    double programCpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpuBefore =
            CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto start = Clock::now();
        if (!feed.OneSecond([&](const uint8_t* bytes, size_t n) { return rig.Write(bytes, n); })) {
            state.SkipWithError("write");
            break;  // the recorder still stops and its file goes
        }
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        programCpu +=
            CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
    }
    if (recording && !rig.Link().Recorder.Stop()) state.SkipWithError("recording failed");
    std::filesystem::remove(path);
    state.counters["cpu_%_of_core"] = 100 * programCpu / wall;
    state.counters["cpu_ns/byte"] = 1e9 * programCpu / static_cast<double>(feed.Bytes());
}
BENCHMARK(BM_LineRateProgramCpu)
    ->ArgName("recording")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor under BM_LineRateProgramCpu: a thread that does nothing but wait in poll (on the
// line and two event descriptors, as the I/O thread does) and read what came, fed the same way.
// What the machine charges for the wake-ups alone.
void BM_LineRateBareReaderCpu(benchmark::State& state) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return state.SkipWithError("no pseudo-terminal");
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    fcntl(slave, F_SETFL, O_NONBLOCK);
    const int stop = eventfd(0, 0), unused = eventfd(0, 0);
    std::atomic<double> readerCpu{0};
    std::thread reader([&] {
        uint8_t bytes[16384];
        for (;;) {
            pollfd waits[3] = {{stop, POLLIN, 0}, {slave, POLLIN, 0}, {unused, POLLIN, 0}};
            if (poll(waits, 3, -1) < 0 && errno != EINTR) break;
            if (waits[0].revents != 0) break;
            if ((waits[1].revents & POLLIN) && read(slave, bytes, sizeof bytes) < 0 &&
                errno != EAGAIN)
                break;
        }
        readerCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    });
    LineFeed feed;
    const auto start = Clock::now();
    for (auto _ : state) {
        if (!feed.OneSecond([&](const uint8_t* bytes, size_t n) {
                return write(master, bytes, n) == static_cast<ssize_t>(n);
            })) {
            state.SkipWithError("write");
            break;
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t woke = write(stop, &one, sizeof one);
    reader.join();
    for (const int fd : {stop, unused, slave, master}) close(fd);
    state.counters["cpu_%_of_core"] = 100 * readerCpu / wall;
}
BENCHMARK(BM_LineRateBareReaderCpu)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// What the I/O thread pays to hand bytes to a running recorder: one call per read of `n`
// bytes, kept in memory; the writer thread empties the memory meanwhile. A fixed count of calls
// bounds that memory (40 MB at most) when the writer falls behind.
void BM_RecorderNote(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    StreamRecorder recorder;
    const std::string path =
        (std::filesystem::temp_directory_path() / "ordel-bench-note.ors").string();
    std::string error;
    if (!recorder.Start(path, "", error)) return state.SkipWithError(error.c_str());
    const std::vector<uint8_t> bytes(n, 0x5A);
    for (auto _ : state) recorder.Note(StreamDirection::Received, bytes.data(), bytes.size());
    recorder.Stop();
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_RecorderNote)->Arg(12)->Arg(256)->Arg(4096)->Iterations(10000);

}  // namespace
