// The device simulator, driven the way the program drives a device: through the slave of its
// pty, with frames in the link's wire form, answers assembled by the link's FrameAssembler.

#include "tools/simulator/DeviceSimulator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "link/FrameAssembler.h"
#include "link/StreamFile.h"
#include "link/WireFormat.h"
#include "support/FileFixtures.h"
#include "tools/simulator/BenchSignals.h"
#include "tools/simulator/CommandLine.h"
#include "tools/simulator/StreamReplay.h"

using namespace ordelsim;
using namespace std::chrono_literals;

namespace {

// Default budget for Next, NextWithId, RecordAfter and the fixture's WaitFor; a passing test never
// waits it out, so it only bounds how long a failing one hangs.
constexpr auto Patience = 10s;  // a safety net for anything that must arrive
// Size of the assembler's buffer; a record whose length field claims more than this is stored cut
// at exactly this many bytes, as the oversize test expects.
constexpr uint16_t LinkFrameCapacity = 20000;

// A copy of the bytes the assembler stored; Id and Length read them directly, so both need a frame
// of at least three bytes, while value_or(Frame{}) results are only compared through Bytes.
struct Frame {
    std::vector<uint8_t> Bytes;  // what the assembler stored
    // The length the frame claims in bytes 1 and 2, which can differ from Bytes.size() when the
    // assembler stopped at its capacity.
    uint16_t Length() const { return FrameLengthField(Bytes.data()); }
    uint8_t Id() const { return Bytes[0]; }
};

// The program's side of the line: the slave of the pty, raw, like a serial port.
class ProgramSide {
public:
    // A failed open leaves fd_ at -1, so IsOpen is false and the raw setup is skipped; O_NOCTTY
    // keeps the pty from becoming the test's controlling terminal and O_CLOEXEC keeps it out of
    // the shells that std::system starts.
    explicit ProgramSide(const std::string& path)
        : buffer_(LinkFrameCapacity), assembler_(buffer_.data(), LinkFrameCapacity) {
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios line{};
        if (fd_ >= 0 && tcgetattr(fd_, &line) == 0) {
            // Raw mode turns off echo, line editing, signal characters and newline translation, so
            // every frame byte, stuffed or not, reaches the simulator unchanged.
            cfmakeraw(&line);
            tcsetattr(fd_, TCSANOW, &line);
        }
    }
    // TearDown resets line_ before stopping the simulator, so this close is what the device sees
    // as the program leaving the line.
    ~ProgramSide() { Close(); }

    bool IsOpen() const { return fd_ >= 0; }
    // Safe to call twice: fd_ is set to -1 after the first close, and the destructor calls it
    // again.
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

    // Sends the frame as the program does: lead byte, start mark, stuffing.
    void Send(const std::vector<uint8_t>& frame) {
        // The wire form adds the lead byte, start mark and stuffing, so wire is usually longer
        // than frame.
        const std::vector<uint8_t> wire = WireForm(frame.data(), frame.size());
        size_t done = 0;
        // The descriptor is non-blocking, so write may take only part of the bytes or fail with
        // EAGAIN when the pty is full; the loop resumes from done until everything is written.
        while (done < wire.size()) {
            const ssize_t n = write(fd_, wire.data() + done, wire.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else {
                // Waits up to a second for room; if none comes, or poll fails, Send returns with
                // the frame partly written and the test sees it only as a missing answer.
                pollfd room{fd_, POLLOUT, 0};
                if (poll(&room, 1, 1000) <= 0) return;
            }
        }
    }

    // The next complete frame; nothing when `timeout` passes or the line hangs up.
    std::optional<Frame> Next(std::chrono::milliseconds timeout = Patience) {
        // One deadline for the whole call, so repeated polls that wake without a complete frame
        // share the same budget.
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Bytes read earlier but not yet assembled go first; one read can hold several frames,
            // and whatever follows a completed frame waits here for the next call.
            while (!unread_.empty()) {
                const uint8_t byte = unread_.front();
                unread_.pop_front();
                // Counts every byte handed to the assembler, garbage included, so Consumed against
                // FrameWireBytes shows whether anything outside whole frames was read.
                ++consumed_;
                // Take reports the end of a frame; StoredCount is how much it kept, which for a
                // frame longer than the buffer stops at LinkFrameCapacity.
                if (assembler_.Take(byte)) {
                    Frame frame{std::vector<uint8_t>(buffer_.begin(),
                                                     buffer_.begin() + assembler_.StoredCount)};
                    // Recomputes the wire size in the form that WriteStreamFile and the replay
                    // test use for frames the device sends; with only whole frames on the line
                    // this total grows by exactly what consumed_ grew by.
                    frameWireBytes_ += WireSize(frame.Bytes.data(), frame.Bytes.size(), false);
                    // Every completed frame is counted, including those NextWithId passes over,
                    // which is how tests compare Count(0xD0) with the device's RecordsSent.
                    ++counts_[frame.Id()];
                    return frame;
                }
            }
            // The cast truncates, so less than a millisecond left reads as zero and ends the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            // Checked only after unread_ is drained, so frames that arrived before a hang-up or
            // the deadline are still delivered.
            if (hungUp_ || left.count() <= 0) return std::nullopt;
            pollfd ready{fd_, POLLIN, 0};
            // A timeout or an interrupted poll loops back to the deadline check; a hang-up also
            // wakes poll, and the read below then detects it.
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            uint8_t bytes[4096];
            // Takes at most 4096 bytes per read; more waiting on the line just wakes the next
            // poll.
            const ssize_t n = read(fd_, bytes, sizeof bytes);
            if (n > 0) {
                unread_.insert(unread_.end(), bytes, bytes + n);
            } else if (n == 0 || errno != EAGAIN) {
                hungUp_ = true;  // the master is gone
            }
        }
    }

    // Frames with other ids are dropped but still counted, and the time left is recomputed for
    // each call to Next; once the deadline passes, Next still returns frames already buffered in
    // unread_, so this loop ends only when none is left.
    std::optional<Frame> NextWithId(uint8_t id, std::chrono::milliseconds timeout = Patience) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (auto frame = Next(std::chrono::duration_cast<std::chrono::milliseconds>(
                   end - std::chrono::steady_clock::now()))) {
            if (frame->Id() == id) return frame;
        }
        return std::nullopt;
    }

    // Frames of `id` assembled so far.
    uint64_t Count(uint8_t id) const { return counts_[id]; }
    // Stays true once set: Next then returns nothing beyond what was already read.
    bool HungUp() const { return hungUp_; }
    // Bytes run through the assembler, and the wire bytes of the frames it completed.
    uint64_t Consumed() const { return consumed_; }
    // Rises only when a frame completes, by that frame's recomputed wire size.
    uint64_t FrameWireBytes() const { return frameWireBytes_; }

private:
    // -1 stands for closed or never opened; Send and Next on it get errors from write and read.
    int fd_ = -1;
    // The assembler keeps a pointer into this vector, so it is never resized or moved while
    // assembler_ is alive.
    std::vector<uint8_t> buffer_;
    FrameAssembler assembler_;
    // FIFO of bytes read from the line but not yet given to the assembler, carried between calls
    // to Next.
    std::deque<uint8_t> unread_;
    // One counter for each possible id byte, so Count accepts any uint8_t.
    std::array<uint64_t, 256> counts_{};
    uint64_t consumed_ = 0;
    uint64_t frameWireBytes_ = 0;
    // Set by end of file or a read error, never cleared; a new ProgramSide is needed after a
    // hang-up.
    bool hungUp_ = false;
};

// Frames are an id byte, then a little-endian length in bytes 1 and 2 that counts the whole frame,
// then the payload: here 04 00 covers these four bytes.
const std::vector<uint8_t> Identify{0xE1, 0x04, 0x00, 0xC0};
// The simulator sends this same frame when it asks to disconnect, so the test compares its request
// against this constant.
const std::vector<uint8_t> Disconnect{0xE9, 0x04, 0x00, 0xFF};
// The program's reply to a model 4 poll frame; the device counts it in PollAnswers.
const std::vector<uint8_t> PollAnswer{0xC0, 0x04, 0x00, 0x20};

// Writes the low 16 bits little-endian; a negative value goes out in two's complement, for example
// -30 becomes E2 FF and 301 becomes 2D 01.
void PutWord(std::vector<uint8_t>& frame, size_t offset, int value) {
    frame[offset] = static_cast<uint8_t>(value & 0xFF);
    frame[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Panel settings as the program sends them.
struct Panel {
    // Default timebase code; Model3Settings sends it less 2, so 27 goes out as 25.
    int Timebase = 27;
    // Volts per division and coupling codes for each channel, placed at different offsets in the
    // two models' frames.
    int Vsen1 = 9, Cpl1 = 0, Vsen2 = 6, Cpl2 = 0;
    // Counted from 0 here; Model3Settings adds 1 to each, Model4Settings sends them as they are.
    int TrigMode = 0, TrigSlope = 1;
    int Level = 0;  // model 3: ADC counts from mid-scale; model 4 adds 128 itself below
    // Source and position are single bytes in both frames; sensitivity is a byte for model 3 and a
    // word for model 4.
    int TrigSrc = 0, TrigPos = 50, TrigSen = 2;
    // The record length word; the streaming test shows model 3 making one pair per word, clamped
    // at 8001, and model 4 making two samples per word with both channels on.
    int RecordWord = 301;
};

// Builds a 32-byte 0xE4 frame whose length word says 32; bytes not set here stay zero. With a
// default Panel, byte 3 is 25, bytes 14, 15 and 18 are 1, 2 and 1, and the record word at 21 is 2D
// 01.
std::vector<uint8_t> Model3Settings(const Panel& p) {
    std::vector<uint8_t> frame(32, 0);
    frame[0] = 0xE4;
    PutWord(frame, 1, 32);
    // The device's own 0xE5 report carries the timebase less 2 as well, as the report test checks.
    frame[3] = static_cast<uint8_t>(p.Timebase - 2);
    PutWord(frame, 4, 330);
    frame[6] = static_cast<uint8_t>(p.Vsen1);
    frame[7] = static_cast<uint8_t>(p.Cpl1);
    PutWord(frame, 8, 30);
    frame[10] = static_cast<uint8_t>(p.Vsen2);
    frame[11] = static_cast<uint8_t>(p.Cpl2);
    PutWord(frame, 12, -30);
    // Model 3 counts mode, slope and source from 1, so a zero in these bytes is no valid choice.
    frame[14] = static_cast<uint8_t>(p.TrigMode + 1);
    frame[15] = static_cast<uint8_t>(p.TrigSlope + 1);
    // Sent as a signed word, so a level below the ground such as -15 goes out as F1 FF.
    PutWord(frame, 16, p.Level);
    frame[18] = static_cast<uint8_t>(p.TrigSrc + 1);
    frame[19] = static_cast<uint8_t>(p.TrigPos);
    frame[20] = static_cast<uint8_t>(p.TrigSen);
    // The word the simulator sizes its records by; tests give each case its own value so
    // RecordAfter can tell records made with the new settings by their length.
    PutWord(frame, 21, p.RecordWord);
    frame[23] = 3;
    frame[24] = 10;
    return frame;
}

// Model 4 uses the id 0xC0 for every frame, and byte 3 tells the kinds apart; the tests see '0',
// '1', '2', '3' and '4' there in frames from the device.
std::vector<uint8_t> Model4Settings(const Panel& p) {
    std::vector<uint8_t> frame(30, 0);
    frame[0] = 0xC0;
    PutWord(frame, 1, 30);
    frame[3] = 0x22;
    frame[4] = static_cast<uint8_t>(p.Vsen1);
    frame[5] = static_cast<uint8_t>(p.Cpl1);
    PutWord(frame, 6, 30);
    frame[8] = static_cast<uint8_t>(p.Vsen2);
    frame[9] = static_cast<uint8_t>(p.Cpl2);
    PutWord(frame, 10, -30);
    frame[12] = static_cast<uint8_t>(p.Timebase);
    PutWord(frame, 14, 54);
    frame[16] = static_cast<uint8_t>(p.TrigMode);
    frame[17] = static_cast<uint8_t>(p.TrigSlope);
    // Level 0 goes out as 128, that is 80 00.
    PutWord(frame, 18, p.Level + 128);
    frame[20] = static_cast<uint8_t>(p.TrigPos);
    frame[21] = static_cast<uint8_t>(p.TrigSrc);
    // Two bytes here, while model 3 takes the sensitivity in one.
    PutWord(frame, 22, p.TrigSen);
    PutWord(frame, 24, p.RecordWord);
    return frame;
}

// Builds a download of 14 header bytes and then the points; the length word counts the whole frame
// and the claimed point count sits at offset 4, so 256 points give length 270 (0E 01) and count 00
// 01.
std::vector<uint8_t> Download(const std::vector<uint8_t>& points, int count) {
    std::vector<uint8_t> frame(14 + points.size(), 0);
    frame[0] = 0x14;
    PutWord(frame, 1, static_cast<int>(frame.size()));
    // The count is written independently of points.size(), which lets the test claim more points
    // than it sends.
    PutWord(frame, 4, count);
    std::copy(points.begin(), points.end(), frame.begin() + 14);
    return frame;
}

// The two channels of a 0xD0 or 0xD2 record: pairs from offset 5, channel 2 first.
struct Channels {
    // Samples as plain ints, so the helpers below can subtract and compare them without byte
    // wrap-around.
    std::vector<int> Ch1, Ch2;
};
// Walks pairs from offset 5 with channel 2's byte first; a trailing odd byte is skipped by the at
// + 1 bound. ShortRecord, for example, gives Ch2 {10, 30, 0xFE, 70} and Ch1 {20, 40, 60, 80}.
Channels Unpack(const Frame& record) {
    Channels channels;
    for (size_t at = 5; at + 1 < record.Bytes.size(); at += 2) {
        channels.Ch2.push_back(record.Bytes[at]);
        channels.Ch1.push_back(record.Bytes[at + 1]);
    }
    return channels;
}

// Needs at least one sample, since minmax_element returns end for an empty vector and both are
// then dereferenced.
int PeakToPeak(const std::vector<int>& samples) {
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    return *high - *low;
}

// Counts only steps from strictly below level to at or above it: {120, 130, 125, 140} at level 128
// gives 2, and a flat signal gives 0.
int RisingCrossings(const std::vector<int>& samples, int level) {
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < level && samples[i] >= level) ++crossings;
    }
    return crossings;
}

// The process id plus a per-process counter, so concurrent test runs and repeated calls within one
// run get different paths.
std::string UniquePath(const std::string& name) {
    static int counter = 0;
    return ::testing::TempDir() + "ordelsim-" + std::to_string(getpid()) + "-" +
           std::to_string(counter++) + "-" + name;
}

// readlink does not end the text with a NUL, so the returned length is used; a missing path or one
// that is no link yields an empty string.
std::string LinkTarget(const std::string& link) {
    char target[PATH_MAX] = {};
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

// lstat looks at the link itself, so a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

class SimulatorTest : public ::testing::Test {
protected:
    // Noise off so amplitude, timing and trigger tests can expect counts within one; at 50 records
    // a second the streaming tests get records quickly.
    static SimulatorOptions Quiet(DeviceKind device, FaultMode fault = FaultMode::None) {
        SimulatorOptions options;
        options.Device = device;
        options.Fault = fault;
        options.AddNoise = false;
        options.RecordsPerSecond = 50;
        return options;
    }

    // A failed ASSERT here returns only from Launch, not from the test; loops call TearDown before
    // relaunching so the previous simulator is stopped and its line closed first.
    void Launch(const SimulatorOptions& options) {
        device_ = std::make_unique<DeviceSimulator>(options);
        ASSERT_TRUE(device_->Start()) << device_->LastError();
        // Opens the pty slave the simulator reports; the program side must exist before anything
        // is sent.
        line_ = std::make_unique<ProgramSide>(device_->PortPath());
        ASSERT_TRUE(line_->IsOpen());
    }

    // Identifies the device and returns its answer.
    std::optional<Frame> Connect() {
        line_->Send(Identify);
        return line_->NextWithId(0xE2);
    }

    // Polls the simulator's statistics until the predicate holds or Patience runs out; tests use
    // it to make sure the device has handled a frame before checking what it sent.
    bool WaitFor(const std::function<bool(const SimulatorStats&)>& done) {
        return device_->WaitFor(done,
                                std::chrono::duration_cast<std::chrono::milliseconds>(Patience));
    }

    // Sends settings and returns the first record made with them, known by its length.
    std::optional<Frame> RecordAfter(const std::vector<uint8_t>& settings, uint8_t id,
                                     uint16_t length) {
        // Records made with the old settings may still be on their way, so only a record of the
        // expected length counts; every case asks for a length no earlier record had, such as 5 +
        // 2 * 401 = 807.
        line_->Send(settings);
        const auto end = std::chrono::steady_clock::now() + Patience;
        while (auto frame =
                   line_->NextWithId(id, std::chrono::duration_cast<std::chrono::milliseconds>(
                                             end - std::chrono::steady_clock::now()))) {
            // Other records of the same id are read and dropped until one of this length arrives
            // or the time is up.
            if (frame->Length() == length) return frame;
        }
        return std::nullopt;
    }

    // Tests with loops also call this between cases, and gtest calls it once more at the end, so
    // the last simulator's Stop runs twice and line_.reset is then a no-op.
    void TearDown() override {
        line_.reset();
        if (device_) device_->Stop();
    }

    std::unique_ptr<DeviceSimulator> device_;
    std::unique_ptr<ProgramSide> line_;
};

// --- Identification and the frames of each model -------------------------------------------

TEST_F(SimulatorTest, AnswersTheIdentificationAsItsModel) {
    // Type and Code are the two payload bytes the device puts after its 0xE2 header.
    struct Case {
        DeviceKind Device;
        uint8_t Type;
        uint8_t Code;
    };
    for (const Case& c : {Case{DeviceKind::Model2, 'O', 2}, Case{DeviceKind::Model3, 'O', 3},
                          Case{DeviceKind::Model4, 'O', 4}, Case{DeviceKind::Generator, 'G', 1}}) {
        // Names the model in any failure message, since all cases share one test.
        SCOPED_TRACE(std::string(DeviceKindName(c.Device)));
        Launch(Quiet(c.Device));
        const auto answer = Connect();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Bytes, (std::vector<uint8_t>{0xE2, 0x05, 0x00, c.Type, c.Code}));
        // The device keeps the identification as decoded, so it equals the frame before its wire
        // form.
        EXPECT_EQ(device_->LastFrameReceived(0xE1), Identify);
        // Stops this model before the next Launch replaces device_ and line_.
        TearDown();
    }
}

TEST_F(SimulatorTest, Model3ReportsItsSettingsRightAfterTheIdentification) {
    Launch(Quiet(DeviceKind::Model3));
    ASSERT_TRUE(Connect());
    // Next rather than NextWithId: the report must be the very next frame after the answer.
    const auto report = line_->Next();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->Id(), 0xE5);
    ASSERT_EQ(report->Length(), 32);
    const auto& b = report->Bytes;
    EXPECT_EQ(b[3], 27 - 2);                  // timebase 10us/DIV, sent less 2
    // 1170 / 3 = 390.
    EXPECT_EQ(b[4] | (b[5] << 8), 1170 / 3);  // HPos, three times coarser
    EXPECT_EQ(b[6], 9);                       // channel 1: 0.2V/DIV, DC
    EXPECT_EQ(b[7], 0);
    EXPECT_EQ(b[10], 6);  // channel 2: 2V/DIV, AC
    EXPECT_EQ(b[11], 1);
    EXPECT_EQ(b[14], 0 + 1);             // AUTO
    EXPECT_EQ(b[15], 1 + 1);             // rising
    EXPECT_EQ(b[16] | (b[17] << 8), 0);  // level on the ground
    EXPECT_EQ(b[18], 0 + 1);             // channel 1
    EXPECT_EQ(b[19], 50);
    EXPECT_EQ(b[21] | (b[22] << 8), 1000);  // 3000 samples
    EXPECT_EQ(b[25], 128);                  // both grounds at mid-scale
    EXPECT_EQ(b[26], 128);
}

TEST_F(SimulatorTest, Model4SendsItsConfigurationTakesSettingsAndPolls) {
    SimulatorOptions options = Quiet(DeviceKind::Model4);
    // Polls every 50 ms, so a poll arrives well inside Patience.
    options.Model4PollInterval = 50ms;
    Launch(options);
    ASSERT_TRUE(Connect());
    // The configuration must follow the answer directly, with no other frame in between.
    const auto configuration = line_->Next();
    ASSERT_TRUE(configuration);
    ASSERT_EQ(configuration->Id(), 0xC0);
    ASSERT_EQ(configuration->Length(), 52);
    const auto& b = configuration->Bytes;
    EXPECT_EQ(b[3], '0');
    EXPECT_EQ(b[4], 2);     // both channels
    EXPECT_EQ(b[5], 0x33);  // volts/div and coupling of both channels may change
    EXPECT_EQ(b[6], 0x01);  // so may the trigger source
    EXPECT_EQ(b[8], 13);
    EXPECT_EQ(b[9], 5);
    EXPECT_EQ(b[24], 32);
    EXPECT_EQ(b[25], 5);
    EXPECT_EQ(b[46] | (b[47] << 8), 1024);
    EXPECT_EQ(b[50] | (b[51] << 8), 256);

    Panel panel;
    panel.RecordWord = 300;
    // With both channels, 300 words come back as 4 + 2 * 300 = 604 bytes, a '2' record.
    const auto record = RecordAfter(Model4Settings(panel), 0xC0, 4 + 2 * 300);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Bytes[3], '2');

    // Polls are interleaved with records; other 0xC0 frames are passed over until one carries '4'
    // in byte 3.
    const auto end = std::chrono::steady_clock::now() + Patience;
    std::optional<Frame> poll;
    while (!poll && std::chrono::steady_clock::now() < end) {
        auto frame = line_->NextWithId(0xC0);
        if (frame && frame->Bytes[3] == '4') poll = frame;
    }
    ASSERT_TRUE(poll);
    EXPECT_EQ(poll->Bytes, (std::vector<uint8_t>{0xC0, 0x04, 0x00, '4'}));
    // A reply to the poll; the device's PollAnswers count rises from 0 to 1.
    line_->Send(PollAnswer);
    EXPECT_TRUE(WaitFor([](const SimulatorStats& s) { return s.PollAnswers == 1; }));
}

TEST_F(SimulatorTest, Model4WithOneChannelSendsChannel1Alone) {
    SimulatorOptions options = Quiet(DeviceKind::Model4);
    // Channel code 1 switches the simulated model 4 to channel 1 alone.
    options.Model4ChannelCode = 1;
    Launch(options);
    ASSERT_TRUE(Connect());
    const auto configuration = line_->NextWithId(0xC0);
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->Bytes[4], 1);
    EXPECT_EQ(configuration->Bytes[5], 0x03);  // channel 2 cannot be changed
    EXPECT_EQ(configuration->Bytes[6], 0x00);  // nor the trigger source

    // The program expands Length - 6 steps: 300 words need 302 samples.
    Panel panel;
    panel.RecordWord = 300;
    // 4 + 302 = 306 bytes, against 604 for the same word with two channels.
    const auto record = RecordAfter(Model4Settings(panel), 0xC0, 4 + 302);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Bytes[3], '2');
}

TEST_F(SimulatorTest, StreamsRecordsOfTheRecordLengthItWasGiven) {
    struct Case {
        DeviceKind Device;
        std::optional<int> RecordWord;  // sent as settings, when the model takes any
        uint16_t Length;
    };
    // Model 2 always sends 8000 pairs; model 3 sends 1001 without settings, the word it is given,
    // or 8001 for any word above that.
    for (const Case& c : {Case{DeviceKind::Model2, std::nullopt, 5 + 2 * 8000},
                          Case{DeviceKind::Model2, 400, 5 + 2 * 8000},  // takes no settings
                          Case{DeviceKind::Model3, std::nullopt, 5 + 2 * 1001},
                          Case{DeviceKind::Model3, 241, 5 + 2 * 241},
                          Case{DeviceKind::Model3, 9000, 5 + 2 * 8001}}) {  // clamped
        SCOPED_TRACE(std::string(DeviceKindName(c.Device)) + " " +
                     std::to_string(c.RecordWord.value_or(-1)));
        Launch(Quiet(c.Device));
        ASSERT_TRUE(Connect());
        if (c.RecordWord) {
            Panel panel;
            panel.RecordWord = *c.RecordWord;
            line_->Send(Model3Settings(panel));
            // Waits until the device has taken the settings before reading on.
            ASSERT_TRUE(
                WaitFor([](const SimulatorStats& s) { return s.FramesReceived[0xE4] == 1; }));
            // Records sent by the time the settings were counted were made with the old ones, so
            // that many 0xD0 frames are read and dropped; the three checked below then all have
            // the new length.
            const uint64_t before = device_->Stats().RecordsSent;
            // Skip the records made before the settings arrived.
            while (line_->Count(0xD0) < before) ASSERT_TRUE(line_->NextWithId(0xD0));
        }
        // Three records in a row, so a length that holds for only one record still fails.
        for (int i = 0; i < 3; ++i) {
            const auto record = line_->NextWithId(0xD0);
            ASSERT_TRUE(record);
            EXPECT_EQ(record->Length(), c.Length);
            EXPECT_EQ(record->Bytes.size(), c.Length);
        }
        // Nothing but whole frames on the line.
        EXPECT_EQ(line_->Consumed(), line_->FrameWireBytes());
        // Stops this case's simulator before the next one starts.
        TearDown();
    }
}

TEST_F(SimulatorTest, TheGeneratorStreamsNothing) {
    Launch(Quiet(DeviceKind::Generator));
    ASSERT_TRUE(Connect());
    // The generator takes part in identification but sends no records.
    EXPECT_FALSE(device_->Stats().Streaming);
    // 300 ms in which nothing at all may arrive.
    EXPECT_FALSE(line_->Next(300ms));
}

// --- Signals that follow the settings ----------------------------------------------------

TEST_F(SimulatorTest, AmplitudeFollowsVoltsPerDivisionAndCoupling) {
    // Channel 1 carries a 0.5 V sine, channel 2 a 0..4 V square; ten counts per division.
    struct Case {
        int Vsen1, Cpl1, Vsen2, Cpl2;
        int Ch1PeakToPeak;
        int Ch2Low, Ch2High;  // around the ringing, which only adds to the edges
    };
    // Counts are ADC bytes with the ground at 128.
    const Case cases[] = {
        {9, 0, 6, 0, 50, 128, 148},  // 0.2V/DIV: +-2.5 div; 2V/DIV DC: 0 to 2 div up
        {8, 0, 6, 1, 20, 118, 138},  // 0.5V/DIV: +-1 div; AC takes the 2 V mean away
        {7, 1, 7, 0, 10, 128, 168},  // 1V/DIV: +-0.5 div; square 0 to 4 div
        {9, 2, 6, 2, 0, 128, 128},   // GND: flat on the ground
    };
    Launch(Quiet(DeviceKind::Model3));
    ASSERT_TRUE(Connect());
    // Incremented before each case, so the cases ask for 401 to 404 words and each record's length
    // shows which settings made it.
    int recordWord = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "Vsen " << c.Vsen1 << "/" << c.Vsen2 << " Cpl " << c.Cpl1 << "/" << c.Cpl2);
        Panel panel;
        panel.Vsen1 = c.Vsen1;
        panel.Cpl1 = c.Cpl1;
        panel.Vsen2 = c.Vsen2;
        panel.Cpl2 = c.Cpl2;
        panel.RecordWord = ++recordWord;
        const auto record = RecordAfter(Model3Settings(panel), 0xD0, 5 + 2 * recordWord);
        ASSERT_TRUE(record);
        const Channels channels = Unpack(*record);
        // Within one count, for rounding to whole ADC steps.
        EXPECT_NEAR(PeakToPeak(channels.Ch1), c.Ch1PeakToPeak, 1);
        std::vector<int> ch2 = channels.Ch2;
        // After sorting, the 10th and 90th percentiles land on the square's flat low and high
        // levels: 401 samples give indexes 40 and 360.
        std::sort(ch2.begin(), ch2.end());
        // The flat tops: well inside the record, away from the ringing.
        EXPECT_NEAR(ch2[ch2.size() / 10], c.Ch2Low, 1);
        EXPECT_NEAR(ch2[ch2.size() * 9 / 10], c.Ch2High, 1);
    }
}

TEST_F(SimulatorTest, TimeFollowsTheTimebase) {
    // A 5 kHz sine: 200 us a period; a division is ten samples.
    struct Case {
        int Timebase;
        double SamplesPerPeriod;
    };
    // Each case's expected period length in samples; a slower timebase spreads the same 5 kHz sine
    // over more samples.
    const Case cases[] = {{26, 100}, {27, 200}, {28, 400}, {24, 20}};
    Launch(Quiet(DeviceKind::Model3));
    ASSERT_TRUE(Connect());
    // Each case asks for a new length from 2001 up, for the same reason as in the amplitude test.
    int recordWord = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "timebase " << c.Timebase);
        Panel panel;
        panel.Timebase = c.Timebase;
        panel.RecordWord = ++recordWord;
        const auto record = RecordAfter(Model3Settings(panel), 0xD0, 5 + 2 * recordWord);
        ASSERT_TRUE(record);
        // A record holds recordWord samples per channel: timebase 27 with 2001 samples gives
        // 10.005 periods, so about ten rising crossings.
        const double periods = recordWord / c.SamplesPerPeriod;
        // Crossings of the ground at 128; allowing one either way covers a period cut at either
        // end of the record.
        EXPECT_NEAR(RisingCrossings(Unpack(*record).Ch1, 128), periods, 1.0);
    }
}

TEST_F(SimulatorTest, RecordsArePlacedOnTheTrigger) {
    struct Case {
        int Slope, Level, Position, Source;
    };
    const Case cases[] = {
        {1, 10, 50, 0},   // rising through 138 at the middle
        {0, -15, 25, 0},  // falling through 113 at a quarter
        {1, 5, 80, 1},    // channel 2's square (AC: 118..138) rising through 133
    };
    // All three cases use one connection; each sends new settings.
    Launch(Quiet(DeviceKind::Model3));
    ASSERT_TRUE(Connect());
    int recordWord = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "slope " << c.Slope << " level " << c.Level
                                          << " position " << c.Position << " source " << c.Source);
        Panel panel;
        panel.TrigMode = 1;  // NORMAL: only triggered records
        panel.TrigSlope = c.Slope;
        panel.Level = c.Level;
        panel.TrigPos = c.Position;
        panel.TrigSrc = c.Source;
        // AC on channel 2 centres its square on the ground, so the level of the third case lies
        // inside its swing.
        panel.Cpl2 = 1;
        panel.RecordWord = ++recordWord;
        const auto record = RecordAfter(Model3Settings(panel), 0xD0, 5 + 2 * recordWord);
        ASSERT_TRUE(record);
        const Channels channels = Unpack(*record);
        const std::vector<int>& source = c.Source == 0 ? channels.Ch1 : channels.Ch2;
        // The trigger's sample index: 50 percent of 601 samples is 30050 / 100 = 300.
        const size_t at = static_cast<size_t>(c.Position * recordWord / 100);
        // The level as an ADC count, for example 10 gives 138.
        const int level = 128 + c.Level;
        // The crossing lies between the sample before the trigger point and the one at it.
        if (c.Slope == 1) {
            EXPECT_LE(source[at - 1], level);
            // The sample at the trigger may read one count below the level, for rounding.
            EXPECT_GE(source[at] + 1, level);
        } else {
            EXPECT_GE(source[at - 1], level);
            EXPECT_LE(source[at] - 1, level);
        }
    }
}

TEST_F(SimulatorTest, NormalTriggerOutOfReachSendsNoRecords) {
    Launch(Quiet(DeviceKind::Model3));
    ASSERT_TRUE(Connect());
    Panel panel;
    panel.TrigMode = 1;
    panel.Level = 100;  // ten divisions above a 2.5-division sine
    // Without noise the level is never reached, so NORMAL never fires.
    line_->Send(Model3Settings(panel));
    ASSERT_TRUE(WaitFor([](const SimulatorStats& s) { return s.FramesReceived[0xE4] == 1; }));
    // Any record counted after this was made with the new settings.
    const uint64_t before = device_->Stats().RecordsSent;
    // AUTO would send ten records in this time.
    EXPECT_FALSE(
        device_->WaitFor([&](const SimulatorStats& s) { return s.RecordsSent > before; }, 200ms));
}

TEST_F(SimulatorTest, SlowTimebasesRollSamplePairs) {
    struct Case {
        DeviceKind Device;
        uint8_t Id;
        uint16_t Length;
    };
    // Model 3 rolls as five-byte 0xD1 frames, model 4 as seven-byte 0xC0 frames marked '3'.
    for (const Case& c : {Case{DeviceKind::Model3, 0xD1, 5}, Case{DeviceKind::Model4, 0xC0, 7}}) {
        SCOPED_TRACE(std::string(DeviceKindName(c.Device)));
        Launch(Quiet(c.Device));
        ASSERT_TRUE(Connect());
        Panel panel;
        panel.Timebase = 15;  // 0.1s/DIV: a pair every 10 ms
        line_->Send(c.Device == DeviceKind::Model3 ? Model3Settings(panel) : Model4Settings(panel));
        // Waits until the device works with the new timebase, so records from before no longer
        // count.
        ASSERT_TRUE(WaitFor([](const SimulatorStats& s) { return s.Settings.Timebase == 15; }));
        const uint64_t recordsBefore = device_->Stats().RecordsSent;
        int pairs = 0;
        while (pairs < 5) {
            const auto frame = line_->Next();
            ASSERT_TRUE(frame);
            // Anything else, such as records still in flight, is read past.
            if (frame->Length() != c.Length || frame->Id() != c.Id) continue;
            if (c.Id == 0xC0 && frame->Bytes[3] != '3') continue;
            ++pairs;
        }
        // RecordsSent has not moved while the five pairs came.
        EXPECT_EQ(device_->Stats().RecordsSent, recordsBefore);  // no records while rolling
        TearDown();
    }
}

// --- Upload and download -------------------------------------------------------------------

TEST_F(SimulatorTest, UploadAnswersWithTheChosenBuffer) {
    Launch(Quiet(DeviceKind::Model3));
    ASSERT_TRUE(Connect());
    Panel panel;
    panel.RecordWord = 500;
    // Makes sure records of 500 words exist before the buffers are asked for.
    ASSERT_TRUE(RecordAfter(Model3Settings(panel), 0xD0, 5 + 2 * 500));

    std::vector<std::vector<uint8_t>> buffers;
    // Buffers 0 to 3, then 1 again to see whether a stored record stays the same.
    for (uint8_t buffer : {0, 1, 2, 3, 1}) {
        // A six-byte 0x16 request with the buffer number in byte 3.
        line_->Send({0x16, 0x06, 0x00, buffer, 0x00, 0x00});
        const auto answer = line_->NextWithId(0xD2);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Length(), 5 + 2 * 500);
        buffers.push_back(answer->Bytes);
    }
    // All four buffers differ, so each request was answered from its own buffer.
    EXPECT_EQ(std::set<std::vector<uint8_t>>(buffers.begin(), buffers.begin() + 4).size(), 4u);
    EXPECT_EQ(buffers[4], buffers[1]);  // a stored record does not change

    line_->Send({0x16, 0x06, 0x00, 0x04, 0x00, 0x00});  // there is no buffer 4
    // Waiting for the sixth request to be counted makes sure the device has handled it before the
    // answers are counted.
    ASSERT_TRUE(WaitFor([](const SimulatorStats& s) { return s.FramesReceived[0x16] == 6; }));
    EXPECT_EQ(device_->Stats().FramesSent[0xD2], 5u);
}

TEST_F(SimulatorTest, TheGeneratorAcknowledgesACompleteDownload) {
    Launch(Quiet(DeviceKind::Generator));
    ASSERT_TRUE(Connect());
    std::vector<uint8_t> points(256);
    // Points run from 255 down to 0.
    for (size_t i = 0; i < points.size(); ++i) points[i] = static_cast<uint8_t>(255 - i);

    line_->Send(Download(points, 256));  // holds 0xFE, stuffed on the wire
    const auto ack = line_->Next();
    ASSERT_TRUE(ack);
    // The acknowledgement is a bare header of three bytes.
    EXPECT_EQ(ack->Bytes, (std::vector<uint8_t>{0x13, 0x03, 0x00}));
    EXPECT_EQ(device_->GeneratorWaveform(), points);

    // A count other than 256, or fewer points than it claims: no acknowledgement.
    line_->Send(Download(points, 255));
    line_->Send(Download(std::vector<uint8_t>(100, 7), 256));
    // All three downloads have arrived before the acknowledgement count is read.
    ASSERT_TRUE(WaitFor([](const SimulatorStats& s) { return s.FramesReceived[0x14] == 3; }));
    EXPECT_EQ(device_->Stats().FramesSent[0x13], 1u);
    // Neither rejected download overwrote the accepted waveform.
    EXPECT_EQ(device_->GeneratorWaveform(), points);
}

// --- Disconnection and the device's own frames --------------------------------------------

TEST_F(SimulatorTest, DisconnectStopsTheStreamAndIdentificationRestartsIt) {
    Launch(Quiet(DeviceKind::Model3));
    ASSERT_TRUE(Connect());
    // Waits for a record so the stream is known to be running before the disconnect.
    ASSERT_TRUE(line_->NextWithId(0xD0));
    line_->Send(Disconnect);
    ASSERT_TRUE(WaitFor([](const SimulatorStats& s) { return s.FramesReceived[0xE9] == 1; }));
    // A snapshot taken once the device has handled the disconnect.
    const SimulatorStats stopped = device_->Stats();
    EXPECT_FALSE(stopped.Streaming);

    // Every record before the answer to the next identification was sent before the disconnect.
    line_->Send(Identify);
    ASSERT_TRUE(line_->NextWithId(0xE2));
    // NextWithId counted every record that arrived before the 0xE2 answer, so this equality shows
    // the device sent no record between the disconnect and the new identification.
    EXPECT_EQ(line_->Count(0xD0), stopped.RecordsSent);
    // Streaming starts again after the new identification.
    EXPECT_TRUE(line_->NextWithId(0xD0));
}

TEST_F(SimulatorTest, SendsADisconnectRequestOnDemandAndStaysConnectable) {
    Launch(Quiet(DeviceKind::Model3));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(line_->NextWithId(0xD0));
    // Asked of the device by the test, as if the user disconnected it on the device itself.
    device_->SendDisconnectRequest();
    const auto request = line_->NextWithId(0xE9);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Bytes, Disconnect);
    const uint64_t recordsSent = device_->Stats().RecordsSent;
    EXPECT_EQ(line_->Count(0xD0), recordsSent);  // the request came after the last record
    EXPECT_FALSE(device_->Stats().Streaming);

    // The device accepts a new identification after its own request.
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(line_->NextWithId(0xD0));
}

TEST_F(SimulatorTest, SendsDiagnosticFramesOnDemand) {
    // Sent without any identification: the device sends diagnostic frames regardless.
    Launch(Quiet(DeviceKind::Model2));
    device_->SendDiagnostic({0x01, 0x02, 0xFE, 0x04, 0x05});
    const auto frame = line_->Next();
    ASSERT_TRUE(frame);
    // The 0xFE in the payload is stuffed on the wire, and the assembler returns it as the plain
    // byte.
    EXPECT_EQ(frame->Bytes, (std::vector<uint8_t>{0xFF, 0x08, 0x00, 0x01, 0x02, 0xFE, 0x04, 0x05}));
}

TEST_F(SimulatorTest, ReportsACouplingTurnedOnTheDevice) {
    Launch(Quiet(DeviceKind::Model3));
    // Reported without any identification first.
    device_->ChangeCoupling(2, 2);
    auto change = line_->NextWithId(0xE4);
    ASSERT_TRUE(change);
    // Byte 7 and byte 11 are the coupling offsets Model3Settings writes too.
    EXPECT_EQ(change->Bytes[7], 0);  // channel 1 as it was
    EXPECT_EQ(change->Bytes[11], 2);
    TearDown();

    Launch(Quiet(DeviceKind::Model4));
    device_->ChangeCoupling(1, 1);
    change = line_->NextWithId(0xC0);
    ASSERT_TRUE(change);
    // Model 4 reports the change as a short six-byte '1' frame.
    EXPECT_EQ(change->Bytes, (std::vector<uint8_t>{0xC0, 0x06, 0x00, '1', 9, 1}));
}

// --- Faults --------------------------------------------------------------------------------

TEST_F(SimulatorTest, SilentDeviceAnswersNothing) {
    Launch(Quiet(DeviceKind::Model3, FaultMode::Silent));
    line_->Send(Identify);
    line_->Send(Identify);
    line_->Send({0x16, 0x06, 0x00, 0x00, 0x00, 0x00});
    // Waits until the device has taken all three frames, so its silence is not just slowness.
    ASSERT_TRUE(WaitFor([](const SimulatorStats& s) {
        return s.FramesReceived[0xE1] == 2 && s.FramesReceived[0x16] == 1;
    }));
    const SimulatorStats stats = device_->Stats();
    // All 256 per-id send counters are still zero.
    EXPECT_EQ(std::count(stats.FramesSent.begin(), stats.FramesSent.end(), 0u), 256);
    EXPECT_FALSE(line_->Next(200ms));
}

TEST_F(SimulatorTest, SecondIdentificationFaultAnswersOnlyTheRetry) {
    Launch(Quiet(DeviceKind::Model3, FaultMode::SecondIdentification));
    for (int connection = 0; connection < 2; ++connection) {
        SCOPED_TRACE(connection);
        // Each earlier connection used two identifications, the ignored first one and the retry.
        const uint64_t requests = 2 * connection;
        line_->Send(Identify);
        // The device has counted the first request of this connection.
        ASSERT_TRUE(WaitFor(
            [&](const SimulatorStats& s) { return s.FramesReceived[0xE1] == requests + 1; }));
        // Still only the previous connections' answers: the first request went unanswered.
        EXPECT_EQ(device_->Stats().FramesSent[0xE2], static_cast<uint64_t>(connection));
        ASSERT_TRUE(Connect());  // the retry
        // Disconnecting lets the next connection start over, where the first request is again
        // ignored.
        line_->Send(Disconnect);
        ASSERT_TRUE(WaitFor([&](const SimulatorStats& s) {
            return s.FramesReceived[0xE9] == static_cast<uint64_t>(connection + 1);
        }));
    }
}

TEST_F(SimulatorTest, GarbageBetweenFramesLeavesTheFramesWhole) {
    Launch(Quiet(DeviceKind::Model3, FaultMode::Garbage));
    const auto answer = Connect();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Bytes, (std::vector<uint8_t>{0xE2, 0x05, 0x00, 'O', 3}));
    for (int i = 0; i < 5; ++i) {
        const auto record = line_->NextWithId(0xD0);
        ASSERT_TRUE(record);
        // 5 + 2 * 1001 = 2007 bytes, the default model 3 record.
        EXPECT_EQ(record->Bytes.size(), 5u + 2 * 1001);
    }
    // Bytes outside frames were read and assembled into nothing.
    EXPECT_GT(line_->Consumed(), line_->FrameWireBytes());
    EXPECT_GT(device_->Stats().GarbageBytes, 0u);
}

TEST_F(SimulatorTest, CutRecordsAreNeverAssembled) {
    SimulatorOptions options = Quiet(DeviceKind::Model3, FaultMode::CutFrame);
    // Every second record is cut.
    options.FaultEvery = 2;
    Launch(options);
    ASSERT_TRUE(Connect());
    while (line_->Count(0xD0) < 4) {
        const auto record = line_->NextWithId(0xD0);
        ASSERT_TRUE(record);
        // Each record that did complete is whole.
        EXPECT_EQ(record->Bytes.size(), record->Length());
    }
    line_->Send(Disconnect);
    // No more records are sent after the disconnect, so the counts below are final.
    ASSERT_TRUE(WaitFor([](const SimulatorStats& s) { return s.FramesReceived[0xE9] == 1; }));
    const SimulatorStats sent = device_->Stats();
    // The answer comes after every record sent, so all of them have passed through the assembler
    // by then.
    ASSERT_TRUE(Connect());
    EXPECT_GT(sent.RecordsCut, 0u);
    // Exactly the cut records never completed.
    EXPECT_EQ(line_->Count(0xD0), sent.RecordsSent - sent.RecordsCut);
}

TEST_F(SimulatorTest, OversizeRecordsClaimMoreThanTheLinkHolds) {
    Launch(Quiet(DeviceKind::Model3, FaultMode::OversizeLength));
    ASSERT_TRUE(Connect());
    std::optional<Frame> oversize;
    while (!oversize) {
        auto record = line_->NextWithId(0xD0);
        ASSERT_TRUE(record);
        // Records are read until one claims more than the link buffer holds.
        if (record->Length() > LinkFrameCapacity) oversize = record;
    }
    EXPECT_EQ(oversize->Bytes.size(), LinkFrameCapacity);  // the assembler stops at its capacity
    // The rest of it is skipped; the next record is whole again.
    const auto next = line_->NextWithId(0xD0);
    ASSERT_TRUE(next);
    // The bytes beyond the capacity are skipped, and the next record is whole again.
    EXPECT_EQ(next->Length(), 5 + 2 * 1001);
    EXPECT_EQ(next->Bytes.size(), next->Length());
}

TEST_F(SimulatorTest, DripWritesOneByteAtATime) {
    SimulatorOptions options = Quiet(DeviceKind::Model3, FaultMode::Drip);
    // A gap of 100 us between single-byte writes.
    options.DripInterval = 100us;
    Launch(options);
    const auto answer = Connect();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Bytes, (std::vector<uint8_t>{0xE2, 0x05, 0x00, 'O', 3}));
    ASSERT_TRUE(line_->NextWithId(0xE5));
    // The device counts a byte after its write returns, so the count may trail what was read.
    const uint64_t consumed = line_->Consumed();
    EXPECT_TRUE(
        WaitFor([consumed](const SimulatorStats& s) { return s.BytesWritten >= consumed; }));
    const SimulatorStats stats = device_->Stats();
    // Each write carried one byte.
    EXPECT_EQ(stats.WriteCalls, stats.BytesWritten);
}

TEST_F(SimulatorTest, HangUpClosesTheLineMidRecordAndComesBackOnANewPty) {
    SimulatorOptions options = Quiet(DeviceKind::Model3, FaultMode::HangUp);
    // The device hangs up part way through its fourth record.
    options.HangUpAfterRecords = 3;
    // 50 ms until the new pty opens.
    options.ReopenDelay = 50ms;
    // The link path lets the test find the new pty after reopening.
    options.LinkPath = UniquePath("ttyV");
    Launch(options);
    ASSERT_TRUE(Connect());
    // Reads until Next gives nothing, either at hang-up or at the deadline.
    while (line_->NextWithId(0xD0)) {
    }
    // The line was hung up, not just quiet.
    EXPECT_TRUE(line_->HungUp());
    // The record cut by the hang-up never completes.
    EXPECT_LE(line_->Count(0xD0), 3u);
    ASSERT_TRUE(WaitFor([](const SimulatorStats& s) { return s.HangUps == 1; }));

    // Back on a new pty, under the same link.
    ASSERT_TRUE(WaitFor([](const SimulatorStats& s) { return s.PortsOpened == 2; }));
    // The same link now points at the new slave.
    EXPECT_EQ(LinkTarget(options.LinkPath), device_->SlavePath());
    // The old ProgramSide is closed when this replaces it.
    line_ = std::make_unique<ProgramSide>(options.LinkPath);
    ASSERT_TRUE(line_->IsOpen());
    EXPECT_TRUE(Connect());
}

TEST_F(SimulatorTest, FloodIgnoresTheRecordRate) {
    SimulatorOptions options = Quiet(DeviceKind::Model3, FaultMode::Flood);
    // At this rate thirty records would take a minute; Flood sends them as fast as the line goes.
    options.RecordsPerSecond = 0.5;  // 30 records would take a minute
    Launch(options);
    ASSERT_TRUE(Connect());
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(line_->NextWithId(0xD0, 20s)) << i;
}

// --- The port ------------------------------------------------------------------------------

TEST_F(SimulatorTest, LinkPointsAtTheSlaveWhileRunning) {
    SimulatorOptions options = Quiet(DeviceKind::Model3);
    options.LinkPath = UniquePath("ttyV");
    // A link left by a crashed run.
    ASSERT_EQ(symlink("/nonexistent/old-device", options.LinkPath.c_str()), 0);
    Launch(options);
    EXPECT_EQ(LinkTarget(options.LinkPath), device_->SlavePath());
    EXPECT_TRUE(Connect());
    TearDown();
    // Stopping removes the link.
    EXPECT_FALSE(Exists(options.LinkPath));
}

TEST_F(SimulatorTest, NeverReplacesAFileThatIsNoLink) {
    SimulatorOptions options = Quiet(DeviceKind::Model3);
    options.LinkPath = UniquePath("notes");
    // An ordinary file at the link path.
    std::ofstream(options.LinkPath) << "keep me";
    DeviceSimulator device(options);
    EXPECT_FALSE(device.Start());
    // The error message names the path.
    EXPECT_NE(device.LastError().find(options.LinkPath), std::string::npos);
    std::string content;
    // The file still holds its first line unchanged.
    std::getline(std::ifstream(options.LinkPath), content);
    EXPECT_EQ(content, "keep me");
    std::remove(options.LinkPath.c_str());
}

TEST_F(SimulatorTest, KeepsWorkingWhenTheProgramReopensThePort) {
    Launch(Quiet(DeviceKind::Model3));
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(line_->NextWithId(0xD0));
    // Closing with records still unread.
    line_->Close();  // leaving records unread
    // The device notices the close and stops streaming.
    ASSERT_TRUE(WaitFor([](const SimulatorStats& s) { return s.PeerCloses == 1 && !s.Streaming; }));

    // Reopens the same slave, as the program does.
    line_ = std::make_unique<ProgramSide>(device_->PortPath());
    ASSERT_TRUE(line_->IsOpen());
    line_->Send(Identify);
    // Next rather than NextWithId: no record left over from before may come ahead of the answer.
    const auto first = line_->Next();  // nothing left over from before
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Id(), 0xE2);
    EXPECT_TRUE(line_->NextWithId(0xD0));
}

TEST_F(SimulatorTest, RefusesUnusableOptions) {
    SimulatorOptions noRate = Quiet(DeviceKind::Model3);
    // A rate of zero records a second.
    noRate.RecordsPerSecond = 0;
    SimulatorOptions noFaultSpacing = Quiet(DeviceKind::Model3);
    // A fault spacing of zero.
    noFaultSpacing.FaultEvery = 0;
    for (const SimulatorOptions& options : {noRate, noFaultSpacing}) {
        DeviceSimulator device(options);
        EXPECT_FALSE(device.Start());
        EXPECT_FALSE(device.LastError().empty());
    }
}

// --- Replaying a stream file ---------------------------------------------------------------

struct Recorded {
    // Microseconds since the start of the recording.
    uint64_t TimeUs;
    StreamDirection Direction;
    std::vector<uint8_t> Frame;  // ID, Length, payload; put in its wire form
};

// The model 3 answer, the same five bytes a simulated model 3 sends.
const std::vector<uint8_t> Model3Answer{0xE2, 0x05, 0x00, 'O', 3};
// 13 bytes, which its length word 0D 00 says too; the 0xFE is stuffed on the wire.
const std::vector<uint8_t> ShortRecord{0xD0, 0x0D, 0x00, 0x01, 0x00, 10, 20,
                                       30,   40,   0xFE, 60,   70,   80};
const std::vector<uint8_t> Diagnostic{0xFF, 0x06, 0x00, 0x01, 0x02, 0x03};

// A stream file of `records` whose text block names `device`, less its last `cut` bytes.
std::string WriteStreamFile(const std::string& device, const std::vector<Recorded>& records,
                            size_t cut = 0) {
    // The text block names the recorded device; "none" is used for recordings made before any
    // device answered.
    std::vector<uint8_t> bytes = StreamHeaderBytes("[Stream]\nDevice=" + device + "\n");
    for (const Recorded& r : records) {
        // true marks frames the program sent, so each is stored in the form of its own direction.
        const auto wire =
            WireForm(r.Frame.data(), r.Frame.size(), r.Direction == StreamDirection::Sent);
        AppendStreamRecords(bytes, r.TimeUs, r.Direction, wire.data(), wire.size());
    }
    // Drops the last cut bytes; cut must not exceed the file's size.
    bytes.resize(bytes.size() - cut);
    const std::string path = UniquePath("stream.ors");
    WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// Only the replay fields are set; everything else keeps its default.
SimulatorOptions Replay(const std::string& file, double speed) {
    SimulatorOptions options;
    options.ReplayFile = file;
    options.ReplaySpeed = speed;
    return options;
}

TEST_F(SimulatorTest, ReplayServesTheReceivedBytesFromTheRequestOnAtTheirTimes) {
    // The request at 1 ms and the record at 41 ms, 40 ms apart; the settings are a frame the
    // program sent.
    const std::vector<Recorded> session = {
        {1000, StreamDirection::Sent, Identify},
        {1500, StreamDirection::Received, Model3Answer},
        {1600, StreamDirection::Sent, Model3Settings(Panel{})},
        {41000, StreamDirection::Received, ShortRecord},
        {61000, StreamDirection::Received, Diagnostic},
    };
    struct Case {
        const char* Name;
        double Speed;
        size_t Cut;
        std::vector<uint8_t> LastFrame;
    };
    // Speed 1 keeps recorded times, 0 sends at once, and cutting two bytes damages the final
    // diagnostic.
    for (const Case& c : {Case{"recorded times", 1.0, 0, Diagnostic},
                          Case{"as fast as the line goes", 0.0, 0, Diagnostic},
                          Case{"cut in its last record", 0.0, 2, ShortRecord}}) {
        SCOPED_TRACE(c.Name);
        // A fresh file and simulator for each case.
        Launch(Replay(WriteStreamFile("none", session, c.Cut), c.Speed));
        const auto asked = std::chrono::steady_clock::now();
        const auto answer = Connect();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Bytes, Model3Answer);
        // Only what the device recorded is sent back; program frames in the file are only taken.
        line_->Send(Model3Settings(Panel{}));  // taken, not answered
        const auto record = line_->Next();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->Bytes, ShortRecord);
        // Served no earlier than recorded: 40 ms after the request.
        if (c.Speed == 1.0) {
            // 40 ms is the gap from the recorded request to the record.
            EXPECT_GE(std::chrono::steady_clock::now() - asked, 40ms);
        }
        if (c.LastFrame == Diagnostic) {
            // Only when the file still holds the diagnostic whole.
            EXPECT_EQ(line_->Next().value_or(Frame{}).Bytes, Diagnostic);
        }
        // Nothing more after the recording ends.
        EXPECT_FALSE(line_->Next(200ms));
        EXPECT_TRUE(WaitFor([](const SimulatorStats& s) { return s.ReplaysFinished == 1; }));
        EXPECT_EQ(device_->Stats().FramesReceived[0xE4], 1u);
        // Replay sends no simulated records alongside.
        EXPECT_EQ(device_->Stats().RecordsSent, 0u);  // nothing simulated besides
        TearDown();
    }
}

TEST_F(SimulatorTest, ReplayOfARecordingMadeWhileConnectedAnswersForItsDevice) {
    // Device=O4 in the text block makes the replay answer as model 4.
    Launch(Replay(WriteStreamFile("O4", {{5000, StreamDirection::Received, ShortRecord}}), 0));
    const auto answer = Connect();
    ASSERT_TRUE(answer);
    // Code 4 comes from the text block's device name.
    EXPECT_EQ(answer->Bytes, (std::vector<uint8_t>{0xE2, 0x05, 0x00, 'O', 4}));
    EXPECT_EQ(line_->Next().value_or(Frame{}).Bytes, ShortRecord);
}

TEST_F(SimulatorTest, ReplayGoesOnThroughTheRetryAndStartsAgainOnTheNextConnection) {
    // The device answered the program's second request only.
    Launch(Replay(WriteStreamFile("none", {{0, StreamDirection::Sent, Identify},
                                           {2000000, StreamDirection::Sent, Identify},
                                           {2000100, StreamDirection::Received, Model3Answer},
                                           {2000200, StreamDirection::Received, Diagnostic}}),
                  100));
    line_->Send(Identify);
    std::this_thread::sleep_for(5ms);
    // Comes before the second request's scaled time; the replay keeps going instead of starting
    // over.
    line_->Send(Identify);  // the retry, 20 ms before the answer falls due
    EXPECT_EQ(line_->Next().value_or(Frame{}).Bytes, Model3Answer);
    EXPECT_EQ(line_->Next().value_or(Frame{}).Bytes, Diagnostic);
    EXPECT_TRUE(WaitFor([](const SimulatorStats& s) { return s.ReplaysFinished == 1; }));
    // Still one replay: the retry did not start another.
    EXPECT_EQ(device_->Stats().ReplaysStarted, 1u);

    // After the replay finished, a new identification starts it again from the top.
    line_->Send(Identify);
    EXPECT_EQ(line_->Next().value_or(Frame{}).Bytes, Model3Answer);
    EXPECT_EQ(line_->Next().value_or(Frame{}).Bytes, Diagnostic);
    EXPECT_EQ(device_->Stats().ReplaysStarted, 2u);
}

TEST_F(SimulatorTest, ReplayRefusesFilesItCannotPlay) {
    // Offset 8 holds the format version, as the expected message about version 9 shows.
    std::string wrongVersion = ReadWholeFile(WriteStreamFile("none", {}));
    wrongVersion[8] = 9;
    const std::string otherVersion = UniquePath("v9.ors");
    WriteWholeFile(otherVersion, wrongVersion);
    const std::string waveform = UniquePath("wave.csv");
    WriteWholeFile(waveform, "Ordel waveform\n1,2\n");
    const std::string missing = UniquePath("none.ors");
    const std::string folder = UniquePath("folder.ors");
    std::filesystem::create_directory(folder);
    const std::string pipe = UniquePath("pipe.ors");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = WriteStreamFile("none", {});
    // One byte over the stream file limit.
    std::filesystem::resize_file(huge, StreamFileMaxBytes + 1);  // sparse: takes no room

    struct Case {
        std::string File;
        std::string Error;
    };
    // Each file is refused with exactly this text.
    for (const Case& c :
         {Case{otherVersion,
               otherVersion + " is a stream file of version 9; this program reads version 1"},
          Case{waveform,
               waveform + " is not an ordelLab stream file (its first bytes are not \"ORDELSTR\")"},
          Case{missing, missing + " cannot be read: No such file or directory"},
          Case{folder, folder + " is a folder, not a stream file"},
          Case{"/dev/zero", "/dev/zero is not a regular file, so not a stream file"},
          Case{pipe, pipe + " is not a regular file, so not a stream file"},
          Case{huge, huge + " is larger than 256 MiB, more than a stream file is read"}}) {
        SCOPED_TRACE(c.File);
        DeviceSimulator device(Replay(c.File, 1));
        EXPECT_FALSE(device.Start());
        EXPECT_EQ(device.LastError(), c.Error);

        // The program says so on standard error and ends with exit code 1.
        const std::string tool =
            std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "tools" /
            "ordelsim-device";
        const std::string err = UniquePath("err");
        // Standard error goes to a file and standard output is discarded.
        const int status = std::system(
            (tool + " --port 250 --replay '" + c.File + "' 2>'" + err + "' >/dev/null").c_str());
        // WEXITSTATUS reads the exit code std::system reports.
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // The tool puts its name and a colon in front of the same message.
        EXPECT_EQ(ReadWholeFile(err), "ordelsim-device: " + c.Error + "\n");
    }
}

TEST(SimulatorReplay, SaysWhereAFileStopsBeingPlayable) {
    const std::vector<Recorded> session = {{1000, StreamDirection::Received, Model3Answer}};
    // Ends one byte early, inside the only record.
    const std::string truncated = WriteStreamFile("none", session, 1);
    const std::string damaged = WriteStreamFile("none", session);
    // A record of no bytes appended after the whole ones.
    std::ofstream(damaged, std::ios::app | std::ios::binary)
        << std::string("\x01\0\0\0\0\0\0\0\0\0\0", 11);  // a record of no bytes

    for (const auto& [file, message] :
         {std::pair{truncated, " ends inside a record: it plays up to its last whole record"},
          std::pair{damaged, " holds a damaged record: it plays up to the record before it"}}) {
        SCOPED_TRACE(file);
        std::vector<std::string> lines;
        std::mutex linesMutex;
        SimulatorOptions options = Replay(file, 1);
        // The simulator calls Log, so the mutex guards lines while other threads may be writing to
        // it.
        options.Log = [&](const std::string& line) {
            std::lock_guard lock(linesMutex);
            lines.push_back(line);
        };
        DeviceSimulator device(options);
        ASSERT_TRUE(device.Start()) << device.LastError();
        // Lines are read only after Stop, so the message must have been logged by then.
        device.Stop();
        EXPECT_NE(std::find(lines.begin(), lines.end(), file + message), lines.end());
    }
}

TEST(SimulatorReplay, ARecordDueBeyondTheClockWaitsInsteadOfGoingAtOnce) {
    // Made while connected, so times count from the first record. Three hours recorded, played
    // a million times slower: the last record would fall due some 340 years on, past what the
    // clock counts.
    StreamFile file;
    // Built in memory, so no file is read.
    file.Status = StreamFileStatus::Whole;
    file.Text = "[Stream]\nDevice=O3\n";
    const auto wire = [](const std::vector<uint8_t>& frame) {
        return WireForm(frame.data(), frame.size(), false);
    };
    // Three hours is 10.8e9 us; times count from the first record at 1000 us.
    file.Records = {{1000, StreamDirection::Received, wire(ShortRecord)},
                    {2000, StreamDirection::Received, wire(Diagnostic)},
                    {10'800'001'000, StreamDirection::Received, wire(ShortRecord)}};
    // A speed of 1e-6 stretches every gap a million times.
    ordelsim::StreamReplay replay(std::move(file), 1e-6);
    const auto start = std::chrono::steady_clock::now();
    // The identification starts the replay at start.
    replay.OnProgramFrame(0xE1, start);

    std::vector<uint8_t> line;
    // The answer and the first record go out at once; the return value is when the next one is
    // due.
    const auto secondDue = replay.Serve(start, true, line);
    std::vector<uint8_t> served = wire(Model3Answer);
    const std::vector<uint8_t> first = wire(ShortRecord);
    served.insert(served.end(), first.begin(), first.end());
    EXPECT_EQ(line, served);
    // (2000 - 1000) us times 1e6 gives 1e9 us, that is 1000 s after start.
    EXPECT_EQ(secondDue, start + std::chrono::seconds(1000));
    line.clear();
    // The third record would fall due about 1.08e10 s on, beyond what steady_clock holds, so Serve
    // returns the largest time point instead of an overflowed one.
    EXPECT_EQ(replay.Serve(secondDue, true, line), std::chrono::steady_clock::time_point::max());
    EXPECT_EQ(line, wire(Diagnostic));
    // The replay still waits for that record instead of finishing.
    EXPECT_TRUE(replay.Running());
}

// --- The command line ----------------------------------------------------------------------

TEST(SimulatorCommandLine, ReadsTheOptionsAndRejectsBadOnes) {
    struct Case {
        std::vector<std::string> Arguments;
        bool Ok;
        DeviceKind Device;
        FaultMode Fault;
        std::string Link;
        double Rate;
    };
    // With no arguments: model 3, no fault, /tmp/ttyV0 and 20 records a second; --port 3 makes
    // /tmp/ttyV3.
    const Case cases[] = {
        {{}, true, DeviceKind::Model3, FaultMode::None, "/tmp/ttyV0", 20},
        {{"--port", "3", "--model", "4"},
         true,
         DeviceKind::Model4,
         FaultMode::None,
         "/tmp/ttyV3",
         20},
        {{"--model", "G", "--fault", "drip"},
         true,
         DeviceKind::Generator,
         FaultMode::Drip,
         "/tmp/ttyV0",
         20},
        {{"--model", "2", "--rate", "2.5", "--fault", "second-ident"},
         true,
         DeviceKind::Model2,
         FaultMode::SecondIdentification,
         "/tmp/ttyV0",
         2.5},
        {{"--port", "256"}, false, {}, {}, {}, 0},
        {{"--port", "-1"}, false, {}, {}, {}, 0},
        {{"--port", "1x"}, false, {}, {}, {}, 0},
        {{"--model", "5"}, false, {}, {}, {}, 0},
        {{"--fault", "fire"}, false, {}, {}, {}, 0},
        {{"--rate", "0"}, false, {}, {}, {}, 0},
        {{"--rate", "nan"}, false, {}, {}, {}, 0},
        {{"--rate"}, false, {}, {}, {}, 0},
        {{"--colour", "red"}, false, {}, {}, {}, 0},
    };
    // Only successful cases check the options; a failed parse only has to report an error.
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& argument : c.Arguments) joined += argument + " ";
        SCOPED_TRACE(joined);
        const CommandLine line = ParseCommandLine(c.Arguments);
        // An empty Error is the only sign of success.
        EXPECT_EQ(line.Error.empty(), c.Ok) << line.Error;
        if (!c.Ok) continue;
        EXPECT_EQ(line.Options.Device, c.Device);
        EXPECT_EQ(line.Options.Fault, c.Fault);
        EXPECT_EQ(line.Options.LinkPath, c.Link);
        EXPECT_EQ(line.Options.RecordsPerSecond, c.Rate);
    }
    EXPECT_TRUE(ParseCommandLine({"--help"}).ShowHelp);

    // Speed 0 is allowed with a replay, and 1.0 is the default without --speed.
    const CommandLine replay = ParseCommandLine({"--replay", "s.ors", "--speed", "0"});
    EXPECT_EQ(replay.Error, "");
    EXPECT_EQ(replay.Options.ReplayFile, "s.ors");
    EXPECT_EQ(replay.Options.ReplaySpeed, 0.0);
    EXPECT_EQ(ParseCommandLine({"--replay", "s.ors"}).Options.ReplaySpeed, 1.0);
    // --speed alone is rejected.
    EXPECT_EQ(ParseCommandLine({"--speed", "2"}).Error, "--speed needs --replay");
    EXPECT_EQ(ParseCommandLine({"--replay", "s.ors", "--speed", "-1"}).Error,
              "bad value for --speed: -1");
    EXPECT_EQ(ParseCommandLine({"--replay", ""}).Error, "bad value for --replay: ");
}

TEST(SimulatorCommandLine, ReadsTheTone) {
    const CommandLine line =
        ParseCommandLine({"--ch2", "tone", "--tone-hz", "1010.3", "--tone-peak", "2", "--harmonic",
                          "2:-40", "--harmonic", "3:-50.5", "--tone-noise", "0.005"});
    EXPECT_EQ(line.Error, "");
    EXPECT_EQ(line.Options.Channel2, SignalKind::Tone);
    EXPECT_EQ(line.Options.Tone.Frequency, 1010.3);
    EXPECT_EQ(line.Options.Tone.Peak, 2.0);
    // Each --harmonic takes an order and a level in dB, kept in the order given.
    EXPECT_EQ(line.Options.Tone.Harmonics, (std::vector<Harmonic>{{2, -40}, {3, -50.5}}));
    EXPECT_EQ(line.Options.Tone.NoiseRms, 0.005);
    const ToneSignal plain = ParseCommandLine({"--ch1", "tone"}).Options.Tone;
    // The default tone: 1234.5 Hz, peak 1, no harmonics, no noise.
    EXPECT_EQ(plain.Frequency, 1234.5);
    EXPECT_EQ(plain.Peak, 1.0);
    EXPECT_TRUE(plain.Harmonics.empty());
    EXPECT_EQ(plain.NoiseRms, 0.0);

    // Orders 1 and 101, a positive level, a level below -200 dB, a unit suffix and a missing level
    // are all refused, as are a frequency of zero or infinity, a negative peak and noise that is
    // NaN or negative.
    for (const auto& [option, value] : std::vector<std::pair<std::string, std::string>>{
             {"--harmonic", "1:-40"},
             {"--harmonic", "101:-40"},
             {"--harmonic", "2:3"},
             {"--harmonic", "2:-201"},
             {"--harmonic", "2:-40dB"},
             {"--harmonic", "2"},
             {"--tone-hz", "0"},
             {"--tone-hz", "inf"},
             {"--tone-peak", "-1"},
             {"--tone-noise", "nan"},
             {"--tone-noise", "-0.1"},
         }) {
        // Every rejection reads "bad value for", the option, a colon and the value.
        EXPECT_EQ(ParseCommandLine({option, value}).Error, "bad value for " + option + ": " + value);
    }
}

// The tone at a quarter of its period, where the fundamental is at its peak, the second harmonic
// at zero and the third at its trough; its noise is the one chosen, and none without it.
TEST(SimulatorTone, HarmonicsInPhaseAndTheNoiseChosen) {
    ToneSignal tone;
    tone.Frequency = 1000;
    tone.Peak = 2;
    // Levels relative to Peak: -40 dB is 0.01 of it and -50 dB is 10^-2.5.
    tone.Harmonics = {{2, -40}, {3, -50}};
    // A quarter of a 1 ms period.
    const double quarter = 0.25e-3;
    // sin(pi/2) = 1, sin(pi) = 0 and sin(3pi/2) = -1, so 2 * (1 + 0 - 10^-2.5).
    EXPECT_NEAR(CleanVolts(SignalKind::Tone, quarter, tone), 2 * (1 - std::pow(10, -2.5)), 1e-12);
    // One second later is 1000 whole periods later; the looser tolerance allows for rounding at
    // the larger time.
    EXPECT_NEAR(CleanVolts(SignalKind::Tone, quarter + 1.0, tone),
                CleanVolts(SignalKind::Tone, quarter, tone), 1e-9);
    // At an eighth of a period the second harmonic is at its peak, sin(pi/2) = 1, adding 0.01.
    EXPECT_NEAR(CleanVolts(SignalKind::Tone, quarter / 2, tone),
                2 * (std::sin(M_PI / 4) + 0.01 + std::pow(10, -2.5) * std::sin(3 * M_PI / 4)),
                1e-12);

    // Estimates the noise's RMS from 40000 draws.
    const auto rms = [](SignalNoise noise) {
        double squares = 0;
        const int draws = 40000;
        for (int i = 0; i < draws; ++i) squares += std::pow(noise.Volts(SignalKind::Tone), 2);
        return std::sqrt(squares / draws);
    };
    // The RMS measured is the 0.01 chosen, within 0.0003.
    EXPECT_NEAR(rms(SignalNoise(7, true, 0.01)), 0.01, 0.0003);
    // With 0 chosen every draw is exactly zero.
    EXPECT_EQ(rms(SignalNoise(7, true, 0.0)), 0.0);  // the bench's noise stays off the tone
}

}  // namespace
