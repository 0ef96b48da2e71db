#pragma once
// The two ways the plot gets drawn: at once on the caller's thread (RequestRedraw), or on the
// display thread, which sleeps on DisplayEvent and draws whenever new samples have arrived.

#include <atomic>
#include <thread>

class Oscilloscope;
struct Program;

// Makes `scope` the shown scope and draws it now, under DisplayMutex (waiting for a render that
// is in progress on another thread).
void RequestRedraw(Program& program, Oscilloscope* scope);

// Renders once per wake-up: signals that arrive during a render give one more render, not one
// each. Runs from construction until Stop (or destruction).
class DisplayThread {
public:
    explicit DisplayThread(Program& program);
    ~DisplayThread();
    DisplayThread(const DisplayThread&) = delete;
    DisplayThread& operator=(const DisplayThread&) = delete;

    // Lets a render in progress finish, ends the loop and joins the thread. Call it from another
    // thread than the display thread (not from a window call made during a render); calling it
    // again does nothing.
    void Stop();

private:
    void Run();

    Program& program_;
    std::atomic<bool> stopRequested_{false};
    std::thread thread_;  // declared last: starts once the members above exist
};
