#include "remote/SingleAcquisition.h"

#include <chrono>

#include "core/Program.h"
#include "model/Oscilloscope.h"
#include "session/Session.h"

namespace {

// How often a wait looks whether the device is still connected.
constexpr std::chrono::milliseconds ConnectionLook{100};

}  // namespace

SingleAcquisition::SingleAcquisition(Session& session) : session_(session) {
    session_.AddObserver(*this);
}

SingleAcquisition::~SingleAcquisition() {
    session_.RemoveObserver(*this);
}

void SingleAcquisition::Start() {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    // The session's own counter stops the scope on this record before observers added later,
    // this one among them, are told of it.
    session_.StopAfter(1);
    session_.RunFromElsewhere();
}

void SingleAcquisition::Cancel() {
    session_.StopAfter(0);
    std::lock_guard lock(mutex_);
    pending_ = false;
    changed_.notify_all();
}

bool SingleAcquisition::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

SingleAcquisition::WaitEnd SingleAcquisition::Wait() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (interrupted_) return WaitEnd::Interrupted;
        if (!pending_) return WaitEnd::Done;
        if (!session_.Prog().Connected.load()) {
            pending_ = false;
            return WaitEnd::DeviceGone;
        }
        changed_.wait_for(lock, ConnectionLook);
    }
}

void SingleAcquisition::Interrupt() {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    changed_.notify_all();
}

void SingleAcquisition::Resume() {
    std::lock_guard lock(mutex_);
    interrupted_ = false;
}

void SingleAcquisition::RecordTaken(const Oscilloscope& scope) {
    if (scope.RunState != Stopped) return;
    std::lock_guard lock(mutex_);
    pending_ = false;
    changed_.notify_all();
}
