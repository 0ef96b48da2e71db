/*
 * Tests how SerialLink::SendFrame turns a frame into its wire form and queues it: the wire form is
 * "00 FE", then the frame with a 00 put after every FE byte. The fixture points Program at a
 * RecordingWindow so that lines logged by a send can be checked, and each test attaches a FakePort
 * whose TakeWritten returns what left TxQueue. Further tests cover a closed port, a frame too long
 * for the queue, a full queue on and off the I/O thread, and two threads sending at once, checked
 * by reassembling the bytes with FrameAssembler.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/Program.h"
#include "link/FrameAssembler.h"
#include "link/SerialLink.h"
#include "support/FakePort.h"
#include "support/HexBytes.h"
#include "support/RecordingWindow.h"

namespace {

class SendFrame : public ::testing::Test {
protected:
    // Set before any send, so the "not valid" lines of a closed port land in the recording window.
    SendFrame() { program.Window = &window; }

    int Send(const std::vector<uint8_t>& frame) {
        // SendFrame takes a 16-bit length; the longest frame sent here is 5998 bytes, so the cast
        // keeps it.
        return link.SendFrame(frame.data(), static_cast<uint16_t>(frame.size()));
    }
    // Puts filler straight into TxQueue until it is full.
    int FillTxQueue() {
        int filled = 0;
        while (link.TxQueue.Put(0x5A)) ++filled;
        return filled;
    }

    Program program;
    RecordingWindow window;
    // Declared after program, so it is built after the Program it is given.
    SerialLink link{program};
};

TEST_F(SendFrame, QueuesTheWireForm) {
    struct Case {
        const char* frame;
        const char* wire;
    };
    const Case cases[] = {
        {"E1 04 00 C0", "00 FE E1 04 00 C0"},
        {"E9 04 00 FF", "00 FE E9 04 00 FF"},
        {"C0 05 00 FE 20", "00 FE C0 05 00 FE 00 20"},
        {"FF 06 00 FE FE FE", "00 FE FF 06 00 FE 00 FE 00 FE 00"},
    };
    FakePort port(link);
    for (const Case& c : cases) {
        const std::vector<uint8_t> frame = HexBytes(c.frame);
        EXPECT_EQ(Send(frame), static_cast<int>(frame.size())) << c.frame;
        EXPECT_EQ(HexText(port.TakeWritten()), c.wire);
    }
    // A send that succeeds logs nothing.
    EXPECT_TRUE(window.Calls().empty());
}

TEST_F(SendFrame, StuffsTheLowLengthByteOfA254ByteFrame) {
    std::vector<uint8_t> frame(254, 0x11);
    frame[0] = 0x14;
    // The low length byte is 254 = 0xFE, so it is stuffed too: 254 frame bytes + 2 lead + 1
    // stuffed 00 = 257 wire bytes, starting 00 FE 14 FE 00 00.
    frame[1] = 0xFE;
    frame[2] = 0x00;
    FakePort port(link);
    EXPECT_EQ(Send(frame), 254);
    const std::vector<uint8_t> wire = port.TakeWritten();
    ASSERT_EQ(wire.size(), 254u + 2 + 1);
    EXPECT_EQ(HexText({wire.begin(), wire.begin() + 6}), "00 FE 14 FE 00 00");
}

TEST_F(SendFrame, QueuesNPlusTwoPlusOneByteForEachFE) {
    FakePort port(link);
    for (int marks = 0; marks <= 40; marks += 8) {
        std::vector<uint8_t> frame(60, 0x01);
        frame[0] = 0x14;
        // Every 0xFE adds one wire byte: with 40 marks, 60 + 2 + 40 = 102.
        std::fill_n(frame.begin() + 10, marks, 0xFE);
        EXPECT_EQ(Send(frame), 60);
        EXPECT_EQ(port.TakeWritten().size(), 60u + 2 + marks) << marks;
    }
}

TEST_F(SendFrame, WithThePortClosedLogsTheSelectedPortAndQueuesNothing) {
    struct Case {
        const char* selected;
        bool portInstalled;
        const char* line;
    };
    for (const Case& c :
         {Case{"COM3", true, "COM3 not valid"},
          Case{"/dev/ttyUSB0", false, "/dev/ttyUSB0 not valid"}, Case{"", true, " not valid"}}) {
        window.Clear();
        program.SetPortName(c.selected);
        FakePort port(link, /*open=*/false);
        // Without an installed port the line still names the selected port.
        if (!c.portInstalled) link.SetPort(nullptr);
        EXPECT_EQ(Send(HexBytes("E1 04 00 C0")), 0);
        EXPECT_EQ(window.Lines(), std::vector<std::string>{c.line});
        EXPECT_TRUE(link.TxQueue.IsEmpty());
        // The I/O thread is never woken for a frame that was refused.
        EXPECT_EQ(port.RequestWriteCount(), 0);
    }
}

TEST_F(SendFrame, RefusesAFrameWhoseWireFormCanNeverFitTheQueue) {
    FakePort port(link);
    std::vector<uint8_t> fits(5997, 0x01);  // 5999 wire bytes: exactly what the queue holds
    fits[0] = 0x14;
    std::vector<uint8_t> tooLong(5998, 0x01);
    tooLong[0] = 0x14;
    // Sent first, on an empty queue: it is refused for its length (5998 + 2 = 6000 wire bytes),
    // not because the queue is occupied.
    EXPECT_EQ(Send(tooLong), 0);
    EXPECT_TRUE(link.TxQueue.IsEmpty());
    EXPECT_EQ(Send(fits), 5997);
    EXPECT_EQ(port.TakeWritten().size(), 5999u);
}

// On the I/O thread a sender cannot wait for the thread itself: it has the queue written out.
TEST_F(SendFrame, OnTheIoThreadAFullQueueIsWrittenOutFirst) {
    FakePort port(link);  // this thread plays the I/O thread
    const int filler = FillTxQueue();
    EXPECT_EQ(Send(HexBytes("E1 04 00 C0")), 4);
    // One drain made the room the frame needed.
    EXPECT_EQ(port.DrainCount(), 1);
    const std::vector<uint8_t> written = port.TakeWritten();
    // The filler leaves first, then the six wire bytes of the frame.
    ASSERT_EQ(written.size(), static_cast<size_t>(filler) + 6);
    EXPECT_EQ(HexText({written.end() - 6, written.end()}), "00 FE E1 04 00 C0");
}

TEST_F(SendFrame, OnTheIoThreadAPortThatTakesNothingDropsTheFrameInsteadOfHanging) {
    class StuckPort : public FakePort {
    public:
        using FakePort::FakePort;
        // Takes nothing, so the queue never gets room.
        void DrainFromIoThread() override {}
    } port(link);
    FillTxQueue();
    EXPECT_EQ(Send(HexBytes("E1 04 00 C0")), 0);
    // Room stays at zero: no part of the refused frame was queued.
    EXPECT_EQ(link.TxQueue.Room(), 0);
}

TEST_F(SendFrame, OffTheIoThreadASenderWaitsUntilTheIoThreadMakesRoom) {
    FakePort port(link);
    const int filler = FillTxQueue();  // before the I/O thread runs: nothing drains it yet
    port.StartIoThread();
    EXPECT_EQ(Send(HexBytes("E9 04 00 FF")), 4);
    ASSERT_TRUE(port.WaitForWritten(static_cast<size_t>(filler) + 6));
    const std::vector<uint8_t> written = port.TakeWritten();
    EXPECT_EQ(HexText({written.end() - 6, written.end()}), "00 FE E9 04 00 FF");
    EXPECT_GE(port.RequestWriteCount(), 2) << "woken before the retry and after the frame";
}

TEST_F(SendFrame, AWaitingSenderGivesUpWhenThePortCloses) {
    FakePort port(link);  // no I/O thread: nobody will make room
    FillTxQueue();
    std::atomic<int> result{-1};
    std::thread sender([&] { result = Send(HexBytes("E1 04 00 C0")); });
    // Once it has woken the (absent) I/O thread, it is waiting for room.
    while (port.RequestWriteCount() == 0) std::this_thread::yield();
    // Closing the port is what releases the waiting sender, which then returns 0.
    port.SetOpen(false);
    sender.join();
    EXPECT_EQ(result.load(), 0);
}

// Frames of both producing threads stay whole and in each thread's order, through a queue that
// fills up many times over.
TEST_F(SendFrame, FramesFromTheUiAndTheIoThreadStayContiguous) {
    constexpr int FramesEach = 300;
    constexpr uint16_t Length = 40;
    auto makeFrame = [](uint8_t id, int sequence) {
        // Below 0xFE, so that every frame has the same wire length.
        std::vector<uint8_t> frame(Length, static_cast<uint8_t>(sequence % 250));
        frame[0] = id;
        frame[1] = Length;
        frame[2] = 0;
        // With this one stuffed byte every frame is 40 + 2 + 1 = 43 bytes on the wire.
        frame[3] = 0xFE;  // stuffing makes the wire form longer than the frame
        return frame;
    };
    FakePort port(link);
    port.StartIoThread();
    // These sends run on the I/O thread while this thread sends its own frames at the same time.
    port.RunOnIoThread([&] {
        for (int i = 0; i < FramesEach; ++i) {
            auto frame = makeFrame(0x13, i);
            ASSERT_EQ(link.SendFrame(frame.data(), Length), Length);
        }
    });
    for (int i = 0; i < FramesEach; ++i) {
        auto frame = makeFrame(0x14, i);
        ASSERT_EQ(Send(frame), Length);
    }
    ASSERT_TRUE(port.WaitIdle());
    const size_t wirePerFrame = Length + 2 + 1;
    // 2 × 300 × 43 = 25800 bytes in all.
    ASSERT_TRUE(port.WaitForWritten(2 * FramesEach * wirePerFrame));
    const std::vector<uint8_t> written = port.TakeWritten();
    ASSERT_EQ(written.size(), 2 * FramesEach * wirePerFrame);

    uint8_t buffer[64];
    // A 64-byte buffer holds a whole 40-byte frame once it is unstuffed.
    FrameAssembler assembler(buffer, sizeof buffer);
    int next[2] = {0, 0};
    for (size_t i = 0; i < written.size(); ++i) {
        // Every frame begins right after the previous one ends.
        if (i % wirePerFrame == 0) {
            ASSERT_EQ(written[i], 0x00) << "at " << i;
        }
        if (i % wirePerFrame == 1) {
            ASSERT_EQ(written[i], 0xFE) << "at " << i;
        }
        // Take reports a complete frame only on the last byte of a 43-byte slot; anywhere else two
        // frames would be interleaved.
        if (!assembler.Take(written[i])) continue;
        ASSERT_EQ(i % wirePerFrame, wirePerFrame - 1) << "a frame ended at " << i;
        // The id byte tells which producer sent the frame, and each producer's frames must come in
        // sequence order.
        const int producer = buffer[0] == 0x13 ? 0 : 1;
        ASSERT_EQ(std::vector<uint8_t>(buffer, buffer + Length),
                  makeFrame(buffer[0], next[producer]++));
    }
    EXPECT_EQ(next[0], FramesEach);
    EXPECT_EQ(next[1], FramesEach);
}

}  // namespace
