#pragma once
// What the core asks of the main window. The window layer implements it; every call may come
// from the I/O thread or the display thread, so the implementation queues it to the UI thread
// (in the order of the calls) and returns without waiting. Every method has an empty default,
// so test doubles override only what they observe.

#include <memory>
#include <string>
#include <vector>

class Raster;

// The cursor marker images that the renderer puts on the ends of the cursor lines.
enum class CursorMarker {
    CursorT1top,
    CursorT1bottom,
    CursorT2top,
    CursorT2bottom,
    Ch1Vcursor1left,
    Ch1Vcursor1right,
    Ch1Vcursor2left,
    Ch1Vcursor2right,
    Ch2Vcursor1left,
    Ch2Vcursor1right,
    Ch2Vcursor2left,
    Ch2Vcursor2right,
};

class WindowPort {
public:
    virtual ~WindowPort() = default;

    // Memo1: a new line / text appended to the last line without a line break.
    virtual void AddLine(const std::string& /*text*/) {}
    virtual void AppendToLastLine(const std::string& /*text*/) {}

    // The message box with the caption "Message" and an OK button.
    virtual void ShowMessage(const std::string& /*text*/) {}

    virtual void SetUnitName(const std::string& /*caption*/) {}
    virtual void ShowRunState() {}
    virtual void ShowConnected() {}
    virtual void ShowDisconnected() {}
    virtual void EnableChannelGroups() {}

    // The coupling readout refresh (for a model-3 device it also sends the settings).
    virtual void RefreshCoupling() {}

    // Model-4 configuration: enable or disable the Ch1 / Ch2 group box (ch 1 or 2); replace
    // the items of cbRecordLength and select the first without running its change handler.
    virtual void EnableChannelGroup(int /*ch*/, bool /*enabled*/) {}
    virtual void SetRecordLengthItems(const std::vector<std::string>& /*items*/) {}
    // Every readout refresh, the run-state label and a redraw of ShownScope.
    virtual void RefreshAll() {}
    // Another thread (a remote control) has put the live scope on screen in place of a recall:
    // unless a recall has been shown since, no recall's button stays checked and the recall
    // actions are off, as after Run.
    virtual void LiveScopeShown() {}

    // The stream recording ended by itself (a write failed, which was reported): its file is
    // to be closed and the controls to show that nothing is recorded.
    virtual void StreamRecordingEnded() {}

    // The plot. The two marker edges (window pixels) are read by the renderer on any thread, so
    // the window keeps them in values it updates on the UI thread: the top edge of TrigLvlCh1
    // (ch 1) or TrigLvlCh2 (ch 2) and the left edge of TrigPoint.
    virtual int TrigLvlMarkerTop(int /*ch*/) { return 0; }
    virtual int TrigPointLeft() { return 0; }
    // Moves a cursor marker and shows it: `edge` is the left edge of a time-cursor marker or the
    // top edge of a voltage-cursor marker.
    virtual void MoveCursorMarker(CursorMarker /*marker*/, int /*edge*/) {}
    // The finished picture of PlotImage; the window keeps it as long as it shows it (so it is
    // taken by value, to be moved from).
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void PresentPlot(std::shared_ptr<const Raster> /*plot*/) {}
};
