#pragma once
// The process-wide state that the subsystems share: the live and the shown scope, the three
// events, the display lock and the link state. One instance lives for the whole program; tests
// make their own.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/AutoResetEvent.h"
#include "core/RenderObserver.h"
#include "core/WindowPort.h"

class Oscilloscope;
struct PlotReference;

struct Program {
    Oscilloscope* LiveScope = nullptr;
    // The scope on screen: LiveScope or a recall's. Switched under DisplayMutex by the UI
    // thread, which frees a recall once it is switched off: other threads reach the scope only
    // under that lock (UseShownScope in model/ShownScope.h).
    std::atomic<Oscilloscope*> ShownScope{nullptr};

    // Held by every render, and by whoever writes or reads a whole buffer pair. Never held
    // while waiting for anything else.
    std::recursive_mutex DisplayMutex;
    // Told of each picture after it is drawn; set and cleared under DisplayMutex (may stay null).
    RenderObserver* PlotObserver = nullptr;
    // The reference laid under the plot's traces; set and read under DisplayMutex (null: none).
    std::shared_ptr<const PlotReference> ShownReference;

    AutoResetEvent DisplayEvent;      // a data frame was accepted
    AutoResetEvent DetectEvent;       // the device answered the identification
    AutoResetEvent CaptureDoneEvent;  // the device answered an upload request

    // Link state. PortName is the port chosen in the port setup dialog (empty: none).
    std::mutex PortNameMutex;
    std::string PortName;
    std::atomic<uint32_t> BaudRate{115200};
    std::atomic<char> DeviceType{'O'};
    std::atomic<bool> Connected{false};
    // Runs on the I/O thread once the device's own settings (0xE5) or its model-4
    // configuration have been stored, before the next frame is handled. Set only while no
    // port is open; may stay empty.
    std::function<void()> AfterDeviceSettings;

    WindowPort NoWindow;
    WindowPort* Window = &NoWindow;

    std::string SelectedPortName() {
        std::lock_guard lock(PortNameMutex);
        return PortName;
    }
    void SetPortName(std::string name) {
        std::lock_guard lock(PortNameMutex);
        PortName = std::move(name);
    }
};
