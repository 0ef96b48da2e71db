#include "link/Commands.h"

#include <mutex>
#include <thread>

#include "core/Program.h"
#include "link/PortControl.h"
#include "link/SerialLink.h"
#include "model/Oscilloscope.h"

namespace {

constexpr uint16_t ShortCommandLength = 4;
constexpr uint16_t Model3SettingsLength = 32;
constexpr uint16_t Model4SettingsLength = 30;
constexpr uint8_t Model4SettingsSubCommand = 0x22;

void PutByte(uint8_t* frame, int offset, int value) {
    frame[offset] = static_cast<uint8_t>(value);
}

void PutWord(uint8_t* frame, int offset, int value) {
    frame[offset] = static_cast<uint8_t>(value & 0xFF);
    frame[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void PutHeader(uint8_t* frame, uint8_t id, uint16_t length) {
    PutByte(frame, 0, id);
    PutWord(frame, 1, length);
}

// The devices take the trigger level relative to mid-scale and three times coarser than the
// stored level; the stored level counts from the trigger source channel's ground reference.
// Worked in 16 bits, as the devices do.
int16_t DeviceTriggerLevel(int16_t trigLvl, int16_t ref) {
    const auto fromMidScale =
        static_cast<int16_t>(trigLvl - static_cast<int16_t>(384 - static_cast<int>(ref)));
    return static_cast<int16_t>(fromMidScale / 3);
}

void BuildModel3Settings(uint8_t* frame, const Oscilloscope& scope) {
    PutHeader(frame, Model3SettingsId, Model3SettingsLength);
    PutByte(frame, 3, scope.GetTimebase() - 2);
    PutWord(frame, 4, scope.GetHPos());
    PutByte(frame, 6, scope.GetVsen(1));
    PutByte(frame, 7, scope.GetCpl(1));
    PutWord(frame, 8, scope.GetVpos(1));
    PutByte(frame, 10, scope.GetVsen(2));
    PutByte(frame, 11, scope.GetCpl(2));
    PutWord(frame, 12, scope.GetVpos(2));
    PutByte(frame, 14, scope.GetTrigMode() + 1);
    PutByte(frame, 15, scope.GetTrigSlope() + 1);
    const int16_t source = scope.GetTrigSrc();
    const int16_t level = (source == 0 || source == 1)
                              ? DeviceTriggerLevel(scope.GetTrigLvl(), scope.Ch[source].Ref)
                              : static_cast<int16_t>(scope.GetTrigLvl() / 3);
    PutWord(frame, 16, level);
    PutByte(frame, 18, source + 1);
    PutByte(frame, 19, scope.GetTrigPos());
    PutByte(frame, 20, scope.GetTrigSen());
    PutWord(frame, 21, static_cast<int>(scope.GetRecLen() / 3 + 1));
    PutByte(frame, 23, 3);
    PutByte(frame, 24, 10);
}

void BuildModel4Settings(uint8_t* frame, const Oscilloscope& scope) {
    PutHeader(frame, Model4FrameId, Model4SettingsLength);
    PutByte(frame, 3, Model4SettingsSubCommand);
    PutByte(frame, 4, scope.GetVsen(1));
    PutByte(frame, 5, scope.GetCpl(1));
    PutWord(frame, 6, scope.GetVpos(1));
    PutByte(frame, 8, scope.GetVsen(2));
    PutByte(frame, 9, scope.GetCpl(2));
    PutWord(frame, 10, scope.GetVpos(2));
    PutByte(frame, 12, scope.GetTimebase());
    PutWord(frame, 14, scope.GetHPos());
    PutByte(frame, 16, scope.GetTrigMode());
    PutByte(frame, 17, scope.GetTrigSlope());
    // Model 4 takes the level around 128 and always from channel 1's reference.
    PutWord(frame, 18, DeviceTriggerLevel(scope.GetTrigLvl(), scope.Ch[0].Ref) + 128);
    PutByte(frame, 20, scope.GetTrigPos());
    PutByte(frame, 21, scope.GetTrigSrc());
    PutWord(frame, 22, scope.GetTrigSen());
    PutWord(frame, 24, static_cast<int>(scope.GetRecLen() / 3));
}

// Holds TxFrame from building a command until it is queued. The I/O thread must not sit
// idle while it waits: the holder may itself be waiting for the I/O thread to make room in
// TxQueue, so the I/O thread keeps writing TxQueue out until the frame is free.
std::unique_lock<std::recursive_mutex> LockTxFrame(SerialLink& link) {
    std::unique_lock lock(link.TxFrameMutex, std::defer_lock);
    PortControl* port = link.Port();
    if (port == nullptr || !port->OnIoThread()) {
        lock.lock();
        return lock;
    }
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

}  // namespace

int SendCommand(SerialLink& link, uint8_t id) {
    if (!PortIsOpen(link)) return 0;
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
            return link.SendFrame(frame, ShortCommandLength);
        case Model3SettingsId: {
            const Oscilloscope* scope = link.Prog().ShownScope.load();
            if (scope == nullptr) return 0;
            BuildModel3Settings(frame, *scope);
            return link.SendFrame(frame, Model3SettingsLength);
        }
        default:
            return 0;
    }
}

void SendConfigSettings(SerialLink& link) {
    const Oscilloscope* scope = link.Prog().ShownScope.load();
    if (scope == nullptr) return;
    auto lock = LockTxFrame(link);
    BuildModel4Settings(link.TxFrame, *scope);
    link.SendFrame(link.TxFrame, Model4SettingsLength);
}

void PushSettings(SerialLink& link) {
    const Oscilloscope* scope = link.Prog().ShownScope.load();
    if (scope == nullptr) return;
    switch (scope->DeviceModel) {
        case 3:
            SendCommand(link, Model3SettingsId);
            break;
        case 4:
            SendConfigSettings(link);
            break;
        default:
            break;
    }
}
