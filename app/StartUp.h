#pragma once
// The parts of start-up and shut-down that need no window: the live scope and its six buffers,
// the demonstration waveform, the settings file and the first display copy; at the end the
// disconnect command, the drained transmit queue, the wait for the device and the saved
// settings.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/Oscilloscope.h"

struct Program;
class SerialLink;
class WindowPort;

// Channel 1 a triangle (386, 388, ... 436, 434, ... 332, 334, ...: period 104 samples), channel
// 2 a sine of 60 units around 384 with a period of 100 samples. Null buffers are left alone.
void FillDemonstrationWaveform(Sample* ch1, Sample* ch2, uint32_t count);

// `room` samples, zeroed, or null when they cannot be had; freed with delete[].
using SampleAllocator = std::function<Sample*(uint32_t room)>;
Sample* NewSamples(uint32_t room);

// The live scope with room for LiveBufferCapacity samples in each of its six buffers, each
// allocated on its own with `allocate`; it asks `window` to show its group boxes and messages.
// Each buffer that could not be had is reported with its message box and start-up goes on
// without it, keeping the others. When the scope itself cannot be made, "Create Oscilloscope
// object failed" is shown and the result is null.
std::unique_ptr<Oscilloscope> CreateLiveScope(WindowPort& window,
                                              const SampleAllocator& allocate = NewSamples);

// One message box for every buffer of `scope` that is missing, in the order they are allocated.
void ReportMissingBuffers(const Oscilloscope& scope, WindowPort& window);

// The demonstration waveform into BufA of both channels, the settings file `settingsFile`,
// BufToggle 1, the snapshot into the display copy, and `live` made the shown scope.
void PrepareLiveScope(Program& program, Oscilloscope& live, const std::string& settingsFile);

// How long closing the window waits at most for the transmit queue to drain and for the device.
struct ShutDownWaits {
    std::chrono::milliseconds TxDrain{2000};
    std::chrono::milliseconds Detect{2000};
};

// Closing the main window: the disconnect command when a port is open, the transmit queue
// drained (or the bound reached, or the port gone), the wait for DetectEvent, then the settings
// of the shown scope written to `settingsFile`.
void CloseDown(Program& program, SerialLink& link, const std::string& settingsFile,
               ShutDownWaits waits = {});
