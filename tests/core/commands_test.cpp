/*
 * Tests the command builders against a FakePort that records written bytes, with the test thread
 * standing in for the I/O thread. Each command is built in the shared TxFrame and sent with a
 * two-byte prefix. The tests check exact bytes for the short commands and for the model-3 (0xE4,
 * 32 bytes) and model-4 (0xC0, 30 bytes) settings layouts. Bytes a layout does not assign go out
 * as earlier commands left them. Other tests cover the trigger-level word, PushSettings' choice of
 * layout, and refusals on a closed port or unknown id. Two threads sending at once must neither
 * interleave frames nor deadlock when TxQueue is nearly full.
 */
#include "link/Commands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "core/Program.h"
#include "link/SerialLink.h"
#include "link/WireFormat.h"
#include "model/Oscilloscope.h"
#include "support/FakePort.h"
#include "support/HexBytes.h"
#include "support/RecordingWindow.h"

namespace {

// Builds the line bytes expected for a bare frame, so expectations can be written as frames.
std::vector<uint8_t> Wire(const std::vector<uint8_t>& frame) {
    return WireForm(frame.data(), frame.size());
}

// Joins expected pieces in order, for tests that send several commands back to back.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class CommandsTest : public ::testing::Test {
protected:
    CommandsTest() {
        program.Window = &window;
        program.LiveScope = &scope;
        // Both point at scope, so the settings commands read the values set here.
        program.ShownScope = &scope;
        program.SetPortName("COM3");
    }

    // The settings of the worked examples of both settings layouts.
    void UseExampleSettings() {
        // In both layouts channel 1 goes out as 09, 00, 1E 00 and channel 2 as 06, 01, E2 FF (Vpos
        // -30, little-endian). RecLen 720 is 240 readings: F1 00 (241) in model 3 and F0 00 in
        // model 4.
        scope.SetRecLen(720);
        scope.SetHPos(30);
        scope.SetTimebase(27);
        scope.SetVsen(1, 9);
        scope.SetCpl(1, 0);
        scope.SetVpos(1, 30);
        scope.SetVsen(2, 6);
        scope.SetCpl(2, 1);
        scope.SetVpos(2, -30);
        scope.SetTrigMode(1);
        scope.SetTrigSlope(0);
        scope.SetTrigLvl(45);
        scope.SetTrigSrc(0);
        scope.SetRef(1, 384);
        scope.SetRef(2, 384);
        scope.SetTrigPos(50);
        scope.SetTrigSen(2);
    }

    // What the previous commands left in TxFrame.
    void LeaveInTxFrame(size_t offset, const std::vector<uint8_t>& bytes) {
        // Stands for bytes that earlier commands left at offsets the next layout does not assign.
        std::memcpy(link.TxFrame + offset, bytes.data(), bytes.size());
    }

    Program program;
    RecordingWindow window;
    Oscilloscope scope{LiveBufferCapacity};
    SerialLink link{program};
    FakePort port{link};  // this thread plays the I/O thread
};

TEST_F(CommandsTest, ShortCommandsPutTheirFourBytesOnTheLine) {
    const struct {
        uint8_t id;
        const char* wire;
    } cases[] = {
        {IdentifyRequestId, "00 FE E1 04 00 C0"},
        {DisconnectId, "00 FE E9 04 00 FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        EXPECT_EQ(SendCommand(link, c.id), 4);
        EXPECT_EQ(port.TakeWritten(), HexBytes(c.wire));
    }
}

TEST_F(CommandsTest, Model3SettingsCarryTheShownScopeAndKeepTheUnassignedTail) {
    UseExampleSettings();
    // The model-3 layout does not assign offsets 25 to 31, so A1 to A7 end the 32-byte frame
    // unchanged.
    LeaveInTxFrame(25, HexBytes("A1 A2 A3 A4 A5 A6 A7"));

    EXPECT_EQ(SendCommand(link, Model3SettingsId), 32);

    EXPECT_EQ(port.TakeWritten(),
              Wire(HexBytes("E4 20 00 19 1E 00 09 00 1E 00 06 01 E2 FF 02 01 0F 00 01 32 02 F1 00 "
                            "03 0A A1 A2 A3 A4 A5 A6 A7")));
}

TEST_F(CommandsTest, Model4SettingsCarryTheShownScopeAndKeepTheUnassignedBytes) {
    UseExampleSettings();
    LeaveInTxFrame(13, HexBytes("5D"));
    // Model 4 leaves offset 13 and offsets 26 onward unassigned. Its frame is 30 bytes long, so
    // only B1 to B4 are sent.
    LeaveInTxFrame(26, HexBytes("B1 B2 B3 B4 B5 B6"));

    SendConfigSettings(link);

    EXPECT_EQ(port.TakeWritten(),
              Wire(HexBytes("C0 1E 00 22 09 00 1E 00 06 01 E2 FF 1B 5D 1E 00 01 00 8F 00 32 00 02 "
                            "00 F0 00 B1 B2 B3 B4")));
}

TEST_F(CommandsTest, TriggerLevelWordFollowsEachLayoutsReference) {
    // Model 3 subtracts the trigger source's reference (none for a source other than 0 or 1)
    // and truncates toward zero; model 4 always uses channel 1's and adds 128.
    const struct {
        int16_t trigSrc, trigLvl, ref1, ref2;
        int16_t model3Word, model4Word;
    } cases[] = {
        {0, 45, 300, 390, -13, 115},
        {1, 45, 300, 390, 17, 115},
        {0, -44, 384, 384, -14, 114},
        {2, 45, 300, 390, 15, 115},
    };
    // Raised so the setter accepts source 2, the case with no reference to subtract.
    scope.TrigSrcMax = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "source " << c.trigSrc << " level " << c.trigLvl);
        scope.SetTrigSrc(c.trigSrc);
        scope.SetTrigLvl(c.trigLvl);
        scope.SetRef(1, c.ref1);
        scope.SetRef(2, c.ref2);

        SendCommand(link, Model3SettingsId);
        std::vector<uint8_t> written = port.TakeWritten();
        ASSERT_EQ(written.size(), 2u + 32u);
        // Offset 2 skips the wire prefix. The expected words fit (level + reference - 384) / 3,
        // truncated: level 45 with reference 300 gives -39 / 3 = -13, and model 4 adds 128 to
        // channel 1's value, giving 115.
        EXPECT_EQ(static_cast<int16_t>(written[2 + 16] | written[2 + 17] << 8), c.model3Word);

        SendConfigSettings(link);
        written = port.TakeWritten();
        ASSERT_EQ(written.size(), 2u + 30u);
        EXPECT_EQ(static_cast<int16_t>(written[2 + 18] | written[2 + 19] << 8), c.model4Word);
    }
}

TEST_F(CommandsTest, EachCommandLeavesItsBytesForTheNext) {
    UseExampleSettings();
    scope.SetRecLen(3072);  // 1024 readings: the high byte 04 lands at offset 25 of 0xC0/0x22
    LeaveInTxFrame(13, HexBytes("00"));
    LeaveInTxFrame(25, HexBytes("C1 C2 C3 C4 C5 C6 C7"));

    SendCommand(link, Model3SettingsId);   // offset 13: channel 2 Vpos high byte FF
    SendCommand(link, IdentifyRequestId);  // writes offsets 0-3 only
    SendConfigSettings(link);              // sends offset 13 as left; writes 24-25
    SendCommand(link, Model3SettingsId);   // sends offsets 25-31 as left

    const std::vector<uint8_t> model3First = HexBytes(
        "E4 20 00 19 1E 00 09 00 1E 00 06 01 E2 FF 02 01 0F 00 01 32 02 01 04 03 0A "
        "C1 C2 C3 C4 C5 C6 C7");
    const std::vector<uint8_t> model4 = HexBytes(
        "C0 1E 00 22 09 00 1E 00 06 01 E2 FF 1B FF 1E 00 01 00 8F 00 32 00 02 00 00 04 "
        "C2 C3 C4 C5");
    std::vector<uint8_t> model3Second = model3First;
    // Only offset 25 differs: the model-4 frame wrote 04 there, and the second model-3 frame sends
    // it as left.
    model3Second[25] = 0x04;
    EXPECT_EQ(port.TakeWritten(), Concat({Wire(model3First), HexBytes("00 FE E1 04 00 C0"),
                                          Wire(model4), Wire(model3Second)}));
}

TEST_F(CommandsTest, PushSettingsSendsTheLayoutOfTheModelFamily) {
    const struct {
        int16_t model;
        size_t frameLength;  // 0: nothing is sent
        uint8_t id;
    } cases[] = {{0, 0, 0}, {2, 0, 0}, {3, 32, 0xE4}, {4, 30, 0xC0}, {5, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "model " << c.model);
        scope.DeviceModel = c.model;
        PushSettings(link);
        const std::vector<uint8_t> written = port.TakeWritten();
        if (c.frameLength == 0) {
            EXPECT_TRUE(written.empty());
            continue;
        }
        ASSERT_EQ(written.size(), 2 + c.frameLength);
        // After the two-byte prefix, offset 2 holds the frame id and offset 3 its length.
        EXPECT_EQ(written[2], c.id);
        EXPECT_EQ(written[3], c.frameLength);
    }
}

TEST_F(CommandsTest, NothingIsBuiltOrSentForAClosedPortOrAnUnknownId) {
    // With every byte set to 5A, any write by a refused command shows up in the comparison below.
    LeaveInTxFrame(0, std::vector<uint8_t>(TxFrameSize, 0x5A));
    const std::vector<uint8_t> untouched(link.TxFrame, link.TxFrame + TxFrameSize);

    // An unknown id is refused even while the port is open.
    EXPECT_EQ(SendCommand(link, 0xE5), 0);
    port.SetOpen(false);
    for (uint8_t id : {IdentifyRequestId, DisconnectId, Model3SettingsId}) {
        EXPECT_EQ(SendCommand(link, id), 0);
    }

    EXPECT_EQ(std::vector<uint8_t>(link.TxFrame, link.TxFrame + TxFrameSize), untouched);
    EXPECT_TRUE(port.TakeWritten().empty());
    // These refusals are silent, while SendConfigSettings reports a closed port, as the next test
    // shows.
    EXPECT_TRUE(window.Calls().empty());
}

TEST_F(CommandsTest, Model4SettingsToAClosedPortAreReportedBySendFrame) {
    port.SetOpen(false);
    SendConfigSettings(link);
    EXPECT_TRUE(port.TakeWritten().empty());
    EXPECT_EQ(window.Lines(), std::vector<std::string>{"COM3 not valid"});
}

// Splits the written bytes into the two expected wire forms; false on any other byte run.
bool CountFrames(const std::vector<uint8_t>& written, const std::vector<uint8_t>& first,
                 const std::vector<uint8_t>& second, int& firstCount, int& secondCount) {
    // At each offset the first frame is tried before the second. A torn or interleaved frame
    // matches neither and makes the result false.
    firstCount = secondCount = 0;
    for (size_t at = 0; at < written.size();) {
        auto matches = [&](const std::vector<uint8_t>& wire) {
            return written.size() - at >= wire.size() &&
                   std::equal(wire.begin(), wire.end(), written.begin() + at);
        };
        if (matches(first)) {
            ++firstCount;
            at += first.size();
        } else if (matches(second)) {
            ++secondCount;
            at += second.size();
        } else {
            return false;
        }
    }
    return true;
}

TEST_F(CommandsTest, CommandsFromBothThreadsGoOutWhole) {
    UseExampleSettings();
    // Unassigned bytes preset to what the other layout writes there, so every frame of a kind
    // is the same whatever the order.
    LeaveInTxFrame(13, HexBytes("FF"));
    LeaveInTxFrame(25, HexBytes("00 D2 D3 D4 D5 D6 D7"));
    SendCommand(link, Model3SettingsId);
    // Captured on one thread, these are the exact frames the race must reproduce.
    const std::vector<uint8_t> model3 = port.TakeWritten();
    SendConfigSettings(link);
    const std::vector<uint8_t> model4 = port.TakeWritten();

    constexpr int Rounds = 300;
    std::atomic<bool> ioThreadReady{false};
    port.StartIoThread();
    port.RunOnIoThread([&] {
        ioThreadReady = true;
        for (int i = 0; i < Rounds; ++i) SendConfigSettings(link);
    });
    while (!ioThreadReady) std::this_thread::yield();
    for (int i = 0; i < Rounds; ++i) SendCommand(link, Model3SettingsId);
    ASSERT_TRUE(port.WaitIdle());
    // 300 rounds of a 34-byte model-3 wire and a 32-byte model-4 wire.
    ASSERT_TRUE(port.WaitForWritten(Rounds * (model3.size() + model4.size())));
    port.StopIoThread();

    int model3Count = 0, model4Count = 0;
    EXPECT_TRUE(CountFrames(port.TakeWritten(), model3, model4, model3Count, model4Count));
    EXPECT_EQ(model3Count, Rounds);
    EXPECT_EQ(model4Count, Rounds);
}

TEST_F(CommandsTest, IoThreadCommandWhileTheUiThreadWaitsForRoomDoesNotDeadlock) {
    UseExampleSettings();
    LeaveInTxFrame(13, HexBytes("FF"));
    SendCommand(link, Model3SettingsId);
    const std::vector<uint8_t> model3 = port.TakeWritten();
    SendConfigSettings(link);
    const std::vector<uint8_t> model4 = port.TakeWritten();

    // The I/O thread, busy handling a frame, has left TxQueue nearly full and sends a command
    // of its own, while the UI thread's settings wait for it to write the queue out.
    const std::vector<uint8_t> queued(LinkQueueCapacity - 10, 0x11);
    std::atomic<bool> queueFull{false};
    port.StartIoThread();
    port.RunOnIoThread([&] {
        for (uint8_t byte : queued) link.TxQueue.Put(byte);
        // A change in this count after queueFull shows the UI thread has asked for the queue to be
        // written. The loop below waits up to 10 seconds for it.
        const int wakesBefore = port.RequestWriteCount();
        queueFull = true;
        // The UI thread wakes the I/O thread only while it holds TxFrame and waits for room.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (port.RequestWriteCount() == wakesBefore &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Sent while the UI thread still waits for room. The test passes only if every byte then
        // reaches the line.
        SendConfigSettings(link);
    });
    std::atomic<int> uiResult{-1};
    std::thread ui([&] {
        while (!queueFull) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        uiResult = SendCommand(link, Model3SettingsId);
    });

    const bool allWritten = port.WaitForWritten(queued.size() + model3.size() + model4.size());
    if (!allWritten) port.SetOpen(false);  // releases a sender stuck waiting for room
    ui.join();
    ASSERT_TRUE(port.WaitIdle());
    port.StopIoThread();

    ASSERT_TRUE(allWritten);
    // 32 is the model-3 frame length, so the UI thread's send succeeded.
    EXPECT_EQ(uiResult.load(), 32);
    // The UI thread's frame follows the queued bytes and goes out before the I/O thread's frame.
    EXPECT_EQ(port.TakeWritten(), Concat({queued, model3, model4}));
}

}  // namespace
