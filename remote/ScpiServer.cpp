/*
 * Serves one TCP client on two threads. The I/O thread polls the listening socket, an eventfd and
 * the client, frames received bytes into inbox_ and writes what waits in outbox_. The command
 * thread takes messages from inbox_ one at a time and runs them on the instrument with the lock
 * released, then hands each answer to Deliver. mutex_ guards both queues, their byte counts,
 * client_ and clientNumber_. Each ended client bumps clientNumber_, so its queued messages and
 * late answers are dropped. Stop, also run by the destructor, interrupts the instrument, wakes
 * both threads and joins them before closing the descriptors.
 */
#include "remote/ScpiServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/ErrorText.h"
#include "remote/RemoteInstrument.h"

namespace {

using Clock = std::chrono::steady_clock;

// Size of the stack buffer in ReadClient, so one recv takes at most 64 KiB per poll round.
constexpr std::size_t ReadChunk = std::size_t{64} * 1024;
constexpr int ListenBacklog = 8;
constexpr const char* RefusalLine =
    "ordelLab: another client controls this instrument; one client at a time\n";

std::string PeerName(const sockaddr_in& peer) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(peer.sin_port));
}

// Setting -1 makes a second call harmless, as when Stop runs after EndClient or after an earlier
// Stop.
void CloseDescriptor(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

ScpiServer::ScpiServer(RemoteInstrument& instrument, ServerLimits limits)
    : instrument_(instrument), limits_(limits), framer_(limits.MaxMessageBytes) {}

ScpiServer::~ScpiServer() {
    Stop();
}

bool ScpiServer::Start(const std::string& address, uint16_t port, std::string& error) {
    // A second Start would assign to a joinable std::thread, which calls std::terminate.
    if (io_.joinable()) {
        error = "the server runs already";
        return false;
    }
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return false;
    }
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    // SO_REUSEADDR lets a restarted server bind a port whose old connections still linger in
    // TIME_WAIT.
    if (listen_ >= 0) setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    socklen_t length = sizeof where;
    // The first failing call leaves its errno for the message; getsockname reads back the port the
    // kernel chose when `port` is 0.
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        listen(listen_, ListenBacklog) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
        error = address + ":" + std::to_string(port) + ": " + ErrorText(errno);
        CloseDescriptor(listen_);
        return false;
    }
    port_ = ntohs(where.sin_port);
    // Wake adds 1 to this counter and IoLoop reads it back to zero, so several wakes collapse into
    // one poll return.
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) {
        error = std::string("eventfd: ") + ErrorText(errno);
        CloseDescriptor(listen_);
        return false;
    }
    // Cleared before the threads exist, so a Start after Stop runs again.
    stopping_ = false;
    // A wait the last Stop ended is over.
    instrument_.Resume();
    io_ = std::thread([this] { IoLoop(); });
    commands_ = std::thread([this] { CommandLoop(); });
    return true;
}

void ScpiServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Interrupting under mutex_ ends a wait the command thread may be in, such as *OPC?, so it
        // can come back and see stopping_.
        instrument_.Interrupt();
    }
    work_.notify_all();
    if (wake_ >= 0) Wake();
    // Both threads must have ended before their descriptors are closed below.
    if (io_.joinable()) io_.join();
    if (commands_.joinable()) commands_.join();
    CloseDescriptor(client_);
    CloseDescriptor(listen_);
    CloseDescriptor(wake_);
}

void ScpiServer::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

void ScpiServer::Log(const std::string& line) {
    if (log_) log_(line);
}

void ScpiServer::IoLoop() {
    for (;;) {
        bool wantRead = false;
        bool wantWrite = false;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            // With a full inbox POLLIN is left out, so the kernel's buffer and the TCP window hold
            // the client back until CommandLoop drains the inbox and wakes this loop.
            wantRead = inboxBytes_ < limits_.MaxInputBytes;
            wantWrite = !outbox_.empty();
        }
        // Fixed order: 0 listening socket, 1 eventfd, 2 client; the indices below rely on it.
        std::vector<pollfd> fds = {{listen_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (client_ >= 0) {
            const short events =
                static_cast<short>((wantRead ? POLLIN : 0) | (wantWrite ? POLLOUT : 0));
            fds.push_back({client_, events, 0});
        }
        // Without a client poll waits for ever; with one it waits until the idle deadline, clamped
        // at 0. Example: 5 min limit, last activity 299.5 s ago, timeout 500 ms.
        int timeout = -1;
        if (client_ >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                lastActivity_ + limits_.IdleTimeout - Clock::now());
            timeout = static_cast<int>(std::max<long long>(left.count(), 0));
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;

        // Draining the eventfd keeps it from reporting POLLIN again and spinning the loop.
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
        }
        if (client_ >= 0 && fds.size() > 2) {
            const short revents = fds[2].revents;
            // POLLHUP and POLLERR are reported even without POLLIN asked, and go through
            // ReadClient so its recv ends the client.
            if (revents & (POLLIN | POLLHUP | POLLERR)) ReadClient();
            // ReadClient may have ended the client, so client_ is checked again.
            if (client_ >= 0 && (revents & POLLOUT)) WriteClient();
        }
        if (client_ >= 0) {
            std::unique_lock lock(mutex_);
            // Pending or running work counts as activity, so a long wait such as *OPC? is never
            // cut off as idle.
            const bool busy = executing_ || !inbox_.empty() || !outbox_.empty();
            const bool flooded = outboxBytes_ > limits_.MaxOutputBytes;
            // Unlocked first because EndClient takes mutex_ itself.
            lock.unlock();
            if (flooded) {
                EndClient("cut off: its answers are not read");
            } else if (busy) {
                lastActivity_ = Clock::now();
            } else if (Clock::now() - lastActivity_ >= limits_.IdleTimeout) {
                EndClient("cut off: idle");
            }
        }
        // Accepting last lets a connection waiting this round take the place of a client ended
        // above.
        if (fds[0].revents & POLLIN) Accept();
    }
    if (client_ >= 0) EndClient("left: the server stops");
}

void ScpiServer::Accept() {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd =
        accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    const std::string name = PeerName(peer);
    // A second client gets the refusal line and is closed; MSG_NOSIGNAL keeps a peer already gone
    // from raising SIGPIPE.
    if (client_ >= 0) {
        [[maybe_unused]] const ssize_t sent =
            send(fd, RefusalLine, std::strlen(RefusalLine), MSG_NOSIGNAL);
        close(fd);
        Log("Remote control: " + name + " refused, " + clientName_ + " is connected");
        return;
    }
    const int noDelay = 1;
    // TCP_NODELAY keeps Nagle's algorithm from holding back short answers.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    {
        std::lock_guard lock(mutex_);
        // Set under mutex_ because Deliver reads client_ on the command thread.
        client_ = fd;
    }
    clientName_ = name;
    framer_.Reset();
    writtenOfFront_ = 0;
    lastActivity_ = Clock::now();
    Log("Remote control: " + name + " connected");
}

void ScpiServer::ReadClient() {
    char buffer[ReadChunk];
    const ssize_t got = recv(client_, buffer, sizeof buffer, 0);
    // 0 is an orderly shutdown; any error but the transient ones also ends the client.
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        EndClient("left");
        return;
    }
    if (got < 0) return;
    lastActivity_ = Clock::now();
    std::vector<FramedMessage> messages;
    // Only complete messages come out; a partial one stays in the framer for the next read.
    framer_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), messages);
    if (messages.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (FramedMessage& message : messages) {
            // CommandLoop subtracts the same size + 1, so the count returns to 0 once every
            // message is taken.
            inboxBytes_ += message.Text.size() + 1;
            inbox_.push_back({std::move(message), clientNumber_});
        }
    }
    work_.notify_one();
}

void ScpiServer::WriteClient() {
    std::unique_lock lock(mutex_);
    while (!outbox_.empty()) {
        const std::string& front = outbox_.front();
        // The whole answer in one write; the kernel may take less, and the rest follows.
        const ssize_t sent = send(client_, front.data() + writtenOfFront_,
                                  front.size() - writtenOfFront_, MSG_NOSIGNAL);
        if (sent < 0) {
            // On a transient error the rest stays queued until the next POLLOUT.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            lock.unlock();
            EndClient("left");
            return;
        }
        lastActivity_ = Clock::now();
        writtenOfFront_ += static_cast<std::size_t>(sent);
        // Part of the answer is still unsent; writtenOfFront_ resumes it on the next POLLOUT.
        if (writtenOfFront_ < front.size()) return;
        outboxBytes_ -= front.size();
        outbox_.pop_front();
        writtenOfFront_ = 0;
    }
}

void ScpiServer::EndClient(const std::string& why) {
    {
        std::lock_guard lock(mutex_);
        // Closed under mutex_, so Deliver never sends to a closed descriptor whose number may be
        // reused.
        CloseDescriptor(client_);
        // Messages queued and the answer being made carry the old number, so CommandLoop drops
        // them.
        ++clientNumber_;
        instrument_.Interrupt();
        inbox_.clear();
        inboxBytes_ = 0;
        outbox_.clear();
        outboxBytes_ = 0;
    }
    framer_.Reset();
    writtenOfFront_ = 0;
    Log("Remote control: " + clientName_ + " " + why);
    // Atomic so ClientsEnded can be read from any thread.
    clientsEnded_.fetch_add(1);
}

void ScpiServer::CommandLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !inbox_.empty(); });
        if (stopping_) return;
        Message message = std::move(inbox_.front());
        inbox_.pop_front();
        // Checked before subtracting, to catch the count falling below the bound. Example: bound 1
        // MiB reached, a 100-byte message taken, the I/O thread is woken to read again.
        const bool wasFull = inboxBytes_ >= limits_.MaxInputBytes;
        inboxBytes_ -= message.Framed.Text.size() + 1;
        // The I/O thread stopped reading the client while the inbox was full.
        if (wasFull && inboxBytes_ < limits_.MaxInputBytes) Wake();
        if (message.Client != clientNumber_) continue;
        // A new client's first message: the wait the last one left is over.
        if (resumedFor_ != message.Client) {
            instrument_.Resume();
            resumedFor_ = message.Client;
        }
        executing_ = true;
        // The instrument runs unlocked, so reading and writing go on during a long command.
        lock.unlock();
        std::string response;
        if (message.Framed.Overrun) {
            instrument_.InputOverrun();
        } else {
            response = instrument_.Execute(message.Framed.Text);
        }
        lock.lock();
        executing_ = false;
        // An empty answer sends nothing, and an answer for a client that ended meanwhile is
        // dropped.
        if (!response.empty() && message.Client == clientNumber_) Deliver(std::move(response));
    }
}

void ScpiServer::Deliver(std::string response) {
    std::size_t sent = 0;
    // Sending directly only with an empty outbox keeps the answers in order.
    if (outbox_.empty() && client_ >= 0) {
        const ssize_t written = send(client_, response.data(), response.size(), MSG_NOSIGNAL);
        if (written > 0) sent = static_cast<std::size_t>(written);
        if (sent == response.size()) return;
    }
    // Example: a 100 kB answer of which the socket took 60 kB queues the last 40 kB, and
    // outboxBytes_ grows by 40 kB.
    if (sent > 0) response.erase(0, sent);
    outboxBytes_ += response.size();
    outbox_.push_back(std::move(response));
    // The wake makes the I/O thread poll again, now with POLLOUT.
    Wake();
}
