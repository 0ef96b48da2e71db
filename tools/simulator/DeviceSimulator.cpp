/*
 * Runs a simulated device on its own thread behind a pseudo-terminal. Start checks the options,
 * makes the eventfd that other threads use to wake the device thread, loads any replay file and
 * opens the pty before the thread enters Run. Each pass of Run notices a program that closed its
 * side, runs queued hooks, lets the DeviceProtocol or the StreamReplay produce what is due, passes
 * frames through the LineShaper into one output buffer, then waits in ppoll for input, room to
 * write, a wake or the next due time. Everything callers read lives under mutex_, and each change
 * is signalled on changed_ for WaitFor.
 */
#include "tools/simulator/DeviceSimulator.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "core/ErrorText.h"
#include "link/FrameIds.h"
#include "link/SerialLink.h"

namespace ordelsim {

namespace {

// While nobody has the port open the master polls as hung up at once; look again this often.
constexpr std::chrono::milliseconds HungUpRecheck{20};
// Bytes taken per read call; NoticePeer repeats reads until one returns nothing, so a longer burst
// is still drained.
constexpr size_t ReadChunk = 4096;
// Queue erases the already written prefix only once it passes 65536 bytes, so a steady stream is
// not shifted on every pass.
constexpr size_t CompactAfter = 1 << 16;  // written bytes kept before the output is compacted

// Splits a wait such as 1.25 s into {1, 250000000}; callers pass only waits that are not negative.
timespec ToTimespec(std::chrono::nanoseconds wait) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((wait - seconds).count())};
}

// Returns the first problem found, or an empty string, which Start takes as usable options.
std::string OptionsProblem(const SimulatorOptions& options) {
    if (!ValidRecordRate(options.RecordsPerSecond)) {
        return "the record rate must lie above 0 and at most 10000 per second";
    }
    if (options.FaultEvery < 1) return "faults must hit every record or fewer";
    if (options.HangUpAfterRecords < 0) return "the hang-up needs a record count of 0 or more";
    if (options.Model4PollInterval.count() <= 0)
        return "the model-4 poll interval must be positive";
    if (!ValidReplaySpeed(options.ReplaySpeed)) return "the replay speed must lie from 0 to 1000";
    return {};
}

}  // namespace

// shaper_ gets the member copy of the options, and rxFrame_ is declared before assembler_, so its
// buffer exists when the assembler is given it.
DeviceSimulator::DeviceSimulator(SimulatorOptions options)
    : options_(std::move(options)),
      shaper_(options_),
      rxFrame_(RxFrameCapacity),
      assembler_(rxFrame_.data(), RxFrameCapacity) {}

// Joining first means the device thread no longer touches wakeFd_ when it is closed.
DeviceSimulator::~DeviceSimulator() {
    Stop();
    if (wakeFd_ >= 0) close(wakeFd_);
}

// The eventfd is made once and kept for later starts. The replay file is loaded before the port is
// opened, so a file that cannot be played leaves no pty behind; each start gets a new
// DeviceProtocol whose clock begins now.
bool DeviceSimulator::Start() {
    std::string problem =
        thread_.joinable() ? "the device is already running" : OptionsProblem(options_);
    if (problem.empty() && wakeFd_ < 0) {
        wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd_ < 0) problem = std::string("eventfd: ") + ErrorText(errno);
    }
    if (!problem.empty()) {
        std::lock_guard lock(mutex_);
        error_ = problem;
        return false;
    }
    if (!LoadReplay() || !OpenPort()) return false;
    protocol_ = std::make_unique<DeviceProtocol>(options_, Clock::now());
    stopping_ = false;
    thread_ = std::thread(&DeviceSimulator::Run, this);
    return true;
}

bool DeviceSimulator::LoadReplay() {
    if (options_.ReplayFile.empty()) return true;
    const std::string& path = options_.ReplayFile;
    StreamFile file;
    std::string problem;
    // A file that loads is still checked by StreamFileProblem; any problem text stops Start.
    if (LoadStreamFile(path, file, problem)) problem = StreamFileProblem(file, path);
    if (!problem.empty()) {
        std::lock_guard lock(mutex_);
        error_ = problem;
        return false;
    }
    // Truncated and damaged files still play, each up to its last usable record.
    if (file.Status == StreamFileStatus::Truncated)
        Log(path + " ends inside a record: it plays up to its last whole record");
    if (file.Status == StreamFileStatus::Damaged)
        Log(path + " holds a damaged record: it plays up to the record before it");
    replay_ = std::make_unique<StreamReplay>(std::move(file), options_.ReplaySpeed);
    Log("replaying " + path + ": " + std::to_string(replay_->RecordCount()) +
        " records received from the device");
    return true;
}

void DeviceSimulator::Stop() {
    if (!thread_.joinable()) return;
    // The wake makes ppoll return at once instead of at its timeout, so the loop sees stopping_
    // without delay.
    stopping_ = true;
    Wake();
    thread_.join();
}

std::string DeviceSimulator::LastError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::string DeviceSimulator::SlavePath() const {
    std::lock_guard lock(mutex_);
    return slavePath_;
}

std::string DeviceSimulator::PortPath() const {
    return options_.LinkPath.empty() ? SlavePath() : options_.LinkPath;
}

void DeviceSimulator::SendDisconnectRequest() {
    Request([](DeviceProtocol& device, Outbox& out) { device.SendDisconnectRequest(out); });
}

void DeviceSimulator::SendDiagnostic(std::vector<uint8_t> payload) {
    // The payload is moved into the closure, so it lives until the device thread runs it.
    Request([payload = std::move(payload)](DeviceProtocol& device, Outbox& out) {
        device.SendDiagnostic(payload, out);
    });
}

void DeviceSimulator::ChangeCoupling(int channel, int coupling) {
    Request([channel, coupling](DeviceProtocol& device, Outbox& out) {
        device.ChangeCoupling(channel, coupling, out);
    });
}

SimulatorStats DeviceSimulator::Stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

bool DeviceSimulator::WaitFor(const std::function<bool(const SimulatorStats&)>& done,
                              std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate runs under mutex_ on every notify; each writer of stats_ calls notify_all
    // after changing it.
    return changed_.wait_for(lock, timeout, [&] { return done(stats_); });
}

std::vector<uint8_t> DeviceSimulator::LastFrameReceived(uint8_t id) const {
    std::lock_guard lock(mutex_);
    return lastReceived_[id];
}

std::vector<uint8_t> DeviceSimulator::LastFrameSent(uint8_t id) const {
    std::lock_guard lock(mutex_);
    return lastSent_[id];
}

std::vector<uint8_t> DeviceSimulator::GeneratorWaveform() const {
    std::lock_guard lock(mutex_);
    return generatorWaveform_;
}

// The hook is queued under the lock and the wake is written after it is released.
void DeviceSimulator::Request(Hook hook) {
    {
        std::lock_guard lock(mutex_);
        hooks_.push_back(std::move(hook));
    }
    Wake();
}

void DeviceSimulator::Wake() const {
    if (wakeFd_ < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void DeviceSimulator::Log(const std::string& text) const {
    if (options_.Log) options_.Log(text);
}

// --- The device thread --------------------------------------------------------------------

void DeviceSimulator::Run() {
    // Reused across passes; Queue empties it each time.
    Outbox out;
    while (!stopping_) {
        const auto now = Clock::now();
        // While the device has hung up, hooks and ticks wait: only the eventfd is watched until
        // reopenAt_, and a failed reopen tries again one ReopenDelay later.
        if (!pty_.IsOpen()) {  // hung up by the device itself: a new pty after the pause
            if (now >= reopenAt_) {
                if (!OpenPort()) reopenAt_ = now + options_.ReopenDelay;
                continue;
            }
            pollfd wake{wakeFd_, POLLIN, 0};
            const timespec wait = ToTimespec(reopenAt_ - now);
            if (ppoll(&wake, 1, &wait, nullptr) > 0) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t taken = read(wakeFd_, &count, sizeof count);
            }
            continue;
        }

        // NoticePeer goes first, so the last frames of a program that closed the port are read and
        // stale output is dropped before anything new is queued.
        NoticePeer(now, out);
        RunHooks(out);
        auto next = Clock::time_point::max();
        if (!peerHungUp_) {
            // The protocol gets lineIdle as all output written, so a record waits behind unsent
            // bytes; a replay writes into output_ itself.
            next = replay_ ? ServeReplay(now)
                           : protocol_->Tick(now, outputOffset_ == output_.size(), out);
        }
        Queue(out);
        // Nobody reads a closed port, so whatever the hooks queued is thrown away.
        if (peerHungUp_) {
            output_.clear();
            outputOffset_ = 0;
        }
        PublishDeviceState();
        const bool pending = outputOffset_ < output_.size();
        // closeAfterFlush_ comes from the shaper; the port closes only after the last queued byte
        // is written, so the program still receives it.
        if (closeAfterFlush_ && !pending) {
            HangUp(now);
            continue;
        }

        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {pty_.MasterFd(), POLLIN, 0}};
        nfds_t count = 2;
        // With the peer gone the master reports a hang-up at once, so it is left out of the poll
        // and checked again every 20 ms.
        if (peerHungUp_) {
            count = 1;
            next = std::min(next, now + HungUpRecheck);
        } else if (pending) {
            // In drip mode POLLOUT is asked for only once nextDrip_ has passed, so writes are
            // spaced one interval apart.
            if (options_.Fault == FaultMode::Drip && now < nextDrip_) {
                next = std::min(next, nextDrip_);
            } else {
                fds[1].events |= POLLOUT;
            }
        }
        timespec wait{};
        const timespec* timeout = nullptr;
        // Nothing due leaves the wait unbounded: only a wake or the master ends it.
        if (next != Clock::time_point::max()) {
            wait = ToTimespec(std::max(Clock::duration::zero(), next - now));
            timeout = &wait;
        }
        // A timeout or an interrupted poll just starts the next pass, which recomputes everything.
        if (ppoll(fds, count, timeout, nullptr) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t taken = read(wakeFd_, &wakes, sizeof wakes);
        }
        if (count == 2) {
            const auto at = Clock::now();
            if (fds[1].revents & POLLIN) ReadFromProgram(at, out);
            if (fds[1].revents & POLLOUT) WriteToProgram(at);
        }
    }
    ClosePort();
}

// On failure the pty is closed again, so no half-made port stays open. The reset below makes the
// new pty start with an idle assembler, so a partial frame from the old line is never joined to
// new bytes.
bool DeviceSimulator::OpenPort() {
    std::string problem;
    bool opened = pty_.Open(problem);
    if (opened && !options_.LinkPath.empty()) {
        opened = PointLink(options_.LinkPath, pty_.SlavePath(), problem);
    }
    if (!opened) {
        pty_.Close();
        Log("cannot open the port: " + problem);
        std::lock_guard lock(mutex_);
        error_ = problem;
        return false;
    }
    peerHungUp_ = false;
    closeAfterFlush_ = false;
    assembler_.ToIdle();
    output_.clear();
    outputOffset_ = 0;
    {
        std::lock_guard lock(mutex_);
        slavePath_ = pty_.SlavePath();
        ++stats_.PortsOpened;
    }
    // Wakes waiters on PortsOpened, which rises once per pty.
    changed_.notify_all();
    Log("port " + PortPath() + (options_.LinkPath.empty() ? "" : " -> " + pty_.SlavePath()));
    return true;
}

void DeviceSimulator::ClosePort() {
    if (!pty_.IsOpen()) return;
    if (!options_.LinkPath.empty()) RemoveLinkTo(options_.LinkPath, pty_.SlavePath());
    pty_.Close();
    std::lock_guard lock(mutex_);
    slavePath_.clear();
}

// The program closed its side: the connection is over, and what it did not read is stale.
void DeviceSimulator::NoticePeer(Clock::time_point now, Outbox& out) {
    const bool hungUp = pty_.PeerHungUp();
    // Acts only when the state changes from open to closed; peerHungUp_ then follows the pty, so
    // the program opening the slave again resumes the loop.
    if (hungUp && !peerHungUp_) {
        // What the program wrote before it closed the port still arrives, as on a real line.
        while (ReadFromProgram(now, out)) {
        }
        protocol_->OnHangUp();
        if (replay_) replay_->OnHangUp();
        output_.clear();
        outputOffset_ = 0;
        closeAfterFlush_ = false;
        assembler_.ToIdle();
        pty_.DiscardUnread();
        {
            std::lock_guard lock(mutex_);
            ++stats_.PeerCloses;
        }
        Log("the program closed the port");
    }
    peerHungUp_ = hungUp;
}

// Hooks are swapped out under the lock and run without it, so a hook queued meanwhile waits for
// the next pass.
void DeviceSimulator::RunHooks(Outbox& out) {
    std::vector<Hook> hooks;
    {
        std::lock_guard lock(mutex_);
        hooks.swap(hooks_);
    }
    for (auto& hook : hooks) hook(*protocol_, out);
}

bool DeviceSimulator::ClearOutputIfSent() {
    if (outputOffset_ != output_.size()) return false;
    output_.clear();
    outputOffset_ = 0;
    return true;
}

void DeviceSimulator::Queue(Outbox& out) {
    // When some output is still unwritten and the written prefix exceeds CompactAfter, that prefix
    // is erased and the offset restarts at 0.
    if (!ClearOutputIfSent() && outputOffset_ > CompactAfter) {
        output_.erase(output_.begin(), output_.begin() + static_cast<long>(outputOffset_));
        outputOffset_ = 0;
    }
    for (auto& frame : out) {
        // Frames after a hang-up mark are dropped, though out is still emptied below.
        if (closeAfterFlush_) break;  // the line goes dead after what is queued
        const LineShaper::Shaped shaped = shaper_.Append(frame, output_);
        const uint8_t id = frame.Bytes[0];
        // The shaper's per-connection state starts over after each identification answer is
        // queued.
        if (id == FrameIds::IdentifyAnswer) shaper_.NewConnection();
        if (shaped.HangUpAfter) closeAfterFlush_ = true;
        std::lock_guard lock(mutex_);
        ++stats_.FramesSent[id];
        if (frame.IsRecord) ++stats_.RecordsSent;
        if (shaped.Cut) ++stats_.RecordsCut;
        stats_.GarbageBytes += shaped.GarbageBytes;
        lastSent_[id] = std::move(frame.Bytes);
    }
    out.clear();
}

DeviceSimulator::Clock::time_point DeviceSimulator::ServeReplay(Clock::time_point now) {
    const bool idle = ClearOutputIfSent();
    // Finished is a counter, so a change across Serve means one more replay ran to its end and is
    // logged once.
    const uint64_t finishedBefore = replay_->Finished();
    const auto next = replay_->Serve(now, idle, output_);
    if (replay_->Finished() != finishedBefore) Log("replay finished");
    return next;
}

// Returns true when bytes were read; a read error gives a count below 0 and the loop does not run.
bool DeviceSimulator::ReadFromProgram(Clock::time_point now, Outbox& out) {
    uint8_t bytes[ReadChunk];
    // Nothing read is EAGAIN, or EIO once the program has gone; NoticePeer sees the latter.
    const ssize_t count = read(pty_.MasterFd(), bytes, sizeof bytes);
    for (ssize_t i = 0; i < count; ++i) {
        if (!assembler_.Take(bytes[i])) continue;
        const FrameView frame(rxFrame_.data(), assembler_.StoredCount);
        const uint8_t id = frame.Byte(0);
        if (replay_)
            replay_->OnProgramFrame(id, now);
        else
            protocol_->OnFrame(frame, now, out);
        // Each answer is queued right after its frame, so replies enter the output in the order
        // the frames arrived.
        Queue(out);
        PublishDeviceState();
        std::lock_guard lock(mutex_);
        ++stats_.FramesReceived[id];
        lastReceived_[id].assign(frame.Data(), frame.Data() + frame.Size());
    }
    changed_.notify_all();
    return count > 0;
}

// A short write just advances the offset; in drip mode one byte goes per call, so a 10-byte frame
// takes 10 writes, each one DripInterval after the last.
void DeviceSimulator::WriteToProgram(Clock::time_point now) {
    size_t count = output_.size() - outputOffset_;
    if (options_.Fault == FaultMode::Drip) count = std::min<size_t>(count, 1);
    // EAGAIN: the pty is full; EIO: the program has gone, which NoticePeer sees.
    const ssize_t written = write(pty_.MasterFd(), output_.data() + outputOffset_, count);
    if (written <= 0) return;
    outputOffset_ += static_cast<size_t>(written);
    if (options_.Fault == FaultMode::Drip) nextDrip_ = now + options_.DripInterval;
    {
        std::lock_guard lock(mutex_);
        stats_.BytesWritten += static_cast<uint64_t>(written);
        ++stats_.WriteCalls;
    }
    changed_.notify_all();
}

// reopenAt_ drives the reopen branch of Run, and PortsOpened rises again when that reopen
// succeeds.
void DeviceSimulator::HangUp(Clock::time_point now) {
    ClosePort();
    protocol_->OnHangUp();
    reopenAt_ = now + options_.ReopenDelay;
    {
        std::lock_guard lock(mutex_);
        ++stats_.HangUps;
    }
    changed_.notify_all();
    Log("hung up the line");
}

void DeviceSimulator::PublishDeviceState() {
    {
        std::lock_guard lock(mutex_);
        stats_.Streaming = protocol_->Streaming();
        stats_.Settings = protocol_->Settings();
        stats_.PollAnswers = protocol_->PollAnswers();
        if (replay_) {
            stats_.ReplaysStarted = replay_->Started();
            stats_.ReplaysFinished = replay_->Finished();
        }
        // Copied only when it differs, so most passes compare rather than copy the waveform.
        if (generatorWaveform_ != protocol_->GeneratorWaveform()) {
            generatorWaveform_ = protocol_->GeneratorWaveform();
        }
    }
    changed_.notify_all();
}

}  // namespace ordelsim
