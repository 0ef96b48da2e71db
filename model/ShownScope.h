#pragma once
// The scope on screen, used from any thread. The UI thread switches Program::ShownScope under
// the display lock and frees a recall as soon as it is switched off, so every other thread
// reaches the shown scope only through UseShownScope and keeps nothing of it afterwards.

#include <mutex>

#include "core/Program.h"
#include "model/Oscilloscope.h"

// Runs `use` on the shown scope while holding Program::DisplayMutex. False, running nothing,
// while no scope is shown.
template <typename Use>
bool UseShownScope(Program& program, Use&& use) {
    std::lock_guard lock(program.DisplayMutex);
    Oscilloscope* scope = program.ShownScope.load();
    if (scope == nullptr) return false;
    use(*scope);
    return true;
}
