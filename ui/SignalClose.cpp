/*
 * Closes the window on SIGTERM or SIGINT through a socket pair: the handler only writes one byte,
 * and a socket notifier on the UI thread reads it and calls close().
 */
#include "ui/SignalClose.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

namespace {

int signalPair[2] = {-1, -1};  // the handler writes into [0]; the UI thread reads [1]

void NoteSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalPair[0], &byte, 1);
}

}  // namespace

void CloseOnTerminationSignals(QWidget& window) {
    // If the pair cannot be made, no handler is installed and the signals keep their default
    // action.
    if (signalPair[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPair) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPair[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte = 0;
        // Reading drains the byte so the notifier does not fire again for the same signal.
        [[maybe_unused]] const ssize_t read = ::read(signalPair[1], &byte, 1);
        window.close();
    });
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
