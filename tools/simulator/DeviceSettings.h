#pragma once
// The settings a simulated scope holds, in its own terms, and the frames that carry them:
// the model-3 settings 0xE4 and report 0xE5, the model-4 settings 0xC0/0x22 and configuration
// 0xC0/'0'.

#include <cstdint>
#include <vector>

#include "tools/simulator/FrameBytes.h"
#include "tools/simulator/SimulatorOptions.h"

namespace ordelsim {

// One ADC count is a tenth of a division; mid-scale 128 is where the ground sits.
constexpr int AdcMidScale = 128;
constexpr int AdcCountsPerDivision = 10;

// Timebases at and above this table row ("0.1s/DIV" and slower) roll: single sample pairs
// instead of records.
constexpr int SlowestRecordTimebase = 16;

struct DeviceSettings {
    int Timebase = 27;  // row of the timebase tables
    int HPos = 1170;    // first sample shown, in the program's sample units; only echoed back
    int Vsen[2] = {9, 6};
    int Cpl[2] = {0, 1};          // 0 DC, 1 AC, 2 GND
    int Vpos[2] = {30, -30};      // only echoed back: the program moves the trace itself
    int TrigMode = 0;             // 0 AUTO, 1 NORMAL, 2 SINGLE
    int TrigSlope = 1;            // 0 falling, 1 rising
    int TrigLevel = AdcMidScale;  // ADC count the trigger source crosses
    int TrigSrc = 0;              // 0 channel 1, 1 channel 2
    int TrigPos = 50;             // percent of the record before the trigger point
    int TrigSen = 2;              // hysteresis of the trigger, in half ADC counts
    int RecordWord = 1001;        // record length word as the device's family sends it
    int Ref[2] = {AdcMidScale, AdcMidScale};  // ADC count of 0 V per channel

    bool Rolls() const { return Timebase < SlowestRecordTimebase; }
};

struct Range {
    int Min;
    int Max;
    int Clamp(int value) const { return value < Min ? Min : (value > Max ? Max : value); }
};

// What a device accepts; settings from the program are clamped into these.
struct DeviceLimits {
    Range Vsen{5, 13};
    Range Cpl{0, 2};
    Range Timebase{3, 32};
    Range TrigMode{0, 2};
    Range TrigSlope{0, 1};
    Range TrigSrc{0, 1};
    Range TrigPos{0, 100};
    Range TrigSen{2, 40};
    Range TrigLevel{-1, 256};  // -1 and 256 can never be crossed
    Range HPos{0, 65535};
    Range Vpos{-256, 256};
    Range RecordWord{241, 8001};
};

// A model-4 device with channel code 2 sends both channels in a record; any other code sends
// channel 1 alone.
inline bool Model4SendsTwoChannels(uint8_t channelCode) {
    return channelCode == 2;
}

DeviceLimits LimitsOf(DeviceKind kind, uint8_t model4ChannelCode);
DeviceSettings InitialSettings(DeviceKind kind);

// Sample pairs (or, for a single-channel model-4 record, samples) in one record frame.
int RecordSamples(DeviceKind kind, const DeviceSettings& settings, uint8_t model4ChannelCode);

// Settings received from the program, clamped; false (nothing changed) for a frame too short.
bool ApplyModel3Settings(const FrameView& frame, const DeviceLimits& limits,
                         DeviceSettings& settings);
bool ApplyModel4Settings(const FrameView& frame, const DeviceLimits& limits,
                         DeviceSettings& settings);

// The model-3 report of every setting: 0xE5 on connect, 0xE4 when a coupling knob turns.
std::vector<uint8_t> Model3SettingsReport(uint8_t id, const DeviceSettings& settings);

// The model-4 configuration: channel code, capabilities and limits.
std::vector<uint8_t> Model4Configuration(const DeviceLimits& limits, uint8_t channelCode);

}  // namespace ordelsim
