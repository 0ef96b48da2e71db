/*
 * Implements the core's WindowPort by turning each call into a closure over the window and queuing
 * it with Post. QueuedCallRunner wakes the UI thread once per batch, and RunQueuedCalls drains the
 * queue there, skipping calls from threads held behind an open message box. Plots take a separate
 * path: PresentPlot parks the newest one in a slot and keeps at most one ShowNewestPlot posted.
 * Marker edges live in atomics that the window writes and any thread reads.
 */
#include "ui/QtWindowPort.h"

#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "display/Raster.h"
#include "ui/OrdelscopeMain.h"
#include "ui/StreamRecordActions.h"

namespace {
QString FromCore(const std::string& text) {
    return QString::fromStdString(text);
}
}  // namespace

QtWindowPort::QtWindowPort(TOrdelscope& window) : window_(window) {}

// The calls wait in one queue that posted runs work off on the UI thread; a receiver that is
// gone drops the runs. A message box's call returns only once the box is closed; while it is
// open its caller's later calls are held, and a run posted meanwhile (the box's own event loop
// carries it out) takes only the calls of other threads.
void QtWindowPort::Post(std::function<void()> call) {
    // The caller's thread id is recorded so that a message box it opens can hold back its later
    // calls.
    Post(QueuedCall{std::this_thread::get_id(), std::move(call)});
}

void QtWindowPort::Post(QueuedCall call) {
    bool postRun = false;
    {
        std::lock_guard lock(callsMutex_);
        calls_.push_back(std::move(call));
        // Only the call that finds no run pending wakes the runner, so a burst of posts costs a
        // single wake-up.
        postRun = !std::exchange(runPosted_, true);
    }
    if (postRun) runner_.Wake();
}

std::optional<QtWindowPort::QueuedCall> QtWindowPort::TakeNextCall() {
    std::lock_guard lock(callsMutex_);
    // Picks the oldest call whose thread has no open message box; calls from held threads stay
    // where they are and keep their order.
    const auto next = std::find_if(calls_.begin(), calls_.end(), [this](const QueuedCall& call) {
        return std::find(heldCallers_.begin(), heldCallers_.end(), call.Caller) ==
               heldCallers_.end();
    });
    if (next == calls_.end()) return std::nullopt;
    QueuedCall call = std::move(*next);
    calls_.erase(next);
    // A message-box call marks its thread as held before it runs, so a nested run started by the
    // box's event loop skips that thread's later calls.
    if (call.OpensMessageBox) heldCallers_.push_back(call.Caller);
    return call;
}

void QtWindowPort::RunQueuedCalls() {
    {
        std::lock_guard lock(callsMutex_);
        // Cleared before draining, so a call posted during the drain wakes a new run instead of
        // waiting unseen.
        runPosted_ = false;
    }
    while (std::optional<QueuedCall> call = TakeNextCall()) {
        call->Run();
        if (!call->OpensMessageBox) continue;
        std::lock_guard lock(callsMutex_);
        // Released once the box has closed, so the thread's held calls become eligible in this
        // same loop.
        heldCallers_.erase(std::find(heldCallers_.begin(), heldCallers_.end(), call->Caller));
    }
}

void QtWindowPort::AddLine(const std::string& text) {
    // The text is converted on the calling thread, and the closure carries its own QString by
    // value.
    Post([&window = window_, line = FromCore(text)] { window.AddLine(line); });
}

void QtWindowPort::AppendToLastLine(const std::string& text) {
    Post([&window = window_, tail = FromCore(text)] { window.AppendToLastLine(tail); });
}

void QtWindowPort::ShowMessage(const std::string& text) {
    Post(QueuedCall{std::this_thread::get_id(),
                    [&window = window_, message = FromCore(text)] { window.ShowMessage(message); },
                    true});
}

void QtWindowPort::SetUnitName(const std::string& caption) {
    Post([&window = window_, name = FromCore(caption)] { window.UnitName->setText(name); });
}

void QtWindowPort::ShowRunState() {
    Post([&window = window_] { window.ShowRunState(); });
}

void QtWindowPort::ShowConnected() {
    Post([&window = window_] { window.ShowConnected(); });
}

void QtWindowPort::ShowDisconnected() {
    Post([&window = window_] { window.ShowDisconnected(); });
}

void QtWindowPort::StreamRecordingEnded() {
    Post([&window = window_] { window.StreamRecording->RecordingEnded(); });
}

void QtWindowPort::EnableChannelGroups() {
    Post([&window = window_] {
        window.Ch1->setEnabled(true);
        window.Ch2->setEnabled(true);
    });
}

void QtWindowPort::RefreshCoupling() {
    Post([&window = window_] { window.RefreshCpl(); });
}

void QtWindowPort::EnableChannelGroup(int ch, bool enabled) {
    Post([&window = window_, ch, enabled] {
        if (ch == 1) window.Ch1->setEnabled(enabled);
        if (ch == 2) window.Ch2->setEnabled(enabled);
    });
}

void QtWindowPort::SetRecordLengthItems(const std::vector<std::string>& items) {
    QStringList texts;
    for (const std::string& item : items) texts << FromCore(item);
    Post([&window = window_, texts] { window.SetRecordLengthItems(texts); });
}

void QtWindowPort::RefreshAll() {
    Post([&window = window_] { window.RefreshAll(); });
}

void QtWindowPort::LiveScopeShown() {
    Post([&window = window_] { window.LeaveRecallView(); });
}

int QtWindowPort::TrigLvlMarkerTop(int ch) {
    // Any channel other than 2 reads channel 1's slot.
    return trigLvlTop_[ch == 2 ? 1 : 0].load();
}

int QtWindowPort::TrigPointLeft() {
    return trigPointLeft_.load();
}

void QtWindowPort::NoteTrigLvlMarkerTop(int ch, int top) {
    trigLvlTop_[ch == 2 ? 1 : 0].store(top);
}

void QtWindowPort::NoteTrigPointLeft(int left) {
    trigPointLeft_.store(left);
}

void QtWindowPort::MoveCursorMarker(CursorMarker marker, int edge) {
    Post([&window = window_, marker, edge] { window.MoveCursorMarker(marker, edge); });
}

void QtWindowPort::PresentPlot(std::shared_ptr<const Raster> plot) {
    {
        std::lock_guard lock(plotMutex_);
        // lastPlot_ keeps the picture after ShowNewestPlot takes newestPlot_, so LastPlot can
        // still return it.
        lastPlot_ = plot;
        newestPlot_ = std::move(plot);
    }
    // exchange returns the old flag, so only the first plot since the last show posts a run; later
    // plots only replace newestPlot_.
    if (!plotPosted_.exchange(true)) Post([this] { ShowNewestPlot(); });
}

std::shared_ptr<const Raster> QtWindowPort::LastPlot() {
    std::lock_guard lock(plotMutex_);
    return lastPlot_;
}

void QtWindowPort::ShowNewestPlot() {
    // Cleared before taking the picture: one that arrives after this point posts again.
    plotPosted_.store(false);
    std::shared_ptr<const Raster> plot;
    {
        std::lock_guard lock(plotMutex_);
        plot.swap(newestPlot_);
    }
    // A plot can be null here when an earlier run already took the picture that this run was
    // posted for.
    if (plot) window_.ShowPlot(std::move(plot));
}
