#include "app/StartUp.h"

#include <cmath>
#include <new>

#include "app/Connection.h"
#include "app/SettingsFile.h"
#include "core/Program.h"
#include "link/PortControl.h"
#include "link/SerialLink.h"

void FillDemonstrationWaveform(Sample* ch1, Sample* ch2, uint32_t count) {
    if (ch1 != nullptr) {
        int v = 384;
        bool up = true;
        for (uint32_t i = 0; i < count; ++i) {
            v += up ? 2 : -2;
            ch1[i] = static_cast<Sample>(v);
            if (up && v > 434) up = false;
            if (!up && v < 334) up = true;
        }
    }
    if (ch2 != nullptr) {
        for (uint32_t i = 0; i < count; ++i)
            ch2[i] = static_cast<Sample>(384.0 + 60.0 * std::sin(i * 0.062831852));
    }
}

namespace {

// The six buffers of the live scope in the order they are allocated, each with the text shown
// when it is missing; the display copies report with the texts of buffer A.
struct LiveBuffer {
    int Channel;
    Sample* ChannelState::*Buffer;
    const char* MissingText;
};
constexpr LiveBuffer LiveBuffers[] = {
    {0, &ChannelState::BufA, "Channel 1 buffer A allocation failed"},
    {1, &ChannelState::BufA, "Channel 2 buffer A allocation failed"},
    {0, &ChannelState::BufB, "Channel 1 buffer B allocation failed"},
    {1, &ChannelState::BufB, "Channel 2 buffer B allocation failed"},
    {0, &ChannelState::DispBuf, "Channel 1 buffer A allocation failed"},
    {1, &ChannelState::DispBuf, "Channel 2 buffer A allocation failed"},
};

}  // namespace

Sample* NewSamples(uint32_t room) {
    return new (std::nothrow) Sample[room]();
}

std::unique_ptr<Oscilloscope> CreateLiveScope(WindowPort& window, const SampleAllocator& allocate) {
    std::unique_ptr<Oscilloscope> live(new (std::nothrow) Oscilloscope(LiveBufferCapacity));
    if (!live) {
        window.ShowMessage("Create Oscilloscope object failed");
        return nullptr;
    }
    live->Window = &window;
    // Every reader of a buffer checks it is there, so a missing one takes nothing from the rest.
    for (const LiveBuffer& each : LiveBuffers)
        live->Ch[each.Channel].*each.Buffer = allocate(LiveBufferCapacity);
    for (ChannelState& channel : live->Ch) channel.BufRoom = LiveBufferCapacity;
    ReportMissingBuffers(*live, window);
    return live;
}

void ReportMissingBuffers(const Oscilloscope& scope, WindowPort& window) {
    for (const LiveBuffer& each : LiveBuffers)
        if (scope.Ch[each.Channel].*each.Buffer == nullptr) window.ShowMessage(each.MissingText);
}

void PrepareLiveScope(Program& program, Oscilloscope& live, const std::string& settingsFile) {
    FillDemonstrationWaveform(live.Ch[0].BufA, live.Ch[1].BufA, live.UsableRecLen());
    LoadSettingsFile(program, live, settingsFile);
    live.BufToggle = 1;
    live.CaptureSnapshot();
    program.ShownScope.store(&live);
}

namespace {

bool PortOpen(const SerialLink& link) {
    return link.Port() != nullptr && link.Port()->IsOpen();
}

}  // namespace

void CloseDown(Program& program, SerialLink& link, const std::string& settingsFile,
               ShutDownWaits waits) {
    // Stale bytes of a port that is gone are dropped. With a port open the I/O thread owns the
    // far end of the queue, so nothing is emptied then: what it holds goes out before the
    // disconnect command.
    if (!PortOpen(link)) {
        if (link.Port() != nullptr) link.Port()->Close();  // a thread that is ending has ended
        link.TxQueue.Clear();
    }

    SendDisconnectCommand(link, waits.TxDrain);

    program.DetectEvent.Wait(waits.Detect);

    if (Oscilloscope* shown = program.ShownScope.load())
        SaveSettingsFile(program, *shown, settingsFile);
}
