// The model-4 dialogue as the device speaks it: 0xC0 frames arrive on the line, are assembled
// and handled, and the answers go back through the link.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/Program.h"
#include "files/Recalls.h"
#include "link/Commands.h"
#include "link/SerialLink.h"
#include "link/WireFormat.h"
#include "model/Oscilloscope.h"
#include "support/FakePort.h"
#include "support/FileFixtures.h"
#include "support/HexBytes.h"
#include "support/RecallFixtures.h"
#include "support/RecordingWindow.h"

namespace {

constexpr Sample Untouched = -1;
constexpr Sample ShownBefore = 7;

std::vector<uint8_t> Model4Frame(char subCommand, const std::vector<uint8_t>& payload) {
    const size_t length = 4 + payload.size();
    std::vector<uint8_t> frame;
    frame.reserve(length);
    frame.push_back(Model4FrameId);
    frame.push_back(static_cast<uint8_t>(length & 0xFF));
    frame.push_back(static_cast<uint8_t>(length >> 8));
    frame.push_back(static_cast<uint8_t>(subCommand));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// A '0' frame of a two-channel device with every capability and limits narrower than the
// program's own. The offsets the device leaves unused hold EE.
std::vector<uint8_t> ConfigurationFrame() {
    std::vector<uint8_t> frame = Model4Frame('0', std::vector<uint8_t>(48, 0xEE));
    frame[4] = 3;                    // channel code
    frame[5] = 0x33;                 // Ch1 and Ch2 volts/div and coupling may change
    frame[6] = 0x03;                 // trigger source may change
    frame[8] = 12, frame[9] = 6;     // volts/div
    frame[10] = 1, frame[11] = 0;    // coupling
    frame[24] = 30, frame[25] = 10;  // timebase
    frame[30] = 2, frame[31] = 0;    // trigger mode
    frame[32] = 1, frame[33] = 0;    // trigger slope
    frame[38] = 90, frame[39] = 10;  // trigger position
    frame[40] = 1, frame[41] = 0;    // trigger source
    frame[42] = 30, frame[43] = 0, frame[44] = 4, frame[45] = 0;  // trigger sensitivity
    frame[46] = 0x00, frame[47] = 0x04;  // record length maximum: 1024 readings
    frame[50] = 0x00, frame[51] = 0x01;  // record length minimum: 256 readings
    return frame;
}

class ConfigFrameTest : public ::testing::Test {
protected:
    ConfigFrameTest() {
        scope.AllocateBuffers(LiveBufferCapacity, true);
        program.Window = &window;
        program.LiveScope = &scope;
        program.ShownScope = &scope;
        scope.DeviceModel = 4;
        scope.RunState = Running;
        scope.SetRecLen(24000);
        for (ChannelState& channel : scope.Ch) {
            std::fill_n(channel.BufA, channel.BufRoom, Untouched);
            std::fill_n(channel.BufB, channel.BufRoom, ShownBefore);
        }
    }

    // Device to program: the frame's wire form, assembled and handled on this thread.
    void Receive(const std::vector<uint8_t>& frame) {
        port.Receive(WireForm(frame.data(), frame.size(), false));
    }

    bool DisplaySignalled() { return program.DisplayEvent.Wait(std::chrono::milliseconds(0)); }

    static std::vector<Sample> Samples(const Sample* buffer, size_t from, size_t count) {
        return std::vector<Sample>(buffer + from, buffer + from + count);
    }
    static std::vector<Sample> WithUntouchedAfter(std::vector<Sample> samples) {
        samples.push_back(Untouched);
        return samples;
    }

    Program program;
    RecordingWindow window;
    Oscilloscope scope{LiveBufferCapacity};
    SerialLink link{program};
    FakePort port{link};  // this thread plays the I/O thread
};

TEST_F(ConfigFrameTest, ConfigurationTakesTheLimitsAndBringsEverySettingInside) {
    scope.SetVsen(1, 13);
    scope.SetVsen(2, 5);
    scope.SetCpl(1, 2);
    scope.SetTimebase(32);
    scope.SetTrigSrc(1);
    scope.SetTrigPos(100);
    scope.SetTrigSen(2);
    scope.SetHPos(20000);

    Receive(ConfigurationFrame());

    EXPECT_EQ(scope.ChnNum, 3);
    EXPECT_EQ(std::vector<int>({scope.VsenMax, scope.VsenMin, scope.CplMax, scope.CplMin,
                                scope.TimebaseMax, scope.TimebaseMin, scope.TrigModeMax,
                                scope.TrigModeMin, scope.TrigSlopeMax, scope.TrigSlopeMin,
                                scope.TrigPosMax, scope.TrigPosMin, scope.TrigSrcMax,
                                scope.TrigSrcMin, scope.TrigSenMax, scope.TrigSenMin}),
              std::vector<int>({12, 6, 1, 0, 30, 10, 2, 0, 1, 0, 90, 10, 1, 0, 30, 4}));
    EXPECT_EQ(scope.RecLenMax, 3072u);
    EXPECT_EQ(scope.RecLenMin, 768u);
    EXPECT_EQ(scope.VposMax, 256);  // the device does not set position or level limits
    EXPECT_EQ(scope.TrigLvlMin, -384);

    EXPECT_EQ(scope.GetVsen(1), 12);
    EXPECT_EQ(scope.GetVsen(2), 6);
    EXPECT_EQ(scope.GetCpl(1), 1);
    EXPECT_EQ(scope.GetCpl(2), 1);
    EXPECT_EQ(scope.GetTimebase(), 30);
    EXPECT_EQ(scope.GetTrigSrc(), 1);
    EXPECT_EQ(scope.GetTrigPos(), 90);
    EXPECT_EQ(scope.GetTrigSen(), 4);
    EXPECT_EQ(scope.GetRecLen(), 3072u);
    EXPECT_EQ(scope.GetHPos(), 20000);  // left for the horizontal-position refresh

    EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{
                                  {"AddLine", "Configuration successful"},
                                  {"SetRecordLengthItems", "768,1536,3072"},
                                  {"RefreshAll", ""},
                              }));
    // The device gets the settings as they now stand.
    EXPECT_EQ(port.TakeWritten(),
              HexBytes("00 FE C0 1E 00 22 0C 01 1E 00 06 01 E2 FF 1E 00 20 4E 01 00 8F 00 5A 01 "
                       "04 00 00 04 00 00 00 00"));
}

TEST_F(ConfigFrameTest, ChannelCodeDecidesWhichChannelsAreShown) {
    const struct {
        uint8_t code;
        uint16_t chnCfg;
    } cases[] = {{1, 1}, {2, 1}, {3, 3}, {0, 2}, {7, 2}};  // 2: left as it was
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << int{c.code});
        scope.ChnCfg = 2;
        std::vector<uint8_t> frame = ConfigurationFrame();
        frame[4] = c.code;
        Receive(frame);
        EXPECT_EQ(scope.ChnNum, c.code);
        EXPECT_EQ(scope.ChnCfg, c.chnCfg);
    }
}

TEST_F(ConfigFrameTest, CapabilityBitsEnableControlsAndGroupBoxes) {
    const struct {
        uint8_t caps5, caps6;
        std::vector<int> enabled;  // Ch1 Vsen, Ch1 Cpl, Ch2 Vsen, Ch2 Cpl, trigger source
        std::vector<WindowCall> groupCalls;
    } cases[] = {
        {0x33, 0x01, {1, 1, 1, 1, 1}, {}},
        {0x32, 0x01, {0, 1, 1, 1, 1}, {{"EnableChannelGroup", "1 off"}}},
        {0x23, 0x00, {1, 1, 0, 1, 0}, {{"EnableChannelGroup", "2 off"}}},
        {0xCC,
         0x02,
         {0, 0, 0, 0, 0},
         {{"EnableChannelGroup", "1 off"}, {"EnableChannelGroup", "2 off"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "capabilities " << int{c.caps5} << " " << int{c.caps6});
        window.Clear();
        std::vector<uint8_t> frame = ConfigurationFrame();
        frame[5] = c.caps5;
        frame[6] = c.caps6;
        Receive(frame);

        EXPECT_EQ(std::vector<int>({scope.Ch1VsenEnabled, scope.Ch1CplEnabled, scope.Ch2VsenEnabled,
                                    scope.Ch2CplEnabled, scope.TrigSrcEnabled}),
                  c.enabled);
        // The group boxes change before the log line.
        std::vector<WindowCall> expected = c.groupCalls;
        expected.push_back({"AddLine", "Configuration successful"});
        const std::vector<WindowCall> calls = window.Calls();
        ASSERT_GE(calls.size(), expected.size());
        EXPECT_EQ(std::vector<WindowCall>(calls.begin(), calls.begin() + expected.size()),
                  expected);
    }
}

TEST_F(ConfigFrameTest, LimitsBeyondTheTablesAndBuffersLeaveTheScopeUsable) {
    std::vector<uint8_t> frame = ConfigurationFrame();
    frame[8] = 250, frame[9] = 200;      // volts/div rows beyond the table
    frame[24] = 220, frame[25] = 100;    // timebase rows beyond the table
    frame[46] = 0xFF, frame[47] = 0xFF;  // maximum -1 reading
    frame[50] = 0xFF, frame[51] = 0x7F;  // minimum 32767 readings
    Receive(frame);

    EXPECT_EQ(scope.RecLenMax, 0xFFFFFFFDu);  // the device's word, taken as it comes
    EXPECT_EQ(scope.RecLenMin, 98301u);
    EXPECT_LE(scope.GetRecLen(), scope.Ch[0].BufRoom);
    EXPECT_GE(scope.GetVsen(1), 0);
    EXPECT_LT(scope.GetVsen(1), 17);
    EXPECT_GE(scope.GetTimebase(), 0);
    EXPECT_LT(scope.GetTimebase(), 38);

    // Data frames then stay inside the buffers.
    Receive(Model4Frame('3', {0x50, 0x00, 0x60}));
    const uint32_t last = scope.GetRecLen() - 1;
    EXPECT_EQ(scope.ReadableBuf(1)[last], 3 * 0x50);
    EXPECT_EQ(scope.ReadableBuf(2)[last], 3 * 0x60);
}

TEST_F(ConfigFrameTest, Channel1ChangeSetsVoltsAndCouplingThroughTheLimits) {
    const struct {
        uint8_t vsen, cpl;
        int16_t storedVsen, storedCpl;
    } cases[] = {{7, 1, 7, 1}, {20, 5, 13, 2}, {0, 0, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bytes " << int{c.vsen} << " " << int{c.cpl});
        window.Clear();
        Receive(Model4Frame('1', {c.vsen, c.cpl}));
        EXPECT_EQ(scope.GetVsen(1), c.storedVsen);
        EXPECT_EQ(scope.GetCpl(1), c.storedCpl);
        EXPECT_EQ(scope.GetVsen(2), 6);
        EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"RefreshAll", ""}}));
    }
    EXPECT_TRUE(port.TakeWritten().empty());
}

TEST_F(ConfigFrameTest, RecordFillsThePairReadersDoNotTakeAndFlipsIt) {
    const struct {
        int16_t chnNum;
        std::vector<uint8_t> payload;
        std::vector<Sample> ch1, ch2;  // ch2 empty: channel 2 is not written
    } cases[] = {
        // Raw pairs, channel 2 first; three steps per channel.
        {2,
         {10, 20, 40, 50, 70, 80},
         {60, 90, 120, 150, 180, 210, 240, 160, 80},
         {30, 60, 90, 120, 150, 180, 210, 140, 70}},
        // Channel 1 alone, Length - 6 steps: the frame's last byte is not read.
        {1, {10, 20, 40, 30, 99}, {30, 40, 50, 60, 80, 100, 120, 110, 100}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "channel code " << c.chnNum);
        // The last step interpolates toward the bytes after the frame: made 0 here.
        std::fill(std::begin(link.RxFrame), std::end(link.RxFrame), 0);
        scope.ChnNum = c.chnNum;
        scope.BufToggle = 0;
        for (ChannelState& channel : scope.Ch) std::fill_n(channel.BufA, 10, Untouched);

        Receive(Model4Frame('2', c.payload));

        EXPECT_EQ(scope.BufToggle, 1);
        EXPECT_EQ(Samples(scope.Ch[0].BufA, 0, 10), WithUntouchedAfter(c.ch1));
        EXPECT_EQ(Samples(scope.Ch[1].BufA, 0, 10),
                  c.ch2.empty() ? std::vector<Sample>(10, Untouched) : WithUntouchedAfter(c.ch2));
        EXPECT_EQ(scope.Ch[0].BufB[0], ShownBefore);  // the record shown meanwhile stays whole
        EXPECT_EQ(scope.Ch[1].BufB[0], ShownBefore);
        EXPECT_TRUE(DisplaySignalled());
        EXPECT_EQ(scope.RunState, Running);
        EXPECT_TRUE(window.Calls().empty());
    }
}

TEST_F(ConfigFrameTest, RecordInSingleModeStopsAndKeepsTheRecordOnDisplay) {
    scope.SetTrigMode(2);
    scope.ChnNum = 2;
    Receive(Model4Frame('2', {10, 20, 40, 50, 70, 80}));

    EXPECT_EQ(scope.RunState, Stopped);
    EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"ShowRunState", ""}}));
    EXPECT_EQ(Samples(scope.Ch[0].DispBuf, 0, 6), Samples(scope.Ch[0].BufA, 0, 6));
    EXPECT_EQ(Samples(scope.Ch[1].DispBuf, 0, 6), Samples(scope.Ch[1].BufA, 0, 6));
    EXPECT_EQ(scope.Ch[0].DispBuf[0], 60);
    EXPECT_TRUE(DisplaySignalled());

    // Stopped: the next record is dropped.
    Receive(Model4Frame('2', {90, 90, 90, 90, 90, 90}));
    EXPECT_EQ(scope.BufToggle, 1);
    EXPECT_EQ(scope.Ch[0].BufA[0], 60);
    EXPECT_FALSE(DisplaySignalled());
}

TEST_F(ConfigFrameTest, RecordLongerThanTheBuffersIsCutToThem) {
    // A frame of the assembler's full 20000 bytes carries more steps than 25000 samples hold.
    std::vector<uint8_t> payload(RxFrameCapacity - 4);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7 % 251);
    const std::vector<uint8_t> frame = Model4Frame('2', payload);
    const size_t lastStep = scope.Ch[0].BufRoom / 3 - 1;
    const struct {
        int16_t chnNum;
        size_t ch1First, stride;
    } cases[] = {{1, 4, 1}, {2, 5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "channel code " << c.chnNum);
        scope.ChnNum = c.chnNum;
        scope.BufToggle = 0;
        Receive(frame);

        const int prev = frame[c.ch1First + lastStep * c.stride];
        const int cur = frame[c.ch1First + (lastStep + 1) * c.stride];
        EXPECT_EQ(scope.Ch[0].BufA[3 * lastStep + 2], prev + 2 * cur);
        EXPECT_EQ(scope.Ch[0].BufA[3 * lastStep + 3], Untouched);
        EXPECT_EQ(scope.BufToggle, 1);
    }
}

TEST_F(ConfigFrameTest, RollPairMovesTheShownRecordAndAppendsBothChannels) {
    scope.SetRecLen(720);
    scope.BufToggle = 1;  // readers take BufA
    for (int i = 0; i < 720; ++i) {
        scope.Ch[0].BufA[i] = static_cast<Sample>(i);
        scope.Ch[1].BufA[i] = static_cast<Sample>(1000 + i);
    }
    scope.Ch[0].BufA[719] = 300;
    scope.Ch[1].BufA[719] = 90;

    Receive(Model4Frame('3', {0x80, 0xAA, 0x40}));  // offset 5 is not a reading

    EXPECT_EQ(Samples(scope.Ch[0].BufA, 0, 3), (std::vector<Sample>{3, 4, 5}));
    EXPECT_EQ(Samples(scope.Ch[0].BufA, 715, 5), (std::vector<Sample>{718, 300, 328, 356, 384}));
    EXPECT_EQ(Samples(scope.Ch[1].BufA, 715, 5), (std::vector<Sample>{1718, 90, 124, 158, 192}));
    EXPECT_EQ(scope.Ch[0].BufA[720], Untouched);
    EXPECT_EQ(scope.Ch[0].BufB[719], ShownBefore);
    EXPECT_EQ(scope.BufToggle, 1);
    EXPECT_TRUE(DisplaySignalled());
}

TEST_F(ConfigFrameTest, PollIsAnswered) {
    Receive(Model4Frame('4', {}));
    EXPECT_EQ(port.TakeWritten(), HexBytes("00 FE C0 04 00 20"));
    EXPECT_TRUE(window.Calls().empty());
}

TEST_F(ConfigFrameTest, FramesThatChangeNothing) {
    std::vector<uint8_t> cutConfiguration = ConfigurationFrame();
    cutConfiguration.pop_back();
    cutConfiguration[1] = static_cast<uint8_t>(cutConfiguration.size());
    const struct {
        const char* name;
        std::function<void(Oscilloscope&)> setUp;
        std::vector<uint8_t> frame;
    } cases[] = {
        {"record while stopped", [](Oscilloscope& s) { s.RunState = Stopped; },
         Model4Frame('2', {1, 2, 3, 4})},
        {"record while disconnected", [](Oscilloscope& s) { s.RunState = Disconnected; },
         Model4Frame('2', {1, 2, 3, 4})},
        {"record with channel code 0", [](Oscilloscope& s) { s.ChnNum = 0; },
         Model4Frame('2', {1, 2, 3, 4})},
        {"record shorter than a step", nullptr, Model4Frame('2', {1})},
        {"configuration cut short", nullptr, cutConfiguration},
        {"channel 1 change without coupling", nullptr, Model4Frame('1', {7})},
        {"roll pair without channel 2", nullptr, Model4Frame('3', {0x10, 0x20})},
        {"no sub-command", nullptr, HexBytes("C0 03 00")},
        {"unknown sub-command", nullptr, Model4Frame('5', {1, 2, 3, 4})},
        {"settings sub-command", nullptr, Model4Frame(0x22, std::vector<uint8_t>(26, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scope.RunState = Running;
        scope.ChnNum = 2;
        if (c.setUp) c.setUp(scope);
        // Bytes of an earlier frame behind the short ones must not be taken for theirs.
        std::fill(std::begin(link.RxFrame), std::end(link.RxFrame), 0x30);
        Receive(c.frame);

        EXPECT_EQ(scope.BufToggle, 0);
        EXPECT_EQ(scope.Ch[0].BufA[0], Untouched);
        EXPECT_EQ(scope.Ch[0].BufB[0], ShownBefore);
        EXPECT_EQ(scope.Ch[0].BufB[scope.GetRecLen() - 1], ShownBefore);
        EXPECT_EQ(scope.VsenMax, 13);
        EXPECT_EQ(scope.GetVsen(1), 9);
        EXPECT_FALSE(DisplaySignalled());
        EXPECT_TRUE(window.Calls().empty());
        EXPECT_TRUE(port.TakeWritten().empty());
    }
}

// A model-4 device streams its configuration, panel changes and records on the I/O thread while
// the UI thread opens and closes recalls. A recall closed under the I/O thread's feet must not be
// read or written by it: under AddressSanitizer or ThreadSanitizer any such access fails the test.
class RecallClosedWhileStreaming : public ::testing::Test {
protected:
    RecallClosedWhileStreaming() {
        program.Window = &window;
        live->DeviceModel = 4;
        live->RunState = Running;
        WriteWaveform(recallFile, Ramp(720, 100), Ramp(720, 600, -1));
        port.StartIoThread();
    }
    ~RecallClosedWhileStreaming() override { port.StopIoThread(); }

    void Deliver(const std::vector<uint8_t>& frame) {
        port.Receive(WireForm(frame.data(), frame.size()));
    }

    // The device identifies itself again, sends its configuration, a change made on its own
    // panel and two records.
    void StreamRound() {
        Deliver(HexBytes("E2 07 00 4F 04 00 00"));
        Deliver(ConfigurationFrame());
        Deliver(Model4Frame('1', {9, 1}));
        Deliver(Model4Frame('2', {10, 20, 40, 50, 70, 80}));
        Deliver(Model4Frame('2', {90, 80, 70, 60, 50, 40}));
    }

    Program program;
    RecordingWindow window;
    TempFolder folder;
    const std::string recallFile = folder.File("recall.csv");
    std::unique_ptr<Oscilloscope> live = MakeLiveScope(program);
    FakeRecallControls controls{program};
    Recalls recalls{program, controls};
    SerialLink link{program};
    FakePort port{link};
};

TEST_F(RecallClosedWhileStreaming, NoThreadTouchesARecallOnceItIsClosed) {
    constexpr int Closes = 5000;
    std::atomic<int> closed{0};
    std::thread device([&] {
        while (closed.load() < Closes) {
            StreamRound();
            port.WaitIdle();
        }
    });
    for (int round = 0; round < Closes; ++round) {
        recalls.Open(recallFile);
        // A recall on screen while the device identifies takes its model code, so the
        // configuration frames then reach it.
        recalls.RecallSlots[0]->Scope->DeviceModel = 4;
        recalls.Close();
        recalls.SetLiveRunState(Running);  // Run again: the records land in the live scope
        closed.store(round + 1);
    }
    device.join();
    ASSERT_TRUE(port.WaitIdle());

    // With the live scope on screen again, the device's configuration is the live scope's.
    {
        std::lock_guard lock(program.DisplayMutex);
        live->VsenMax = 13;
    }
    Deliver(ConfigurationFrame());
    ASSERT_TRUE(port.WaitIdle());
    EXPECT_EQ(program.ShownScope.load(), live.get());
    EXPECT_EQ(live->VsenMax, 12);
}

}  // namespace
