#pragma once
// The instrument on a TCP port (raw SCPI socket, as VISA's TCPIP::host::port::SOCKET and LXI
// tools use it): standard sockets with the server's own I/O thread, which polls the listening
// socket and the client, and a command thread that carries the messages out one after the
// other, so a command that waits (*OPC? after :SINGle) never holds up reading, writing or the
// capture.
//
// An answer goes out on the command thread as soon as it is made, unless earlier ones still wait
// for the socket; the I/O thread writes whatever waits.
//
// One client at a time: a second connection is told so in one line and closed (a queued client
// would sit without an answer until its own time-out, not knowing why). Every response leaves
// in one write and in the order of the messages, however many arrive at once. A message longer
// than the input bound is dropped with -363; a client whose unread answers pass the output bound,
// or that sends and asks nothing for the idle time, is cut off.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "remote/MessageFramer.h"

class RemoteInstrument;

struct ServerLimits {
    std::size_t MaxMessageBytes = std::size_t{16} * 1024;
    // Answers not yet read by the client; a 24000-point record as WORD is 48 kB.
    std::size_t MaxOutputBytes = std::size_t{4} * 1024 * 1024;
    // Messages received but not yet carried out; past it the client is not read until they are.
    std::size_t MaxInputBytes = std::size_t{1024} * 1024;
    std::chrono::milliseconds IdleTimeout{std::chrono::minutes(5)};
};

class ScpiServer {
public:
    explicit ScpiServer(RemoteInstrument& instrument, ServerLimits limits = {});
    ~ScpiServer();
    ScpiServer(const ScpiServer&) = delete;
    ScpiServer& operator=(const ScpiServer&) = delete;

    // A line for each client that connects, is refused or leaves, told on the I/O thread. Set
    // before Start.
    void OnLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    // Listens on `address` (IPv4 dotted, such as 127.0.0.1) and `port` (0: any free one). False,
    // with `error` saying why, when it cannot.
    bool Start(const std::string& address, uint16_t port, std::string& error);
    // The port listened on.
    uint16_t Port() const { return port_; }
    // Closes the client and the listening socket and ends both threads.
    void Stop();

    // Clients served to the end so far (connected, then gone or cut off).
    std::size_t ClientsEnded() const { return clientsEnded_.load(); }

private:
    struct Message {
        FramedMessage Framed;
        uint64_t Client;  // the clientNumber_ of the client that sent it
    };

    void IoLoop();
    void CommandLoop();
    void Accept();
    void ReadClient();
    void WriteClient();
    void EndClient(const std::string& why);
    // The answer to the client, mutex_ held. With nothing queued before it, it is written at
    // once on the command thread, without a hand-off to the I/O thread; what the socket does
    // not take (or all of it, behind earlier answers) waits in the outbox for the I/O thread.
    void Deliver(std::string response);
    void Wake();
    void Log(const std::string& line);

    RemoteInstrument& instrument_;
    const ServerLimits limits_;
    std::function<void(const std::string&)> log_;

    int listen_ = -1;
    int wake_ = -1;  // an eventfd: the command thread has answers, or the server stops
    uint16_t port_ = 0;
    std::thread io_;
    std::thread commands_;

    // Changed by the I/O thread under mutex_, which the command thread holds to write to it.
    int client_ = -1;
    // The I/O thread's alone.
    std::string clientName_;
    MessageFramer framer_;
    std::chrono::steady_clock::time_point lastActivity_;
    std::size_t writtenOfFront_ = 0;  // bytes of the first answer already written

    // Shared by both threads, under mutex_.
    std::mutex mutex_;
    std::condition_variable work_;
    bool stopping_ = false;
    uint64_t clientNumber_ = 0;  // counts clients; a message or answer of an earlier one is dropped
    uint64_t resumedFor_ = 0;    // the client for which the instrument's waits were resumed
    std::deque<Message> inbox_;
    std::size_t inboxBytes_ = 0;
    bool executing_ = false;
    std::deque<std::string> outbox_;
    std::size_t outboxBytes_ = 0;

    std::atomic<std::size_t> clientsEnded_{0};
};
