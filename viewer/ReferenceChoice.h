#pragma once
// The reference the user chose in the viewer, and whether the main plot shows it too. The main
// plot's reference follows every change at once; with none chosen, or the main plot not asked,
// the plot is the one it always was.
//
// Runs on the UI thread.

#include <optional>

#include "viewer/ReferenceTraces.h"

struct Program;

class ReferenceChoice {
public:
    explicit ReferenceChoice(Program& program) : program_(program) {}

    const std::optional<ReferenceTrace>& Current() const { return current_; }
    void Set(ReferenceTrace reference);
    void Clear();

    bool InMainPlot() const { return inMainPlot_; }
    void ShowInMainPlot(bool shown);

private:
    // Hands the main plot what it is to show now and redraws it.
    void Apply();

    Program& program_;
    std::optional<ReferenceTrace> current_;
    bool inMainPlot_ = false;
    bool showing_ = false;  // the main plot shows the reference
};
