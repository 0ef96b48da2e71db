#pragma once
// A simulated scope or generator on a pseudo-terminal. Start opens the pty (and the link to
// its slave, if asked for) and runs the device on its own thread until Stop. The program, or a
// test, opens the slave like a serial port.
//
// Tests drive it in the same process: the hooks below act on the device thread, in order, and
// the statistics tell what the device received and sent.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/FrameAssembler.h"
#include "tools/simulator/DeviceProtocol.h"
#include "tools/simulator/DeviceSettings.h"
#include "tools/simulator/LineShaper.h"
#include "tools/simulator/PtyMaster.h"
#include "tools/simulator/SimulatorOptions.h"
#include "tools/simulator/StreamReplay.h"

namespace ordelsim {

struct SimulatorStats {
    std::array<uint64_t, 256> FramesReceived{};  // complete frames from the program, by ID
    std::array<uint64_t, 256> FramesSent{};      // frames put on the line (cut ones too), by ID
    uint64_t RecordsSent = 0;                    // records put on the line, cut ones included
    uint64_t RecordsCut = 0;
    uint64_t GarbageBytes = 0;
    uint64_t PollAnswers = 0;  // model 4: answers to its polls
    uint64_t PortsOpened = 0;  // ptys opened: one at Start, one more after each hang-up
    uint64_t HangUps = 0;      // the device closed the line itself
    uint64_t PeerCloses = 0;   // the program closed its side
    uint64_t BytesWritten = 0;
    uint64_t WriteCalls = 0;
    uint64_t ReplaysStarted = 0;   // replays begun by an identification request
    uint64_t ReplaysFinished = 0;  // replays that served their last byte
    bool Streaming = false;
    DeviceSettings Settings;
};

class DeviceSimulator {
public:
    using Clock = std::chrono::steady_clock;
    using Hook = std::function<void(DeviceProtocol&, Outbox&)>;

    explicit DeviceSimulator(SimulatorOptions options);
    ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    // False, with LastError() saying why, when the options are unusable, the replay file cannot
    // be played, or the pty or the link cannot be made.
    bool Start();
    // Stops the device thread, closes the pty and removes the link. Safe to call twice.
    void Stop();

    std::string LastError() const;
    // The slave of the pty now open (a new one after each hang-up); empty while none is.
    std::string SlavePath() const;
    // The link path when there is one, else the slave's path: what a program opens.
    std::string PortPath() const;

    // Hooks, carried out on the device thread in the order they are called.
    void SendDisconnectRequest();
    void SendDiagnostic(std::vector<uint8_t> payload);
    void ChangeCoupling(int channel, int coupling);

    SimulatorStats Stats() const;
    // Waits until `done` holds for the statistics; false when `timeout` passes first.
    bool WaitFor(const std::function<bool(const SimulatorStats&)>& done,
                 std::chrono::milliseconds timeout) const;
    // The bytes (ID, Length, payload) of the last frame of `id` received or sent; empty if none.
    std::vector<uint8_t> LastFrameReceived(uint8_t id) const;
    std::vector<uint8_t> LastFrameSent(uint8_t id) const;
    // The generator's 256 points from the last download it took.
    std::vector<uint8_t> GeneratorWaveform() const;

private:
    void Request(Hook hook);
    void Wake() const;

    // The device thread.
    void Run();
    bool OpenPort();
    void ClosePort();
    void NoticePeer(Clock::time_point now, Outbox& out);
    void RunHooks(Outbox& out);
    // Empties the output once the line has taken all of it; true when it had (the line is idle).
    bool ClearOutputIfSent();
    void Queue(Outbox& out);
    Clock::time_point ServeReplay(Clock::time_point now);
    bool LoadReplay();
    bool ReadFromProgram(Clock::time_point now, Outbox& out);
    void WriteToProgram(Clock::time_point now);
    void HangUp(Clock::time_point now);
    void PublishDeviceState();
    void Log(const std::string& text) const;

    const SimulatorOptions options_;

    // Shared with the callers' threads.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    SimulatorStats stats_;
    std::array<std::vector<uint8_t>, 256> lastReceived_;
    std::array<std::vector<uint8_t>, 256> lastSent_;
    std::vector<uint8_t> generatorWaveform_;
    std::string slavePath_;
    std::string error_;
    std::vector<Hook> hooks_;

    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;

    // The device thread's own.
    PtyMaster pty_;
    std::unique_ptr<DeviceProtocol> protocol_;
    std::unique_ptr<StreamReplay> replay_;  // when a stream file plays the device
    LineShaper shaper_;
    std::vector<uint8_t> rxFrame_;
    FrameAssembler assembler_;
    std::vector<uint8_t> output_;
    size_t outputOffset_ = 0;
    bool peerHungUp_ = false;
    bool closeAfterFlush_ = false;
    Clock::time_point reopenAt_{};
    Clock::time_point nextDrip_{};
};

}  // namespace ordelsim
