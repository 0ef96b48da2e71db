/*
 * Keeps the device's state: per-channel settings and sample buffers, and the shared timebase,
 * trigger, record and cursor values. Each setter clamps its value to the limit fields that
 * ResetLimits fills, stores it and returns what it stored, so callers learn the value actually
 * kept. Channels are numbered 1 and 2; for any other number, the channel getters and setters
 * return -1 and store nothing. BufToggle swaps the two sample buffers of each channel between
 * being read and being written, beside a display buffer.
 */
#include "model/Oscilloscope.h"

#include <algorithm>
#include <new>

#include "core/WindowPort.h"
#include "model/ScaleTables.h"

namespace {

// The two clamp orders. When a device leaves a pair with its minimum above its maximum, the test
// made last wins.
int16_t ClampMaxFirst(int16_t value, int16_t min, int16_t max) {
    // With crossed limits, min 5 and max 3, a value of 9 becomes 3 and then 5.
    if (value > max) value = max;
    if (value < min) value = min;
    return value;
}

int16_t ClampMinFirst(int16_t value, int16_t min, int16_t max) {
    // With the same crossed limits, min 5 and max 3, a value of 1 becomes 5 and then 3.
    if (value < min) value = min;
    if (value > max) value = max;
    return value;
}

// Keeps an index inside a scale table after the device's limits have had their say.
int16_t KeepInTable(int16_t index, std::size_t rows) {
    // Even if a device's maximum lies beyond the table, the index stays within 0 to rows - 1.
    return std::clamp<int16_t>(index, 0, static_cast<int16_t>(rows - 1));
}

// A per-channel field, or -1 for a channel number other than 1 or 2.
int16_t ReadChannel(const ChannelState* channel, Relaxed<int16_t> ChannelState::*field) {
    return channel ? (channel->*field).load() : int16_t{-1};
}

// Stores a clamped value in a channel and returns it; a bad channel number stores nothing.
int16_t StoreInChannel(ChannelState* channel, Relaxed<int16_t> ChannelState::*field,
                       int16_t value) {
    return channel ? channel->*field = value : int16_t{-1};
}

void FreeBuffers(ChannelState& channel) {
    delete[] channel.BufA;
    delete[] channel.BufB;
    delete[] channel.DispBuf;
    // Nulling the pointers and zeroing BufRoom lets the function run again, as AllocateBuffers
    // does before allocating, without deleting anything twice. UsableRecLen then sees no room.
    channel.BufA = channel.BufB = channel.DispBuf = nullptr;
    channel.BufRoom = 0;
}

}  // namespace

Oscilloscope::Oscilloscope(uint32_t capacity) {
    Ch[0].Vsen = 9;  // "0.2V/DIV"
    Ch[0].Cpl = 0;
    Ch[0].Vpos = 30;
    Ch[1].Vsen = 6;  // "2V/DIV"
    Ch[1].Cpl = 1;
    Ch[1].Vpos = -30;
    for (ChannelState& channel : Ch) {
        // The copies start equal to the live settings, the same way CaptureSnapshot later sets
        // them.
        channel.VsenCopy = channel.Vsen;
        channel.VposOfs = 0;
        channel.Average = 384;
        channel.Ref = 384;
    }
    Timebase = 27;  // "10us/DIV"
    TBcopy = Timebase;

    // Assigned, not clamped: start-up sets the record length from the settings file at once.
    RecLen = capacity;
    // This centres the view: with a capacity of 24000, HPos is 11670 and the cursors are at 11770
    // and 11870.
    HPos = static_cast<uint16_t>(RecLen / 2 - 330);
    CursorT1 = static_cast<int16_t>(HPos + 100);
    CursorT2 = static_cast<int16_t>(HPos + 200);
    // ResetLimits runs after RecLen is set and does not clamp it.
    ResetLimits();
    ModelName = "N/A";
    MakerName = "Ordel Tech Ltd.";
}

Oscilloscope::~Oscilloscope() {
    for (ChannelState& channel : Ch) FreeBuffers(channel);
}

bool Oscilloscope::AllocateBuffers(uint32_t room, bool withBufB) {
    for (ChannelState& channel : Ch) {
        FreeBuffers(channel);
        // The () value-initialises the new buffers to zeros; nothrow turns a failed allocation
        // into a null pointer instead of an exception.
        channel.BufA = new (std::nothrow) Sample[room]();
        channel.DispBuf = new (std::nothrow) Sample[room]();
        if (withBufB) channel.BufB = new (std::nothrow) Sample[room]();
        // BufRoom is set before the check. On failure, every channel is freed again, which leaves
        // both rooms at zero and RecLen untouched.
        channel.BufRoom = room;
        if (!channel.BufA || !channel.DispBuf || (withBufB && !channel.BufB)) {
            for (ChannelState& each : Ch) FreeBuffers(each);
            return false;
        }
    }
    // This only shortens RecLen to fit the new room; it never lengthens it.
    RecLen = std::min(RecLen.load(), room);
    return true;
}

uint32_t Oscilloscope::UsableRecLen() const {
    // The shortest of RecLen and both channels' rooms, so reading that many samples stays inside
    // every channel's buffers.
    return std::min({RecLen.load(), Ch[0].BufRoom, Ch[1].BufRoom});
}

bool Oscilloscope::ChannelOn(int ch) const {
    // ChnCfg is a bit mask, bit 0 for channel 1 and bit 1 for channel 2; the default value 3 has
    // both channels on.
    return (ch == 1 || ch == 2) && (ChnCfg & (1u << (ch - 1))) != 0;
}

void Oscilloscope::ResetLimits() {
    DeviceModel = 0;
    ChnNum = 2;
    ChnCfg = 3;
    Ch1VsenEnabled = Ch1CplEnabled = Ch2VsenEnabled = Ch2CplEnabled = TrigSrcEnabled = 1;

    VsenMax = 13, VsenMin = 5;
    VposOfsMax = 256, VposOfsMin = -256;
    CplMax = 2, CplMin = 0;
    VposMax = 256, VposMin = -256;
    TimebaseMax = 32, TimebaseMin = 3;
    TrigModeMax = 2, TrigModeMin = 0;
    TrigSlopeMax = 1, TrigSlopeMin = 0;
    TrigSrcMax = 1, TrigSrcMin = 0;
    TrigLvlMax = 384, TrigLvlMin = -384;
    TrigPosMax = 100, TrigPosMin = 0;
    TrigSenMax = 40, TrigSenMin = 2;
    RefMax = 765, RefMin = 0;
    RecLenMax = 24000, RecLenMin = 720;

    if (Window) Window->EnableChannelGroups();
}

ChannelState* Oscilloscope::Channel(int ch) {
    return ch == 1 || ch == 2 ? &Ch[ch - 1] : nullptr;
}

const ChannelState* Oscilloscope::Channel(int ch) const {
    return ch == 1 || ch == 2 ? &Ch[ch - 1] : nullptr;
}

Sample* Oscilloscope::ReadableBuf(int ch) const {
    const ChannelState* channel = Channel(ch);
    if (!channel) return nullptr;
    // The two functions take the buffers in opposite roles, so a channel's readable and writable
    // buffers differ while both exist; flipping BufToggle swaps them.
    return BufToggle ? channel->BufA : channel->BufB;
}

Sample* Oscilloscope::WritableBuf(int ch) const {
    const ChannelState* channel = Channel(ch);
    if (!channel) return nullptr;
    return BufToggle ? channel->BufB : channel->BufA;
}

int16_t Oscilloscope::GetVsen(int ch) const {
    return ReadChannel(Channel(ch), &ChannelState::Vsen);
}

int16_t Oscilloscope::SetVsen(int ch, int16_t value) {
    // The value is clamped to the device limits first, then into the rows of the scale table.
    return StoreInChannel(Channel(ch), &ChannelState::Vsen,
                          KeepInTable(ClampMaxFirst(value, VsenMin, VsenMax), VsenScaleRows));
}

int16_t Oscilloscope::GetCpl(int ch) const {
    return ReadChannel(Channel(ch), &ChannelState::Cpl);
}

int16_t Oscilloscope::SetCpl(int ch, int16_t value) {
    return StoreInChannel(Channel(ch), &ChannelState::Cpl, ClampMaxFirst(value, CplMin, CplMax));
}

int16_t Oscilloscope::GetVpos(int ch) const {
    return ReadChannel(Channel(ch), &ChannelState::Vpos);
}

int16_t Oscilloscope::SetVpos(int ch, int16_t value) {
    return StoreInChannel(Channel(ch), &ChannelState::Vpos, ClampMinFirst(value, VposMin, VposMax));
}

int16_t Oscilloscope::SetRef(int ch, int16_t value) {
    return StoreInChannel(Channel(ch), &ChannelState::Ref, ClampMinFirst(value, RefMin, RefMax));
}

int16_t Oscilloscope::GetVposOfs(int ch) const {
    return ReadChannel(Channel(ch), &ChannelState::VposOfs);
}

int16_t Oscilloscope::SetVposOfs(int ch, int16_t value) {
    return StoreInChannel(Channel(ch), &ChannelState::VposOfs,
                          ClampMinFirst(value, VposOfsMin, VposOfsMax));
}

int16_t Oscilloscope::GetTimebase() const {
    return Timebase;
}

int16_t Oscilloscope::SetTimebase(int16_t value) {
    return Timebase = KeepInTable(ClampMinFirst(value, TimebaseMin, TimebaseMax), TimebaseRows);
}

int16_t Oscilloscope::GetTrigMode() const {
    return TrigMode;
}

int16_t Oscilloscope::SetTrigMode(int16_t value) {
    return TrigMode = ClampMinFirst(value, TrigModeMin, TrigModeMax);
}

int16_t Oscilloscope::GetTrigSlope() const {
    return TrigSlope;
}

int16_t Oscilloscope::SetTrigSlope(int16_t value) {
    return TrigSlope = ClampMinFirst(value, TrigSlopeMin, TrigSlopeMax);
}

int16_t Oscilloscope::GetTrigSrc() const {
    return TrigSrc;
}

int16_t Oscilloscope::SetTrigSrc(int16_t value) {
    return TrigSrc = ClampMinFirst(value, TrigSrcMin, TrigSrcMax);
}

int16_t Oscilloscope::GetTrigPos() const {
    return TrigPos;
}

int16_t Oscilloscope::SetTrigPos(int16_t value) {
    return TrigPos = ClampMinFirst(value, TrigPosMin, TrigPosMax);
}

int16_t Oscilloscope::GetTrigLvl() const {
    return TrigLvl;
}

int16_t Oscilloscope::SetTrigLvl(int16_t value) {
    return TrigLvl = ClampMinFirst(value, TrigLvlMin, TrigLvlMax);
}

int16_t Oscilloscope::GetTrigSen() const {
    return TrigSen;
}

int16_t Oscilloscope::SetTrigSen(int16_t value) {
    return TrigSen = ClampMinFirst(value, TrigSenMin, TrigSenMax);
}

uint32_t Oscilloscope::GetRecLen() const {
    return RecLen;
}

uint32_t Oscilloscope::SetRecLen(uint32_t value) {
    // Min is tested before max, so crossed limits leave the maximum. Under the default limits, 500
    // becomes 720 and 30000 becomes 24000.
    if (value < RecLenMin) value = RecLenMin;
    if (value > RecLenMax) value = RecLenMax;
    // A device may allow more than the buffers hold.
    if (Ch[0].BufA) value = std::min({value, Ch[0].BufRoom, Ch[1].BufRoom});
    return RecLen = value;
}

uint16_t Oscilloscope::GetHPos() const {
    return HPos;
}

uint16_t Oscilloscope::SetHPos(int32_t value) {
    if (value < 0) value = 0;
    // A record no longer than the plot width leaves no room to scroll, so HPos is 0. Otherwise the
    // last allowed view ends at the record's last sample.
    if (RecLen <= static_cast<uint32_t>(PlotWidthSamples)) {
        value = 0;
    } else if (static_cast<uint32_t>(value) > RecLen - PlotWidthSamples) {
        value = static_cast<int32_t>(RecLen - PlotWidthSamples);
    }
    return HPos = static_cast<uint16_t>(value);
}

namespace {

// A time cursor stays on a sample of the record; HPos plays no part.
int16_t KeepCursorInRecord(int16_t value, uint32_t recLen) {
    if (value < 0) value = 0;
    // The last valid cursor is recLen - 1: with 720 samples, 800 becomes 719, and an empty record
    // gives 0.
    if (static_cast<uint32_t>(value) >= recLen)
        value = static_cast<int16_t>(recLen ? recLen - 1 : 0);
    return value;
}

}  // namespace

int16_t Oscilloscope::SetCursorT1(int16_t value) {
    return CursorT1 = KeepCursorInRecord(value, RecLen);
}

int16_t Oscilloscope::SetCursorT2(int16_t value) {
    return CursorT2 = KeepCursorInRecord(value, RecLen);
}

int16_t Oscilloscope::SetVcursor1(int ch, int16_t value) {
    // Unlike the channel setters above, a channel other than 1 or 2 stores nothing here, yet the
    // clamped value is still returned rather than -1.
    value = ClampMinFirst(value, VposMin, VposMax);
    if (ch == 1) Ch1Vcursor1 = value;
    if (ch == 2) Ch2Vcursor1 = value;
    return value;
}

int16_t Oscilloscope::SetVcursor2(int ch, int16_t value) {
    value = ClampMinFirst(value, VposMin, VposMax);
    if (ch == 1) Ch1Vcursor2 = value;
    if (ch == 2) Ch2Vcursor2 = value;
    return value;
}

void Oscilloscope::CaptureSnapshot() {
    // Copies each Vsen and the Timebase before Rescale runs.
    for (ChannelState& channel : Ch) channel.VsenCopy = channel.Vsen;
    TBcopy = Timebase;
    Rescale(0);
}
