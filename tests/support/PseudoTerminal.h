#pragma once
// A pseudo-terminal pair for tests of the serial port: the test plays the device on the master
// side, the program opens the slave by its path as it would open /dev/ttyUSB0.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PseudoTerminal {
public:
    // Throws std::runtime_error when no pseudo-terminal can be made.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    // The test's own descriptor of the slave side (kept open, not exclusive).
    int Slave() const { return slave_; }

    // Device to program: writes every byte on the master side.
    void Send(const std::vector<uint8_t>& bytes);
    // Program to device: the next `count` bytes from the master side, fewer when they do not
    // arrive within `timeout` (a safety net, not a measure).
    std::vector<uint8_t> Receive(size_t count,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Fills the line in the program-to-device direction from the test's slave descriptor until
    // it takes no more, so that the next write of the program finds it full. Returns the bytes
    // put in (the device will read them first).
    size_t FillProgramToDevice();

    // The device goes away: the slave side sees a hang-up.
    void CloseMaster();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};
