// The session's recalls, upload and generator download driven without a window, as a remote
// control drives them, against simulated devices on pseudo-terminals: recalls opened, switched
// and closed while a scope streams and the display thread draws, a buffer uploaded over the
// recall on screen, a recall's points downloaded to the generator by the window's way and by a
// remote client's, and a remote client's settings and single record going to the live scope
// while a recall is on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Program.h"
#include "link/FrameIds.h"
#include "model/Oscilloscope.h"
#include "remote/RemoteInstrument.h"
#include "session/Session.h"
#include "support/FileFixtures.h"
#include "support/HexBytes.h"
#include "support/RecallFixtures.h"
#include "support/RecordingWindow.h"
#include "tools/simulator/DeviceSimulator.h"

namespace {

using namespace std::chrono_literals;
using ordelsim::DeviceKind;
constexpr auto SafetyNet = 10s;

// Waits until `done` holds; false when the safety net runs out first.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + SafetyNet;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool Logged(const RecordingWindow& window, const std::string& line) {
    const std::vector<std::string> lines = window.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A session connected to a simulated device of `kind`, its live scope on screen.
class SessionTransfersTest : public ::testing::Test {
protected:
    void Connect(DeviceKind kind) {
        ordelsim::SimulatorOptions options;
        options.Device = kind;
        options.RecordsPerSecond = 100;
        device = std::make_unique<ordelsim::DeviceSimulator>(options);
        ASSERT_TRUE(device->Start()) << device->LastError();
        program.Window = &window;
        program.SetPortName(device->PortPath());
        ASSERT_TRUE(session.MakeLiveScope());
        session.ShowLive();
        ASSERT_EQ(session.Connect([](const std::string&) {}), ConnectResult::Detected);
    }
    std::string File(const std::string& name, int first) {
        const std::string path = folder.File(name);
        WriteWaveform(path, Ramp(720, first), Ramp(720, first + 100, -1));
        return path;
    }
    Oscilloscope* Shown() const { return program.ShownScope.load(); }
    Oscilloscope* ScopeIn(int slot) {
        const auto& recall = session.RecallFiles().RecallSlots[slot];
        return recall ? recall->Scope.get() : nullptr;
    }
    void TearDown() override {
        session.Disconnect();
        session.Shutdown();
    }

    TempFolder folder;
    std::unique_ptr<ordelsim::DeviceSimulator> device;
    Program program;
    RecordingWindow window;
    Session session{program};
};

TEST_F(SessionTransfersTest, RecallsComeAndGoWhileTheScopeStreamsAndAnUploadTakesTheirPlace) {
    Connect(DeviceKind::Model3);
    session.StartDisplay();
    session.Run();
    ASSERT_TRUE(Eventually([this] { return session.RecordsTaken() >= 3; }));

    // Opened, switched and closed while records arrive and the display thread draws.
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(session.OpenRecall(File("a.csv", 10)));
        ASSERT_TRUE(session.OpenRecall(File("b.csv", 20)));
        EXPECT_EQ(Shown(), ScopeIn(1));
        EXPECT_EQ(session.Live()->RunState, Stopped) << "a recall on screen stops the live scope";
        session.ShowRecall(0);
        EXPECT_EQ(Shown(), ScopeIn(0));
        session.CloseRecall();
        EXPECT_EQ(Shown(), session.Live());
        EXPECT_EQ(ScopeIn(0), nullptr);
        session.ShowRecall(1);
        session.CloseRecall();
        EXPECT_EQ(ScopeIn(1), nullptr);
        session.Run();
        const uint64_t before = session.RecordsTaken();
        ASSERT_TRUE(Eventually([&] { return session.RecordsTaken() > before; }));
    }
    EXPECT_TRUE(Logged(window, "a.csv closed"));
    EXPECT_TRUE(Logged(window, "b.csv closed"));

    // The upload replaces the recall on screen, which stays open, and Display Capture comes
    // back from the recall to the uploaded record.
    ASSERT_TRUE(session.OpenRecall(File("c.csv", 30)));
    ASSERT_TRUE(session.Upload(2));
    EXPECT_EQ(HexText(device->LastFrameReceived(FrameIds::UploadRequest)), "16 06 00 02 00 00");
    EXPECT_TRUE(Logged(window, "Waveform upload successful"));
    EXPECT_EQ(Shown(), session.Live());
    EXPECT_EQ(session.Live()->Title, "Upload [ 2 ]");
    EXPECT_EQ(session.Live()->RunState, Offline);
    ASSERT_NE(ScopeIn(0), nullptr);
    session.ShowRecall(0);
    EXPECT_EQ(Shown(), ScopeIn(0));
    session.DisplayCapture();
    EXPECT_EQ(Shown(), session.Live());
    EXPECT_EQ(session.Live()->Title, "Upload [ 2 ]");
    EXPECT_NE(ScopeIn(0), nullptr) << "Display Capture leaves the recall open";
}

TEST_F(SessionTransfersTest, TheGeneratorTakesTheFirst256PointsOfTheRecallOnScreen) {
    Connect(DeviceKind::Generator);
    ASSERT_TRUE(session.OpenRecall(File("wave.csv", 200)));

    EXPECT_EQ(session.DownloadToGenerator(), 270);
    ASSERT_TRUE(device->WaitFor(
        [](const ordelsim::SimulatorStats& s) { return s.FramesReceived[0x14] == 1; }, SafetyNet));
    std::vector<uint8_t> expected;
    for (Sample sample : Ramp(256, 200)) expected.push_back(static_cast<uint8_t>(sample & 0xFF));
    EXPECT_EQ(device->GeneratorWaveform(), expected);
    EXPECT_TRUE(Logged(window, "270 bytes sent"));
}

TEST_F(SessionTransfersTest, ARemoteClientWorksOnTheLiveScopeWhileARecallIsShown) {
    // The settings the device reports as it connects are taken before the client changes any.
    std::atomic<bool> deviceSettingsTaken = false;
    session.AfterDeviceSettings([&](Oscilloscope&) { deviceSettingsTaken = true; });
    Connect(DeviceKind::Model3);
    ASSERT_TRUE(Eventually([&] { return deviceSettingsTaken.load(); }));
    session.ShowLiveStopped();
    RemoteInstrument instrument{session};
    ASSERT_TRUE(session.OpenRecall(File("wave.csv", 200)));
    Oscilloscope* recall = ScopeIn(0);
    int16_t recallTimebase = 0;
    {
        std::lock_guard lock(program.DisplayMutex);
        recallTimebase = recall->SetTimebase(session.Live()->GetTimebase() == 12 ? 13 : 12);
    }
    const int16_t recallVsen = recall->GetVsen(1);

    EXPECT_EQ(instrument.Execute(":CHAN1:SCAL 0.5;SCAL?"), "0.5\n");
    const Oscilloscope& live = *session.Live();
    EXPECT_EQ(Shown(), &live) << "the scope the client changes is the one on screen";
    EXPECT_TRUE(window.WaitFor("LiveScopeShown", 1)) << "the window leaves the recall's view";
    EXPECT_EQ(recall->GetVsen(1), recallVsen);
    // The device takes the live scope's settings, not the recall's.
    ASSERT_TRUE(device->WaitFor(
        [&live](const ordelsim::SimulatorStats& s) {
            return s.Settings.Vsen[0] == live.GetVsen(1) &&
                   s.Settings.Timebase == live.GetTimebase();
        },
        SafetyNet))
        << "the device has the timebase " << device->Stats().Settings.Timebase << ", the recall "
        << recallTimebase;

    // Back on the recall, a single record is still announced and *OPC? answered.
    session.ShowRecall(0);
    auto answer =
        std::async(std::launch::async, [&instrument] { return instrument.Execute(":SING;*OPC?"); });
    ASSERT_EQ(answer.wait_for(SafetyNet), std::future_status::ready);
    EXPECT_EQ(answer.get(), "1\n");
    EXPECT_EQ(instrument.Execute(":TRIG:STAT?"), "STOP\n");
    EXPECT_EQ(Shown(), &live);
    EXPECT_EQ(window.CountOf("LiveScopeShown"), 2u);
    EXPECT_EQ(instrument.Execute("SYST:ERR?"), "0,\"No error\"\n");
}

TEST_F(SessionTransfersTest, ARemoteClientDownloadsTheFrameTheGeneratorMenuSends) {
    Connect(DeviceKind::Generator);
    RemoteInstrument instrument{session};
    ASSERT_TRUE(session.OpenRecall(File("wave.csv", 200)));
    const auto frameCount = [this] { return device->Stats().FramesReceived[0x14]; };

    ASSERT_EQ(session.DownloadToGenerator(), 270);  // Generator > Download
    ASSERT_TRUE(Eventually([&] { return frameCount() == 1; }));
    const std::vector<uint8_t> fromMenu = device->LastFrameReceived(0x14);
    ASSERT_EQ(fromMenu.size(), 270u);

    EXPECT_EQ(instrument.Execute(":SOURce:DATA:DOWNload;:SYST:ERR?"), "0,\"No error\"\n");
    ASSERT_TRUE(Eventually([&] { return frameCount() == 2; }));
    EXPECT_EQ(device->LastFrameReceived(0x14), fromMenu);
    const std::vector<std::string> lines = window.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "270 bytes sent"), 2);
    // What would be sent, asked without sending it.
    EXPECT_EQ(instrument.Execute(":SOUR:DATA?;DATA:POIN?"),
              "#3256" + std::string(fromMenu.begin() + 14, fromMenu.end()) + ";256\n");
    EXPECT_EQ(frameCount(), 2u);

    // Nothing takes the points once the port is closed.
    session.Disconnect();
    EXPECT_EQ(instrument.Execute(":SOUR:DATA:DOWN;:SYST:ERR?"), "-241,\"Hardware missing\"\n");
}

}  // namespace
