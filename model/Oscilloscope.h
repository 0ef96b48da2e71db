#pragma once
// The state of one scope: every front-panel setting, its limits, the display flags and cursors,
// the run state and the sample buffers. The live scope is fed by the device; each recall holds
// one built from a waveform file.
//
// The UI thread, the I/O thread and the display thread all read and set the scalar fields, so
// each is a Relaxed value: a store from any thread, at any time, is safe, and a reader sees the
// old or the new value whole. Nothing orders one field against another; whoever needs several
// of them to agree (a render, a frame that sets many) holds Program::DisplayMutex. A whole buffer
// pair is written or read (CaptureSnapshot and Rescale included), BufToggle flipped and RunState
// changed with the record it concerns under that lock whenever another thread may touch them.

#include <cstdint>
#include <string>

#include "core/Relaxed.h"

class WindowPort;

// Samples are signed 16-bit "sample units": a device byte is stored times 3 (0..765, mid-scale
// 384). One unit is one plot row, one sample one plot column; a division is 30 of either.
using Sample = int16_t;

enum RunStates : int16_t { Stopped = 0, Running = 1, Disconnected = 2, Offline = 3 };

// Bits of Oscilloscope::Flags (the word is stored whole in the settings file).
enum FlagBits : uint16_t {
    TrigLvlLineTemp = 1u << 0,
    TrigLvlLineOn = 1u << 1,
    TrigPointLineTemp = 1u << 2,
    TrigPointLineOn = 1u << 3,
    TimeCursorsOn = 1u << 4,
    TimeCursorsLinked = 1u << 5,
    Ch1VcursorsOn = 1u << 6,
    Ch2VcursorsOn = 1u << 7,
};

constexpr uint32_t LiveBufferCapacity = 25000;  // samples per buffer of the live scope
constexpr int PlotWidthSamples = 661;           // samples shown across the plot

struct ChannelState {
    Relaxed<int16_t> Vsen = 0;
    Relaxed<int16_t> VsenCopy = 0;  // Vsen in force when the record in DispBuf was captured
    Relaxed<int16_t> Cpl = 0;       // 0 DC, 1 AC, 2 GND
    Relaxed<int16_t> Vpos = 0;      // pixels, positive moves the trace up
    Relaxed<int16_t> VposOfs = 0;
    Relaxed<int16_t> Average = 384;  // mean of the samples last drawn
    Relaxed<int16_t> Ref = 384;      // sample value of 0 V
    Sample* BufA = nullptr;
    Sample* BufB = nullptr;
    Sample* DispBuf = nullptr;
    uint32_t BufRoom = 0;  // samples each set buffer can hold
};

class Oscilloscope {
public:
    explicit Oscilloscope(uint32_t capacity);
    ~Oscilloscope();
    Oscilloscope(const Oscilloscope&) = delete;
    Oscilloscope& operator=(const Oscilloscope&) = delete;

    // Gives each channel BufA, DispBuf and (when withBufB) BufB of `room` samples, zeroed,
    // replacing any buffers already set, and records the room in BufRoom. RecLen is then cut to
    // the room. False (and no buffers) when memory runs out. Whoever sets buffers otherwise (the
    // start-up of the live scope) gives them BufRoom samples each; the record frees them all.
    bool AllocateBuffers(uint32_t room, bool withBufB);
    // RecLen, cut to the room of the buffers (0 while no buffers are set): the number of samples
    // any reader may take from a buffer.
    uint32_t UsableRecLen() const;
    // Channel 1 or 2 is switched on in ChnCfg (shown on the plot); false for another number.
    bool ChannelOn(int ch) const;

    void ResetLimits();

    // Clamped setters return what they stored; a channel other than 1 or 2 gives -1.
    // Vsen and Timebase are also kept inside the scale tables, whatever limits a device sends.
    int16_t GetVsen(int ch) const;
    int16_t SetVsen(int ch, int16_t value);
    int16_t GetCpl(int ch) const;
    int16_t SetCpl(int ch, int16_t value);
    int16_t GetVpos(int ch) const;
    int16_t SetVpos(int ch, int16_t value);
    int16_t SetRef(int ch, int16_t value);
    int16_t GetVposOfs(int ch) const;
    int16_t SetVposOfs(int ch, int16_t value);
    int16_t GetTimebase() const;
    int16_t SetTimebase(int16_t value);
    int16_t GetTrigMode() const;
    int16_t SetTrigMode(int16_t value);
    int16_t GetTrigSlope() const;
    int16_t SetTrigSlope(int16_t value);
    int16_t GetTrigSrc() const;
    int16_t SetTrigSrc(int16_t value);
    int16_t GetTrigPos() const;
    int16_t SetTrigPos(int16_t value);
    int16_t GetTrigLvl() const;
    int16_t SetTrigLvl(int16_t value);
    int16_t GetTrigSen() const;
    int16_t SetTrigSen(int16_t value);
    uint32_t GetRecLen() const;
    // Clamped to [RecLenMin, RecLenMax] and, once buffers are set, to their room.
    uint32_t SetRecLen(uint32_t value);
    uint16_t GetHPos() const;
    uint16_t SetHPos(int32_t value);
    int16_t SetCursorT1(int16_t value);
    int16_t SetCursorT2(int16_t value);
    int16_t SetVcursor1(int ch, int16_t value);
    int16_t SetVcursor2(int ch, int16_t value);
    int16_t GetRunState() const { return RunState; }
    int16_t SetRunState(int16_t value) { return RunState = value; }

    // The acquisition buffers readers take: BufA when BufToggle is nonzero, else BufB.
    Sample* ReadableBuf(int ch) const;
    // The pair a new record is written into (the one readers do not take).
    Sample* WritableBuf(int ch) const;
    ChannelState* Channel(int ch);  // nullptr for a bad channel number
    const ChannelState* Channel(int ch) const;

    void CaptureSnapshot();
    void Rescale(int16_t mode);

    ChannelState Ch[2];

    Relaxed<int16_t> ChnNum = 2;
    Relaxed<uint32_t> RecLen = 0;
    Relaxed<uint16_t> ChnCfg = 3;
    Relaxed<uint32_t> SampleRate = 1000000;
    Relaxed<int16_t> Resolution = 8;
    Relaxed<int16_t> Timebase = 27;
    Relaxed<int16_t> TBcopy = 27;
    Relaxed<uint16_t> HPos = 0;
    Relaxed<int16_t> TrigMode = 1;
    Relaxed<int16_t> TrigSlope = 0;
    Relaxed<int16_t> TrigLvl = 45;
    Relaxed<int16_t> TrigSrc = 0;
    Relaxed<int16_t> TrigPos = 50;
    Relaxed<int16_t> TrigSen = 2;
    Relaxed<int16_t> BufToggle = 0;
    Relaxed<int16_t> RunState = Disconnected;
    Relaxed<uint16_t> Flags = 0;
    Relaxed<int16_t> CursorT1 = 0;
    Relaxed<int16_t> CursorT2 = 0;
    Relaxed<int16_t> Ch1Vcursor1 = -50;
    Relaxed<int16_t> Ch1Vcursor2 = 50;
    Relaxed<int16_t> Ch2Vcursor1 = -50;
    Relaxed<int16_t> Ch2Vcursor2 = 50;
    std::string Title;
    Relaxed<int16_t> RecallIndex = 0;
    Relaxed<int16_t> DeviceModel = 0;
    Relaxed<uint8_t> Ch1VsenEnabled = 1;
    Relaxed<uint8_t> Ch1CplEnabled = 1;
    Relaxed<uint8_t> Ch2VsenEnabled = 1;
    Relaxed<uint8_t> Ch2CplEnabled = 1;
    Relaxed<uint8_t> TrigSrcEnabled = 1;

    Relaxed<int16_t> VsenMax = 13, VsenMin = 5;
    Relaxed<int16_t> VposOfsMax = 256, VposOfsMin = -256;
    Relaxed<int16_t> CplMax = 2, CplMin = 0;
    Relaxed<int16_t> VposMax = 256, VposMin = -256;
    Relaxed<int16_t> TimebaseMax = 32, TimebaseMin = 3;
    Relaxed<int16_t> TrigModeMax = 2, TrigModeMin = 0;
    Relaxed<int16_t> TrigSlopeMax = 1, TrigSlopeMin = 0;
    Relaxed<int16_t> TrigSrcMax = 1, TrigSrcMin = 0;
    Relaxed<int16_t> TrigLvlMax = 384, TrigLvlMin = -384;
    Relaxed<int16_t> TrigPosMax = 100, TrigPosMin = 0;
    Relaxed<int16_t> TrigSenMax = 40, TrigSenMin = 2;
    Relaxed<int16_t> RefMax = 765, RefMin = 0;
    Relaxed<uint32_t> RecLenMax = 24000, RecLenMin = 720;

    std::string ModelName = "N/A";
    std::string MakerName = "Ordel Tech Ltd.";
    std::string TimeText;
    std::string DateText;

    // ResetLimits asks the window to enable its channel group boxes; may stay null.
    WindowPort* Window = nullptr;
};
