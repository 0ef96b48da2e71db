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

std::unique_ptr<Oscilloscope> CreateLiveScope(WindowPort& window) {
    std::unique_ptr<Oscilloscope> live(new (std::nothrow) Oscilloscope(LiveBufferCapacity));
    if (!live) {
        window.ShowMessage("Create Oscilloscope object failed");
        return nullptr;
    }
    live->Window = &window;
    live->AllocateBuffers(LiveBufferCapacity, true);
    ReportMissingBuffers(*live, window);
    return live;
}

void ReportMissingBuffers(const Oscilloscope& scope, WindowPort& window) {
    // The display copies report with the texts of buffer A.
    const struct {
        const Sample* buffer;
        const char* text;
    } buffers[] = {
        {scope.Ch[0].BufA, "Channel 1 buffer A allocation failed"},
        {scope.Ch[1].BufA, "Channel 2 buffer A allocation failed"},
        {scope.Ch[0].BufB, "Channel 1 buffer B allocation failed"},
        {scope.Ch[1].BufB, "Channel 2 buffer B allocation failed"},
        {scope.Ch[0].DispBuf, "Channel 1 buffer A allocation failed"},
        {scope.Ch[1].DispBuf, "Channel 2 buffer A allocation failed"},
    };
    for (const auto& each : buffers)
        if (each.buffer == nullptr) window.ShowMessage(each.text);
}

void PrepareLiveScope(Program& program, Oscilloscope& live, const std::string& settingsFolder) {
    FillDemonstrationWaveform(live.Ch[0].BufA, live.Ch[1].BufA, live.UsableRecLen());
    LoadSettings(program, live, settingsFolder);
    live.BufToggle = 1;
    live.CaptureSnapshot();
    program.ShownScope.store(&live);
}

namespace {

bool PortOpen(const SerialLink& link) {
    return link.Port() != nullptr && link.Port()->IsOpen();
}

}  // namespace

void CloseDown(Program& program, SerialLink& link, const std::string& settingsFolder,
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
        SaveSettings(program, *shown, settingsFolder);
}
