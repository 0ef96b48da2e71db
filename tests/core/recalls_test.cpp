/*
 * Checks Recalls, which loads waveform files into four recall slots and switches the plot between
 * them and the live scope. Program.ShownScope names the scope on screen, FakeRecallControls
 * records button captions, checks, enables and refreshes, and RecordingWindow records messages and
 * lines, so each test reads the outcome off them. Opening shows the new recall and stops the live
 * scope, closing the current recall returns to the live scope, and saving writes whichever scope
 * is shown.
 */
#include "files/Recalls.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/Program.h"
#include "display/DisplayThread.h"
#include "files/CaptureUpload.h"
#include "support/FileFixtures.h"
#include "support/RecallFixtures.h"
#include "support/RecordingWindow.h"

namespace {

class RecallsTest : public ::testing::Test {
protected:
    // Window is attached in the body, after all members, Recalls included, have been built.
    RecallsTest() { program.Window = &window; }

    // A file whose channel 1 starts at `first`, so every file's samples differ.
    std::string File(const std::string& name, int first, size_t count = 720) {
        const std::string path = folder.File(name);
        // Channel 2's ramp starts 1000 further on, so the two channels differ too.
        WriteWaveform(path, Ramp(count, first), Ramp(count, first + 1000, -1));
        return path;
    }
    Oscilloscope* ScopeIn(int slot) const {
        return recalls.RecallSlots[slot] ? recalls.RecallSlots[slot]->Scope.get() : nullptr;
    }
    // Read with load because the display thread reads ShownScope as well.
    Oscilloscope* Shown() const { return program.ShownScope.load(); }
    // A click on the recall's button: it becomes checked and its handler runs.
    void Select(int slot) {
        controls.Buttons[slot].SetChecked(true);
        recalls.ShowRecall(slot);
    }

    // Members are built in this order: the live scope and controls need program, and Recalls needs
    // both program and controls.
    Program program;
    RecordingWindow window;
    TempFolder folder;
    std::unique_ptr<Oscilloscope> live = MakeLiveScope(program);
    FakeRecallControls controls{program};
    Recalls recalls{program, controls};
};

TEST_F(RecallsTest, OpensFourFilesIntoSlotsZeroToThreeAndRefusesTheFifthUnread) {
    const char* names[] = {"a.csv", "b.csv", "c.csv", "d.csv"};
    for (int slot = 0; slot < 4; ++slot) {
        const std::string path = File(names[slot], 10 * slot);
        recalls.Open(path);

        Oscilloscope* scope = ScopeIn(slot);
        ASSERT_NE(scope, nullptr) << slot;
        // Channel 1 is checked in DispBuf and channel 2 in BufA, so the loaded record must reach
        // both buffers.
        EXPECT_EQ(SamplesOf(scope->Ch[0].DispBuf, 720), Ramp(720, 10 * slot));
        EXPECT_EQ(SamplesOf(scope->Ch[1].BufA, 720), Ramp(720, 10 * slot + 1000, -1));
        // Caption and title are the bare file name.
        EXPECT_EQ(controls.Buttons[slot].Caption, names[slot]);
        EXPECT_TRUE(controls.Buttons[slot].Enabled);
        EXPECT_EQ(scope->Title, names[slot]);
        EXPECT_EQ(scope->RunState, Offline);
        EXPECT_EQ(scope->RecallIndex, slot);
        // Shown at once; the recall shown before stays open with its button unchecked.
        EXPECT_EQ(controls.CheckedSlot(), slot);
        EXPECT_EQ(Shown(), scope);
        EXPECT_EQ(controls.Refreshed.back(), scope);
        EXPECT_EQ(recalls.CurrentRecall, slot);
        EXPECT_EQ(recalls.CurrentFileName, path);
    }
    // Showing a recall stopped the live scope and enabled the close and display-capture controls.
    EXPECT_EQ(live->RunState, Stopped);
    EXPECT_TRUE(controls.FileClose);
    EXPECT_TRUE(controls.DisplayCapture);

    const std::string fifth = File("e.csv", 99);
    window.Clear();
    const size_t refreshes = controls.Refreshed.size();
    // The fifth open is refused before the file is read: one message, no load failure line, and
    // CurrentFileName still names d.csv.
    recalls.Open(fifth);
    const std::vector<WindowCall> noRoom{
        {"ShowMessage", "No room for new recall. Close one or more opened recalls and try again."}};
    EXPECT_EQ(window.Calls(), noRoom);
    EXPECT_EQ(recalls.CurrentFileName, folder.File("d.csv"));
    EXPECT_EQ(Shown(), ScopeIn(3));
    EXPECT_EQ(controls.Refreshed.size(), refreshes);
}

TEST_F(RecallsTest, ClosingTheMiddleRecallFreesItsSlotForTheNextOpen) {
    recalls.Open(File("a.csv", 0));
    recalls.Open(File("b.csv", 10));
    recalls.Open(File("c.csv", 20));
    Select(1);
    window.Clear();

    // Close acts on CurrentRecall, slot 1 after the Select.
    recalls.Close();
    EXPECT_EQ(window.Lines(), std::vector<std::string>{"b.csv closed"});
    EXPECT_EQ(ScopeIn(1), nullptr);
    EXPECT_EQ(controls.Buttons[1].Caption, "N/A");
    EXPECT_FALSE(controls.Buttons[1].Enabled);
    EXPECT_EQ(controls.CheckedSlot(), -1);
    // The live scope was on screen before the recall went.
    EXPECT_EQ(controls.Buttons[1].ShownWhenReleased, live.get());
    EXPECT_EQ(Shown(), live.get());
    EXPECT_EQ(controls.Refreshed.back(), live.get());
    EXPECT_EQ(live->RunState, Stopped);
    EXPECT_FALSE(controls.FileClose);
    EXPECT_FALSE(controls.DisplayCapture);
    // The live scope's last record is what the plot shows again.
    EXPECT_EQ(SamplesOf(live->Ch[0].DispBuf, 750), Ramp(750, 100));
    EXPECT_NE(ScopeIn(0), nullptr);
    EXPECT_NE(ScopeIn(2), nullptr);

    // Slots 1 and 3 are free; the new file goes into slot 1, the first free one.
    recalls.Open(File("d.csv", 30));
    EXPECT_EQ(controls.Buttons[1].Caption, "d.csv");
    EXPECT_EQ(ScopeIn(1)->RecallIndex, 1);
    EXPECT_EQ(Shown(), ScopeIn(1));
}

TEST_F(RecallsTest, AFileThatDoesNotLoadLeavesEverythingAsItWas) {
    const std::string bad = folder.File("bad.csv");
    WriteWholeFile(bad, "olwf,Waveform,d,t,m,k\r\n");
    const std::string shortFile = folder.File("short.csv");
    // A header the reader rejects, a file cut off after 900 bytes, and a path with no file.
    WriteWholeFile(shortFile, ReadWholeFile(File("whole.csv", 0)).substr(0, 900));
    const std::string missing = folder.File("missing.csv");

    recalls.Open(File("a.csv", 0));
    for (const std::string& path : {bad, shortFile, missing}) {
        window.Clear();
        const size_t refreshes = controls.Refreshed.size();
        recalls.Open(path);
        EXPECT_EQ(window.Lines().back(), "Load waveform failed") << path;
        // The reader has told the reason first.
        EXPECT_EQ(window.CountOf("ShowMessage"), 1u) << path;
        EXPECT_EQ(ScopeIn(1), nullptr) << path;
        EXPECT_EQ(controls.Buttons[1].Caption, "N/A");
        EXPECT_FALSE(controls.Buttons[1].Enabled);
        EXPECT_EQ(controls.CheckedSlot(), 0);
        EXPECT_EQ(Shown(), ScopeIn(0));
        EXPECT_EQ(recalls.CurrentRecall, 0);
        EXPECT_EQ(controls.Refreshed.size(), refreshes);
        // Unlike everything else, CurrentFileName takes the failed path.
        EXPECT_EQ(recalls.CurrentFileName, path);
    }
    recalls.Open(File("b.csv", 10));
    EXPECT_EQ(Shown(), ScopeIn(1));
}

TEST_F(RecallsTest, SelectingARecallSwitchesToItDirectly) {
    recalls.Open(File("a.csv", 0));
    recalls.Open(File("b.csv", 10));
    Select(0);
    EXPECT_EQ(Shown(), ScopeIn(0));
    EXPECT_EQ(controls.CheckedSlot(), 0);
    EXPECT_EQ(recalls.CurrentRecall, 0);
    EXPECT_EQ(controls.Refreshed.back(), ScopeIn(0));

    const size_t refreshes = controls.Refreshed.size();
    // -1 and 4 are outside the slots and 2 and 3 are empty; each is ignored without a refresh.
    for (int slot : {2, 3, -1, 4}) recalls.ShowRecall(slot);  // no recall there
    EXPECT_EQ(Shown(), ScopeIn(0));
    EXPECT_EQ(controls.Refreshed.size(), refreshes);
}

TEST_F(RecallsTest, RunControlsFollowTheConnectedDevice) {
    struct Case {
        bool connected;
        char type;
        bool captureRunWhenShown;
        bool runStopBeforeClose;
        bool runStopAfterClose;  // btnRunStop and CaptureRun; left alone while not connected
    };
    // Connected to an 'O' device, opening enables CaptureRun and closing enables the run controls;
    // connected to a 'G', both end disabled; not connected, opening disables CaptureRun and
    // closing leaves the buttons as they were.
    const Case cases[] = {
        {true, 'O', true, false, true},
        {true, 'G', false, true, false},
        {false, 'O', false, false, false},
        {false, 'G', false, true, true},
    };
    for (const Case& c : cases) {
        program.Connected = c.connected;
        program.DeviceType = c.type;
        // Set to the opposite of the expected result, so the test sees Open change them.
        controls.CaptureStop = true;
        controls.CaptureRun = !c.captureRunWhenShown;
        recalls.Open(File("a.csv", 0));
        EXPECT_EQ(controls.CaptureRun, c.captureRunWhenShown) << c.type << c.connected;
        EXPECT_FALSE(controls.CaptureStop);

        controls.RunStop = controls.CaptureRun = c.runStopBeforeClose;
        recalls.Close();
        EXPECT_EQ(controls.RunStop, c.runStopAfterClose) << c.type << c.connected;
        EXPECT_EQ(controls.CaptureRun, c.runStopAfterClose) << c.type << c.connected;
    }
}

TEST_F(RecallsTest, ShowingARecallStopsARunningLiveScopeOnItsReadableRecord) {
    live->RunState = Running;
    // DisplayCapture then shows this record, taken from BufA, not the older DispBuf contents.
    std::fill_n(live->Ch[0].BufA, 750, Sample(222));  // a record arrived after the last snapshot
    recalls.Open(File("a.csv", 0));
    EXPECT_EQ(live->RunState, Stopped);
    DisplayCapture(recalls);
    EXPECT_EQ(SamplesOf(live->Ch[0].DispBuf, 750), std::vector<Sample>(750, 222));
}

TEST_F(RecallsTest, CloseAndDisplayCaptureDoNothingWhileTheLiveScopeIsShown) {
    recalls.Open(File("a.csv", 0));
    DisplayCapture(recalls);
    controls.FileClose = controls.DisplayCapture = true;  // as if still enabled
    window.Clear();
    const size_t refreshes = controls.Refreshed.size();

    // With the live scope shown, Close and DisplayCapture do nothing even with their controls
    // enabled: no recall freed, no message, no refresh.
    recalls.Close();
    DisplayCapture(recalls);
    EXPECT_NE(ScopeIn(0), nullptr);
    EXPECT_TRUE(window.Calls().empty());
    EXPECT_EQ(controls.Refreshed.size(), refreshes);
}

TEST_F(RecallsTest, SaveWritesTheShownScopeOnceAFileIsNamed) {
    // Until a file is named the name is Untitled.txt, SaveAsFolder is empty, and Save writes
    // nothing and returns false.
    EXPECT_EQ(recalls.CurrentFileName, "Untitled.txt");
    EXPECT_EQ(recalls.SaveAsFolder(), "");
    EXPECT_FALSE(recalls.Save());  // Save As runs instead
    EXPECT_TRUE(folder.Entries().empty());
    EXPECT_TRUE(window.Calls().empty());

    // After Open, Save writes the scope on screen over the opened file: the recall, ...
    const std::string path = File("a.csv", 0);
    recalls.Open(path);
    ScopeIn(0)->Ch[0].Vpos = 77;
    EXPECT_TRUE(recalls.Save());
    EXPECT_EQ(window.Lines().back(), path + " saved");
    // The saved file has CRLF line ends and a line starting with the new Vpos, 77.
    EXPECT_NE(ReadWholeFile(path).find("\r\n77,"), std::string::npos);

    // ... or, after Display Capture, the live scope.
    DisplayCapture(recalls);
    EXPECT_TRUE(recalls.Save());
    // Slot 0 still holds a.csv, so the saved file opens into slot 1 with the live scope's samples.
    recalls.Open(path);
    EXPECT_EQ(SamplesOf(ScopeIn(1)->Ch[0].BufA, 750), Ramp(750, 100));
    EXPECT_EQ(recalls.SaveAsFolder(), folder.Path());
}

TEST_F(RecallsTest, SaveAsNamesTheFileEvenWhenItCannotBeWritten) {
    const std::string unwritable = folder.File("no-such-folder/x.csv");
    // A path in a missing folder cannot be opened, yet CurrentFileName and SaveAsFolder both take
    // it.
    recalls.SaveAs(unwritable);
    EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"ShowMessage", "Can not open file."}}));
    EXPECT_EQ(recalls.CurrentFileName, unwritable);
    EXPECT_EQ(recalls.SaveAsFolder(), folder.File("no-such-folder"));

    // A waveform saved by the program opens again with the same samples.
    const std::string saved = folder.File("live.csv");
    recalls.SaveAs(saved);
    EXPECT_EQ(recalls.CurrentFileName, saved);
    recalls.Open(saved);
    // A save and open round trip keeps channel 1, channel 2 and RecLen.
    EXPECT_EQ(SamplesOf(ScopeIn(0)->Ch[0].BufA, 750), Ramp(750, 100));
    EXPECT_EQ(SamplesOf(ScopeIn(0)->Ch[1].DispBuf, 750), Ramp(750, 600, -1));
    EXPECT_EQ(ScopeIn(0)->RecLen, 750u);
}

// The display thread draws the shown scope whenever samples arrive; a recall closed while it
// draws must not be freed under it (ASan and TSan builds watch this).
TEST_F(RecallsTest, RecallsComeAndGoWhileTheDisplayThreadDraws) {
    const std::string path = File("a.csv", 0);
    DisplayThread display(program);
    size_t renders = 0;
    for (int round = 0; round < 20; ++round) {
        // Each round draws the recall once, then sets DisplayEvent again and closes at once, so
        // the second draw can run while the close is under way.
        recalls.Open(path);
        program.DisplayEvent.Set();  // the recall is drawn
        // WaitFor counts PresentPlot calls since the start, so renders grows by one per awaited
        // draw.
        ASSERT_TRUE(window.WaitFor("PresentPlot", ++renders));
        program.DisplayEvent.Set();  // and drawn again while it is closed
        recalls.Close();
        ASSERT_TRUE(window.WaitFor("PresentPlot", ++renders));
    }
    display.Stop();
    // After the last close the live scope is shown and slot 0 is empty.
    EXPECT_EQ(Shown(), live.get());
    EXPECT_EQ(ScopeIn(0), nullptr);
}

}  // namespace
