// Arbitrary line bytes through the receive path of a running live scope: RxQueue, the frame
// assembler and the frame handler, with everything a handler may answer written out. The first
// byte picks the scope's situation (device model, trigger mode, shown pair, channel code, run
// state), so that model-4 frames and SINGLE stops are reached as well.

#include <cstddef>
#include <cstdint>

#include "core/Program.h"
#include "link/SerialLink.h"
#include "model/Oscilloscope.h"
#include "support/FakePort.h"

namespace {

constexpr int16_t DeviceModels[] = {0, 2, 3, 4};

void Configure(Oscilloscope& live, uint8_t mode) {
    live.DeviceModel = DeviceModels[mode & 0x03];
    live.TrigMode = (mode & 0x04) ? 2 : 1;
    live.BufToggle = (mode & 0x08) ? 1 : 0;
    live.ChnNum = (mode & 0x10) ? 1 : 2;
    live.RunState = (mode & 0x20) ? Stopped : Running;
    live.SetRecLen((mode & 0x40) ? 24000 : 750);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Program program;
    Oscilloscope live(LiveBufferCapacity);
    if (!live.AllocateBuffers(LiveBufferCapacity, true)) return 0;
    program.LiveScope = &live;
    program.ShownScope = &live;
    Configure(live, data[0]);

    SerialLink link(program);
    FakePort port(link);  // this thread is the I/O thread
    link.Reset();

    for (size_t i = 1; i < size; ++i) {
        if (!link.RxQueue.Put(data[i])) {
            link.Assemble();
            port.TakeWritten();
            link.RxQueue.Put(data[i]);
        }
    }
    link.Assemble();
    port.TakeWritten();

    // The two bytes after RxFrame are never written, whatever arrives.
    if (link.RxFrame[RxFrameCapacity] != 0 || link.RxFrame[RxFrameCapacity + 1] != 0) {
        __builtin_trap();
    }
    return 0;
}
