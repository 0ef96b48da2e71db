/*
 * Implements WindowPort by appending a name and argument text for each call to a list guarded by
 * one mutex, and signals a condition variable after each append. Test threads read copies of that
 * list, rebuild the memo lines, or block in WaitFor until enough calls of a name arrive. The
 * marker queries return values the test set with SetMarkerEdges rather than being recorded.
 */
#include "support/RecordingWindow.h"

#include <algorithm>

void RecordingWindow::Record(std::string name, std::string text) {
    {
        std::lock_guard lock(mutex_);
        // Moves the strings in, since Record takes them by value.
        calls_.push_back({std::move(name), std::move(text)});
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    recorded_.notify_all();
}

void RecordingWindow::AddLine(const std::string& text) {
    Record("AddLine", text);
}
void RecordingWindow::AppendToLastLine(const std::string& text) {
    Record("AppendToLastLine", text);
}
void RecordingWindow::ShowMessage(const std::string& text) {
    Record("ShowMessage", text);
}
void RecordingWindow::SetUnitName(const std::string& caption) {
    Record("SetUnitName", caption);
}
void RecordingWindow::ShowRunState() {
    Record("ShowRunState");
}
void RecordingWindow::ShowConnected() {
    Record("ShowConnected");
}
void RecordingWindow::ShowDisconnected() {
    Record("ShowDisconnected");
}

void RecordingWindow::StreamRecordingEnded() {
    Record("StreamRecordingEnded");
}
void RecordingWindow::EnableChannelGroups() {
    Record("EnableChannelGroups");
}
void RecordingWindow::RefreshCoupling() {
    Record("RefreshCoupling");
}
void RecordingWindow::RefreshAll() {
    Record("RefreshAll");
}

void RecordingWindow::LiveScopeShown() {
    Record("LiveScopeShown");
}

void RecordingWindow::EnableChannelGroup(int ch, bool enabled) {
    // Channel and state as text: EnableChannelGroup(2, true) records "2 on".
    Record("EnableChannelGroup", std::to_string(ch) + (enabled ? " on" : " off"));
}

void RecordingWindow::SetRecordLengthItems(const std::vector<std::string>& items) {
    std::string text;
    // Items joined by commas: {"500", "1k"} records "500,1k".
    for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
    Record("SetRecordLengthItems", text);
}

void RecordingWindow::MoveCursorMarker(CursorMarker marker, int edge) {
    Record("MoveCursorMarker",
           std::to_string(static_cast<int>(marker)) + " " + std::to_string(edge));
}

void RecordingWindow::PresentPlot(std::shared_ptr<const Raster> plot) {
    {
        std::lock_guard lock(mutex_);
        // The plot is stored before the call is recorded, so a test woken by
        // WaitFor("PresentPlot") already finds it in LastPlot.
        lastPlot_ = plot;
    }
    Record("PresentPlot");
}

int RecordingWindow::TrigLvlMarkerTop(int ch) {
    std::lock_guard lock(mutex_);
    // Only channels 1 and 2 have stored values; any other channel answers 0.
    return ch == 1 || ch == 2 ? trigLvlTop_[ch - 1] : 0;
}

int RecordingWindow::TrigPointLeft() {
    std::lock_guard lock(mutex_);
    return trigPointLeft_;
}

void RecordingWindow::SetMarkerEdges(int trigLvlCh1Top, int trigLvlCh2Top, int trigPointLeft) {
    std::lock_guard lock(mutex_);
    // Set by the test to choose what the two marker queries will return.
    trigLvlTop_[0] = trigLvlCh1Top;
    trigLvlTop_[1] = trigLvlCh2Top;
    trigPointLeft_ = trigPointLeft;
}

std::vector<WindowCall> RecordingWindow::Calls() const {
    std::lock_guard lock(mutex_);
    // Returned by copy so callers can read it without holding the lock while other threads keep
    // recording.
    return calls_;
}

std::vector<WindowCall> RecordingWindow::CallsOf(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::vector<WindowCall> matching;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching),
                 [&name](const WindowCall& call) { return call.Name == name; });
    return matching;
}

size_t RecordingWindow::CountLocked(const std::string& name) const {
    // Callers must already hold mutex_, which is why WaitFor can use it inside its predicate.
    return static_cast<size_t>(std::count_if(
        calls_.begin(), calls_.end(), [&name](const WindowCall& c) { return c.Name == name; }));
}

size_t RecordingWindow::CountOf(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return CountLocked(name);
}

std::vector<std::string> RecordingWindow::Lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    for (const WindowCall& call : calls_) {
        // AddLine "a", AppendToLastLine "b", AddLine "c" rebuild as "ab", "c".
        if (call.Name == "AddLine") {
            lines.push_back(call.Text);
        } else if (call.Name == "AppendToLastLine" && !call.Text.empty()) {
            // An append before any AddLine starts a first line; empty appends are skipped so they
            // never create a line.
            if (lines.empty()) lines.emplace_back();
            lines.back() += call.Text;
        }
    }
    return lines;
}

std::shared_ptr<const Raster> RecordingWindow::LastPlot() const {
    std::lock_guard lock(mutex_);
    return lastPlot_;
}

void RecordingWindow::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    // Marker edges set by SetMarkerEdges are kept.
    lastPlot_.reset();
}

bool RecordingWindow::WaitFor(const std::string& name, size_t count,
                              std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so calls already recorded count, and spurious
    // wake-ups are checked again.
    return recorded_.wait_for(lock, timeout, [&] { return CountLocked(name) >= count; });
}
