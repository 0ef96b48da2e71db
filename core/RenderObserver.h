#pragma once
// Told of every picture of the plot and of every record the device sends into the live scope, on
// the thread that draws it or takes it, while that thread holds Program::DisplayMutex: it takes
// what it needs of the scope and returns at once.

class Oscilloscope;

class RenderObserver {
public:
    virtual ~RenderObserver() = default;
    virtual void PlotDrawn(const Oscilloscope& scope) = 0;
    // A new record is readable in the scope (the shown one), before any picture of it.
    virtual void RecordTaken(const Oscilloscope& scope) = 0;
};
