#pragma once
// The device as a stream file recorded it: the bytes the program received, served again at
// the times they came, counted from the program's identification request.
//
// A replay starts when the program asks who the device is. When the recording began before
// the connection, the file holds that request and the answer: its received bytes are served
// at their recorded times after the request. When it began while connected, the answer is made
// from the device named in its text block and sent at once, followed by the recorded bytes. A
// second request before the recorded answer has been served is the program's retry and lets
// the replay go on; any other request starts it again from the beginning. The program closing
// its port after the answer ends the replay. What the program sends is otherwise not looked at.

#include <chrono>
#include <cstdint>
#include <vector>

#include "link/StreamFile.h"

namespace ordelsim {

class StreamReplay {
public:
    using Clock = std::chrono::steady_clock;

    // `speed` 1 keeps the recorded times, 2 halves every gap; 0 serves the bytes as fast as
    // the line takes them. A record that would fall due past the end of the clock is never
    // served: the replay waits there until the program hangs up or asks again.
    StreamReplay(StreamFile file, double speed);
    // The records served point into the replay's own copy of the file.
    StreamReplay(const StreamReplay&) = delete;
    StreamReplay& operator=(const StreamReplay&) = delete;

    // A complete frame from the program, by its ID.
    void OnProgramFrame(uint8_t id, Clock::time_point now);
    // The program closed its side of the port.
    void OnHangUp();

    // Appends what is due at `now` to `line`; at speed 0 only while the line is idle, a chunk
    // at a time. Returns when more falls due (time_point::max(): nothing or when the line has
    // taken what waits).
    Clock::time_point Serve(Clock::time_point now, bool lineIdle, std::vector<uint8_t>& line);

    bool Running() const { return running_; }
    uint64_t Started() const { return started_; }
    uint64_t Finished() const { return finished_; }
    size_t RecordCount() const { return received_.size(); }

private:
    struct Received {
        uint64_t TimeUs;  // since the identification request
        const std::vector<uint8_t>* Bytes;
    };

    Clock::time_point DueAt(size_t index) const;
    void Append(size_t index, std::vector<uint8_t>& line);

    const StreamFile file_;
    const double speed_;
    std::vector<Received> received_;
    std::vector<uint8_t> madeAnswer_;  // wire form; empty when the recording holds the answer
    size_t answeredAfter_ = 0;         // records served once the answer has gone out

    bool running_ = false;
    bool answerDue_ = false;
    size_t next_ = 0;
    Clock::time_point start_{};
    uint64_t started_ = 0;
    uint64_t finished_ = 0;
};

}  // namespace ordelsim
