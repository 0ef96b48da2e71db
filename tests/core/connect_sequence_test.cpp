// Connecting to a simulated device over a real pseudo-terminal: the first request, the retry on
// a fresh engine, a silent device, ports that do not open, and the disconnect command with its
// bounded wait for the transmit queue.

#include "app/Connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Program.h"
#include "link/Commands.h"
#include "link/LineSettings.h"
#include "link/SerialEngine.h"
#include "link/SerialLink.h"
#include "model/Oscilloscope.h"
#include "support/FakePort.h"
#include "support/HexBytes.h"
#include "support/PseudoTerminal.h"
#include "support/RecallFixtures.h"
#include "support/RecordingWindow.h"
#include "tools/simulator/DeviceSimulator.h"

using namespace std::chrono_literals;
using ordelsim::DeviceKind;
using ordelsim::DeviceSimulator;
using ordelsim::FaultMode;
using ordelsim::SimulatorStats;

namespace {

constexpr auto Patience = 10s;  // a safety net for what must arrive

ordelsim::SimulatorOptions DeviceOptions(DeviceKind kind, FaultMode fault) {
    ordelsim::SimulatorOptions options;
    options.Device = kind;
    options.Fault = fault;
    return options;
}

// The program's side: its state, the link and one engine, with the sequence's log collected and
// the engines it makes counted.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { program.Window = &window; }

    void StartDevice(DeviceKind kind, FaultMode fault = FaultMode::None) {
        device = std::make_unique<DeviceSimulator>(DeviceOptions(kind, fault));
        ASSERT_TRUE(device->Start()) << device->LastError();
        program.SetPortName(device->PortPath());
    }

    ConnectResult Connect(std::chrono::milliseconds detectWait = DetectWait) {
        return ConnectDevice(
            program, link, engine,
            [this] {
                ++enginesMade;
                if (beforeNewEngine) beforeNewEngine();
                return std::make_unique<Tserial_event>(link);
            },
            [this](const std::string& line) { log.push_back(line); }, detectWait);
    }

    std::vector<std::string> OpeningLines(const std::string& port) const {
        return {"\n--- Opening " + port + " with baudrate " +
                    std::to_string(program.BaudRate.load()) + " bps",
                port + " open successful", "Connecting ..."};
    }

    Program program;
    RecordingWindow window;
    SerialLink link{program};
    std::unique_ptr<Tserial_event> engine = std::make_unique<Tserial_event>(link);
    std::unique_ptr<DeviceSimulator> device;
    std::vector<std::string> log;
    int enginesMade = 0;
    std::function<void()> beforeNewEngine;
};

struct AnsweringDevice {
    DeviceKind Kind;
    char Type;
    const char* UnitName;
};

class AnsweringDeviceTest : public ConnectionTest,
                            public ::testing::WithParamInterface<AnsweringDevice> {};

TEST_P(AnsweringDeviceTest, IsDetectedAtTheFirstRequest) {
    StartDevice(GetParam().Kind);
    program.BaudRate = 57600;

    ASSERT_EQ(Connect(), ConnectResult::Detected);
    EXPECT_EQ(log, OpeningLines(device->PortPath()));
    EXPECT_EQ(enginesMade, 0);
    EXPECT_TRUE(engine->Running());
    EXPECT_EQ(program.DeviceType.load(), GetParam().Type);
    ASSERT_TRUE(window.WaitFor("SetUnitName", 1));
    EXPECT_EQ(window.CallsOf("SetUnitName").front().Text, GetParam().UnitName);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, AnsweringDeviceTest,
                         ::testing::Values(AnsweringDevice{DeviceKind::Model2, 'O', "VS210"},
                                           AnsweringDevice{DeviceKind::Model3, 'O', "VS320"},
                                           AnsweringDevice{DeviceKind::Model4, 'O', "VS430"},
                                           AnsweringDevice{DeviceKind::Generator, 'G', "WG540"}),
                         [](const ::testing::TestParamInfo<AnsweringDevice>& info) {
                             return std::string(info.param.UnitName);
                         });

TEST_F(ConnectionTest, DisconnectCommandLeavesBeforeThePortCloses) {
    PseudoTerminal line;  // the test plays the device
    program.SetPortName(line.SlavePath());
    std::thread device([&] {
        line.Receive(6, Patience);
        line.Send(HexBytes("FE E2 05 00 4F 02"));
    });
    ASSERT_EQ(Connect(), ConnectResult::Detected);
    device.join();

    EXPECT_TRUE(SendDisconnectCommand(link));
    engine->Close();
    EXPECT_EQ(HexText(line.Receive(6, Patience)), "00 FE E9 04 00 FF");
}

// A model 4 polls while the program lets it go. The line to the device is held full, so the
// disconnect command waits in the engine while a poll arrives and is handled: its answer must not
// follow the command out.
TEST_F(ConnectionTest, NoAnswerFollowsTheDisconnectCommand) {
    const std::unique_ptr<Oscilloscope> live = MakeLiveScope(program);
    PseudoTerminal line;  // the test plays a model 4
    program.SetPortName(line.SlavePath());
    std::thread identify([&] {
        line.Receive(6, Patience);
        line.Send(HexBytes("FE E2 05 00 4F 04"));
    });
    ASSERT_EQ(Connect(), ConnectResult::Detected);
    identify.join();
    const std::vector<uint8_t> poll = HexBytes("FE C0 04 00 34");
    line.Send(poll);
    ASSERT_EQ(HexText(line.Receive(6, Patience)), "00 FE C0 04 00 20") << "a poll is answered";

    const size_t filler = line.FillProgramToDevice();
    // The engine has taken the command from the queue but cannot write it yet.
    ASSERT_TRUE(SendDisconnectCommand(link, Patience));
    // The identification answer behind the poll tells when the poll has been handled.
    program.DetectEvent.Reset();
    std::vector<uint8_t> pollThenMark = poll;
    for (uint8_t byte : HexBytes("FE E2 05 00 4F 04")) pollThenMark.push_back(byte);
    line.Send(pollThenMark);
    ASSERT_TRUE(program.DetectEvent.Wait(Patience));

    EXPECT_EQ(line.Receive(filler, Patience).size(), filler);  // the device reads again
    EXPECT_EQ(HexText(line.Receive(6, Patience)), "00 FE E9 04 00 FF");
    // An answer queued behind the command would follow it at once.
    EXPECT_EQ(HexText(line.Receive(6, 100ms)), "") << "nothing follows the disconnect command";
    engine->Close();
}

TEST_F(ConnectionTest, DeviceThatMissesTheFirstRequestIsFoundByTheRetryOnAFreshEngine) {
    StartDevice(DeviceKind::Model3, FaultMode::SecondIdentification);
    beforeNewEngine = [&] { EXPECT_EQ(engine, nullptr) << "the old engine goes first"; };

    ASSERT_EQ(Connect(), ConnectResult::Detected);
    std::vector<std::string> expected = OpeningLines(device->PortPath());
    expected.push_back("Re-trying ...");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(enginesMade, 1);
    EXPECT_EQ(link.Port(), engine.get());
    EXPECT_TRUE(engine->Running());
    // The device answers before it counts the request.
    EXPECT_TRUE(device->WaitFor(
        [](const SimulatorStats& s) { return s.FramesReceived[IdentifyRequestId] >= 2; },
        Patience));
    EXPECT_EQ(device->Stats().FramesReceived[IdentifyRequestId], 2u);
}

TEST_F(ConnectionTest, RetryOpensTheFreshEngineAtTheChosenRate) {
    PseudoTerminal line;  // the test plays a device that misses the first request
    program.SetPortName(line.SlavePath());
    program.BaudRate = 57600;
    // Between the tries the line falls back to another rate, so only an engine that applies
    // the chosen rate again brings it back.
    beforeNewEngine = [&] { ApplyLineSettings(line.Slave(), 9600); };
    std::thread device([&] {
        const std::vector<uint8_t> request = HexBytes("00 FE E1 04 00 C0");
        EXPECT_EQ(line.Receive(request.size(), Patience), request);  // left unanswered
        EXPECT_EQ(line.Receive(request.size(), Patience), request);
        line.Send(HexBytes("FE E2 05 00 4F 02"));  // an oscilloscope of model 2
    });

    EXPECT_EQ(Connect(), ConnectResult::Detected);
    device.join();
    EXPECT_EQ(enginesMade, 1);
    EXPECT_EQ(ReadBitRate(line.Slave()), 57600u);
}

TEST_F(ConnectionTest, SilentDeviceIsGivenUpAfterTheRetryAndAnOldDetectionDoesNotCount) {
    StartDevice(DeviceKind::Model3, FaultMode::Silent);
    // Left over from an earlier answer: it must not pass for this device's.
    program.DetectEvent.Set();

    ASSERT_EQ(Connect(150ms), ConnectResult::NoDevice);
    const std::string port = device->PortPath();
    std::vector<std::string> expected = OpeningLines(port);
    expected.insert(expected.end(),
                    {"Re-trying ...", "*** No device detected ! ***", port + " closed"});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(enginesMade, 1);
    EXPECT_FALSE(engine->Running());
    EXPECT_FALSE(engine->IsOpen());
}

TEST_F(ConnectionTest, PortThatDoesNotOpenIsReportedWithItsRate) {
    program.SetPortName("/nonexistent/ttyV9");
    program.BaudRate = 38400;

    EXPECT_EQ(Connect(), ConnectResult::OpenFailed);
    EXPECT_EQ(log,
              (std::vector<std::string>{"\n--- Opening /nonexistent/ttyV9 with baudrate 38400 bps",
                                        "/nonexistent/ttyV9 open FAILED !"}));
    EXPECT_EQ(enginesMade, 0);
    EXPECT_FALSE(engine->IsOpen());
}

TEST_F(ConnectionTest, PortGoneBeforeTheRetryEndsTheSequence) {
    StartDevice(DeviceKind::Model3, FaultMode::Silent);
    beforeNewEngine = [&] { device->Stop(); };  // the adapter is unplugged meanwhile
    const std::string port = device->PortPath();

    EXPECT_EQ(Connect(150ms), ConnectResult::OpenFailed);
    std::vector<std::string> expected = OpeningLines(port);
    expected.push_back(port + " open FAILED !");
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(engine->IsOpen());
}

TEST_F(ConnectionTest, DrainWaitEndsWhenNoThreadTakesTheQueue) {
    // A port whose I/O thread has ended: bytes left in the queue do not hold the window.
    link.TxQueue.Put(0x00);
    EXPECT_FALSE(WaitForTxDrain(link, Patience));

    // An open port whose thread never takes a byte: the wait gives up at its bound.
    SerialLink stuckLink(program);
    std::unique_ptr<FakePort> stuck;
    // Made on a thread of its own, which then plays the (absent) I/O thread.
    std::thread([&] { stuck = std::make_unique<FakePort>(stuckLink); }).join();
    EXPECT_FALSE(SendDisconnectCommand(stuckLink, 50ms));
    EXPECT_FALSE(stuckLink.TxQueue.IsEmpty());
}

}  // namespace
