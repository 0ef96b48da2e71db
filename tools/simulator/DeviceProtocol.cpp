/*
 * Plays the device side of the serial protocol. OnFrame answers host frames by their first byte.
 * Tick, given the time, sends model-4 polls, roll pairs and streamed records when due and returns
 * when it next has work. Both share settings_ and the nextRecord_, nextRoll_ and nextPoll_
 * deadlines. Identification and accepted settings restart the schedule, and Tick does nothing
 * unless Streaming() holds. Records come from Acquisition and are laid out per model, with channel
 * 2 before channel 1 in pairs.
 */
#include "tools/simulator/DeviceProtocol.h"

#include <algorithm>

#include "link/FrameIds.h"

namespace ordelsim {

namespace {

constexpr uint8_t ScopeType = 'O';
constexpr uint8_t GeneratorType = 'G';

// Model-4 sub-commands at offset 3 of a 0xC0 frame.
constexpr uint8_t Model4Record = '2';
constexpr uint8_t Model4RollPair = '3';
constexpr uint8_t Model4Poll = '4';
constexpr uint8_t Model4Channel1Change = '1';
constexpr uint8_t Model4Settings = 0x22;
constexpr uint8_t Model4PollAnswer = 0x20;

// The upload request picks one of these by number.
constexpr int StoredBuffers = 4;
constexpr size_t GeneratorPoints = 256;
constexpr size_t GeneratorPointsOffset = 14;
// Samples of a record whose Length lies above 20000: about 24000 either way.
constexpr int OversizePairs = 12000;
constexpr int OversizeSingleSamples = 24000;
// This caps the frames built for uploads and diagnostics: an upload holds at most (20000 - 5) / 2
// = 9997 pairs and a diagnostic 19997 payload bytes.
constexpr size_t LongestFrame = 20000;

uint8_t ModelCode(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::Model2:
            return 2;
        case DeviceKind::Model3:
            return 3;
        case DeviceKind::Model4:
            return 4;
        case DeviceKind::Generator:
            // This is reached only for a value outside the enum.
            return GeneratorModelCode;
    }
    return 0;
}

// Records of 0xD0 and 0xD2: offsets 3-4 unused, then sample pairs, channel 2 first.
std::vector<uint8_t> TwoChannelRecord(uint8_t id, const ChannelSamples& record) {
    const size_t n = record.Ch1.size();
    // The frame is 5 + 2n bytes: a record of 3 samples per channel fills offsets 5 to 10, with
    // channel 2 at the odd offsets 5, 7 and 9.
    FrameWriter frame(id, 5 + 2 * n);
    for (size_t i = 0; i < n; ++i) {
        frame.Byte(5 + 2 * i, record.Ch2[i]);
        frame.Byte(6 + 2 * i, record.Ch1[i]);
    }
    return frame.Take();
}

// A model-4 record: pairs from offset 4, channel 2 first, or channel 1 alone.
std::vector<uint8_t> Model4RecordFrame(const ChannelSamples& record, bool twoChannels) {
    const size_t n = record.Ch1.size();
    // Two channels need 2n bytes after the four-byte head, one channel only n.
    FrameWriter frame(FrameIds::Model4, 4 + (twoChannels ? 2 * n : n));
    frame.Byte(3, Model4Record);
    for (size_t i = 0; i < n; ++i) {
        if (twoChannels) {
            frame.Byte(4 + 2 * i, record.Ch2[i]);
            frame.Byte(5 + 2 * i, record.Ch1[i]);
        } else {
            frame.Byte(4 + i, record.Ch1[i]);
        }
    }
    return frame.Take();
}

}  // namespace

DeviceProtocol::DeviceProtocol(const SimulatorOptions& options, Clock::time_point start)
    : options_(options),
      start_(start),
      limits_(LimitsOf(options.Device, options.Model4ChannelCode)),
      settings_(InitialSettings(options.Device)),
      acquisition_(options.Channel1, options.Channel2, options.Seed, options.AddNoise,
                   options.Tone) {}

double DeviceProtocol::SecondsAt(Clock::time_point now) const {
    return std::chrono::duration<double>(now - start_).count();
}

void DeviceProtocol::OnFrame(const FrameView& frame, Clock::time_point now, Outbox& out) {
    // The silent fault ignores every frame, identification included, and an empty frame has no id
    // to switch on.
    if (options_.Fault == FaultMode::Silent || !frame.Has(0)) return;
    const DeviceKind kind = options_.Device;
    switch (frame.Byte(0)) {
        case FrameIds::IdentifyRequest:
            Identify(now, out);
            break;
        case FrameIds::Disconnect:
            Disconnect();
            break;
        case FrameIds::CouplingChange:  // the model-3 settings command
            // The schedule restarts only when ApplyModel3Settings returns true, making the next
            // record and roll pair due at once.
            if (kind == DeviceKind::Model3 && ApplyModel3Settings(frame, limits_, settings_)) {
                RestartSchedule(now);
            }
            break;
        case FrameIds::Model4:
            if (kind == DeviceKind::Model4) HandleModel4Frame(frame, now);
            break;
        case FrameIds::UploadRequest:
            // Only scopes answer uploads; a generator ignores them.
            if (kind != DeviceKind::Generator) UploadRecord(frame, out);
            break;
        case FrameIds::GeneratorDownload:
            if (kind == DeviceKind::Generator) TakeDownload(frame, out);
            break;
        default:
            break;
    }
}

void DeviceProtocol::Identify(Clock::time_point now, Outbox& out) {
    // The first request while identificationsIgnored_ is zero goes unanswered. Disconnect sets it
    // back to zero, so each new session loses its first request again.
    if (options_.Fault == FaultMode::SecondIdentification && identificationsIgnored_ == 0) {
        ++identificationsIgnored_;
        return;
    }
    const DeviceKind kind = options_.Device;
    const uint8_t type = kind == DeviceKind::Generator ? GeneratorType : ScopeType;
    // The answer carries the type byte and model code. Models 3 and 4 follow it with their
    // settings or configuration frame.
    out.push_back({ShortFrame(FrameIds::IdentifyAnswer, {type, ModelCode(kind)})});
    if (kind == DeviceKind::Model3) {
        out.push_back({Model3SettingsReport(FrameIds::DeviceSettings, settings_)});
    } else if (kind == DeviceKind::Model4) {
        out.push_back({Model4Configuration(limits_, options_.Model4ChannelCode)});
    }
    connected_ = true;
    // The record count starts again on each identification, so the records FaultHitsRecord picks
    // are counted afresh.
    recordsEmitted_ = 0;
    RestartSchedule(now);
    // The first model-4 poll comes one interval after identification, not at once.
    nextPoll_ = now + options_.Model4PollInterval;
}

void DeviceProtocol::Disconnect() {
    connected_ = false;
    identificationsIgnored_ = 0;
}

void DeviceProtocol::RestartSchedule(Clock::time_point now) {
    nextRecord_ = now;
    nextRoll_ = now;
}

void DeviceProtocol::HandleModel4Frame(const FrameView& frame, Clock::time_point now) {
    if (!frame.Has(3)) return;
    if (frame.Byte(3) == Model4Settings) {
        if (ApplyModel4Settings(frame, limits_, settings_)) RestartSchedule(now);
    } else if (frame.Byte(3) == Model4PollAnswer) {
        ++pollAnswers_;
    }
}

// The request names one of the four buffers at offset 3; any other number goes unanswered.
void DeviceProtocol::UploadRecord(const FrameView& frame, Outbox& out) const {
    // The buffer byte is checked before it picks a stored record, so only 0 to 3 are answered.
    if (!frame.Has(3) || frame.Byte(3) >= StoredBuffers) return;
    // Uploads send RecordWord pairs, but never more than fit in the longest frame.
    const int pairs = std::min(settings_.RecordWord, static_cast<int>((LongestFrame - 5) / 2));
    const ChannelSamples record = acquisition_.StoredRecord(frame.Byte(3), settings_, pairs);
    out.push_back({TwoChannelRecord(FrameIds::UploadAnswer, record)});
}

// The generator takes exactly 256 points; anything else is not acknowledged.
void DeviceProtocol::TakeDownload(const FrameView& frame, Outbox& out) {
    // The frame must hold all 256 point bytes from offset 14, and the count word at offset 4 must
    // say 256.
    if (!frame.Has(GeneratorPointsOffset, GeneratorPoints) || frame.Word(4) != GeneratorPoints) {
        return;
    }
    const uint8_t* points = frame.Data() + GeneratorPointsOffset;
    generatorWaveform_.assign(points, points + GeneratorPoints);
    out.push_back({ShortFrame(FrameIds::GeneratorAck, {})});
}

DeviceProtocol::Clock::time_point DeviceProtocol::Tick(Clock::time_point now, bool lineIdle,
                                                       Outbox& out) {
    // max() stands for no deadline, which is all that is returned while not streaming.
    Clock::time_point next = Clock::time_point::max();
    if (!Streaming()) return next;
    const DeviceKind kind = options_.Device;

    if (kind == DeviceKind::Model4) {
        if (now >= nextPoll_) {
            out.push_back({ShortFrame(FrameIds::Model4, {Model4Poll})});
            // The next deadline advances from the old one for a steady rate, and the max with now
            // stops a late tick from queuing a burst. With a 100 ms interval, a deadline of 1.0 s
            // and a tick at 1.35 s, the next poll is at 1.35 s, not 1.1 s.
            nextPoll_ = std::max(nextPoll_ + options_.Model4PollInterval, now);
        }
        next = std::min(next, nextPoll_);
    }

    // Model 2 never rolls. On other models a rolling setting sends single sample pairs, and no
    // records are sent while it holds.
    if (kind != DeviceKind::Model2 && settings_.Rolls()) {
        if (now >= nextRoll_) {
            EmitRollPair(now, out);
            const auto interval = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(SampleInterval(settings_)));
            nextRoll_ = std::max(nextRoll_ + interval, now);
        }
        return std::min(next, nextRoll_);
    }

    // The flood fault ignores the record rate and sends a record on every tick that finds the line
    // idle.
    if (options_.Fault == FaultMode::Flood) {
        if (lineIdle) EmitRecord(now, out);
        return next;  // the next record follows when the line has taken this one
    }
    if (now >= nextRecord_) {
        // nextRecord_ is left as it is, so the overdue record goes out on the first idle tick.
        if (!lineIdle) return next;  // the record waits until the line has taken the last one
        EmitRecord(now, out);
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / options_.RecordsPerSecond));
        // At 20 records per second the period is 50 ms, with the same late-tick clamp as the
        // polls.
        nextRecord_ = std::max(nextRecord_ + period, now);
    }
    return std::min(next, nextRecord_);
}

void DeviceProtocol::EmitRecord(Clock::time_point now, Outbox& out) {
    const bool singleChannel = options_.Device == DeviceKind::Model4 &&
                               !Model4SendsTwoChannels(options_.Model4ChannelCode);
    int samples = RecordSamples(options_.Device, settings_, options_.Model4ChannelCode);
    // The oversize fault replaces the length only on the records FaultHitsRecord picks from
    // recordsEmitted_.
    if (options_.Fault == FaultMode::OversizeLength &&
        FaultHitsRecord(recordsEmitted_, options_.FaultEvery)) {
        samples = singleChannel ? OversizeSingleSamples : OversizePairs;
    }
    const auto record = acquisition_.Capture(settings_, SecondsAt(now), samples);
    // Without a trigger in NORMAL or SINGLE, recordsEmitted_ stays put, but Tick still moves
    // nextRecord_ on by a period.
    if (!record) return;  // waiting for a trigger
    ++recordsEmitted_;
    if (options_.Device == DeviceKind::Model4) {
        out.push_back({Model4RecordFrame(*record, !singleChannel), true});
    } else {
        out.push_back({TwoChannelRecord(FrameIds::CapturedRecord, *record), true});
    }
}

// 0xD1 carries channel 2 at offset 3 and channel 1 at 4; the model-4 pair carries channel 1
// at offset 4 and channel 2 at 6.
void DeviceProtocol::EmitRollPair(Clock::time_point now, Outbox& out) {
    const auto sample = acquisition_.Sample(settings_, SecondsAt(now));
    if (options_.Device == DeviceKind::Model4) {
        // The model-4 pair puts a zero byte between channel 1 and channel 2.
        out.push_back({ShortFrame(FrameIds::Model4, {Model4RollPair, sample[0], 0, sample[1]})});
    } else {
        out.push_back({ShortFrame(FrameIds::RollPair, {sample[1], sample[0]})});
    }
}

void DeviceProtocol::SendDisconnectRequest(Outbox& out) {
    out.push_back({ShortFrame(FrameIds::Disconnect, {0xFF})});
    // The connection is dropped on this side at once, after the request is queued.
    Disconnect();
}

void DeviceProtocol::SendDiagnostic(const std::vector<uint8_t>& payload, Outbox& out) {
    // The payload is cut so the frame, with its 3-byte head, stays within LongestFrame.
    const size_t n = std::min(payload.size(), LongestFrame - 3);
    FrameWriter frame(FrameIds::Diagnostic, 3 + n);
    for (size_t i = 0; i < n; ++i) frame.Byte(3 + i, payload[i]);
    out.push_back({frame.Take()});
}

// Model 3 reports both couplings in an 0xE4 frame; model 4 reports channel 1's volts/div and
// coupling with sub-command '1' and has no message for channel 2.
void DeviceProtocol::ChangeCoupling(int channel, int coupling, Outbox& out) {
    if (channel != 1 && channel != 2) return;
    // The coupling is clamped to the model's limits rather than rejected; a channel other than 1
    // or 2 changes nothing.
    settings_.Cpl[channel - 1] = limits_.Cpl.Clamp(coupling);
    if (options_.Device == DeviceKind::Model3) {
        out.push_back({Model3SettingsReport(FrameIds::CouplingChange, settings_)});
    } else if (options_.Device == DeviceKind::Model4 && channel == 1) {
        out.push_back({ShortFrame(FrameIds::Model4,
                                  {Model4Channel1Change, static_cast<uint8_t>(settings_.Vsen[0]),
                                   static_cast<uint8_t>(settings_.Cpl[0])})});
    }
}

}  // namespace ordelsim
