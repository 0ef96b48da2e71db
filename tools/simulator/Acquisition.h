#pragma once
// The simulated front end: samples the bench signals with a scope's settings into ADC counts
// (0..255, a tenth of a division each, 0 V at the channel's reference count) and places each
// record on its trigger.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/simulator/BenchSignals.h"
#include "tools/simulator/DeviceSettings.h"

namespace ordelsim {

struct ChannelSamples {
    std::vector<uint8_t> Ch1;
    std::vector<uint8_t> Ch2;
};

// Seconds between two device samples: a division holds ten of them.
double SampleInterval(const DeviceSettings& settings);

class Acquisition {
public:
    Acquisition(SignalKind channel1, SignalKind channel2, uint32_t seed, bool addNoise,
                ToneSignal tone = {});

    // A record of `samples` per channel that starts at `seconds` or, when the trigger source
    // crosses the trigger level soon after, is placed so that the crossing lies at TrigPos
    // percent of the record. Without a crossing AUTO records anyway; NORMAL and SINGLE give
    // nothing.
    std::optional<ChannelSamples> Capture(const DeviceSettings& settings, double seconds,
                                          int samples);

    // Both channels at one instant, for the roll display.
    std::array<uint8_t, 2> Sample(const DeviceSettings& settings, double seconds);

    // One of the device's four stored records: the same bytes for the same buffer and settings.
    ChannelSamples StoredRecord(int buffer, const DeviceSettings& settings, int samples) const;

private:
    std::optional<double> FindTrigger(const DeviceSettings& settings, double from,
                                      int samples) const;

    std::array<SignalKind, 2> kinds_;
    ToneSignal tone_;
    SignalNoise noise_;
    bool addNoise_;
};

}  // namespace ordelsim
