/*
 * Tests UploadCapture, which asks the device for one of its capture buffers and puts the answer in
 * the live scope. Each test wires a Program to a RecordingWindow, a SerialLink, fake recall
 * controls and Recalls. The link talks to a FakePort, to nothing, or to a simulated model-3 device
 * through Tserial_event. A silent or absent device must fail the upload and leave the recall on
 * screen. A real answer must become the shown record, come back through Display Capture, and
 * survive a save and reopen.
 */
#include "files/CaptureUpload.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/Program.h"
#include "files/Recalls.h"
#include "link/Commands.h"
#include "link/FrameIds.h"
#include "link/SerialEngine.h"
#include "link/SerialLink.h"
#include "support/FakePort.h"
#include "support/FileFixtures.h"
#include "support/HexBytes.h"
#include "support/RecallFixtures.h"
#include "support/RecordingWindow.h"
#include "tools/simulator/DeviceSimulator.h"

namespace {

using namespace std::chrono_literals;
// Bounds the waits on events the simulator should raise, so a device that never answers fails the
// test instead of hanging it.
constexpr auto SafetyNet = 10s;
constexpr auto ShortWait = 50ms;  // for answers that never come

// The log lines of the upload itself, in order.
std::vector<std::string> UploadLines(const RecordingWindow& window) {
    std::vector<std::string> lines;
    for (const std::string& line : window.Lines()) {
        // Keeps the upload's own prefixes and the port error ending in " not valid", and drops any
        // other line the window records, such as those from connecting or streaming.
        if (line.starts_with("Buffer ") || line.starts_with("Sending upload") ||
            line.starts_with("Waveform upload") || line.ends_with(" not valid"))
            lines.push_back(line);
    }
    return lines;
}

class CaptureUploadTest : public ::testing::Test {
protected:
    CaptureUploadTest() {
        program.Window = &window;
        // Nothing answers on this name, so the test without a port expects it back in the
        // "/dev/ttyNONE not valid" line.
        program.SetPortName("/dev/ttyNONE");
    }

    // A recall on screen in slot 0.
    void ShowARecall() {
        const std::string path = folder.File("recall.csv");
        WriteWaveform(path, Ramp(720, 5), Ramp(720, 500));
        recalls.Open(path);
        ASSERT_NE(recalls.ShownSlot(), -1);
        // Cleared so later expectations see only the upload's lines.
        window.Clear();
    }

    // Members are built in declaration order: live needs program, and Recalls needs both program
    // and controls, so these come later.
    Program program;
    RecordingWindow window;
    TempFolder folder;
    std::unique_ptr<Oscilloscope> live = MakeLiveScope(program);
    SerialLink link{program};
    FakeRecallControls controls{program};
    Recalls recalls{program, controls};
};

TEST_F(CaptureUploadTest, ASilentDeviceGetsTheRequestForTheChosenBufferAndTheUploadFails) {
    FakePort port(link);
    // The window is cleared for each buffer, so the three lines checked belong to that request
    // alone. On the line the request is the 00 FE prefix, then 16 06 00, the buffer number and 00
    // 00.
    for (uint8_t buffer = 0; buffer < DeviceBufferCount; ++buffer) {
        window.Clear();
        EXPECT_FALSE(UploadCapture(recalls, link, buffer, ShortWait));
        const std::string n = std::to_string(buffer);
        EXPECT_EQ(HexText(port.TakeWritten()), "00 FE 16 06 00 0" + n + " 00 00");
        EXPECT_EQ(window.Lines(), (std::vector<std::string>{"Buffer " + n + " Selected",
                                                            "Sending upload request ...",
                                                            "Waveform upload failed"}));
    }
}

TEST_F(CaptureUploadTest, WithoutAPortTheUploadFailsAfterTheWaitAndLeavesTheRecallOnScreen) {
    ShowARecall();
    // Taken before the upload so the test can show that the failed attempt leaves both unchanged.
    const Oscilloscope* recall = program.ShownScope.load();
    const size_t refreshes = controls.Refreshed.size();

    EXPECT_FALSE(UploadCapture(recalls, link, 0, ShortWait));
    EXPECT_EQ(window.Lines(),
              (std::vector<std::string>{"Buffer 0 Selected", "Sending upload request ...",
                                        "/dev/ttyNONE not valid", "Waveform upload failed"}));
    EXPECT_EQ(live->RunState, Offline);
    EXPECT_EQ(program.ShownScope.load(), recall);
    EXPECT_FALSE(controls.FileClose);
    EXPECT_FALSE(controls.DisplayCapture);
    EXPECT_EQ(controls.Refreshed.size(), refreshes);
}

TEST_F(CaptureUploadTest, AnAnswerLeftOverFromAnEarlierRequestDoesNotCountForTheNextOne) {
    FakePort port(link);
    program.CaptureDoneEvent.Set();  // the late answer to a request that had given up
    // The upload must still wait out ShortWait and fail, so a signal set before the request is not
    // taken as its answer.
    EXPECT_FALSE(UploadCapture(recalls, link, 1, ShortWait));
    EXPECT_EQ(UploadLines(window).back(), "Waveform upload failed");
}

// A connected model-3 scope streaming records, a recall on screen, then an upload of buffer 2.
TEST_F(CaptureUploadTest, AnUploadFromTheSimulatedScopeIsShownSavedAndOpenedAgain) {
    ordelsim::SimulatorOptions options;
    options.Device = ordelsim::DeviceKind::Model3;
    // Streaming records let the DisplayEvent wait below succeed, and give the upload a streamed
    // record to replace.
    options.RecordsPerSecond = 50;
    ordelsim::DeviceSimulator device(options);
    ASSERT_TRUE(device.Start()) << device.LastError();
    Tserial_event engine(link);
    ASSERT_EQ(engine.Open(device.PortPath()), Tserial_event::OpenOk);
    ASSERT_GT(SendCommand(link, IdentifyRequestId), 0);
    ASSERT_TRUE(program.DetectEvent.Wait(SafetyNet));
    program.Connected = true;
    recalls.SetLiveRunState(Running);
    ASSERT_TRUE(program.DisplayEvent.Wait(SafetyNet));  // records are arriving
    ShowARecall();

    ASSERT_TRUE(UploadCapture(recalls, link, 2));
    EXPECT_EQ(HexText(device.LastFrameReceived(FrameIds::UploadRequest)), "16 06 00 02 00 00");
    EXPECT_EQ(UploadLines(window),
              (std::vector<std::string>{"Buffer 2 Selected", "Sending upload request ...",
                                        "Waveform upload successful"}));

    // The record shown is the answer's, every reading stored times 3, not a streamed record.
    const std::vector<uint8_t> answer = device.LastFrameSent(FrameIds::UploadAnswer);
    ASSERT_GT(answer.size(), 10u);
    // After 5 header bytes each reading takes two bytes and lands at every third DispBuf index,
    // hence the cap. For example, a 725-byte answer holds 360 readings, and RecLen 720 limits the
    // check to 240.
    const size_t readings = std::min<size_t>((answer.size() - 5) / 2, live->RecLen / 3);
    for (size_t k = 0; k < readings; ++k) {
        // Channel 1 comes from the second byte of each pair and channel 2 from the first.
        ASSERT_EQ(live->Ch[0].DispBuf[3 * k], 3 * answer[6 + 2 * k]) << k;
        ASSERT_EQ(live->Ch[1].DispBuf[3 * k], 3 * answer[5 + 2 * k]) << k;
    }
    EXPECT_EQ(live->Title, "Upload [ 2 ]");
    EXPECT_EQ(live->RunState, Offline);
    EXPECT_EQ(live->BufToggle, 1);
    EXPECT_EQ(program.ShownScope.load(), live.get());
    EXPECT_EQ(controls.Refreshed.back(), live.get());
    EXPECT_EQ(controls.CheckedSlot(), -1);
    EXPECT_FALSE(controls.FileClose);
    EXPECT_FALSE(controls.DisplayCapture);
    EXPECT_TRUE(controls.RunStop);
    EXPECT_TRUE(controls.CaptureRun);
    const std::vector<Sample> uploaded = SamplesOf(live->Ch[0].DispBuf, live->RecLen);

    // Display Capture from a recall comes back to the uploaded record, stopped.
    controls.Buttons[0].SetChecked(true);
    recalls.ShowRecall(0);
    DisplayCapture(recalls);
    EXPECT_EQ(program.ShownScope.load(), live.get());
    EXPECT_EQ(live->RunState, Stopped);
    EXPECT_EQ(controls.CheckedSlot(), -1);
    EXPECT_FALSE(controls.FileClose);
    EXPECT_FALSE(controls.DisplayCapture);
    EXPECT_EQ(SamplesOf(live->Ch[0].DispBuf, live->RecLen), uploaded);

    // Saved, the upload opens again as a recall with the same samples.
    const std::string saved = folder.File("upload.csv");
    recalls.SaveAs(saved);
    recalls.Open(saved);
    // Slot 1, because the first recall still holds slot 0.
    ASSERT_EQ(recalls.ShownSlot(), 1);
    EXPECT_EQ(SamplesOf(recalls.RecallSlots[1]->Scope->Ch[0].BufA, live->RecLen), uploaded);
}

}  // namespace
