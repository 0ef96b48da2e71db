#pragma once
// Recalls: waveforms loaded from files and kept beside the live scope, up to four at once, each
// shown by its own radio button (slot n by rbRecall<n>). Also the file actions Open, Save, Save
// As and Close. Everything here runs on the UI thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class Oscilloscope;
struct Program;

constexpr int RecallSlotCount = 4;
// The name Save writes to until Open or Save As names a file: Save then runs Save As instead.
inline constexpr char UntitledFileName[] = "Untitled.txt";

// A recall's radio button as the core sees it.
class RecallButton {
public:
    virtual ~RecallButton() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Checking one recall button unchecks the others. Neither runs a click handler.
    virtual void SetChecked(bool checked) = 0;
};

// The window controls that showing and leaving a recall switch. Calls take effect at once.
class RecallControls {
public:
    virtual ~RecallControls() = default;
    virtual RecallButton& RecallButtonOf(int slot) = 0;  // rbRecall<slot>, slot 0..3
    virtual void EnableFileClose(bool enabled) = 0;
    virtual void EnableDisplayCapture(bool enabled) = 0;  // btnDispCapture and CaptureDisplay
    virtual void EnableRunStop(bool enabled) = 0;         // btnRunStop
    virtual void EnableCaptureRun(bool enabled) = 0;
    virtual void EnableCaptureStop(bool enabled) = 0;
    // Every readout refresh, the run-state label and a redraw of the shown scope.
    virtual void RefreshAll() = 0;
};

// One open recall: the loaded waveform and, once the load has succeeded, its button.
struct ORecall {
    ORecall();
    // Frees the scope; a button it has reads "N/A" again and is disabled.
    ~ORecall();
    ORecall(const ORecall&) = delete;
    ORecall& operator=(const ORecall&) = delete;

    std::unique_ptr<Oscilloscope> Scope;
    RecallButton* Button = nullptr;
};

class Recalls {
public:
    // Without controls the recalls are shown to no one until SetControls gives them some.
    explicit Recalls(Program& program);
    Recalls(Program& program, RecallControls& controls);
    // The recalls are freed; the caller has taken every one of them off the screen.
    ~Recalls();
    Recalls(const Recalls&) = delete;
    Recalls& operator=(const Recalls&) = delete;

    // The controls that show the recalls from now on, before any recall is open.
    void SetControls(RecallControls& controls) { controls_ = &controls; }
    // The controls go (the window closes): open recalls forget their buttons, and nothing shows
    // the recalls any more.
    void DetachControls();

    // Opens the file as a new recall in the first empty slot and shows it. With every slot
    // taken the file is not read. A file that does not load leaves its slot empty and the
    // screen as it was. True when the recall is on screen.
    bool Open(const std::string& path);
    // Shows the recall of `slot`; a slot without a recall is left alone.
    void ShowRecall(int slot);
    // Writes the shown scope to CurrentFileName. False, writing nothing, while no file has been
    // named: Save As must run instead.
    bool Save();
    // The folder the save dialog starts in: the folder of CurrentFileName, "" for a bare name.
    std::string SaveAsFolder() const;
    // Writes the shown scope to `path`, which becomes CurrentFileName even if the write fails.
    void SaveAs(const std::string& path);
    // Closes the recall on screen and shows the live scope's last record, stopped. Nothing
    // happens while no recall is on screen.
    void Close();

    // Leaving the recall view (Run, the connected state, an upload): unchecks the button of the
    // recall in slot CurrentRecall, when that slot holds one.
    void UncheckCurrentRecall();
    // The slot of the recall on screen, or -1 while the shown scope is no recall's.
    int ShownSlot() const;
    // Makes `scope` the shown one under the display lock, so no render is drawing the scope
    // that is left when the call returns.
    void SwitchShownScope(Oscilloscope* scope);
    // While connected: btnRunStop and CaptureRun enabled for an oscilloscope, disabled for the
    // generator. Not connected: left as they are.
    void ApplyRunControls();
    // FileClose, btnDispCapture and CaptureDisplay, which are enabled only while a recall is
    // on screen.
    void EnableRecallActions(bool enabled);
    void SetLiveRunState(int16_t state);

    Program& Prog() const { return program_; }
    RecallControls& Controls() const { return *controls_; }

    std::array<std::unique_ptr<ORecall>, RecallSlotCount> RecallSlots;
    uint16_t CurrentRecall = 0;  // the slot opened or selected last
    std::string CurrentFileName = UntitledFileName;

private:
    int FirstEmptySlot() const;

    Program& program_;
    RecallControls* controls_;
};
