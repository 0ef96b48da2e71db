/*
 * Binds one program's shared state to a device link. The constructor makes the serial engine,
 * whose port-closed callback reaches onPortClosed_, and registers the record counter as an
 * observer. The live scope is published through the program's LiveScope and ShownScope, and
 * changes to it or to which scope is shown take the program's DisplayMutex. Run resets the record
 * count and puts the live scope on screen in one hold of that lock. The counter, told of each
 * record, stops the live scope when the count reaches the StopAfter limit.
 */
#include "session/Session.h"

#include <mutex>

#include "app/StartUp.h"
#include "app/StreamRecording.h"
#include "core/Program.h"
#include "display/DisplayThread.h"
#include "files/GeneratorDownload.h"
#include "link/Commands.h"
#include "link/SerialEngine.h"
#include "model/Oscilloscope.h"

Session::Session(Program& program)
    : program_(program), link_(program), engine_(MakeEngine()), observers_(program) {
    // Done in the body because counter_ is declared after observers_, so it only exists once the
    // initializer list has finished.
    observers_.Add(counter_);
}

Session::~Session() {
    // The display thread is stopped and the engine released first, so no thread is drawing or
    // feeding the live scope while the pointers to it are cleared below.
    Shutdown();
    // The installed function captures this, so it must not outlive the session.
    program_.AfterDeviceSettings = nullptr;
    std::lock_guard lock(program_.DisplayMutex);
    // Each pointer is cleared only when it still names this session's live scope, so a recall on
    // screen is left shown.
    if (program_.ShownScope.load() == live_.get()) program_.ShownScope.store(nullptr);
    if (program_.LiveScope == live_.get()) program_.LiveScope = nullptr;
    if (live_) live_->Window = nullptr;
}

bool Session::MakeLiveScope() {
    live_ = CreateLiveScope(*program_.Window);
    // On failure LiveScope keeps whatever it held before.
    if (!live_) return false;
    program_.LiveScope = live_.get();
    return true;
}

void Session::ShowLive() {
    std::lock_guard lock(program_.DisplayMutex);
    program_.ShownScope.store(live_.get());
}

void Session::StartDisplay() {
    // Made at most once; a second call keeps the thread that is already running.
    if (!display_) display_ = std::make_unique<DisplayThread>(program_);
}

void Session::StopDisplay() {
    if (display_) display_->Stop();
}

void Session::Shutdown() {
    // Pictures stop before the engine goes, matching the order stated for Shutdown.
    StopDisplay();
    engine_.reset();
}

void Session::ChangeLive(const std::function<void(Oscilloscope&)>& change) {
    // With no live scope the change is dropped and the caller is not told.
    if (!live_) return;
    std::lock_guard lock(program_.DisplayMutex);
    change(*live_);
}

std::unique_ptr<Tserial_event> Session::MakeEngine() {
    auto engine = std::make_unique<Tserial_event>(link_);
    // Each engine, including those made again by Connect's retry, comes from here and so reaches
    // the same port-closed handler.
    engine->SetCallback([this](Tserial_event&, int code) {
        if (code == Tserial_event::PortClosed && onPortClosed_) onPortClosed_();
    });
    return engine;
}

ConnectResult Session::Connect(const LogLine& log, std::chrono::milliseconds detectWait) {
    const ConnectResult result = ConnectDevice(
        program_, link_, engine_, [this] { return MakeEngine(); }, log, detectWait);
    if (result == ConnectResult::Detected) program_.Connected.store(true);
    return result;
}

bool Session::Disconnect() {
    // The command is only tried while the port is open; the engine is closed and Connected cleared
    // even when sending failed.
    const bool sent = PortOpen() && SendDisconnectCommand(link_);
    if (engine_) engine_->Close();
    program_.Connected.store(false);
    return sent;
}

bool Session::PortOpen() const {
    return engine_ && engine_->IsOpen();
}

void Session::Run() {
    RunLive();
    // On the controlling thread the recall button is unchecked directly; RunFromElsewhere leaves
    // this to the window through LiveScopeShown.
    recalls_.UncheckCurrentRecall();
}

void Session::RunFromElsewhere() {
    if (RunLive()) program_.Window->LiveScopeShown();
}

void Session::ShowLiveFromElsewhere() {
    bool switched = false;
    // The scope argument is unused; ChangeLive serves only to hold the display lock and to do
    // nothing without a live scope.
    ChangeLive([this, &switched](Oscilloscope&) { switched = PutLiveOnScreen(); });
    if (switched) program_.Window->LiveScopeShown();
}

// Running and shown in one hold of the display lock, so the I/O thread announces the first
// record it takes.
bool Session::RunLive() {
    // Reset before the state becomes Running, so the first record taken afterwards counts as 1.
    recordsTaken_.store(0);
    bool switched = false;
    ChangeLive([this, &switched](Oscilloscope& live) {
        live.RunState = Running;
        switched = PutLiveOnScreen();
    });
    return switched;
}

bool Session::PutLiveOnScreen() {
    // Compared before the store; the caller holds the display lock.
    const bool switched = program_.ShownScope.load() != live_.get();
    program_.ShownScope.store(live_.get());
    return switched;
}

void Session::Stop() {
    ChangeLive([](Oscilloscope& live) {
        // A scope that is not running keeps its state and takes no snapshot.
        if (live.RunState != Running) return;
        live.RunState = Stopped;
        live.CaptureSnapshot();
    });
}

void Session::RecordCounter::RecordTaken(const Oscilloscope&) {
    // fetch_add returns the earlier count, so adding 1 gives this record's number: after
    // StopAfter(3) the third record yields 3 and stops the scope.
    const uint64_t taken = session_.recordsTaken_.fetch_add(1) + 1;
    const uint64_t last = session_.stopAfter_.load();
    // Called under the display lock with the live scope's new record readable.
    if (last != 0 && taken == last && session_.live_) {
        Oscilloscope& live = *session_.live_;
        if (live.RunState == Running) {
            live.RunState = Stopped;
            live.CaptureSnapshot();
        }
    }
}

void Session::PushSettings() {
    ::PushSettings(link_);
}

void Session::PushLiveSettings() {
    if (live_) ::PushSettings(link_, *live_);
}

void Session::AfterDeviceSettings(std::function<void(Oscilloscope&)> apply) {
    program_.AfterDeviceSettings = [this, apply = std::move(apply)] {
        // The apply step runs under the display lock, then the settings are pushed.
        ChangeLive(apply);
        PushSettings();
    };
}

bool Session::StartStreamRecording(const std::string& programName, const std::string& path,
                                   std::string& error) {
    return ::StartStreamRecording(program_, link_, programName, path, error);
}

bool Session::StopStreamRecording() {
    return link_.Recorder.Stop();
}

void Session::DisplayCapture() {
    ::DisplayCapture(recalls_);
}

void Session::ShowLiveStopped() {
    recalls_.SetLiveRunState(Stopped);
    recalls_.UncheckCurrentRecall();
    ShowLive();
}

void Session::SetLiveDisconnected() {
    recalls_.SetLiveRunState(Disconnected);
}

bool Session::Upload(uint8_t buffer, std::chrono::milliseconds wait) {
    return UploadCapture(recalls_, link_, buffer, wait);
}

int Session::DownloadToGenerator() {
    return ::DownloadToGenerator(link_);
}
