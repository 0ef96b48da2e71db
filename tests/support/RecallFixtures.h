#pragma once
// For tests of recalls and transfers: recall buttons and window controls that keep their state
// the way the main window's do, a live scope with a known record, and waveform files written by
// the program's own writer.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "files/Recalls.h"
#include "model/Oscilloscope.h"

struct Program;

class FakeRecallControls;

class FakeRecallButton : public RecallButton {
public:
    void SetCaption(const std::string& caption) override;
    void SetEnabled(bool enabled) override;
    void SetChecked(bool checked) override;

    std::string Caption = "N/A";
    bool Enabled = false;
    bool Checked = false;
    // The shown scope at the moment the caption last became "N/A" (the recall was destroyed).
    const Oscilloscope* ShownWhenReleased = nullptr;

    FakeRecallControls* Owner = nullptr;
};

class FakeRecallControls : public RecallControls {
public:
    explicit FakeRecallControls(Program& program);

    RecallButton& RecallButtonOf(int slot) override;
    void EnableFileClose(bool enabled) override { FileClose = enabled; }
    void EnableDisplayCapture(bool enabled) override { DisplayCapture = enabled; }
    void EnableRunStop(bool enabled) override { RunStop = enabled; }
    void EnableCaptureRun(bool enabled) override { CaptureRun = enabled; }
    void EnableCaptureStop(bool enabled) override { CaptureStop = enabled; }
    void RefreshAll() override;

    // The slot whose button is checked, -1 when none is.
    int CheckedSlot() const;

    Program& Prog;
    std::array<FakeRecallButton, RecallSlotCount> Buttons;
    bool FileClose = false;
    bool DisplayCapture = false;
    bool RunStop = false;
    bool CaptureRun = false;
    bool CaptureStop = false;
    // The shown scope at each RefreshAll, in order.
    std::vector<const Oscilloscope*> Refreshed;
};

// A live scope as start-up leaves it: six buffers, `recLen` samples of a ramp in channel 1
// (100, 101, ...) and of a falling ramp in channel 2 (600, 599, ...) in BufA, BufToggle 1, the
// display copy taken; `program` gets it as LiveScope and ShownScope.
std::unique_ptr<Oscilloscope> MakeLiveScope(Program& program, uint32_t recLen = 750);

// Writes a waveform file with the program's writer: the two channels' samples (of equal
// length), `hpos` as the first sample shown and otherwise the settings of a new scope.
void WriteWaveform(const std::string& path, const std::vector<Sample>& ch1,
                   const std::vector<Sample>& ch2, uint16_t hpos = 0);
// `count` samples: first, first + step, first + 2 step, ...
std::vector<Sample> Ramp(size_t count, int first, int step = 1);
// The first `count` samples of a buffer.
std::vector<Sample> SamplesOf(const Sample* buffer, size_t count);
