// What the program does with each complete frame from the device. Runs on the I/O thread,
// inside Assemble. A handler reads only the bytes that were stored and the two-byte tail
// after them; a frame too short for the bytes its action needs is dropped.

#include "link/FrameHandler.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>

#include "core/Program.h"
#include "link/Commands.h"
#include "link/ConfigFrame.h"
#include "link/DeviceModels.h"
#include "link/FrameIds.h"
#include "link/PortControl.h"
#include "link/SerialLink.h"
#include "link/WireFormat.h"
#include "model/Oscilloscope.h"
#include "model/ShownScope.h"

namespace {

// 0xD0 and 0xD2 carry raw pairs from offset 5 on, channel 2 first.
constexpr ChannelBytes RecordCh1{6, 2};
constexpr ChannelBytes RecordCh2{5, 2};

// Last offsets each frame's action reads.
constexpr size_t CouplingChangeLastOffset = 11;
constexpr size_t DeviceSettingsLastOffset = 26;

constexpr int16_t SingleTrigMode = 2;

// The device's ground references sit 60 rows above and below mid-scale (384).
constexpr int16_t Ch1VposBase = 444;
constexpr int16_t Ch2VposBase = 324;

int16_t SignedWord(const uint8_t* frame, size_t offset) {
    return static_cast<int16_t>(frame[offset] | (frame[offset + 1] << 8));
}

uint16_t UnsignedWord(const uint8_t* frame, size_t offset) {
    return static_cast<uint16_t>(frame[offset] | (frame[offset + 1] << 8));
}

int16_t SaturateToInt16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

void AppendHex(std::string& text, uint8_t byte) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    text += Digits[byte >> 4];
    text += Digits[byte & 0x0F];
    text += ' ';
}

// Expands a record into dest1 (and dest2 when ch2 is given), cut to what the frame holds and
// the buffers take. False, writing nothing, when no step fits.
bool ExpandRecord(const SerialLink& link, const Oscilloscope& scope, Sample* dest1, Sample* dest2,
                  size_t steps, ChannelBytes ch1, std::optional<ChannelBytes> ch2) {
    if (dest1 == nullptr || (ch2 && dest2 == nullptr)) return false;
    const size_t readable = link.ReadableBytes();
    size_t fit = StepsThatFit(steps, ch1, readable, scope.Ch[0].BufRoom);
    if (ch2) fit = std::min(fit, StepsThatFit(steps, *ch2, readable, scope.Ch[1].BufRoom));
    if (fit == 0) return false;
    if (ch2) ExpandSamples(link.RxFrame, *ch2, fit, dest2);
    ExpandSamples(link.RxFrame, ch1, fit, dest1);
    return true;
}

void HandleUploadAnswer(SerialLink& link) {
    Program& program = link.Prog();
    Oscilloscope* live = program.LiveScope;
    if (live == nullptr) return;
    {
        std::lock_guard lock(program.DisplayMutex);
        // BufA is written while readers take BufB; the upload shows BufA once it is complete.
        if (!ExpandRecord(link, *live, live->Ch[0].BufA, live->Ch[1].BufA,
                          TwoChannelSteps(link.ReceivedLength()), RecordCh1, RecordCh2)) {
            return;
        }
        live->BufToggle = 0;
    }
    program.CaptureDoneEvent.Set();
}

void HandleIdentification(SerialLink& link) {
    Program& program = link.Prog();
    WindowPort& window = *program.Window;
    const uint8_t type = link.RxFrame[3];
    const uint8_t model = link.RxFrame[4];
    window.AddLine("Device detected");
    if (type == 'G') {
        program.DeviceType = 'G';
        window.AddLine("Device type: Signal generator");
        if (model == 1) {
            window.AddLine("Device model: WG 540");
            window.SetUnitName("WG540");
        } else {
            window.AddLine("Device model: Unknown");
            window.SetUnitName("F. Gen");
        }
    } else if (type == 'O') {
        program.DeviceType = 'O';
        UseShownScope(program, [model](Oscilloscope& shown) { shown.DeviceModel = model; });
        window.AddLine("Device type: Oscilloscope");
        switch (model) {
            case 2:
                window.AddLine("Device model: VS 210");
                break;
            case 3:
                window.AddLine("Device model: VS 320");
                // A model-3 device takes the panel's settings at once.
                SendCommand(link, Model3SettingsId);
                break;
            case 4:
                // The device follows with its configuration frame.
                window.AddLine("Device model: VS 430");
                break;
            default:
                window.AddLine("Device model: Unknown");
                break;
        }
        window.SetUnitName(std::string(ScopeUnitName(model)));
    } else {
        window.SetUnitName("N/A");
    }
    // The connect sequence wakes on this and reads DeviceType and DeviceModel.
    program.DetectEvent.Set();
}

void HandleCouplingChange(SerialLink& link) {
    Program& program = link.Prog();
    Oscilloscope* live = program.LiveScope;
    if (live == nullptr || link.ReadableBytes() <= CouplingChangeLastOffset) return;
    {
        std::lock_guard lock(program.DisplayMutex);
        live->SetCpl(1, link.RxFrame[7]);
        live->SetCpl(2, link.RxFrame[11]);
    }
    program.Window->RefreshCoupling();
}

void StoreDeviceSettings(Program& program, Oscilloscope* live, const uint8_t* f) {
    std::lock_guard lock(program.DisplayMutex);
    // The device counts positions, levels and lengths in raw readings, three samples each.
    live->SetTimebase(static_cast<int16_t>(f[3] + 2));
    live->SetHPos(int32_t{SignedWord(f, 4)} * 3);
    live->SetVsen(1, f[6]);
    live->SetCpl(1, f[7]);
    live->SetVsen(2, f[10]);
    live->SetCpl(2, f[11]);
    live->SetTrigMode(static_cast<int16_t>(f[14] - 1));
    live->SetTrigSlope(static_cast<int16_t>(f[15] - 1));
    live->SetTrigLvl(SaturateToInt16(int32_t{SignedWord(f, 16)} * 3));
    live->SetTrigSrc(static_cast<int16_t>(f[18] - 1));
    live->SetTrigPos(f[19]);
    live->SetRecLen(uint32_t{UnsignedWord(f, 21)} * 3);
    live->SetRef(1, static_cast<int16_t>(f[25] * 3));
    live->SetRef(2, static_cast<int16_t>(f[26] * 3));
    live->TBcopy = live->Timebase;
    live->Ch[0].VsenCopy = live->Ch[0].Vsen;
    live->Ch[1].VsenCopy = live->Ch[1].Vsen;
    // Not clamped: the trace follows the device's reference wherever it lies.
    live->Ch[0].Vpos = static_cast<int16_t>(Ch1VposBase - live->Ch[0].Ref);
    live->Ch[1].Vpos = static_cast<int16_t>(Ch2VposBase - live->Ch[1].Ref);
}

void HandleDeviceSettings(SerialLink& link) {
    Program& program = link.Prog();
    Oscilloscope* live = program.LiveScope;
    if (live == nullptr || link.ReadableBytes() <= DeviceSettingsLastOffset) return;
    StoreDeviceSettings(program, live, link.RxFrame);
    if (program.AfterDeviceSettings) program.AfterDeviceSettings();
}

void HandleDisconnect(SerialLink& link) {
    Program& program = link.Prog();
    program.Window->AddLine("Disconnect request received");
    // On the I/O thread Close only asks the thread to end once this frame is handled.
    if (link.Port() != nullptr) link.Port()->Close();
    program.Window->ShowDisconnected();
}

void HandleDiagnostic(SerialLink& link) {
    Program& program = link.Prog();
    std::string hex;
    AppendHex(hex, link.RxFrame[3]);
    hex += "-- ";
    const uint16_t length = link.ReceivedLength();
    for (size_t offset = 4; offset + 3 <= length; ++offset) AppendHex(hex, link.RxFrame[offset]);
    program.Window->AddLine("Diag fram received -- ");
    program.Window->AppendToLastLine(hex);
}

}  // namespace

void HandleFrame(SerialLink& link) {
    Program& program = link.Prog();
    switch (link.RxFrame[0]) {
        case FrameIds::GeneratorAck:
            program.Window->AddLine("Data write successful");
            break;
        case FrameIds::Model4: {
            bool model4 = false;
            UseShownScope(program,
                          [&model4](const Oscilloscope& shown) { model4 = shown.DeviceModel == 4; });
            if (model4) HandleConfigFrame(link);
            break;
        }
        case FrameIds::CapturedRecord:
            TakeCapturedRecord(link, TwoChannelSteps(link.ReceivedLength()), RecordCh1, RecordCh2);
            break;
        case FrameIds::RollPair:
            TakeRollPair(link, link.RxFrame[4], link.RxFrame[3]);
            break;
        case FrameIds::UploadAnswer:
            HandleUploadAnswer(link);
            break;
        case FrameIds::IdentifyAnswer:
            HandleIdentification(link);
            break;
        case FrameIds::CouplingChange:
            HandleCouplingChange(link);
            break;
        case FrameIds::DeviceSettings:
            HandleDeviceSettings(link);
            break;
        case FrameIds::Disconnect:
            HandleDisconnect(link);
            break;
        case FrameIds::Diagnostic:
            HandleDiagnostic(link);
            break;
        default:
            break;
    }
}

void TakeCapturedRecord(SerialLink& link, size_t steps, ChannelBytes ch1,
                        std::optional<ChannelBytes> ch2) {
    Program& program = link.Prog();
    Oscilloscope* live = program.LiveScope;
    if (live == nullptr) return;
    {
        // Readers take the other pair, and none takes a pair while it is written or flipped.
        std::lock_guard lock(program.DisplayMutex);
        if (live->RunState != Running) return;
        if (!ExpandRecord(link, *live, live->WritableBuf(1), live->WritableBuf(2), steps, ch1,
                          ch2)) {
            return;
        }
        live->BufToggle = live->BufToggle ? 0 : 1;
        if (live->TrigMode == SingleTrigMode) {
            live->RunState = Stopped;
            program.Window->ShowRunState();
            live->CaptureSnapshot();
        }
        if (program.PlotObserver && program.ShownScope == live)
            program.PlotObserver->RecordTaken(*live);
    }
    program.DisplayEvent.Set();
}

void TakeRollPair(SerialLink& link, uint8_t ch1Raw, uint8_t ch2Raw) {
    Program& program = link.Prog();
    Oscilloscope* live = program.LiveScope;
    if (live == nullptr) return;
    {
        std::lock_guard lock(program.DisplayMutex);
        if (live->RunState != Running) return;
        Sample* ch1 = live->ReadableBuf(1);
        Sample* ch2 = live->ReadableBuf(2);
        if (ch1 == nullptr || ch2 == nullptr) return;
        // A record longer than the buffers rolls within them.
        const size_t n = std::min(
            {size_t{live->RecLen}, size_t{live->Ch[0].BufRoom}, size_t{live->Ch[1].BufRoom}});
        if (n < 3) return;
        RollInPair(ch1, ch2, n, ch1Raw, ch2Raw);
    }
    program.DisplayEvent.Set();
}
