#pragma once
// The core's way into the main window. Calls may come from any thread: each one is queued to the
// UI thread in the order of the calls and carried out there, and the caller never waits. A
// message box holds back the calls that its own thread queued after it until the user has
// closed it, as if that caller had waited for the OK; other threads' calls go on meanwhile. The
// marker edges that the renderer reads on other threads are
// kept in atomics that the window updates whenever it moves those markers.

#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/WindowPort.h"
#include "ui/QueuedCallRunner.h"

class TOrdelscope;

class QtWindowPort : public WindowPort {
public:
    explicit QtWindowPort(TOrdelscope& window);

    void AddLine(const std::string& text) override;
    void AppendToLastLine(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void SetUnitName(const std::string& caption) override;
    void ShowRunState() override;
    void ShowConnected() override;
    void ShowDisconnected() override;
    void EnableChannelGroups() override;
    void RefreshCoupling() override;
    void EnableChannelGroup(int ch, bool enabled) override;
    void SetRecordLengthItems(const std::vector<std::string>& items) override;
    void RefreshAll() override;
    void LiveScopeShown() override;
    void StreamRecordingEnded() override;

    int TrigLvlMarkerTop(int ch) override;
    int TrigPointLeft() override;
    void MoveCursorMarker(CursorMarker marker, int edge) override;
    // Pictures that arrive faster than the UI thread shows them are dropped but the newest.
    void PresentPlot(std::shared_ptr<const Raster> plot) override;

    // The picture presented last, shown already or not; null before the first. Any thread.
    std::shared_ptr<const Raster> LastPlot();

    // Queues any call to the UI thread, as the calls above are.
    void Post(std::function<void()> call);

    // Set by the window (UI thread) whenever it moves these markers.
    void NoteTrigLvlMarkerTop(int ch, int top);
    void NoteTrigPointLeft(int left);

private:
    void RunQueuedCalls();
    void ShowNewestPlot();

    TOrdelscope& window_;

    struct QueuedCall {
        std::thread::id Caller;
        std::function<void()> Run;
        bool OpensMessageBox = false;
    };
    void Post(QueuedCall call);
    std::optional<QueuedCall> TakeNextCall();

    std::mutex callsMutex_;  // guards the three below
    std::deque<QueuedCall> calls_;
    std::vector<std::thread::id> heldCallers_;  // threads whose message box is open
    bool runPosted_ = false;                    // a run waits in the UI thread's event queue
    QueuedCallRunner runner_{[this] { RunQueuedCalls(); }};
    std::atomic<int> trigLvlTop_[2] = {120, 120};
    std::atomic<int> trigPointLeft_{379};

    std::mutex plotMutex_;
    std::shared_ptr<const Raster> newestPlot_;  // guarded by plotMutex_
    std::shared_ptr<const Raster> lastPlot_;    // guarded by plotMutex_
    std::atomic<bool> plotPosted_{false};
};
