/*
 * Fakes the window's recall controls and builds scope data for recall tests. Each FakeRecallButton
 * points back to its FakeRecallControls, which lets a checked button uncheck its siblings and lets
 * a released button record which scope the Program was showing at that moment. MakeLiveScope
 * installs a filled scope into a Program, and WriteWaveform produces files through the program's
 * own formatter.
 */
#include "support/RecallFixtures.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "core/Program.h"
#include "files/WaveformFile.h"
#include "support/FileFixtures.h"

void FakeRecallButton::SetCaption(const std::string& caption) {
    Caption = caption;
    // Captured only when a Program-bearing owner is set, so a free-standing button keeps nullptr.
    if (caption == "N/A" && Owner) ShownWhenReleased = Owner->Prog.ShownScope.load();
}

void FakeRecallButton::SetEnabled(bool enabled) {
    Enabled = enabled;
}

// Like radio buttons in one group box: checking one unchecks the others.
void FakeRecallButton::SetChecked(bool checked) {
    if (checked && Owner)
        for (FakeRecallButton& other : Owner->Buttons) other.Checked = false;
    Checked = checked;
}

FakeRecallControls::FakeRecallControls(Program& program) : Prog(program) {
    // Buttons learn their owner here, which SetCaption and SetChecked rely on.
    for (FakeRecallButton& button : Buttons) button.Owner = this;
}

RecallButton& FakeRecallControls::RecallButtonOf(int slot) {
    // at() throws std::out_of_range for a slot outside 0..RecallSlotCount-1.
    return Buttons.at(static_cast<size_t>(slot));
}

void FakeRecallControls::RefreshAll() {
    Refreshed.push_back(Prog.ShownScope.load());
}

int FakeRecallControls::CheckedSlot() const {
    for (int slot = 0; slot < RecallSlotCount; ++slot)
        if (Buttons[slot].Checked) return slot;
    return -1;
}

std::unique_ptr<Oscilloscope> MakeLiveScope(Program& program, uint32_t recLen) {
    auto live = std::make_unique<Oscilloscope>(LiveBufferCapacity);
    if (!live->AllocateBuffers(LiveBufferCapacity, true)) throw std::runtime_error("no memory");
    live->SetRecLen(recLen);
    const std::vector<Sample> ch1 = Ramp(recLen, 100);
    const std::vector<Sample> ch2 = Ramp(recLen, 600, -1);
    std::copy(ch1.begin(), ch1.end(), live->Ch[0].BufA);
    std::copy(ch2.begin(), ch2.end(), live->Ch[1].BufA);
    live->BufToggle = 1;
    // The display copy is taken only after the ramps are in BufA and BufToggle is set, so it shows
    // these samples.
    live->CaptureSnapshot();
    live->Window = program.Window;
    program.LiveScope = live.get();
    program.ShownScope.store(live.get());
    // Program keeps raw pointers to this scope, so the caller must keep the returned object alive
    // while the Program uses it.
    return live;
}

void WriteWaveform(const std::string& path, const std::vector<Sample>& ch1,
                   const std::vector<Sample>& ch2, uint16_t hpos) {
    // Empty or unequal channels are refused before anything is allocated.
    if (ch1.size() != ch2.size() || ch1.empty()) throw std::invalid_argument("channel lengths");
    Oscilloscope scope(LiveBufferCapacity);
    const auto count = static_cast<uint32_t>(ch1.size());
    if (!scope.AllocateBuffers(count + 1, false)) throw std::runtime_error("no memory");
    scope.RecLen = count;
    scope.HPos = hpos;
    std::copy(ch1.begin(), ch1.end(), scope.Ch[0].BufA);
    std::copy(ch2.begin(), ch2.end(), scope.Ch[1].BufA);
    scope.BufToggle = 1;
    // A zeroed std::tm is passed rather than the current time, so the written file depends only on
    // the samples and settings.
    WriteWholeFile(path, FormatWaveformFile(scope, std::tm{}));
}

std::vector<Sample> Ramp(size_t count, int first, int step) {
    std::vector<Sample> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<Sample>(first + step * static_cast<int>(i));
    return samples;
}

std::vector<Sample> SamplesOf(const Sample* buffer, size_t count) {
    // A null buffer yields an empty vector instead of being read.
    return buffer ? std::vector<Sample>(buffer, buffer + count) : std::vector<Sample>{};
}
