#pragma once
// Told of every picture of the plot, on the thread that draws it, while that thread holds
// Program::DisplayMutex: it takes what it needs of the scope and returns at once.

class Oscilloscope;

class RenderObserver {
public:
    virtual ~RenderObserver() = default;
    virtual void PlotDrawn(const Oscilloscope& scope) = 0;
};
