/*
 * Checks how the generator download frame is built from a scope and how it is sent over the serial
 * link. GeneratorDownloadFrame is tested alone. Its frame is a fixed header followed by the low
 * bytes of channel 1's display samples, held at the last sample for short records.
 * DownloadToGenerator is tested with an invalid port, then against a simulated generator that
 * reports what it received. That run sends the live scope first, then a waveform opened as a
 * recall.
 */
#include "files/GeneratorDownload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/Program.h"
#include "files/Recalls.h"
#include "link/FrameIds.h"
#include "link/SerialEngine.h"
#include "link/SerialLink.h"
#include "support/FileFixtures.h"
#include "support/HexBytes.h"
#include "support/RecallFixtures.h"
#include "support/RecordingWindow.h"
#include "tools/simulator/DeviceSimulator.h"

namespace {

using namespace std::chrono_literals;
constexpr auto SafetyNet = 10s;

// Keeps only the low 8 bits, so -300 gives 0xD4 and 384 gives 0x80.
std::vector<uint8_t> LowBytes(const std::vector<Sample>& samples) {
    std::vector<uint8_t> bytes;
    for (Sample sample : samples) bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
    return bytes;
}

// The points run from GeneratorPointsOffset to the end of the frame.
std::vector<uint8_t> PointsOf(const std::array<uint8_t, GeneratorDownloadLength>& frame) {
    return {frame.begin() + GeneratorPointsOffset, frame.end()};
}

TEST(GeneratorDownloadFrame, CarriesTheLowBytesOfTheFirst256DisplaySamplesOfChannel1) {
    Oscilloscope scope(LiveBufferCapacity);
    ASSERT_TRUE(scope.AllocateBuffers(1000, false));
    scope.RecLen = 1000;
    const std::vector<Sample> samples = Ramp(1000, -300, 6);  // -300, -294, ... 384 among them
    std::copy(samples.begin(), samples.end(), scope.Ch[0].DispBuf);
    std::fill_n(scope.Ch[0].BufA, 1000, Sample(1));  // not the display copy
    std::fill_n(scope.Ch[1].DispBuf, 1000, Sample(2));

    const auto frame = GeneratorDownloadFrame(scope);
    // Bytes 1-2 hold 0x010E = 270, the 14 header bytes plus 256 points, which matches the 270
    // bytes reported by DownloadToGenerator below.
    EXPECT_EQ(HexText({frame.begin(), frame.begin() + 14}),
              "14 0E 01 00 00 01 00 00 00 00 00 00 00 00");
    EXPECT_EQ(PointsOf(frame), LowBytes({samples.begin(), samples.begin() + 256}));
    // Sample 114 is -300 + 6 x 114 = 384.
    EXPECT_EQ(frame[14 + 114], 0x80);  // sample 114 is 384: mid-scale
    EXPECT_EQ(frame[14], 0xD4);        // -300
}

TEST(GeneratorDownloadFrame, AShortRecordIsHeldAtItsLastSampleAndNoRecordGivesMidScale) {
    struct Case {
        uint32_t recLen;  // samples in the record; 0: no display copy at all
        uint8_t heldByte;
    };
    // A 100-sample ramp from 10 ends at 109; a 255-sample one ends at 264, whose low byte is 8;
    // with no buffers every point is 0x80.
    for (const Case c : {Case{1, 10}, Case{100, 109}, Case{255, 8}, Case{0, 0x80}}) {
        Oscilloscope scope(LiveBufferCapacity);
        std::vector<Sample> samples;
        if (c.recLen > 0) {
            // Room for the record and one more sample, as a loaded file has, filled beyond.
            ASSERT_TRUE(scope.AllocateBuffers(c.recLen + 1, false));
            scope.RecLen = c.recLen;
            samples = Ramp(c.recLen, 10);
            std::copy(samples.begin(), samples.end(), scope.Ch[0].DispBuf);
            // The 999 past RecLen must not be read into the frame.
            scope.Ch[0].DispBuf[c.recLen] = 999;
        }
        std::vector<uint8_t> expected = LowBytes(samples);
        expected.resize(GeneratorPointCount, c.heldByte);
        EXPECT_EQ(PointsOf(GeneratorDownloadFrame(scope)), expected) << c.recLen;
    }
}

class GeneratorDownloadTest : public ::testing::Test {
protected:
    GeneratorDownloadTest() {
        program.Window = &window;
        program.SetPortName("/dev/ttyNONE");
    }

    Program program;
    RecordingWindow window;
    std::unique_ptr<Oscilloscope> live = MakeLiveScope(program);
    SerialLink link{program};
};

// The fixture's port name is logged as not valid and nothing is sent.
TEST_F(GeneratorDownloadTest, WithoutAPortNothingIsSent) {
    EXPECT_EQ(DownloadToGenerator(link), 0);
    EXPECT_EQ(window.Lines(),
              (std::vector<std::string>{"Sending data", "/dev/ttyNONE not valid", "0 bytes sent"}));
}

// The simulated WG 540 takes the shown waveform: the live record, then a recall's.
TEST_F(GeneratorDownloadTest, TheGeneratorReceivesThePointsOfTheWaveformOnScreen) {
    ordelsim::SimulatorOptions options;
    options.Device = ordelsim::DeviceKind::Generator;
    ordelsim::DeviceSimulator generator(options);
    ASSERT_TRUE(generator.Start()) << generator.LastError();
    // Opens the simulator's port for link, so frames go to the simulated generator and its answers
    // come back through link.
    Tserial_event engine(link);
    ASSERT_EQ(engine.Open(generator.PortPath()), Tserial_event::OpenOk);

    TempFolder folder;
    const std::string path = folder.File("wave.csv");
    WriteWaveform(path, Ramp(300, 200, 3), Ramp(300, 0));
    FakeRecallControls controls(program);
    Recalls recalls(program, controls);

    struct Step {
        const char* what;
        std::function<void()> show;
        std::vector<uint8_t> points;
    };
    const Step steps[] = {
        {"live", [] {}, LowBytes(Ramp(256, 100))},
        {"recall", [&] { recalls.Open(path); }, LowBytes(Ramp(256, 200, 3))},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].show();
        window.Clear();
        EXPECT_EQ(DownloadToGenerator(link), 270) << steps[i].what;
        // Waits until the generator has counted i + 1 download frames, so the waveform compared is
        // this step's.
        ASSERT_TRUE(generator.WaitFor(
            [&](const ordelsim::SimulatorStats& stats) {
                return stats.FramesReceived[FrameIds::GeneratorDownload] == i + 1;
            },
            SafetyNet));
        EXPECT_EQ(generator.GeneratorWaveform(), steps[i].points) << steps[i].what;
        // The acknowledgement is logged on the I/O thread, which may come before the count.
        ASSERT_TRUE(window.WaitFor("AddLine", 3));
        std::vector<std::string> lines = window.Lines();
        const auto ack = std::find(lines.begin(), lines.end(), "Data write successful");
        ASSERT_NE(ack, lines.end());
        // The acknowledgement is removed wherever it falls; the other two lines must keep their
        // order.
        lines.erase(ack);
        EXPECT_EQ(lines, (std::vector<std::string>{"Sending data", "270 bytes sent"}));
    }
}

}  // namespace
