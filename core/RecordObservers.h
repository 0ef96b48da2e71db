#pragma once
// Every record and picture told to any number of observers: the window's measurements, a
// spectrum, a capture's counter, a remote control. It is the program's plot observer (a session
// holds it); each observer is told on the thread that draws or takes, under
// Program::DisplayMutex, in the order they were added.

#include <vector>

#include "core/RenderObserver.h"

struct Program;

class RecordObservers : public RenderObserver {
public:
    // Becomes the program's plot observer until it is destroyed.
    explicit RecordObservers(Program& program);
    ~RecordObservers() override;
    RecordObservers(const RecordObservers&) = delete;
    RecordObservers& operator=(const RecordObservers&) = delete;

    // Under the display lock, so no observer is told while it joins or leaves.
    void Add(RenderObserver& observer);
    void Remove(RenderObserver& observer);

    void PlotDrawn(const Oscilloscope& scope) override;
    void RecordTaken(const Oscilloscope& scope) override;

private:
    Program& program_;
    std::vector<RenderObserver*> observers_;
};
