// The device simulator: how long one record takes to make (sampling the bench signals and
// finding the trigger), and how many records a flooding device gets through its pseudo-terminal
// to a reader that empties it as fast as it can.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

#include "link/FrameAssembler.h"
#include "link/SerialLink.h"
#include "link/WireFormat.h"
#include "tools/simulator/Acquisition.h"
#include "tools/simulator/DeviceSimulator.h"

using namespace ordelsim;

namespace {

void BM_CaptureRecord(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    Acquisition acquisition(SignalKind::Sine, SignalKind::RingingSquare, 1, true);
    const DeviceSettings settings = InitialSettings(DeviceKind::Model3);
    double seconds = 0.0;
    for (auto _ : state) {
        auto record = acquisition.Capture(settings, seconds, samples);
        benchmark::DoNotOptimize(record);
        seconds += 0.05;
    }
    state.SetItemsProcessed(state.iterations() * samples);  // sample pairs
}
BENCHMARK(BM_CaptureRecord)->Arg(1001)->Arg(8000)->Unit(benchmark::kMicrosecond);

// A model-2 device (8000 pairs, 16005-byte records) flooding the line.
void BM_FloodToReader(benchmark::State& state) {
    SimulatorOptions options;
    options.Device = DeviceKind::Model2;
    options.Fault = FaultMode::Flood;
    DeviceSimulator device(options);
    if (!device.Start()) {
        state.SkipWithError(device.LastError().c_str());
        return;
    }
    const int fd = open(device.PortPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios line{};
    tcgetattr(fd, &line);
    cfmakeraw(&line);
    tcsetattr(fd, TCSANOW, &line);
    const uint8_t identify[] = {0xE1, 0x04, 0x00, 0xC0};
    const std::vector<uint8_t> wire = WireForm(identify, sizeof identify);
    if (write(fd, wire.data(), wire.size()) != static_cast<ssize_t>(wire.size())) {
        state.SkipWithError("cannot write the identification");
        return;
    }

    std::vector<uint8_t> frame(RxFrameCapacity);
    FrameAssembler assembler(frame.data(), RxFrameCapacity);
    uint8_t bytes[1 << 16];
    size_t unread = 0;
    size_t next = 0;
    uint64_t lineBytes = 0;
    // The next complete frame's ID; 0 when the line fails.
    auto nextFrame = [&]() -> uint8_t {
        for (;;) {
            while (next < unread) {
                if (assembler.Take(bytes[next++])) return frame[0];
            }
            const ssize_t n = read(fd, bytes, sizeof bytes);
            if (n <= 0) return 0;
            lineBytes += static_cast<uint64_t>(n);
            unread = static_cast<size_t>(n);
            next = 0;
        }
    };
    while (nextFrame() != 0xE2) {
    }
    lineBytes = 0;
    for (auto _ : state) {
        uint8_t id = 0;
        do {
            id = nextFrame();
        } while (id != 0xD0 && id != 0);
        if (id == 0) {
            state.SkipWithError("the line failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());  // records
    state.SetBytesProcessed(static_cast<int64_t>(lineBytes));
    close(fd);
}
BENCHMARK(BM_FloodToReader)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
