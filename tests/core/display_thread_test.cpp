#include "display/DisplayThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "core/Program.h"
#include "model/Oscilloscope.h"

namespace {

using namespace std::chrono_literals;
constexpr auto SafetyNet = 30s;  // only a broken build ever waits this long

// Whether another thread finds DisplayMutex taken. A try_lock may fail spuriously, never
// succeed spuriously, so "free" is always true.
bool DisplayMutexFree(Program& program) {
    return std::async(std::launch::async,
                      [&program] {
                          if (!program.DisplayMutex.try_lock()) return false;
                          program.DisplayMutex.unlock();
                          return true;
                      })
        .get();
}

// Holds every render at the hand-over of its picture until the test lets it go.
class GatedWindow : public WindowPort {
public:
    explicit GatedWindow(Program& program) : program_(program) {}

    void PresentPlot(std::shared_ptr<const Raster>) override {
        const bool lockHeld = !DisplayMutexFree(program_);
        std::unique_lock lock(mutex_);
        if (!lockHeld) ++rendersWithoutLock_;
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_ || released_ >= entered_; });
    }

    // True when at least `renders` renders have reached the hand-over.
    bool WaitForRenders(int renders) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, SafetyNet, [&] { return entered_ >= renders; });
    }
    void ReleaseOne() {
        std::lock_guard lock(mutex_);
        ++released_;
        changed_.notify_all();
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int Renders() {
        std::lock_guard lock(mutex_);
        return entered_;
    }
    int RendersWithoutLock() {
        std::lock_guard lock(mutex_);
        return rendersWithoutLock_;
    }

private:
    Program& program_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    int released_ = 0;
    int rendersWithoutLock_ = 0;
    bool open_ = false;
};

class DisplayThreadTest : public ::testing::Test {
protected:
    DisplayThreadTest() : scope(LiveBufferCapacity) {
        scope.AllocateBuffers(LiveBufferCapacity, true);
        program.ShownScope = &scope;
    }

    Program program;
    Oscilloscope scope;
};

TEST_F(DisplayThreadTest, RequestRedrawShowsTheScopeAndDrawsItAtOnceUnderTheLock) {
    Oscilloscope other(LiveBufferCapacity);
    other.AllocateBuffers(LiveBufferCapacity, false);
    GatedWindow window(program);
    window.Open();
    program.Window = &window;

    RequestRedraw(program, &other);

    EXPECT_EQ(program.ShownScope.load(), &other);
    EXPECT_EQ(window.Renders(), 1);
    EXPECT_EQ(window.RendersWithoutLock(), 0);
}

TEST_F(DisplayThreadTest, SignalsDuringARenderGiveExactlyOneMoreRender) {
    GatedWindow window(program);
    program.Window = &window;
    DisplayThread display(program);

    program.DisplayEvent.Set();
    ASSERT_TRUE(window.WaitForRenders(1));  // the first render now waits at its hand-over
    program.DisplayEvent.Set();
    program.DisplayEvent.Set();
    window.ReleaseOne();
    ASSERT_TRUE(window.WaitForRenders(2));

    // The second render has taken both signals: none is left for a third.
    EXPECT_FALSE(program.DisplayEvent.Wait(0ms));
    window.Open();
    display.Stop();
    EXPECT_EQ(window.Renders(), 2);
    EXPECT_EQ(window.RendersWithoutLock(), 0);
}

TEST_F(DisplayThreadTest, StopEndsAnIdleThreadAndLaterSignalsDrawNothing) {
    GatedWindow window(program);
    window.Open();
    program.Window = &window;
    DisplayThread display(program);

    display.Stop();
    display.Stop();
    program.DisplayEvent.Set();

    EXPECT_EQ(window.Renders(), 0);
}

}  // namespace
