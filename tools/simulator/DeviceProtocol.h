#pragma once
// The device side of the serial protocol, without the line: what a scope or the generator
// answers to each frame of the program, and what it sends on its own (records, roll pairs,
// model-4 polls). The simulator feeds it frames and the clock and writes out what it queues.

#include <chrono>
#include <cstdint>
#include <vector>

#include "tools/simulator/Acquisition.h"
#include "tools/simulator/DeviceSettings.h"
#include "tools/simulator/FrameBytes.h"
#include "tools/simulator/SimulatorOptions.h"

namespace ordelsim {

struct OutFrame {
    std::vector<uint8_t> Bytes;  // ID, Length, payload
    bool IsRecord = false;       // a captured record (0xD0, or 0xC0 sub-command '2')
};
using Outbox = std::vector<OutFrame>;

class DeviceProtocol {
public:
    using Clock = std::chrono::steady_clock;

    DeviceProtocol(const SimulatorOptions& options, Clock::time_point start);

    // A complete frame from the program.
    void OnFrame(const FrameView& frame, Clock::time_point now, Outbox& out);

    // Queues what is due at `now`: polls and roll pairs always, a record only when the line is
    // idle. Returns when something falls due next (time_point::max() for nothing).
    Clock::time_point Tick(Clock::time_point now, bool lineIdle, Outbox& out);

    // The program closed its side of the port: the connection is over.
    void OnHangUp() { connected_ = false; }

    // What the device does when its own buttons are used.
    void SendDisconnectRequest(Outbox& out);
    void SendDiagnostic(const std::vector<uint8_t>& payload, Outbox& out);
    void ChangeCoupling(int channel, int coupling, Outbox& out);

    bool Streaming() const { return connected_ && options_.Device != DeviceKind::Generator; }
    const DeviceSettings& Settings() const { return settings_; }
    const std::vector<uint8_t>& GeneratorWaveform() const { return generatorWaveform_; }
    uint64_t PollAnswers() const { return pollAnswers_; }

private:
    void Identify(Clock::time_point now, Outbox& out);
    void Disconnect();
    void RestartSchedule(Clock::time_point now);
    void UploadRecord(const FrameView& frame, Outbox& out) const;
    void TakeDownload(const FrameView& frame, Outbox& out);
    void HandleModel4Frame(const FrameView& frame, Clock::time_point now);
    void EmitRecord(Clock::time_point now, Outbox& out);
    void EmitRollPair(Clock::time_point now, Outbox& out);
    double SecondsAt(Clock::time_point now) const;

    const SimulatorOptions& options_;
    const Clock::time_point start_;
    const DeviceLimits limits_;
    DeviceSettings settings_;
    Acquisition acquisition_;

    bool connected_ = false;
    int identificationsIgnored_ = 0;
    uint64_t recordsEmitted_ = 0;
    uint64_t pollAnswers_ = 0;
    Clock::time_point nextRecord_{};
    Clock::time_point nextRoll_{};
    Clock::time_point nextPoll_{};
    std::vector<uint8_t> generatorWaveform_;
};

}  // namespace ordelsim
