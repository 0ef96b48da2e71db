#pragma once
// A client of the SCPI server on the loopback, for tests and benchmarks: blocking sends, reads
// that give up after a safety-net time, and answers read whole, a block by its length.

#include <cstddef>
#include <cstdint>
#include <string>

class ScpiClient {
public:
    explicit ScpiClient(uint16_t port);
    ~ScpiClient();
    ScpiClient(const ScpiClient&) = delete;
    ScpiClient& operator=(const ScpiClient&) = delete;

    bool Connected() const { return connected_; }
    void Close();

    // False when the server no longer takes what is sent.
    bool Send(const std::string& bytes);
    // The next `count` bytes; fewer when the server closes or nothing comes in time.
    std::string Read(std::size_t count);
    // Up to and with the next newline; what came before the end when the server closes.
    std::string Line();
    // The response to one query: a definite-length block with the newline after it, or a line.
    std::string Answer();
    std::string Ask(const std::string& question) {
        return Send(question) ? Answer() : std::string();
    }
    // True once the server has closed the connection (what it sent is read away).
    bool ClosedByServer();

private:
    bool WaitReadable();
    // Adds what the socket has to the pending bytes; false when it closed or nothing came.
    bool Fill();
    // Up to `count` of the pending bytes.
    std::string Take(std::size_t count);

    int fd_ = -1;
    bool connected_ = false;
    std::string pending_;  // read from the socket, not yet taken
};
