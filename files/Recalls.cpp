#include "files/Recalls.h"

#include <filesystem>
#include <mutex>

#include "core/Program.h"
#include "files/WaveformFile.h"
#include "model/Oscilloscope.h"

namespace {

// The file's name without its folder: the recall button's caption and the scope's title.
std::string BareFileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Shows the recalls to no one.
class NoRecallButton : public RecallButton {
public:
    void SetCaption(const std::string&) override {}
    void SetEnabled(bool) override {}
    void SetChecked(bool) override {}
};

class NoRecallControls : public RecallControls {
public:
    RecallButton& RecallButtonOf(int) override { return button_; }
    void EnableFileClose(bool) override {}
    void EnableDisplayCapture(bool) override {}
    void EnableRunStop(bool) override {}
    void EnableCaptureRun(bool) override {}
    void EnableCaptureStop(bool) override {}
    void RefreshAll() override {}

private:
    NoRecallButton button_;
};

// Holds no state of its own, so every Recalls without controls can share it.
NoRecallControls NoControls;

}  // namespace

ORecall::ORecall() = default;

ORecall::~ORecall() {
    if (Button == nullptr) return;
    Button->SetChecked(false);
    Button->SetCaption("N/A");
    Button->SetEnabled(false);
    Button = nullptr;
}

Recalls::Recalls(Program& program) : Recalls(program, NoControls) {}

Recalls::Recalls(Program& program, RecallControls& controls)
    : program_(program), controls_(&controls) {}

Recalls::~Recalls() {
    if (ShownSlot() >= 0) SwitchShownScope(program_.LiveScope);
}

void Recalls::DetachControls() {
    for (std::unique_ptr<ORecall>& recall : RecallSlots)
        if (recall) recall->Button = nullptr;
    controls_ = &NoControls;
}

bool Recalls::Open(const std::string& path) {
    const int slot = FirstEmptySlot();
    if (slot < 0) {
        program_.Window->ShowMessage(
            "No room for new recall. Close one or more opened recalls and try again.");
        return false;
    }
    std::unique_ptr<ORecall>& recall = RecallSlots[slot];
    recall = std::make_unique<ORecall>();
    CurrentFileName = path;

    recall->Scope = ReadWaveformFile(program_, path);
    if (!recall->Scope) {
        program_.Window->AddLine("Load waveform failed");
        recall.reset();
        return false;
    }

    const std::string caption = BareFileName(path);
    recall->Button = &controls_->RecallButtonOf(slot);
    recall->Button->SetCaption(caption);
    recall->Button->SetEnabled(true);

    Oscilloscope& scope = *recall->Scope;
    scope.Title = caption;
    scope.RunState = Offline;
    scope.RecallIndex = static_cast<int16_t>(slot);
    scope.Window = program_.Window;  // limits reset on a recall enable the channel groups too

    recall->Button->SetChecked(true);
    ShowRecall(slot);
    return true;
}

void Recalls::ShowRecall(int slot) {
    if (slot < 0 || slot >= RecallSlotCount || !RecallSlots[slot] || !RecallSlots[slot]->Scope)
        return;
    SwitchShownScope(RecallSlots[slot]->Scope.get());
    CurrentRecall = static_cast<uint16_t>(slot);

    // A running live scope keeps the record it shows at this moment, as Stop does, so that
    // Close and Display Capture come back to the last record captured.
    if (Oscilloscope* live = program_.LiveScope) {
        std::lock_guard lock(program_.DisplayMutex);
        if (live->RunState == Running) live->CaptureSnapshot();
        live->RunState = Stopped;
    }

    EnableRecallActions(true);
    controls_->EnableCaptureRun(program_.Connected.load() && program_.DeviceType.load() == 'O');
    controls_->EnableCaptureStop(false);
    controls_->RefreshAll();
}

bool Recalls::Save() {
    if (CurrentFileName == UntitledFileName) return false;
    WriteWaveformFile(program_, CurrentFileName);
    return true;
}

std::string Recalls::SaveAsFolder() const {
    return std::filesystem::path(CurrentFileName).parent_path().string();
}

void Recalls::SaveAs(const std::string& path) {
    WriteWaveformFile(program_, path);
    CurrentFileName = path;
}

void Recalls::Close() {
    const int slot = ShownSlot();
    if (slot < 0) return;
    program_.Window->AddLine(RecallSlots[slot]->Scope->Title + " closed");

    // The display thread may be drawing the recall: it is freed only once the live scope is
    // on screen.
    SwitchShownScope(program_.LiveScope);
    RecallSlots[slot].reset();

    controls_->EnableFileClose(false);
    SetLiveRunState(Stopped);
    ApplyRunControls();
    controls_->EnableDisplayCapture(false);
    controls_->RefreshAll();
}

void Recalls::UncheckCurrentRecall() {
    if (CurrentRecall >= RecallSlotCount) return;
    const std::unique_ptr<ORecall>& recall = RecallSlots[CurrentRecall];
    if (recall && recall->Button) recall->Button->SetChecked(false);
}

int Recalls::ShownSlot() const {
    const Oscilloscope* shown = program_.ShownScope.load();
    if (shown == nullptr) return -1;
    for (int slot = 0; slot < RecallSlotCount; ++slot)
        if (RecallSlots[slot] && RecallSlots[slot]->Scope.get() == shown) return slot;
    return -1;
}

void Recalls::SwitchShownScope(Oscilloscope* scope) {
    std::lock_guard lock(program_.DisplayMutex);
    program_.ShownScope.store(scope);
}

void Recalls::ApplyRunControls() {
    if (!program_.Connected.load()) return;
    const bool oscilloscope = program_.DeviceType.load() == 'O';
    controls_->EnableRunStop(oscilloscope);
    controls_->EnableCaptureRun(oscilloscope);
}

void Recalls::EnableRecallActions(bool enabled) {
    controls_->EnableFileClose(enabled);
    controls_->EnableDisplayCapture(enabled);
}

// The I/O thread reads the live run state under the display lock before it takes a record.
void Recalls::SetLiveRunState(int16_t state) {
    Oscilloscope* live = program_.LiveScope;
    if (live == nullptr) return;
    std::lock_guard lock(program_.DisplayMutex);
    live->RunState = state;
}

int Recalls::FirstEmptySlot() const {
    for (int slot = 0; slot < RecallSlotCount; ++slot)
        if (!RecallSlots[slot]) return slot;
    return -1;
}
