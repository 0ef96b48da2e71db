/*
 * Fans each plot and record notice out to the observers in its list; the constructor installs it
 * as Program::PlotObserver, and the destructor clears that slot only if it still points here.
 */
#include "core/RecordObservers.h"

#include <algorithm>
#include <mutex>

#include "core/Program.h"

RecordObservers::RecordObservers(Program& program) : program_(program) {
    std::lock_guard lock(program_.DisplayMutex);
    program_.PlotObserver = this;
}

RecordObservers::~RecordObservers() {
    std::lock_guard lock(program_.DisplayMutex);
    if (program_.PlotObserver == this) program_.PlotObserver = nullptr;
}

void RecordObservers::Add(RenderObserver& observer) {
    std::lock_guard lock(program_.DisplayMutex);
    observers_.push_back(&observer);
}

void RecordObservers::Remove(RenderObserver& observer) {
    std::lock_guard lock(program_.DisplayMutex);
    std::erase(observers_, &observer);
}

// No lock is taken here: callers already hold DisplayMutex, which Add and Remove also take, so the
// list cannot change during the loop.
void RecordObservers::PlotDrawn(const Oscilloscope& scope) {
    for (RenderObserver* observer : observers_) observer->PlotDrawn(scope);
}

void RecordObservers::RecordTaken(const Oscilloscope& scope) {
    for (RenderObserver* observer : observers_) observer->RecordTaken(scope);
}
