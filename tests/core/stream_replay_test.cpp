// A session with a simulated scope recorded as a stream file, then replayed by the simulator:
// the program connected to the replay logs the same lines, receives the same bytes and shows
// the same record as it did when the file was made.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Connection.h"
#include "app/SettingsFile.h"
#include "app/StartUp.h"
#include "app/StreamRecording.h"
#include "core/Program.h"
#include "files/IniFile.h"
#include "link/Commands.h"
#include "link/FrameIds.h"
#include "link/SerialEngine.h"
#include "link/SerialLink.h"
#include "link/StreamFile.h"
#include "model/Oscilloscope.h"
#include "support/FileFixtures.h"
#include "support/RecordingWindow.h"
#include "support/StreamFixtures.h"
#include "tools/simulator/DeviceSimulator.h"

namespace {

using namespace std::chrono_literals;
using ordelsim::SimulatorStats;

constexpr auto Patience = 10s;  // a safety net for what must arrive

// The program without its window, as ordelcap runs it: connect, run, change a setting,
// disconnect, with the window's log kept by a RecordingWindow.
class Session {
public:
    explicit Session(const std::string& port) {
        program.Window = &window;
        live = CreateLiveScope(window);
        program.LiveScope = live.get();
        program.ShownScope.store(live.get());
        ApplySettings(IniFile(), program, *live);
        program.SetPortName(port);
        program.BaudRate = 115200;
    }
    ~Session() {
        engine.reset();
        link.Recorder.Stop();
    }

    void Record(const std::string& path) {
        std::string error;
        ASSERT_TRUE(StartStreamRecording(program, link, "ordelLab", path, error)) << error;
    }
    bool Connect() {
        const auto makeEngine = [this] { return std::make_unique<Tserial_event>(link); };
        const auto log = [this](const std::string& line) { window.AddLine(line); };
        const bool detected =
            ConnectDevice(program, link, engine, makeEngine, log) == ConnectResult::Detected;
        program.Connected = detected;
        return detected;
    }
    void Run() {
        std::lock_guard lock(program.DisplayMutex);
        live->RunState = Running;
    }
    void ChangeVsen(int ch, int16_t vsen) {
        {
            std::lock_guard lock(program.DisplayMutex);
            live->SetVsen(ch, vsen);
        }
        PushSettings(link);
    }
    void Disconnect() {
        SendDisconnectCommand(link);
        engine->Close();
        program.Connected = false;
        std::lock_guard lock(program.DisplayMutex);
        live->RunState = Stopped;
        live->CaptureSnapshot();
    }

    // The record readers take now, both channels.
    std::vector<Sample> ShownRecord() {
        std::lock_guard lock(program.DisplayMutex);
        const uint32_t n = live->UsableRecLen();
        std::vector<Sample> samples(live->ReadableBuf(1), live->ReadableBuf(1) + n);
        samples.insert(samples.end(), live->ReadableBuf(2), live->ReadableBuf(2) + n);
        return samples;
    }
    std::string Settings() {
        IniFile ini;
        std::lock_guard lock(program.DisplayMutex);
        StoreSettings(ini, program, *live);
        return ini.Text();
    }

    RecordingWindow window;
    Program program;
    SerialLink link{program};
    std::unique_ptr<Oscilloscope> live;
    std::unique_ptr<Tserial_event> engine;
};

// Whether `done` holds within Patience, looked at every 10 ms.
bool Eventually(const std::function<bool()>& done) {
    for (auto end = std::chrono::steady_clock::now() + Patience; !done();) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::unique_ptr<ordelsim::DeviceSimulator> StartDevice(ordelsim::SimulatorOptions options) {
    auto device = std::make_unique<ordelsim::DeviceSimulator>(std::move(options));
    EXPECT_TRUE(device->Start()) << device->LastError();
    return device;
}

TEST(StreamReplay, TheProgramSeesWhatItSawWhenTheFileWasMade) {
    TempFolder folder;
    const std::string port = folder.File("ttyV");  // the same port name in both sessions
    const std::string recorded = folder.File("session.ors");
    const std::string replayed = folder.File("replay.ors");

    ordelsim::SimulatorOptions options;
    options.LinkPath = port;
    options.RecordsPerSecond = 25;
    std::vector<Sample> shownThen;
    std::vector<std::string> linesThen;
    std::string settingsThen;
    std::string deviceSettings;  // the program's once the device had sent its own
    {
        auto device = StartDevice(options);
        Session session(port);
        session.Record(recorded);
        ASSERT_TRUE(session.Connect());
        session.Run();
        ASSERT_TRUE(
            device->WaitFor([](const SimulatorStats& s) { return s.RecordsSent >= 4; }, Patience));
        deviceSettings = session.Settings();
        session.ChangeVsen(1, 6);
        ASSERT_TRUE(
            device->WaitFor([](const SimulatorStats& s) { return s.RecordsSent >= 8; }, Patience));
        session.Disconnect();
        EXPECT_TRUE(session.link.Recorder.Stop());
        shownThen = session.ShownRecord();
        linesThen = session.window.Lines();
        settingsThen = session.Settings();
    }
    ASSERT_GE(linesThen.size(), 6u);
    EXPECT_EQ(linesThen.back(), "Device model: VS 320");

    options.ReplayFile = recorded;
    auto replay = StartDevice(options);
    Session session(port);
    session.Record(replayed);
    ASSERT_TRUE(session.Connect());
    session.Run();
    // The change follows the device's own settings, as it did then.
    ASSERT_TRUE(Eventually([&] { return session.Settings() == deviceSettings; }))
        << session.Settings();
    session.ChangeVsen(1, 6);
    ASSERT_TRUE(
        replay->WaitFor([](const SimulatorStats& s) { return s.ReplaysFinished == 1; }, Patience));
    // The record shown last then is shown now once the last bytes have been taken.
    Eventually([&] { return session.ShownRecord() == shownThen; });
    session.Disconnect();
    EXPECT_TRUE(session.link.Recorder.Stop());

    EXPECT_EQ(session.ShownRecord(), shownThen);
    EXPECT_EQ(session.window.Lines(), linesThen);
    EXPECT_EQ(session.Settings(), settingsThen);
    EXPECT_EQ(replay->Stats().ReplaysStarted, 1u);
    const auto receivedThen = StreamBytes(recorded, StreamDirection::Received);
    EXPECT_GE(CountFrames(receivedThen, FrameIds::CapturedRecord), 7);
    EXPECT_EQ(StreamBytes(replayed, StreamDirection::Received), receivedThen);
}

}  // namespace
