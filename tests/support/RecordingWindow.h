#pragma once
// A WindowPort that records every call, in order, from any thread. Tests read the calls, the
// memo as the window would show it, and can wait for a call made on another thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/WindowPort.h"

struct WindowCall {
    std::string Name;  // the method, e.g. "AddLine"
    std::string Text;  // its arguments as text ("" when it has none)
    bool operator==(const WindowCall&) const = default;
};

class RecordingWindow : public WindowPort {
public:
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
    void MoveCursorMarker(CursorMarker marker, int edge) override;
    void PresentPlot(std::shared_ptr<const Raster> plot) override;

    // Queries are answered, not recorded.
    int TrigLvlMarkerTop(int ch) override;
    int TrigPointLeft() override;
    void SetMarkerEdges(int trigLvlCh1Top, int trigLvlCh2Top, int trigPointLeft);

    std::vector<WindowCall> Calls() const;
    // Only the calls of one method, in order.
    std::vector<WindowCall> CallsOf(const std::string& name) const;
    size_t CountOf(const std::string& name) const;
    // Memo1 as shown: AddLine starts a line, AppendToLastLine extends the last one.
    std::vector<std::string> Lines() const;
    std::shared_ptr<const Raster> LastPlot() const;
    void Clear();

    // Waits until `name` has been called at least `count` times; false on time-out.
    bool WaitFor(const std::string& name, size_t count,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    void Record(std::string name, std::string text = {});
    size_t CountLocked(const std::string& name) const;  // mutex_ held

    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;
    std::vector<WindowCall> calls_;
    std::shared_ptr<const Raster> lastPlot_;
    int trigLvlTop_[2] = {0, 0};
    int trigPointLeft_ = 0;
};
