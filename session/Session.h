#pragma once
// One session with a device, without a window: the live scope and the recalls beside it, the
// link and its serial engine, connecting and letting go, run and stop, the settings push, the
// upload and the generator download, the stream recording, and the observers told of every
// record. The window, ordelcap and a remote control all drive one.
//
// Everything here is called from one controlling thread (the window's UI thread, ordelcap's
// main thread); the I/O thread feeds the live scope, and the observers are told on it. A remote
// control's command thread also calls ChangeLive, RunFromElsewhere, ShowLiveFromElsewhere, Stop,
// StopAfter, PushLiveSettings and DownloadToGenerator, which reach the live scope and the screen
// only under the display lock or through atomics and leave the window's controls to the
// window's own thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Connection.h"
#include "core/RecordObservers.h"
#include "core/RenderObserver.h"
#include "files/CaptureUpload.h"
#include "files/Recalls.h"
#include "link/SerialLink.h"

struct Program;
class DisplayThread;
class Oscilloscope;
class Tserial_event;

class Session {
public:
    // `program` is the shared state the session works in; its Window hears the log.
    explicit Session(Program& program);
    // Shutdown, and the live scope taken off screen.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Program& Prog() const { return program_; }
    SerialLink& Link() { return link_; }
    // The serial engine in use, made with the session; a connection that retries replaces it.
    std::unique_ptr<Tserial_event>& Engine() { return engine_; }
    // Null until MakeLiveScope has succeeded.
    Oscilloscope* Live() const { return live_.get(); }

    // The live scope with its six buffers, the program's LiveScope; missing buffers are
    // reported through the window. False when the scope itself cannot be made.
    bool MakeLiveScope();
    // Puts the live scope on screen.
    void ShowLive();

    // The display thread: draws the shown scope after every data frame.
    void StartDisplay();
    void StopDisplay();
    // The end of the session's threads: no more pictures, then the port and its I/O thread.
    void Shutdown();
    // Changes the live scope while no other thread reads or writes it.
    void ChangeLive(const std::function<void(Oscilloscope&)>& change);

    // Told of every record taken into the live scope while it is shown, and of every picture.
    void AddObserver(RenderObserver& observer) { observers_.Add(observer); }
    void RemoveObserver(RenderObserver& observer) { observers_.Remove(observer); }
    // For an observer that joins and leaves by itself (MeasureWorker).
    RecordObservers& Observers() { return observers_; }

    // Told on the I/O thread whenever the port closes, let go or lost.
    void OnPortClosed(std::function<void()> closed) { onPortClosed_ = std::move(closed); }
    // Opens the chosen port, asks the device who it is and tries once more on a fresh engine.
    ConnectResult Connect(const LogLine& log, std::chrono::milliseconds detectWait = DetectWait);
    // The disconnect command while the port is open, the wait for it to go out, the port
    // closed. False when the command did not leave.
    bool Disconnect();
    bool PortOpen() const;

    // The live scope runs and is on screen, no recall's button checked: every record the
    // device sends from now on is taken. Counting starts again from 0.
    void Run();
    // Run from a thread other than the controlling one: the window leaves a recall's view on its
    // own thread (WindowPort::LiveScopeShown).
    void RunFromElsewhere();
    // From any thread: the live scope on screen, switched under the display lock; when a recall
    // was shown, the window is told (WindowPort::LiveScopeShown).
    void ShowLiveFromElsewhere();
    // The live scope stops; the record readable now stays on display.
    void Stop();
    // The live scope stops by itself on the `count`th record after Run (0: it does not).
    void StopAfter(uint64_t count) { stopAfter_.store(count); }
    // Records taken since Run.
    uint64_t RecordsTaken() const { return recordsTaken_.load(); }

    // The settings of the shown scope to the device, in its model's layout.
    void PushSettings();
    // The settings of the live scope to the device, whatever scope is shown.
    void PushLiveSettings();
    // Whenever the device sends its own settings or configuration, which replace the live
    // scope's, `apply` changes the live scope again and the settings go back to the device: on
    // the I/O thread, before the next frame is handled. Only while no port is open.
    void AfterDeviceSettings(std::function<void(Oscilloscope&)> apply);

    // Every byte to and from the device into a stream file. False, with `error` saying why,
    // when the file cannot be made or a recording runs already.
    bool StartStreamRecording(const std::string& programName, const std::string& path,
                              std::string& error);
    // Closes the stream file. False when not every byte reached it.
    bool StopStreamRecording();

    // The recalls beside the live scope, with the file name Save writes to. They are shown to
    // no one until the window gives them its controls.
    Recalls& RecallFiles() { return recalls_; }
    // Opens a waveform file as a new recall and shows it; true when it is on screen.
    bool OpenRecall(const std::string& path) { return recalls_.Open(path); }
    // Shows the recall of `slot` (0..3); an empty slot is left alone.
    void ShowRecall(int slot) { recalls_.ShowRecall(slot); }
    // Closes the recall on screen, once no thread can still read it, and shows the live scope's
    // last record, stopped.
    void CloseRecall() { recalls_.Close(); }
    // Leaves the recall on screen for the live scope's last record, stopped.
    void DisplayCapture();
    // The live scope on screen, stopped (the device has just been connected).
    void ShowLiveStopped();
    // The live scope's state while no device is connected.
    void SetLiveDisconnected();

    // Asks the device for its captured buffer 0..3 and shows it on the live scope, offline.
    // False, with "Waveform upload failed" logged, when no answer comes within `wait`.
    bool Upload(uint8_t buffer, std::chrono::milliseconds wait = UploadAnswerWait);
    // The first 256 samples of channel 1 of the scope on screen to the function generator.
    // Returns the bytes sent, 0 when no port is open.
    int DownloadToGenerator();

private:
    // Counts each record and stops the live scope on the last one asked for.
    class RecordCounter : public RenderObserver {
    public:
        explicit RecordCounter(Session& session) : session_(session) {}
        void PlotDrawn(const Oscilloscope&) override {}
        void RecordTaken(const Oscilloscope& scope) override;

    private:
        Session& session_;
    };

    std::unique_ptr<Tserial_event> MakeEngine();
    // The live scope runs, counting from 0; true when a recall was on screen until now.
    bool RunLive();
    // The live scope on screen, the display lock held; true when it was not shown until now.
    bool PutLiveOnScreen();

    Program& program_;
    SerialLink link_;
    std::unique_ptr<Oscilloscope> live_;
    // Declared after the live scope: closed recalls go back to it until the last one is freed.
    Recalls recalls_{program_};
    std::unique_ptr<Tserial_event> engine_;
    std::function<void()> onPortClosed_;
    std::unique_ptr<DisplayThread> display_;
    RecordObservers observers_;
    RecordCounter counter_{*this};
    std::atomic<uint64_t> recordsTaken_{0};
    std::atomic<uint64_t> stopAfter_{0};
};
