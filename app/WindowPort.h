#pragma once
// What the core asks of the main window. The window layer implements it; every call may come
// from the I/O thread or the display thread, so the implementation queues it to the UI thread
// (in the order of the calls) and returns without waiting. Every method has an empty default,
// so test doubles override only what they observe.

#include <string>
#include <vector>

class Raster;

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
};
