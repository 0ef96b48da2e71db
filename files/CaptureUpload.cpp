/*
 * Drives the two capture actions from the UI thread. UploadCapture takes the live scope offline,
 * clears CaptureDoneEvent, sends the request frame and blocks until the event is set or the wait
 * runs out. When the answer arrives, it retitles the live scope under DisplayMutex and puts it on
 * screen. DisplayCapture puts the live scope back on screen, stopped.
 */
#include "files/CaptureUpload.h"

#include <mutex>

#include "core/Program.h"
#include "files/Recalls.h"
#include "link/FrameIds.h"
#include "link/SerialLink.h"
#include "model/Oscilloscope.h"

// Buffer 2 gives the six bytes 0x16, 6, 0, 2, 0, 0.
std::array<uint8_t, UploadRequestLength> UploadRequestFrame(uint8_t buffer) {
    return {FrameIds::UploadRequest, UploadRequestLength, 0, buffer, 0, 0};
}

std::string UploadTitle(uint8_t buffer) {
    return "Upload [ " + std::to_string(buffer) + " ]";
}

bool UploadCapture(Recalls& recalls, SerialLink& link, uint8_t buffer,
                   std::chrono::milliseconds wait) {
    Program& program = recalls.Prog();
    WindowPort& log = *program.Window;
    log.AddLine("Buffer " + std::to_string(buffer) + " Selected");
    // Offline at once: records still streaming in are dropped and cannot overwrite the answer.
    recalls.SetLiveRunState(Offline);
    recalls.ApplyRunControls();
    recalls.EnableRecallActions(false);

    const auto request = UploadRequestFrame(buffer);
    log.AddLine("Sending upload request ...");
    // An answer that arrived after an earlier request had given up must not stand for this one.
    program.CaptureDoneEvent.Reset();
    link.SendFrame(request.data(), UploadRequestLength);

    if (!program.CaptureDoneEvent.Wait(wait)) {
        log.AddLine("Waveform upload failed");
        return false;
    }

    Oscilloscope* live = program.LiveScope;
    // With no live scope the result is false, with no log line.
    if (live == nullptr) return false;
    {
        // The display thread renders under this lock, so it never draws the live scope with these
        // fields half-changed.
        std::lock_guard lock(program.DisplayMutex);
        live->BufToggle = 1;  // the answer is in BufA
        live->Rescale(0);
        live->Title = UploadTitle(buffer);
        live->RunState = Offline;
    }
    log.AddLine("Waveform upload successful");

    recalls.UncheckCurrentRecall();
    recalls.SwitchShownScope(live);
    recalls.Controls().RefreshAll();
    return true;
}

void DisplayCapture(Recalls& recalls) {
    const int slot = recalls.ShownSlot();
    // A negative slot means no recall is on screen.
    if (slot < 0) return;
    if (RecallButton* button = recalls.RecallSlots[slot]->Button) button->SetChecked(false);

    Program& program = recalls.Prog();
    recalls.SwitchShownScope(program.LiveScope);
    recalls.SetLiveRunState(Stopped);
    recalls.ApplyRunControls();
    recalls.EnableRecallActions(false);
    recalls.Controls().RefreshAll();
}
