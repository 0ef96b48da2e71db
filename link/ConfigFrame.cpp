// The model-4 configuration dialogue: every 0xC0 frame carries an ASCII sub-command at
// offset 3.

#include "link/ConfigFrame.h"

#include <cstdint>
#include <mutex>
#include <optional>

#include "core/Program.h"
#include "link/Commands.h"
#include "link/FrameHandler.h"
#include "link/SerialLink.h"
#include "model/Oscilloscope.h"
#include "model/ShownScope.h"

namespace {

// The last offset each sub-command reads; a frame that ends before it is dropped.
constexpr uint16_t SubCommandOffset = 3;
constexpr uint16_t ConfigurationLastOffset = 51;
constexpr uint16_t Channel1ChangeLastOffset = 5;
constexpr uint16_t RollPairLastOffset = 6;

// A '2' record from a two-channel device alternates raw bytes, channel 2 first, from offset 4;
// a single-channel device sends channel 1 alone.
constexpr ChannelBytes TwoChannelRecordCh1{5, 2};
constexpr ChannelBytes TwoChannelRecordCh2{4, 2};
constexpr ChannelBytes OneChannelRecord{4, 1};
constexpr int16_t TwoChannelCode = 2;

constexpr uint8_t PollAnswer[] = {Model4FrameId, 0x04, 0x00, 0x20};

uint16_t Word(const uint8_t* frame, int offset) {
    return static_cast<uint16_t>(frame[offset] | (frame[offset + 1] << 8));
}

bool Bit(uint8_t byte, int bit) {
    return ((byte >> bit) & 1) != 0;
}

// The bytes a sub-command reads must have arrived with the frame.
bool Holds(const SerialLink& link, uint16_t lastOffset) {
    return link.ReceivedLength() > lastOffset;
}

void StoreConfiguration(Oscilloscope& scope, const uint8_t* frame) {
    const uint8_t channelCode = frame[4];
    scope.ChnNum = channelCode;
    if (channelCode == 1 || channelCode == 2) scope.ChnCfg = 1;
    if (channelCode == 3) scope.ChnCfg = 3;

    scope.Ch1VsenEnabled = Bit(frame[5], 0);
    scope.Ch1CplEnabled = Bit(frame[5], 1);
    scope.Ch2VsenEnabled = Bit(frame[5], 4);
    scope.Ch2CplEnabled = Bit(frame[5], 5);
    scope.TrigSrcEnabled = Bit(frame[6], 0);  // bit 1 announces a capability the program lacks

    scope.VsenMax = frame[8];
    scope.VsenMin = frame[9];
    scope.CplMax = frame[10];
    scope.CplMin = frame[11];
    scope.TimebaseMax = frame[24];
    scope.TimebaseMin = frame[25];
    scope.TrigModeMax = frame[30];
    scope.TrigModeMin = frame[31];
    scope.TrigSlopeMax = frame[32];
    scope.TrigSlopeMin = frame[33];
    scope.TrigPosMax = frame[38];
    scope.TrigPosMin = frame[39];
    scope.TrigSrcMax = frame[40];
    scope.TrigSrcMin = frame[41];
    scope.TrigSenMax = static_cast<int16_t>(Word(frame, 42));
    scope.TrigSenMin = static_cast<int16_t>(Word(frame, 44));
    // The device counts the record in raw readings, three samples each.
    scope.RecLenMax = static_cast<uint32_t>(static_cast<int16_t>(Word(frame, 46)) * 3);
    scope.RecLenMin = static_cast<uint32_t>(static_cast<int16_t>(Word(frame, 50)) * 3);
}

// Brings every setting inside the new limits, one setter after the other. HPos is left to the
// horizontal-position refresh.
void ReapplySettings(Oscilloscope& scope) {
    for (int ch = 1; ch <= 2; ++ch) {
        scope.SetVsen(ch, scope.GetVsen(ch));
        scope.SetCpl(ch, scope.GetCpl(ch));
        scope.SetVpos(ch, scope.GetVpos(ch));
    }
    scope.SetTimebase(scope.GetTimebase());
    scope.SetTrigMode(scope.GetTrigMode());
    scope.SetTrigSlope(scope.GetTrigSlope());
    scope.SetTrigLvl(scope.GetTrigLvl());
    scope.SetTrigPos(scope.GetTrigPos());
    scope.SetTrigSrc(scope.GetTrigSrc());
    scope.SetTrigSen(scope.GetTrigSen());
    scope.SetRecLen(scope.GetRecLen());
}

// The configuration goes into the shown scope, which only the display lock keeps: the group
// boxes to disable are noted under it.
void HandleConfiguration(SerialLink& link) {
    Program& program = link.Prog();
    if (!Holds(link, ConfigurationLastOffset)) return;
    bool ch1Off = false;
    bool ch2Off = false;
    const bool stored = UseShownScope(program, [&](Oscilloscope& scope) {
        StoreConfiguration(scope, link.RxFrame);
        ReapplySettings(scope);
        ch1Off = scope.Ch1VsenEnabled == 0;
        ch2Off = scope.Ch2VsenEnabled == 0;
    });
    if (!stored) return;
    if (program.AfterDeviceSettings) program.AfterDeviceSettings();
    WindowPort& window = *program.Window;
    if (ch1Off) window.EnableChannelGroup(1, false);
    if (ch2Off) window.EnableChannelGroup(2, false);
    window.AddLine("Configuration successful");
    window.SetRecordLengthItems({"768", "1536", "3072"});
    SendConfigSettings(link);
    window.RefreshAll();
}

void HandleChannel1Change(SerialLink& link) {
    Program& program = link.Prog();
    if (!Holds(link, Channel1ChangeLastOffset)) return;
    const bool stored = UseShownScope(program, [&link](Oscilloscope& scope) {
        scope.SetVsen(1, link.RxFrame[4]);
        scope.SetCpl(1, link.RxFrame[5]);
    });
    if (stored) program.Window->RefreshAll();
}

void HandleRecord(SerialLink& link) {
    const Oscilloscope* live = link.Prog().LiveScope;
    if (live == nullptr || live->ChnNum == 0) return;
    const uint16_t length = link.ReceivedLength();
    if (live->ChnNum == TwoChannelCode) {
        TakeCapturedRecord(link, TwoChannelSteps(length), TwoChannelRecordCh1, TwoChannelRecordCh2);
    } else {
        TakeCapturedRecord(link, OneChannelSteps(length), OneChannelRecord, std::nullopt);
    }
}

}  // namespace

void HandleConfigFrame(SerialLink& link) {
    if (!Holds(link, SubCommandOffset)) return;
    switch (link.RxFrame[SubCommandOffset]) {
        case '0':
            HandleConfiguration(link);
            break;
        case '1':  // volts/div or coupling changed on the device's own panel
            HandleChannel1Change(link);
            break;
        case '2':
            HandleRecord(link);
            break;
        case '3':
            // The readings of channel 1 and 2 sit at offsets 4 and 6.
            if (Holds(link, RollPairLastOffset)) {
                TakeRollPair(link, link.RxFrame[4], link.RxFrame[6]);
            }
            break;
        case '4':
            link.SendFrame(PollAnswer, sizeof PollAnswer);
            break;
        default:
            break;
    }
}
