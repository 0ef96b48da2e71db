/*
 * Builds the command frames the program sends and queues them through the link, all in the link's
 * single TxFrame buffer. Settings are first copied from a scope into a ShownSettings under the
 * display lock, either through UseShownScope or DisplayMutex directly. The frame is then built and
 * queued under the TxFrame lock taken by LockTxFrame, so the display lock is never held while the
 * TxFrame lock is awaited. The model code in the copy picks the model-3 or model-4 layout.
 */
#include "link/Commands.h"

#include <mutex>
#include <optional>
#include <thread>

#include "core/Program.h"
#include "link/PortControl.h"
#include "link/SerialLink.h"
#include "model/Oscilloscope.h"
#include "model/ShownScope.h"

namespace {

constexpr uint16_t ShortCommandLength = 4;
constexpr uint16_t Model3SettingsLength = 32;
constexpr uint16_t Model4SettingsLength = 30;
constexpr uint8_t Model4SettingsSubCommand = 0x22;

void PutByte(uint8_t* frame, int offset, int value) {
    frame[offset] = static_cast<uint8_t>(value);
}

// Little-endian: 0x1234 at offset 4 puts 0x34 at byte 4 and 0x12 at byte 5.
void PutWord(uint8_t* frame, int offset, int value) {
    frame[offset] = static_cast<uint8_t>(value & 0xFF);
    frame[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The ID goes at offset 0 and Length at offsets 1-2, the same places the receive side reads them.
void PutHeader(uint8_t* frame, uint8_t id, uint16_t length) {
    PutByte(frame, 0, id);
    PutWord(frame, 1, length);
}

// The devices take the trigger level relative to mid-scale and three times coarser than the
// stored level; the stored level counts from the trigger source channel's ground reference.
// Worked in 16 bits, as the devices do.
int16_t DeviceTriggerLevel(int16_t trigLvl, int16_t ref) {
    // Mid-scale is 384, so with ref 60 the mid-scale point is 324 stored rows; a stored level of
    // 450 gives 126, and 126 / 3 gives 42.
    const auto fromMidScale =
        static_cast<int16_t>(trigLvl - static_cast<int16_t>(384 - static_cast<int>(ref)));
    // Integer division truncates toward zero, so -5 becomes -1.
    return static_cast<int16_t>(fromMidScale / 3);
}

// The settings a settings frame carries, copied from a scope under the display lock: the frame
// is built and queued outside it.
struct ShownSettings {
    int16_t DeviceModel, Timebase, TrigMode, TrigSlope, TrigSrc, TrigPos, TrigSen, TrigLvl;
    uint16_t HPos;
    uint32_t RecLen;
    int16_t Vsen[2], Cpl[2], Vpos[2], Ref[2];
};

ShownSettings SettingsOf(const Oscilloscope& scope) {
    return ShownSettings{
        .DeviceModel = scope.DeviceModel,
        .Timebase = scope.GetTimebase(),
        .TrigMode = scope.GetTrigMode(),
        .TrigSlope = scope.GetTrigSlope(),
        .TrigSrc = scope.GetTrigSrc(),
        .TrigPos = scope.GetTrigPos(),
        .TrigSen = scope.GetTrigSen(),
        .TrigLvl = scope.GetTrigLvl(),
        .HPos = scope.GetHPos(),
        .RecLen = scope.GetRecLen(),
        .Vsen = {scope.GetVsen(1), scope.GetVsen(2)},
        .Cpl = {scope.GetCpl(1), scope.GetCpl(2)},
        .Vpos = {scope.GetVpos(1), scope.GetVpos(2)},
        .Ref = {scope.Ch[0].Ref, scope.Ch[1].Ref},
    };
}

// Stays empty when UseShownScope does not run the callback, and callers then send nothing.
std::optional<ShownSettings> TakeShownSettings(Program& program) {
    std::optional<ShownSettings> settings;
    UseShownScope(program,
                  [&settings](const Oscilloscope& scope) { settings = SettingsOf(scope); });
    return settings;
}

void BuildModel3Settings(uint8_t* frame, const ShownSettings& scope) {
    PutHeader(frame, Model3SettingsId, Model3SettingsLength);
    // Timebase, trigger mode, slope and source are each offset on the wire; the receive side of
    // 0xE4's settings frame undoes the same offsets.
    PutByte(frame, 3, scope.Timebase - 2);
    PutWord(frame, 4, scope.HPos);
    PutByte(frame, 6, scope.Vsen[0]);
    PutByte(frame, 7, scope.Cpl[0]);
    PutWord(frame, 8, scope.Vpos[0]);
    PutByte(frame, 10, scope.Vsen[1]);
    PutByte(frame, 11, scope.Cpl[1]);
    PutWord(frame, 12, scope.Vpos[1]);
    PutByte(frame, 14, scope.TrigMode + 1);
    PutByte(frame, 15, scope.TrigSlope + 1);
    const int16_t source = scope.TrigSrc;
    // A source of 0 or 1 is a channel and is measured from that channel's Ref; any other source is
    // only scaled.
    const int16_t level = (source == 0 || source == 1)
                              ? DeviceTriggerLevel(scope.TrigLvl, scope.Ref[source])
                              : static_cast<int16_t>(scope.TrigLvl / 3);
    PutWord(frame, 16, level);
    PutByte(frame, 18, source + 1);
    PutByte(frame, 19, scope.TrigPos);
    PutByte(frame, 20, scope.TrigSen);
    // The record length goes out in raw readings of three samples plus one: 3072 becomes 1025.
    PutWord(frame, 21, static_cast<int>(scope.RecLen / 3 + 1));
    PutByte(frame, 23, 3);
    PutByte(frame, 24, 10);
}

void BuildModel4Settings(uint8_t* frame, const ShownSettings& scope) {
    PutHeader(frame, Model4FrameId, Model4SettingsLength);
    PutByte(frame, 3, Model4SettingsSubCommand);
    PutByte(frame, 4, scope.Vsen[0]);
    PutByte(frame, 5, scope.Cpl[0]);
    PutWord(frame, 6, scope.Vpos[0]);
    PutByte(frame, 8, scope.Vsen[1]);
    PutByte(frame, 9, scope.Cpl[1]);
    PutWord(frame, 10, scope.Vpos[1]);
    PutByte(frame, 12, scope.Timebase);
    PutWord(frame, 14, scope.HPos);
    PutByte(frame, 16, scope.TrigMode);
    PutByte(frame, 17, scope.TrigSlope);
    // Model 4 takes the level around 128 and always from channel 1's reference.
    PutWord(frame, 18, DeviceTriggerLevel(scope.TrigLvl, scope.Ref[0]) + 128);
    PutByte(frame, 20, scope.TrigPos);
    PutByte(frame, 21, scope.TrigSrc);
    PutWord(frame, 22, scope.TrigSen);
    // Unlike model 3 there is no added one: 3072 becomes 1024.
    PutWord(frame, 24, static_cast<int>(scope.RecLen / 3));
}

// Holds TxFrame from building a command until it is queued. The I/O thread must not sit
// idle while it waits: the holder may itself be waiting for the I/O thread to make room in
// TxQueue, so the I/O thread keeps writing TxQueue out until the frame is free.
std::unique_lock<std::recursive_mutex> LockTxFrame(SerialLink& link) {
    // The mutex is recursive, so a thread already holding TxFrame can build a further command
    // without blocking on itself.
    std::unique_lock lock(link.TxFrameMutex, std::defer_lock);
    PortControl* port = link.Port();
    // Off the I/O thread, or with no port, a plain blocking lock is enough, since the I/O thread
    // keeps draining on its own.
    if (port == nullptr || !port->OnIoThread()) {
        lock.lock();
        return lock;
    }
    // Each failed try drains TxQueue so a holder waiting for room can finish and release the
    // frame.
    while (!lock.try_lock()) {
        port->DrainFromIoThread();
        std::this_thread::yield();
    }
    return lock;
}

bool PortIsOpen(const SerialLink& link) {
    const PortControl* port = link.Port();
    return port != nullptr && port->IsOpen();
}

// Returns the byte count from SendFrame, or 0 when no port is open.
int SendModel3Settings(SerialLink& link, const ShownSettings& settings) {
    if (!PortIsOpen(link)) return 0;
    auto lock = LockTxFrame(link);
    BuildModel3Settings(link.TxFrame, settings);
    return link.SendFrame(link.TxFrame, Model3SettingsLength);
}

void SendModel4Settings(SerialLink& link, const ShownSettings& settings) {
    auto lock = LockTxFrame(link);
    BuildModel4Settings(link.TxFrame, settings);
    link.SendFrame(link.TxFrame, Model4SettingsLength);
}

// The model code picks the layout; any model other than 3 or 4 sends nothing, and the queued count
// is dropped.
void SendSettings(SerialLink& link, const ShownSettings& settings) {
    switch (settings.DeviceModel) {
        case 3:
            SendModel3Settings(link, settings);
            break;
        case 4:
            SendModel4Settings(link, settings);
            break;
        default:
            break;
    }
}

}  // namespace

int SendCommand(SerialLink& link, uint8_t id) {
    if (!PortIsOpen(link)) return 0;
    if (id == Model3SettingsId) {
        // The settings are copied before LockTxFrame, keeping the display lock out of the TxFrame
        // lock's span.
        const std::optional<ShownSettings> settings = TakeShownSettings(link.Prog());
        return settings ? SendModel3Settings(link, *settings) : 0;
    }
    auto lock = LockTxFrame(link);
    uint8_t* frame = link.TxFrame;
    switch (id) {
        case IdentifyRequestId:
            PutHeader(frame, id, ShortCommandLength);
            PutByte(frame, 3, 0xC0);
            return link.SendFrame(frame, ShortCommandLength);
        case DisconnectId:
            PutHeader(frame, id, ShortCommandLength);
            PutByte(frame, 3, 0xFF);
            // Disconnect goes through SendLastFrame instead of SendFrame.
            return link.SendLastFrame(frame, ShortCommandLength);
        default:
            // Any other ID still takes the TxFrame lock but builds nothing.
            return 0;
    }
}

// Always uses the model-4 layout, whatever DeviceModel the shown scope holds.
void SendConfigSettings(SerialLink& link) {
    if (const std::optional<ShownSettings> settings = TakeShownSettings(link.Prog()))
        SendModel4Settings(link, *settings);
}

void PushSettings(SerialLink& link) {
    if (const std::optional<ShownSettings> settings = TakeShownSettings(link.Prog()))
        SendSettings(link, *settings);
}

// The given scope need not be the shown one, so it is read under DisplayMutex directly instead of
// through UseShownScope.
void PushSettings(SerialLink& link, const Oscilloscope& scope) {
    ShownSettings settings{};
    {
        std::lock_guard lock(link.Prog().DisplayMutex);
        settings = SettingsOf(scope);
    }
    SendSettings(link, settings);
}
