#include "tools/simulator/StreamReplay.h"

#include <algorithm>
#include <charconv>

#include "files/IniFile.h"
#include "link/FrameAssembler.h"
#include "link/SerialLink.h"
#include "tools/simulator/FrameBytes.h"

namespace ordelsim {

namespace {

// Bytes put on the line at a time at speed 0.
constexpr size_t FastChunk = 4096;

// The identification answer for the device of a text block ("O3", "G"); empty for "none" or
// a text that names no device.
std::vector<uint8_t> AnswerOfDevice(const std::string& device) {
    if (device.empty() || (device[0] != 'O' && device[0] != 'G')) return {};
    unsigned model = GeneratorModelCode;
    if (device.size() > 1) {
        const char* end = device.data() + device.size();
        const auto [stop, error] = std::from_chars(device.data() + 1, end, model);
        if (error != std::errc() || stop != end || model > 0xFF) return {};
    }
    const std::vector<uint8_t> frame = ShortFrame(
        FrameIds::IdentifyAnswer, {static_cast<uint8_t>(device[0]), static_cast<uint8_t>(model)});
    return WireForm(frame.data(), frame.size(), false);
}

}  // namespace

StreamReplay::StreamReplay(StreamFile file, double speed) : file_(std::move(file)), speed_(speed) {
    const std::string device = IniFile(file_.Text).ReadString("Stream", "Device", "none");
    madeAnswer_ = AnswerOfDevice(device);
    const auto& records = file_.Records;
    if (records.empty()) return;

    // The moment the replay stands for: the program's first request, or the first record of a
    // recording that began while connected.
    auto origin = records.front().TimeUs;
    if (madeAnswer_.empty()) {
        const auto sent = std::find_if(records.begin(), records.end(), [](const StreamRecord& r) {
            return r.Direction == StreamDirection::Sent;
        });
        if (sent != records.end()) origin = sent->TimeUs;
    }
    uint64_t last = 0;
    for (const StreamRecord& record : records) {
        if (record.Direction != StreamDirection::Received || record.TimeUs < origin) continue;
        last = std::max(last, record.TimeUs - origin);  // never earlier than the one before
        received_.push_back({last, &record.Bytes});
    }

    // Where the recorded answer ends: until it has been served, a new request is a retry.
    answeredAfter_ = 0;
    if (madeAnswer_.empty()) {
        std::vector<uint8_t> frame(RxFrameCapacity);
        FrameAssembler assembler(frame.data(), RxFrameCapacity);
        answeredAfter_ = received_.size();
        for (size_t i = 0; i < received_.size() && answeredAfter_ == received_.size(); ++i) {
            for (const uint8_t byte : *received_[i].Bytes) {
                if (assembler.Take(byte) && frame[0] == FrameIds::IdentifyAnswer) {
                    answeredAfter_ = i + 1;
                    break;
                }
            }
        }
    }
}

void StreamReplay::OnProgramFrame(uint8_t id, Clock::time_point now) {
    if (id != FrameIds::IdentifyRequest) return;
    if (running_ && next_ < answeredAfter_) return;  // the program's retry
    running_ = true;
    answerDue_ = !madeAnswer_.empty();
    next_ = 0;
    start_ = now;
    ++started_;
}

void StreamReplay::OnHangUp() {
    if (running_ && next_ >= answeredAfter_) running_ = false;
}

StreamReplay::Clock::time_point StreamReplay::DueAt(size_t index) const {
    const std::chrono::duration<double, std::nano> after(double(received_[index].TimeUs) * 1000 /
                                                         speed_);
    // A wait beyond half of what the clock can still count from the start (a century or more)
    // is never over; the half keeps the rounding of the double clear of the clock's end.
    const auto room = Clock::time_point::max() - start_;
    if (!(after.count() < double(room.count()) / 2)) return Clock::time_point::max();
    return start_ + std::chrono::duration_cast<Clock::duration>(after);
}

void StreamReplay::Append(size_t index, std::vector<uint8_t>& line) {
    const std::vector<uint8_t>& bytes = *received_[index].Bytes;
    line.insert(line.end(), bytes.begin(), bytes.end());
}

StreamReplay::Clock::time_point StreamReplay::Serve(Clock::time_point now, bool lineIdle,
                                                    std::vector<uint8_t>& line) {
    constexpr auto Never = Clock::time_point::max();
    if (!running_) return Never;
    if (answerDue_) {
        line.insert(line.end(), madeAnswer_.begin(), madeAnswer_.end());
        answerDue_ = false;
    }
    if (speed_ == 0) {
        for (size_t chunk = 0; lineIdle && chunk < FastChunk && next_ < received_.size(); ++next_) {
            Append(next_, line);
            chunk += received_[next_].Bytes->size();
        }
    } else {
        for (; next_ < received_.size() && DueAt(next_) <= now; ++next_) Append(next_, line);
    }
    if (next_ < received_.size()) return speed_ == 0 ? Never : DueAt(next_);
    running_ = false;
    ++finished_;
    return Never;
}

}  // namespace ordelsim
