#include "display/DisplayThread.h"

#include <mutex>

#include "core/Program.h"
#include "display/Renderer.h"

void RequestRedraw(Program& program, Oscilloscope* scope) {
    std::lock_guard lock(program.DisplayMutex);
    program.ShownScope.store(scope);
    RenderPlot(program);
}

DisplayThread::DisplayThread(Program& program) : program_(program), thread_([this] { Run(); }) {}

DisplayThread::~DisplayThread() {
    Stop();
}

void DisplayThread::Stop() {
    if (!thread_.joinable()) return;
    stopRequested_.store(true);
    program_.DisplayEvent.Set();
    thread_.join();
}

void DisplayThread::Run() {
    for (;;) {
        // The event stays set until taken, so every signal given during a render is answered by
        // the one render after it.
        program_.DisplayEvent.Wait();
        if (stopRequested_.load()) return;
        std::lock_guard lock(program_.DisplayMutex);
        RenderPlot(program_);
    }
}
