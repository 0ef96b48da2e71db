#pragma once
// What the simulated device is and how it misbehaves. The simulator stands in for a real scope
// or generator on a pseudo-terminal, so the program, the tests and a new user can see the link
// work without hardware.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ordelsim {

// The device answering the identification request.
enum class DeviceKind {
    Model2,     // 'O', model code 2: records only, takes no settings
    Model3,     // 'O', model code 3: 0xE4 settings, 0xE5 on connect, 0xD0 records, 0xD1 roll
    Model4,     // 'O', model code 4: the 0xC0 dialogue
    Generator,  // 'G', model code 1: takes 0x14 downloads
};

// Ways a device or its cable goes wrong, one at a time.
enum class FaultMode {
    None,
    Silent,                // reads everything, answers nothing
    SecondIdentification,  // ignores the first identification request of each connection
    Garbage,               // stray bytes between frames
    CutFrame,              // every FaultEvery-th record stops half-way
    OversizeLength,        // every FaultEvery-th record has a Length above 20000
    Drip,                  // every byte is written on its own, DripInterval apart
    HangUp,                // closes the master half-way through a record, then comes back
    Flood,                 // records back to back, as fast as the pseudo-terminal takes them
};

// The bench signals a channel can see.
enum class SignalKind {
    Sine,           // 5 kHz, 0.5 V peak
    RingingSquare,  // 2 kHz, 0 to 4 V, damped ringing after each edge
    Triangle,       // 1 kHz, 1 V peak
    Noise,          // white noise, 0.2 V rms
    Tone,           // a sine with chosen harmonics and noise (ToneSignal)
};

// A harmonic of the tone: its order (2 for twice the frequency) and its level in dB below the
// fundamental's.
struct Harmonic {
    int Order = 2;
    double LevelDbc = -40;
    bool operator==(const Harmonic&) const = default;
};

// The tone a converter is tested with: a sine, its harmonics in phase with it, and white
// noise in place of the bench's.
struct ToneSignal {
    double Frequency = 1234.5;  // Hz: between the bins of most records
    double Peak = 1.0;          // volts
    std::vector<Harmonic> Harmonics;
    double NoiseRms = 0.0;      // volts
};

// The harmonic orders and levels and the tone figures the simulator accepts.
inline constexpr int HighestHarmonic = 100;
inline constexpr double LowestHarmonicDbc = -200;
bool ValidToneFrequency(double hertz);  // above 0, at most 100 MHz
bool ValidTonePeak(double volts);       // above 0, at most 1000
bool ValidToneNoise(double volts);      // 0 to 100

struct SimulatorOptions {
    DeviceKind Device = DeviceKind::Model3;
    FaultMode Fault = FaultMode::None;
    // Records per second while streaming (ignored by FaultMode::Flood).
    double RecordsPerSecond = 20.0;
    // Symbolic link made to the pty's slave while the simulator runs; empty: none.
    std::string LinkPath;

    SignalKind Channel1 = SignalKind::Sine;
    SignalKind Channel2 = SignalKind::RingingSquare;
    bool AddNoise = true;  // a little noise on every signal, as on a real bench
    uint32_t Seed = 1;     // of the noise
    ToneSignal Tone;       // of a channel that shows SignalKind::Tone

    // Channel code of the model-4 configuration: 2 sends both channels in each record.
    uint8_t Model4ChannelCode = 2;
    std::chrono::milliseconds Model4PollInterval{1000};

    int FaultEvery = 3;                            // records between two cut or oversize records
    int HangUpAfterRecords = 10;                   // records of a connection before the hang-up
    std::chrono::milliseconds ReopenDelay{500};    // pause between hang-up and a new pty
    std::chrono::microseconds DripInterval{1000};  // gap between two dripped bytes

    // A stream file to play instead of simulating a device (tools/simulator/StreamReplay.h),
    // and how fast: 1 at the recorded times, 0 as fast as the line takes the bytes.
    std::string ReplayFile;
    double ReplaySpeed = 1.0;

    // Notable events (port opened, identified, hang-up, ...), called on the device thread.
    std::function<void(const std::string&)> Log;
};

// True for the records that FaultEvery picks out: the last of every FaultEvery records, counted
// from 0.
inline bool FaultHitsRecord(uint64_t recordIndex, int faultEvery) {
    return faultEvery > 0 &&
           recordIndex % static_cast<uint64_t>(faultEvery) == static_cast<uint64_t>(faultEvery - 1);
}

// Records per second the simulator accepts: above 0, at most 10000.
bool ValidRecordRate(double recordsPerSecond);
// Replay speeds it accepts: 0 (as fast as the line goes) up to 1000.
bool ValidReplaySpeed(double speed);

std::string_view DeviceKindName(DeviceKind kind);
std::optional<DeviceKind> ParseDeviceKind(std::string_view text);
std::string_view FaultModeName(FaultMode mode);
std::optional<FaultMode> ParseFaultMode(std::string_view text);
std::string_view SignalKindName(SignalKind kind);
std::optional<SignalKind> ParseSignalKind(std::string_view text);

}  // namespace ordelsim
