#include "ui/QueuedCallRunner.h"

#include <QMetaObject>
#include <utility>

QueuedCallRunner::QueuedCallRunner(std::function<void()> run) : run_(std::move(run)) {}

void QueuedCallRunner::Wake() {
    // By name: Qt makes and reads the event itself, so no code of ours touches it on both threads.
    QMetaObject::invokeMethod(this, "Run", Qt::QueuedConnection);
}

void QueuedCallRunner::Run() {
    run_();
}
