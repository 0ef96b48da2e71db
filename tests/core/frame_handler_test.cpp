/*
 * Drives the serial frame handler through a fake port and checks what each frame ID does to the
 * live oscilloscope, the program's events, the recording window and the bytes written back. Each
 * test builds a frame (ID, a low-byte-first Length, payload) and passes it to FakePort::Receive.
 * It then reads the scope's BufA/BufB pair, its toggle, DispBuf and settings fields. Data records
 * are read as raw byte pairs, channel 2 first: each value is multiplied by three and followed by
 * two samples stepping toward the next pair, so one pair yields three samples per channel. The
 * fixture's scope starts Running and shown, with every sample buffer prefilled with Untouched so
 * writes can be counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/Program.h"
#include "core/RenderObserver.h"
#include "link/SerialLink.h"
#include "link/WireFormat.h"
#include "model/Oscilloscope.h"
#include "support/FakePort.h"
#include "support/HexBytes.h"
#include "support/RecordingWindow.h"

namespace {

using Lines = std::vector<std::string>;
using Samples = std::vector<Sample>;
// A zero timeout turns Wait into a poll, so Signalled never blocks a test.
constexpr auto NoWait = std::chrono::milliseconds(0);
constexpr Sample Untouched = -1;  // device samples are never negative

// A frame whose Length field counts the ID, the field itself and the payload.
std::vector<uint8_t> Frame(uint8_t id, const std::vector<uint8_t>& payload) {
    // Length is 3 + payload size; a 2-byte payload, for example, gives 05 00 in bytes 1 and 2, low
    // byte first.
    std::vector<uint8_t> frame(3 + payload.size());
    frame[0] = id;
    frame[1] = static_cast<uint8_t>(frame.size() & 0xFF);
    frame[2] = static_cast<uint8_t>(frame.size() >> 8);
    std::copy(payload.begin(), payload.end(), frame.begin() + 3);
    return frame;
}

// Copies count samples starting at index from; the caller keeps from + count within the buffer.
Samples Take(const Sample* buffer, size_t from, size_t count) {
    return Samples(buffer + from, buffer + from + count);
}

// Counts how many of the first room samples differ from Untouched, that is, were written since
// Allocate.
size_t CountWritten(const Sample* buffer, size_t room) {
    return static_cast<size_t>(
        std::count_if(buffer, buffer + room, [](Sample s) { return s != Untouched; }));
}

class FrameHandler : public ::testing::Test {
protected:
    // The live scope is both the live and the shown scope, which the plot-observer test relies on;
    // Running lets data frames through.
    FrameHandler() {
        program.Window = &window;
        program.LiveScope = &live;
        program.ShownScope = &live;
        Allocate(LiveBufferCapacity);
        live.RunState = Running;
    }

    // Reallocates every channel's pair at the given room and prefills BufA and BufB with
    // Untouched; a failed ASSERT here returns from Allocate only, not from the test.
    void Allocate(uint32_t room) {
        ASSERT_TRUE(live.AllocateBuffers(room, true));
        for (ChannelState& ch : live.Ch) {
            std::fill_n(ch.BufA, room, Untouched);
            std::fill_n(ch.BufB, room, Untouched);
        }
    }

    // Tests build bare frames; WireForm turns them into what FakePort::Receive takes.
    void Deliver(const std::vector<uint8_t>& frame) {
        port.Receive(WireForm(frame.data(), frame.size()));
    }

    // The tests rely on a successful Wait clearing the auto-reset event, so each check sees only
    // signals raised since the previous one, as the dropped record in the single-mode test shows.
    bool Signalled(AutoResetEvent& event) { return event.Wait(NoWait); }

    Program program;
    RecordingWindow window;
    Oscilloscope live{LiveBufferCapacity};
    // Members are constructed in declaration order, so link is built after program and port after
    // link, each from the one before.
    SerialLink link{program};
    FakePort port{link};  // this thread plays the I/O thread
};

// Two raw pairs, channel 2 first: ch2 10, 20 and ch1 100, 50 (offsets 3-4 unused).
const std::vector<uint8_t> TwoPairRecord = HexBytes("D0 09 00 00 00 0A 64 14 32");
// Channel 1: 100 x 3 = 300, then steps of (150 - 300) / 3 = -50 give 250 and 200; 50 x 3 = 150
// then steps toward 0 by -50.
const Samples TwoPairCh1 = {300, 250, 200, 150, 100, 50};  // last step toward 0 past the end
// Channel 2: 30 to 60 in steps of 10, then 60 toward 0 in steps of -20.
const Samples TwoPairCh2 = {30, 40, 50, 60, 40, 20};

TEST_F(FrameHandler, GeneratorAcknowledgementIsLogged) {
    // ID 0x13 with Length 3 carries no payload; only the log line results.
    Deliver(HexBytes("13 03 00"));
    EXPECT_EQ(window.Lines(), Lines{"Data write successful"});
}

TEST_F(FrameHandler, IdsWithoutAnActionChangeNothing) {
    // Each ID carries the same 29-byte payload; none may log, signal, flip the buffers, write a
    // sample or answer.
    for (uint8_t id : {0x11, 0x14, 0x16, 0xE0, 0xE1, 0xE3, 0xEF}) {
        SCOPED_TRACE(int{id});
        Deliver(Frame(id, HexBytes("47 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 "
                                   "14 15 16 17 18 19 1A 1B 1C")));
        EXPECT_TRUE(window.Calls().empty());
        EXPECT_FALSE(Signalled(program.DisplayEvent));
        EXPECT_FALSE(Signalled(program.DetectEvent));
        EXPECT_FALSE(Signalled(program.CaptureDoneEvent));
        EXPECT_EQ(live.BufToggle, 0);
        EXPECT_EQ(CountWritten(live.Ch[0].BufA, LiveBufferCapacity), 0u);
        EXPECT_TRUE(port.TakeWritten().empty());
    }
}

TEST_F(FrameHandler, ARecordFillsThePairReadersDoNotTakeAndFlipsToIt) {
    // With either toggle, the record fills WritableBuf and the toggle flips, so ReadableBuf
    // returns the new pair and the previously shown pair is left as it was.
    for (int16_t toggle : {0, 1}) {
        SCOPED_TRACE(toggle);
        // Reallocated per pass so the second pass starts from Untouched buffers again.
        Allocate(LiveBufferCapacity);
        live.BufToggle = toggle;
        // Captured before delivery, so they still point at the pre-flip buffers when compared
        // afterwards.
        Sample* shownCh1 = live.ReadableBuf(1);
        Sample* newCh1 = live.WritableBuf(1);
        Sample* newCh2 = live.WritableBuf(2);
        Deliver(TwoPairRecord);
        EXPECT_EQ(live.BufToggle, toggle ? 0 : 1);
        EXPECT_EQ(live.ReadableBuf(1), newCh1) << "readers take the new record at once";
        // Element 6 stays Untouched because two pairs write exactly 2 x 3 = 6 samples.
        EXPECT_EQ(Take(newCh1, 0, 7), (Samples{300, 250, 200, 150, 100, 50, Untouched}));
        EXPECT_EQ(Take(newCh2, 0, 7), (Samples{30, 40, 50, 60, 40, 20, Untouched}));
        EXPECT_EQ(CountWritten(shownCh1, LiveBufferCapacity), 0u) << "the shown record stays";
        EXPECT_TRUE(Signalled(program.DisplayEvent));
        EXPECT_EQ(live.RunState, Running);
        EXPECT_TRUE(window.Calls().empty());
    }
}

TEST_F(FrameHandler, TheLastStepsInterpolateTowardTheBytesThatFollowTheFrame) {
    // A longer frame leaves 90 and 30 at offsets 9 and 10, right after the record.
    Deliver(HexBytes("11 0C 00 00 00 00 00 00 00 5A 1E 00"));
    Deliver(TwoPairRecord);
    // The 0x11 frame does nothing else, but its bytes stay in the frame buffer: 0x5A and 0x1E
    // become targets 270 and 90. Channel 2 steps 60 toward 270 by 70, giving 130 and 200; channel
    // 1 steps 150 toward 90 by -20, giving 130 and 110.
    EXPECT_EQ(Take(live.Ch[1].BufA, 0, 6), (Samples{30, 40, 50, 60, 130, 200}));
    EXPECT_EQ(Take(live.Ch[0].BufA, 0, 6), (Samples{300, 250, 200, 150, 130, 110}));
}

// Every record reaches the plot observer as it is taken, with its own samples readable, even when
// several arrive before a picture is drawn; records of a live scope that is not on screen do not.
TEST_F(FrameHandler, EachRecordOfTheShownLiveScopeReachesThePlotObserver) {
    // PlotDrawn fails the test because nothing here draws; RecordTaken stores channel 1's first
    // readable sample at the moment of each call.
    struct Observer : RenderObserver {
        void PlotDrawn(const Oscilloscope&) override { ADD_FAILURE() << "no picture is drawn"; }
        void RecordTaken(const Oscilloscope& scope) override {
            firstSamples.push_back(scope.ReadableBuf(1)[0]);
        }
        Samples firstSamples;
    } observer;
    program.PlotObserver = &observer;

    Deliver(TwoPairRecord);
    Deliver(HexBytes("D0 09 00 00 00 0A 14 14 32"));  // channel 1 starts at 20 x 3
    // One call per record, each seeing its own first sample: 100 x 3 = 300, then 20 x 3 = 60.
    EXPECT_EQ(observer.firstSamples, (Samples{300, 60}));

    Oscilloscope recall{LiveBufferCapacity};
    // Showing another scope puts the live scope off screen, so this third record must not reach
    // the observer.
    program.ShownScope = &recall;
    Deliver(TwoPairRecord);
    EXPECT_EQ(observer.firstSamples.size(), 2u);
    // Cleared before the local observer goes out of scope, so program keeps no pointer to it.
    program.PlotObserver = nullptr;
}

TEST_F(FrameHandler, DataFramesAreDroppedUnlessRunning) {
    // RecLen 750 gives the roll frame a record to shift, so a record or roll taken in the wrong
    // state would show as written samples.
    for (int16_t state : {Stopped, Disconnected, Offline}) {
        SCOPED_TRACE(state);
        live.RunState = state;
        live.SetRecLen(750);
        Deliver(TwoPairRecord);
        Deliver(HexBytes("D1 05 00 40 80"));
        EXPECT_EQ(live.BufToggle, 0);
        EXPECT_EQ(CountWritten(live.Ch[0].BufA, LiveBufferCapacity), 0u);
        EXPECT_EQ(CountWritten(live.Ch[0].BufB, LiveBufferCapacity), 0u);
        EXPECT_FALSE(Signalled(program.DisplayEvent));
        EXPECT_EQ(live.RunState, state);
    }
}

TEST_F(FrameHandler, InSingleModeTheFirstRecordStopsTheScopeAndIsSnapshot) {
    // TrigMode 2 is the single mode, as the settings test maps the device's SINGLE (3) to it.
    live.TrigMode = 2;
    Deliver(TwoPairRecord);
    EXPECT_EQ(live.RunState, Stopped);
    EXPECT_EQ(window.CallsOf("ShowRunState").size(), 1u);
    // DispBuf receives a copy of the record that stopped the scope.
    EXPECT_EQ(Take(live.Ch[0].DispBuf, 0, 6), TwoPairCh1);
    EXPECT_EQ(Take(live.Ch[1].DispBuf, 0, 6), TwoPairCh2);
    EXPECT_TRUE(Signalled(program.DisplayEvent));

    // With the toggle at 1, a taken record would go to BufB and flip the toggle to 0; an unchanged
    // toggle, unchanged BufA and no display signal show it was dropped.
    Deliver(HexBytes("D0 07 00 00 00 01 01"));
    EXPECT_EQ(live.BufToggle, 1) << "records after the stop are dropped";
    EXPECT_EQ(Take(live.Ch[0].BufA, 0, 6), TwoPairCh1);
    EXPECT_FALSE(Signalled(program.DisplayEvent));
}

// Frames too short for one pair, or longer than the frame buffer or the sample buffers, never
// write outside a buffer nor read past the stored bytes and the two-byte tail.
TEST_F(FrameHandler, RecordsAreCutToFitOrDropped) {
    struct Case {
        const char* what;
        uint16_t length;
        size_t bytesSent;  // what arrives after the Length field
        uint32_t room;
        size_t written;  // samples per channel
    };
    // Samples written are 3 x whole pairs, where pairs come after the two unused bytes at offsets
    // 3-4 and are cut to fit both the stored bytes and the room. Length 1205: 1202 - 2 = 1200
    // bytes = 600 pairs = 1800 samples. Room 601 holds 200 whole pairs = 600 samples. The 20000
    // stored bytes leave 19995 after header and unused bytes, which is 9997 pairs.
    const Case cases[] = {
        {"Length 5: no pair", 5, 2, LiveBufferCapacity, 0},
        {"Length 3: no payload", 3, 0, LiveBufferCapacity, 0},
        {"Length 2: completes at 3 bytes", 2, 0, LiveBufferCapacity, 0},
        {"Length 7: one pair", 7, 4, LiveBufferCapacity, 3},
        {"Length 8: the lone last byte gives no step", 8, 5, LiveBufferCapacity, 3},
        {"Length 1205: 600 pairs", 1205, 1202, LiveBufferCapacity, 1800},
        {"600 pairs into buffers of 600", 1205, 1202, 600, 600},
        {"600 pairs into buffers of 601", 1205, 1202, 601, 600},
        {"Length 30000: stored 20000, cut to the buffers", 30000, 29997, LiveBufferCapacity, 24999},
        {"Length 30000 into buffers of 30000: cut to what was stored", 30000, 29997, 30000,
         3 * 9997},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Allocate(c.room);
        live.BufToggle = 0;
        std::vector<uint8_t> frame = {0xD0, static_cast<uint8_t>(c.length & 0xFF),
                                      static_cast<uint8_t>(c.length >> 8)};
        // Every byte after the header is 0x01, so the count depends only on how many samples were
        // written.
        frame.resize(3 + c.bytesSent, 0x01);
        Deliver(frame);
        EXPECT_EQ(CountWritten(live.Ch[0].BufA, c.room), c.written);
        EXPECT_EQ(CountWritten(live.Ch[1].BufA, c.room), c.written);
        // The toggle flips and the display is signalled only when at least one pair was written.
        EXPECT_EQ(live.BufToggle, c.written ? 1 : 0);
        EXPECT_EQ(Signalled(program.DisplayEvent), c.written != 0);
    }
}

TEST_F(FrameHandler, AnUploadAnswerFillsBufAWhateverTheRunState) {
    // Stopped drops D0 records, yet the 0xD2 answer is taken.
    live.RunState = Stopped;
    live.BufToggle = 1;
    std::vector<uint8_t> answer = TwoPairRecord;
    answer[0] = 0xD2;
    Deliver(answer);
    // The answer lands in BufA and sets the toggle to 0, from 1 here, signalling CaptureDoneEvent
    // rather than DisplayEvent.
    EXPECT_EQ(live.BufToggle, 0);
    EXPECT_EQ(Take(live.Ch[0].BufA, 0, 7), (Samples{300, 250, 200, 150, 100, 50, Untouched}));
    EXPECT_EQ(Take(live.Ch[1].BufA, 0, 6), TwoPairCh2);
    EXPECT_EQ(CountWritten(live.Ch[0].BufB, LiveBufferCapacity), 0u);
    EXPECT_TRUE(Signalled(program.CaptureDoneEvent));
    EXPECT_FALSE(Signalled(program.DisplayEvent));

    live.BufToggle = 1;
    // Length 5 leaves only the two unused bytes, so there is no pair.
    Deliver(HexBytes("D2 05 00 00 00"));
    EXPECT_EQ(live.BufToggle, 1) << "an answer without a pair is no upload";
    EXPECT_FALSE(Signalled(program.CaptureDoneEvent));
}

TEST_F(FrameHandler, ARollPairShiftsTheShownRecordAndAppendsThreeSamplesPerChannel) {
    live.SetRecLen(750);
    // Toggle 1 makes BufA the shown record, which a roll changes in place without flipping.
    live.BufToggle = 1;
    Sample* ch1 = live.Ch[0].BufA;
    Sample* ch2 = live.Ch[1].BufA;
    for (int i = 0; i < 750; ++i) {
        ch1[i] = static_cast<Sample>(i);
        ch2[i] = static_cast<Sample>(1000 + i);
    }
    // These last samples, 300 and 90, are where the appended steps start.
    ch1[749] = 300;
    ch2[749] = 90;
    // Channel 2's new reading is at offset 3 (0x40), channel 1's at offset 4 (0x80).
    Deliver(HexBytes("D1 05 00 40 80"));
    // The record shifts down three places and the new reading times three is reached in three
    // steps. Channel 1 goes 300 to 0x80 x 3 = 384 by 28, giving 328, 356, 384. Channel 2 goes 90
    // to 0x40 x 3 = 192 by 34, giving 124, 158, 192. Index 750, past RecLen, stays Untouched.
    EXPECT_EQ(Take(ch1, 747, 4), (Samples{328, 356, 384, Untouched}));
    EXPECT_EQ(Take(ch2, 747, 4), (Samples{124, 158, 192, Untouched}));
    EXPECT_EQ(Take(ch1, 0, 3), (Samples{3, 4, 5}));
    // 746 now sits at 743, so every sample moved from i + 3 to i.
    EXPECT_EQ(ch1[743], 746);
    EXPECT_EQ(ch1[746], 300) << "the old last sample moved down three places";
    EXPECT_EQ(Take(ch2, 0, 2), (Samples{1003, 1004}));
    EXPECT_EQ(live.BufToggle, 1);
    EXPECT_EQ(CountWritten(live.Ch[0].BufB, LiveBufferCapacity), 0u);
    EXPECT_TRUE(Signalled(program.DisplayEvent));
}

TEST_F(FrameHandler, ARollPairStaysInsideTheBuffers) {
    // rolls false means the roll frame changes nothing; lastSample is the index where 384 and 192
    // land.
    struct Case {
        uint32_t recLen;
        bool rolls;
        size_t lastSample;
    };
    // RecLen below 3 cannot take one roll step and is ignored; 3 ends the roll at index 2; 30000
    // exceeds the buffers, so the roll ends at the last buffer index.
    for (const Case& c : {Case{2, false, 0}, Case{0, false, 0}, Case{3, true, 2},
                          Case{30000, true, LiveBufferCapacity - 1}}) {
        SCOPED_TRACE(c.recLen);
        Allocate(LiveBufferCapacity);
        live.RecLen = c.recLen;  // set directly: the setter would clamp it
        // Toggle 0 makes BufB the shown record, so the roll writes BufB.
        live.BufToggle = 0;
        Deliver(HexBytes("D1 05 00 40 80"));
        EXPECT_EQ(Signalled(program.DisplayEvent), c.rolls);
        if (c.rolls) {
            EXPECT_EQ(live.Ch[0].BufB[c.lastSample], 384);
            EXPECT_EQ(live.Ch[1].BufB[c.lastSample], 192);
        } else {
            EXPECT_EQ(CountWritten(live.Ch[0].BufB, LiveBufferCapacity), 0u);
        }
    }
}

TEST_F(FrameHandler, IdentificationNamesTheDevice) {
    struct Case {
        char type;
        uint8_t model;
        Lines lines;
        const char* unitName;
        char deviceType;
        int16_t deviceModel;
        const char* sent;
    };
    // A generator leaves DeviceModel at the fixture's 7, and an unknown type leaves DeviceType at
    // '?' and logs no type or model line.
    const Case cases[] = {
        {'O', 2, {"Device type: Oscilloscope", "Device model: VS 210"}, "VS210", 'O', 2, ""},
        {'O', 3, {"Device type: Oscilloscope", "Device model: VS 320"}, "VS320", 'O', 3, "E4"},
        {'O', 4, {"Device type: Oscilloscope", "Device model: VS 430"}, "VS430", 'O', 4, ""},
        {'O', 9, {"Device type: Oscilloscope", "Device model: Unknown"}, "DSO", 'O', 9, ""},
        {'G', 1, {"Device type: Signal generator", "Device model: WG 540"}, "WG540", 'G', 7, ""},
        {'G', 3, {"Device type: Signal generator", "Device model: Unknown"}, "F. Gen", 'G', 7, ""},
        {'X', 2, {}, "N/A", '?', 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + std::to_string(c.model));
        window.Clear();
        // Reset on each pass so an untouched DeviceType or DeviceModel reads as '?' and 7.
        program.DeviceType = '?';
        live.DeviceModel = 7;
        Deliver(Frame(0xE2, {static_cast<uint8_t>(c.type), c.model}));
        Lines expected = {"Device detected"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(window.Lines(), expected);
        EXPECT_EQ(window.CallsOf("SetUnitName"),
                  (std::vector<WindowCall>{{"SetUnitName", c.unitName}}));
        EXPECT_EQ(program.DeviceType.load(), c.deviceType);
        EXPECT_EQ(live.DeviceModel, c.deviceModel);
        EXPECT_TRUE(Signalled(program.DetectEvent));
        // A model-3 device is sent the panel's settings at once: one 0xE4 frame of Length 32.
        const std::vector<uint8_t> written = port.TakeWritten();
        // Only model 3 expects an answer; sent is empty for the others.
        if (*c.sent) {
            ASSERT_GE(written.size(), 5u);
            EXPECT_EQ(HexText({written.begin(), written.begin() + 5}), "00 FE E4 20 00");
            // The two lead-in bytes 00 FE, then 32 frame bytes, plus one extra written byte for
            // each 0xFE after the lead-in.
            EXPECT_EQ(written.size(),
                      2 + 32 + std::count(written.begin() + 2, written.end(), 0xFE));
        } else {
            EXPECT_TRUE(written.empty());
        }
    }
}

TEST_F(FrameHandler, ACouplingChangeSetsBothChannelsAndRefreshesTheReadout) {
    // Offset 7 carries channel 1's coupling and offset 11 channel 2's; 5 is clamped to 2.
    Deliver(HexBytes("E4 0C 00 00 00 00 00 01 00 00 00 05"));
    EXPECT_EQ(live.Ch[0].Cpl, 1);
    EXPECT_EQ(live.Ch[1].Cpl, 2) << "clamped to CplMax";
    EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"RefreshCoupling", ""}}));

    window.Clear();
    Deliver(HexBytes("E4 08 00 00 00 00 00 00"));  // ends before channel 2's byte
    // Channel 1 stays 1 although this frame's offset 7 is 0, because a frame too short for both
    // bytes sets neither and refreshes nothing.
    EXPECT_EQ(live.Ch[0].Cpl, 1);
    EXPECT_TRUE(window.Calls().empty());
}

// The device's settings frame, Length 27, with the given values at their offsets.
std::vector<uint8_t> DeviceSettings(int16_t hpos, int16_t trigLvl) {
    std::vector<uint8_t> f(27, 0);
    f[0] = 0xE5;
    // Low byte of Length; the high byte f[2] stays 0.
    f[1] = 27;
    f[3] = 25;  // Timebase 27
    // hpos and trigLvl are stored low byte first, and the handler multiplies both by three, so 100
    // gives HPos 300 and 10 gives TrigLvl 30.
    f[4] = static_cast<uint8_t>(hpos & 0xFF);
    f[5] = static_cast<uint8_t>((hpos >> 8) & 0xFF);
    f[6] = 7;
    f[7] = 1;
    f[10] = 20;  // above VsenMax
    f[11] = 2;
    f[14] = 3;  // SINGLE
    f[15] = 0;  // below TrigSlopeMin
    f[16] = static_cast<uint8_t>(trigLvl & 0xFF);
    f[17] = static_cast<uint8_t>((trigLvl >> 8) & 0xFF);
    f[18] = 2;
    f[19] = 75;
    f[21] = 250;  // RecLen 750
    f[25] = 25;   // Ref 75: Vpos 369, above VposMax
    f[26] = 200;  // Ref 600: Vpos -276, below VposMin
    return f;
}

TEST_F(FrameHandler, DeviceSettingsGoThroughTheSettersAndSetVposUnclamped) {
    Deliver(DeviceSettings(100, 10));
    EXPECT_EQ(live.Timebase, 27);
    EXPECT_EQ(live.TBcopy, 27);
    EXPECT_EQ(live.HPos, 300);
    EXPECT_EQ(live.Ch[0].Vsen, 7);
    EXPECT_EQ(live.Ch[0].VsenCopy, 7);
    EXPECT_EQ(live.Ch[0].Cpl, 1);
    // The device's Vsen of 20 ends at 13, and the TrigMode and TrigSrc values are one below the
    // device's 3 and 2.
    EXPECT_EQ(live.Ch[1].Vsen, 13);
    EXPECT_EQ(live.Ch[1].VsenCopy, 13);
    EXPECT_EQ(live.Ch[1].Cpl, 2);
    EXPECT_EQ(live.TrigMode, 2);
    EXPECT_EQ(live.TrigSlope, 0);
    EXPECT_EQ(live.TrigLvl, 30);
    EXPECT_EQ(live.TrigSrc, 1);
    EXPECT_EQ(live.TrigPos, 75);
    EXPECT_EQ(live.RecLen, 750u);
    EXPECT_EQ(live.Ch[0].Ref, 75);
    EXPECT_EQ(live.Ch[0].Vpos, 369);
    EXPECT_EQ(live.Ch[1].Ref, 600);
    EXPECT_EQ(live.Ch[1].Vpos, -276);
    EXPECT_TRUE(window.Calls().empty()) << "no refresh, no redraw";
    EXPECT_FALSE(Signalled(program.DisplayEvent));
}

TEST_F(FrameHandler, DeviceSettingsClampLevelsAndPositionsThatOverflowSixteenBits) {
    struct Case {
        int16_t hpos, trigLvl;
        uint16_t storedHpos;
        int16_t storedTrigLvl;
    };
    // Times three, 12000 would wrap to a negative 16-bit value.
    for (const Case& c :
         {Case{-5, 12000, 0, 384}, Case{30000, -12000, 24339, -384}, Case{10, -100, 30, -300}}) {
        SCOPED_TRACE(c.trigLvl);
        // RecLen 25000 widens the HPos range. So -5 becomes 0 and 30000 becomes 24339. A TrigLvl
        // of 12000 (36000 times three) becomes 384 instead of wrapping, and -12000 becomes -384.
        live.RecLen = 25000;
        Deliver(DeviceSettings(c.hpos, c.trigLvl));
        EXPECT_EQ(live.HPos, c.storedHpos);
        EXPECT_EQ(live.TrigLvl, c.storedTrigLvl);
    }
}

TEST_F(FrameHandler, AShortDeviceSettingsFrameChangesNothing) {
    std::vector<uint8_t> frame = DeviceSettings(100, 10);
    // 24 bytes end before the Ref bytes at offsets 25 and 26, and nothing is set; the checked
    // values are those the fixture's scope starts with.
    frame.resize(24);
    frame[1] = 24;
    Deliver(frame);
    EXPECT_EQ(live.Timebase, 27);
    EXPECT_EQ(live.HPos, 12170);
    EXPECT_EQ(live.Ch[0].Vpos, 30);
}

TEST_F(FrameHandler, ADisconnectRequestClosesThePortAndShowsDisconnected) {
    // Calls are compared in order, so the log line must precede ShowDisconnected.
    Deliver(HexBytes("E9 04 00 FF"));
    EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"AddLine", "Disconnect request received"},
                                                       {"ShowDisconnected", ""}}));
    EXPECT_EQ(port.CloseCount(), 1);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(FrameHandler, ADiagnosticFrameIsOneHexLine) {
    struct Case {
        const char* frame;
        const char* line;
    };
    // Offset 3 is printed between the dashes, then offsets 4 up to Length - 3, each byte followed
    // by a space, so the frame's last two bytes never appear. Length 8 shows 01, then 02 03,
    // leaving out 04 05.
    const Case cases[] = {
        {"FF 08 00 01 02 03 04 05", "Diag fram received -- 01 -- 02 03 "},
        {"FF 07 00 0A FE 10 20", "Diag fram received -- 0A -- FE "},
        {"FF 06 00 01 02 03", "Diag fram received -- 01 -- "},
        {"FF 04 00 AB", "Diag fram received -- AB -- "},
    };
    for (const Case& c : cases) {
        window.Clear();
        Deliver(HexBytes(c.frame));
        EXPECT_EQ(window.Lines(), Lines{c.line}) << c.frame;
        EXPECT_EQ(window.CountOf("AddLine"), 1u);
    }
}

TEST_F(FrameHandler, Model4FramesAreHandledOnlyForAModel4Device) {
    // Only model 4 answers the 0xC0 poll, with a 0xC0 frame of Length 4 carrying 0x20 after the 00
    // FE lead-in.
    for (int16_t model : {3, 0, 4}) {
        SCOPED_TRACE(model);
        live.DeviceModel = model;
        Deliver(HexBytes("C0 04 00 34"));  // poll
        EXPECT_EQ(HexText(port.TakeWritten()), model == 4 ? "00 FE C0 04 00 20" : "");
    }
}

// A reader that takes DisplayMutex, as the renderer does, always finds a whole record in the
// readable pair while the I/O thread handles a stream of records.
TEST_F(FrameHandler, ReadersUnderTheDisplayLockNeverSeeAHalfWrittenRecord) {
    // Each record is 250 pairs of one repeated value v, so its first 748 samples per channel equal
    // 3v.
    constexpr int Records = 200;
    constexpr size_t Pairs = 250;
    constexpr size_t Checked = 3 * Pairs - 2;  // the last two interpolate past the frame
    Allocate(LiveBufferCapacity);
    for (ChannelState& ch : live.Ch) {
        // Zeroed instead of Untouched so the readable pair is uniform even before the first record
        // and passes the reader's check.
        std::fill_n(ch.BufA, LiveBufferCapacity, 0);
        std::fill_n(ch.BufB, LiveBufferCapacity, 0);
    }
    port.StartIoThread();
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            // DisplayMutex is held for the whole scan; any sample differing from the first, in
            // either channel, counts as one torn read.
            std::lock_guard lock(program.DisplayMutex);
            const Sample* ch1 = live.ReadableBuf(1);
            const Sample* ch2 = live.ReadableBuf(2);
            const Sample first = ch1[0];
            for (size_t i = 0; i < Checked; ++i) {
                if (ch1[i] != first || ch2[i] != first) {
                    ++torn;
                    break;
                }
            }
        }
    });
    for (int r = 0; r < Records; ++r) {
        // Value 1 + r % 200 is never 0 and fits a byte, so each record differs from the zeroed
        // start and from the record before.
        std::vector<uint8_t> payload(2 + 2 * Pairs, static_cast<uint8_t>(1 + r % 200));
        Deliver(Frame(0xD0, payload));
    }
    // Waits for the I/O thread to handle every frame before stopping the reader, so all records
    // were taken while it was scanning.
    EXPECT_TRUE(port.WaitIdle());
    done = true;
    reader.join();
    port.StopIoThread();
    EXPECT_EQ(torn.load(), 0);
    // The last record, r = 199, has value 200, so its first sample is 600.
    EXPECT_EQ(live.ReadableBuf(1)[0], 3 * (1 + (Records - 1) % 200));
}

}  // namespace
