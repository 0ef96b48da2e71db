/*
 * Connects a blocking TCP socket to the loopback port and buffers received bytes in pending_.
 * Read, Line and Answer all draw from pending_ through Fill, which waits up to the safety-net time
 * for more data, and Take, which removes bytes from the front. Answer tells a definite-length
 * block from a plain line by its first bytes.
 */
#include "support/ScpiClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

// A safety net for reads, not a measure: a working server answers in far less.
constexpr int ReadTimeoutMs = 20000;
// Fill and ClosedByServer each put a buffer of this size on the stack.
constexpr std::size_t ReadChunk = 65536;

}  // namespace

ScpiClient::ScpiClient(uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const int noDelay = 1;
    // Disables Nagle batching so each short command is sent at once.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect only leaves connected_ false; later sends and reads then fail on the
    // socket.
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
}

ScpiClient::~ScpiClient() {
    Close();
}

void ScpiClient::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool ScpiClient::Send(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE.
        const ssize_t sent = send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        at += static_cast<std::size_t>(sent);
    }
    return true;
}

bool ScpiClient::WaitReadable() {
    pollfd fd{fd_, POLLIN, 0};
    // A time-out or poll error both count as not readable.
    return poll(&fd, 1, ReadTimeoutMs) == 1;
}

bool ScpiClient::Fill() {
    if (!WaitReadable()) return false;
    char buffer[ReadChunk];
    const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    // Zero means the server closed the connection in an orderly way.
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

std::string ScpiClient::Take(std::size_t count) {
    const std::size_t taken = std::min(count, pending_.size());
    std::string read = pending_.substr(0, taken);
    pending_.erase(0, taken);
    return read;
}

std::string ScpiClient::Read(std::size_t count) {
    // Stops when enough bytes are pending or Fill fails; Take then returns what there is.
    while (pending_.size() < count && Fill()) {
    }
    return Take(count);
}

std::string ScpiClient::Line() {
    std::size_t looked = 0;
    std::size_t newline = std::string::npos;
    // Searching resumes at looked so bytes already checked are not scanned again.
    while ((newline = pending_.find('\n', looked)) == std::string::npos) {
        looked = pending_.size();
        if (!Fill()) return Take(pending_.size());
    }
    // newline + 1 includes the newline in the returned line.
    return Take(newline + 1);
}

std::string ScpiClient::Answer() {
    const std::string first = Read(1);
    // A bare "\n" is an empty answer and "" means nothing came; any other first byte begins a
    // line.
    if (first != "#") return first == "\n" || first.empty() ? first : first + Line();
    const std::string digits = Read(1);
    // A digit outside 1..9, as in "#0", is read as an ordinary line.
    if (digits.empty() || digits[0] < '1' || digits[0] > '9') return first + digits + Line();
    const std::string length = Read(std::size_t(digits[0] - '0'));
    // For "#15hello\n" the digit 1 says the length has one digit, "5", and then six bytes are
    // read: the block plus its newline.
    return first + digits + length + Read(std::stoul(length) + 1);
}

bool ScpiClient::ClosedByServer() {
    // Bytes already buffered are discarded; only the socket's state matters here.
    pending_.clear();
    for (;;) {
        if (!WaitReadable()) return false;
        char buffer[ReadChunk];
        // Data still arriving is read and dropped; end of file or an error means closed, while a
        // time-out returns false.
        if (recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
    }
}
