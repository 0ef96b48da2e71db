/*
 * Opens a pseudo-terminal pair and sets its line to raw mode. Send writes as the device on the
 * master, Receive reads what the program wrote to the slave with a deadline, and
 * FillProgramToDevice stuffs the slave-to-master direction through the test's own slave
 * descriptor. CloseMaster simulates the device vanishing; the destructor calls it, so closing the
 * master early is safe to repeat.
 */
#include "support/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

PseudoTerminal::PseudoTerminal() {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("no pseudo-terminal");
    slavePath_ = name;
    // Raw in both directions from the start, so nothing the test sends is echoed or translated
    // before the program has configured the line.
    termios raw{};
    // Attributes are set through the slave descriptor, which governs the line discipline for both
    // directions.
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
}

PseudoTerminal::~PseudoTerminal() {
    CloseMaster();
    if (slave_ >= 0) close(slave_);
}

void PseudoTerminal::Send(const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
        // A write interrupted by a signal is retried; a zero or failed write ends the test with an
        // exception.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("pseudo-terminal master refused a write");
        sent += static_cast<size_t>(n);
    }
}

std::vector<uint8_t> PseudoTerminal::Receive(size_t count, std::chrono::milliseconds timeout) {
    std::vector<uint8_t> bytes(count);
    size_t got = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (got < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wait{master_, POLLIN, 0};
        // A poll time-out or error loops back, and the deadline check at the top then ends the
        // loop.
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = read(master_, bytes.data() + got, count - got);
        if (n > 0)
            got += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    // Shrinks to the bytes that came, so callers compare sizes to detect a short read.
    bytes.resize(got);
    return bytes;
}

size_t PseudoTerminal::FillProgramToDevice() {
    const int flags = fcntl(slave_, F_GETFL);
    // Non-blocking, so a write into a full line returns at once instead of hanging the test.
    fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
    const std::vector<uint8_t> filler(4096, 0x55);
    size_t total = 0;
    // The kernel moves bytes on to the master's input buffer a little later, which makes room
    // again; keep filling until the line stays full.
    for (;;) {
        for (;;) {
            const ssize_t n = write(slave_, filler.data(), filler.size());
            if (n <= 0) break;
            total += static_cast<size_t>(n);
        }
        pollfd wait{slave_, POLLOUT, 0};
        // If the line has not become writable again within 200 ms it is taken as full.
        if (poll(&wait, 1, 200) <= 0) break;
    }
    // The original flags come back, so later writes through Slave() block again.
    fcntl(slave_, F_SETFL, flags);
    return total;
}

void PseudoTerminal::CloseMaster() {
    if (master_ >= 0) close(master_);
    // Set to -1 so the destructor does not close the descriptor a second time.
    master_ = -1;
}
