// The three threads that share the live scope, all at once: the UI thread drags settings through
// their setters (no lock, as the window does), the I/O thread handles the device's settings,
// coupling and record frames, and the display thread renders every record. Run under
// ThreadSanitizer, any setting that is not safe to share shows as a data race.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "core/Program.h"
#include "display/DisplayThread.h"
#include "link/SerialLink.h"
#include "link/WireFormat.h"
#include "model/Oscilloscope.h"
#include "support/FakePort.h"
#include "support/HexBytes.h"
#include "support/RecordingWindow.h"

namespace {

constexpr int Rounds = 300;
constexpr auto Patience = std::chrono::seconds(60);

// The device's settings frame (Length 27): timebase byte 25 (Timebase 27), HPos 100 readings,
// Vsen 7 and 8, DC and AC, NORMAL trigger, rising, level `trigLvl` readings, source 1, position
// 40, record 250 readings, references 128 readings.
std::vector<uint8_t> DeviceSettings(uint8_t trigLvl) {
    std::vector<uint8_t> frame = HexBytes(
        "E5 1B 00 19 64 00 07 00 00 00 08 01 00 00 02 01 00 00 01 28 00 FA 00 00 00 80 80");
    frame[16] = trigLvl;
    return frame;
}

const std::vector<uint8_t> CouplingChange = HexBytes("E4 0C 00 00 00 00 00 01 00 00 00 00");
const std::vector<uint8_t> TwoPairRecord = HexBytes("D0 09 00 00 00 0A 64 14 32");

class SettingsRace : public ::testing::Test {
protected:
    SettingsRace() {
        program.Window = &window;
        program.LiveScope = &live;
        program.ShownScope = &live;
        EXPECT_TRUE(live.AllocateBuffers(LiveBufferCapacity, true));
        live.RunState = Running;
        port.StartIoThread();
    }
    ~SettingsRace() override { port.StopIoThread(); }

    void Deliver(const std::vector<uint8_t>& frame) {
        port.Receive(WireForm(frame.data(), frame.size()));
    }

    // What the window does when the user turns knobs and clicks markers.
    void DragSettings(int round) {
        const auto step = static_cast<int16_t>(round % 40);
        for (int ch = 1; ch <= 2; ++ch) {
            live.SetVsen(ch, static_cast<int16_t>(5 + step % 9));
            live.SetCpl(ch, static_cast<int16_t>(step % 3));
            live.SetVpos(ch, static_cast<int16_t>(step * 6 - 120));
            live.SetVposOfs(ch, step);
            live.SetVcursor1(ch, static_cast<int16_t>(-step));
            live.SetVcursor2(ch, step);
        }
        live.SetTimebase(static_cast<int16_t>(3 + step % 30));
        live.SetTrigLvl(static_cast<int16_t>(step * 9 - 180));
        live.SetTrigPos(step);
        live.SetTrigSlope(static_cast<int16_t>(step % 2));
        live.SetTrigSrc(static_cast<int16_t>(step % 2));
        live.SetTrigSen(static_cast<int16_t>(2 + step));
        live.SetRecLen(static_cast<uint32_t>(720 + step * 30));
        live.SetHPos(step * 10);
        live.SetCursorT1(static_cast<int16_t>(step * 5));
        live.SetCursorT2(static_cast<int16_t>(step * 7));
        live.Flags = static_cast<uint16_t>(step & 0xFF);
    }

    Program program;
    RecordingWindow window;
    Oscilloscope live{LiveBufferCapacity};
    SerialLink link{program};
    FakePort port{link};
};

TEST_F(SettingsRace, SettersFramesAndRendersShareTheLiveScope) {
    {
        DisplayThread display(program);
        for (int round = 0; round < Rounds; ++round) {
            Deliver(DeviceSettings(static_cast<uint8_t>(round % 50)));
            Deliver(CouplingChange);
            Deliver(TwoPairRecord);
            DragSettings(round);
        }
        ASSERT_TRUE(port.WaitIdle(Patience));
        ASSERT_TRUE(window.WaitFor("PresentPlot", 1, Patience));
    }

    // Once the threads are quiet the last frame's settings are the scope's.
    Deliver(DeviceSettings(20));
    ASSERT_TRUE(port.WaitIdle(Patience));
    EXPECT_EQ(live.GetTrigLvl(), 60);
    EXPECT_EQ(live.GetVsen(2), 8);
    EXPECT_EQ(live.GetRecLen(), 750u);
    EXPECT_EQ(live.GetVpos(1), 60) << "the device's reference 384 sits 60 rows below Ch1's base";
    EXPECT_EQ(live.GetRunState(), Running) << "NORMAL trigger never stops the scope";
}

}  // namespace
