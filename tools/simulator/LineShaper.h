#pragma once
// Turns the device's frames into the bytes on the line: the start mark and stuffing of the
// wire format, and the line faults of the options (stray bytes, cut records, the hang-up).

#include <cstdint>
#include <random>
#include <vector>

#include "tools/simulator/DeviceProtocol.h"
#include "tools/simulator/SimulatorOptions.h"

namespace ordelsim {

class LineShaper {
public:
    explicit LineShaper(const SimulatorOptions& options);

    struct Shaped {
        bool Cut = false;          // only the first half of the frame went on the line
        bool HangUpAfter = false;  // the line is to be closed once these bytes are out
        size_t GarbageBytes = 0;   // stray bytes put before the frame
    };

    // Appends the wire form of `frame` to `line`.
    Shaped Append(const OutFrame& frame, std::vector<uint8_t>& line);

    // The device answered an identification: a new connection counts its records from zero.
    void NewConnection() { recordsInConnection_ = 0; }

private:
    size_t AppendGarbage(std::vector<uint8_t>& line);

    const SimulatorOptions& options_;
    std::mt19937 random_;
    uint64_t records_ = 0;
    uint64_t recordsInConnection_ = 0;
};

}  // namespace ordelsim
