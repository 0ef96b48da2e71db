#include "tools/simulator/LineShaper.h"

#include "link/FrameIds.h"
#include "link/WireFormat.h"

namespace ordelsim {

namespace {

constexpr int MaxGarbageRun = 12;
constexpr uint8_t NotAnId = 0x42;

}  // namespace

LineShaper::LineShaper(const SimulatorOptions& options)
    : options_(options), random_(options.Seed + 1) {}

LineShaper::Shaped LineShaper::Append(const OutFrame& frame, std::vector<uint8_t>& line) {
    Shaped shaped;
    if (options_.Fault == FaultMode::Garbage) shaped.GarbageBytes = AppendGarbage(line);

    // Devices send frames without the lead byte 0x00 that the program puts first.
    std::vector<uint8_t> wire = WireForm(frame.Bytes.data(), frame.Bytes.size(), false);
    if (frame.IsRecord) {
        const uint64_t index = records_++;
        const uint64_t inConnection = recordsInConnection_++;
        if (options_.Fault == FaultMode::CutFrame && FaultHitsRecord(index, options_.FaultEvery)) {
            shaped.Cut = true;
        } else if (options_.Fault == FaultMode::HangUp &&
                   inConnection == static_cast<uint64_t>(options_.HangUpAfterRecords)) {
            shaped.Cut = true;
            shaped.HangUpAfter = true;
        }
    }
    // A cut record stops half-way; the start mark of the next frame abandons it.
    if (shaped.Cut) wire.resize(wire.size() / 2);
    line.insert(line.end(), wire.begin(), wire.end());
    return shaped;
}

// Noise on the line between frames: bytes that are never a start mark, and now and then a
// start mark followed by a byte that is no frame ID.
size_t LineShaper::AppendGarbage(std::vector<uint8_t>& line) {
    std::uniform_int_distribution<int> runLength(1, MaxGarbageRun);
    std::uniform_int_distribution<int> byteValue(0, 0xFD);
    const int run = runLength(random_);
    for (int i = 0; i < run; ++i) line.push_back(static_cast<uint8_t>(byteValue(random_)));
    size_t added = static_cast<size_t>(run);
    if (run % 3 == 0) {
        static_assert(!IsValidFrameId(NotAnId));
        line.push_back(WireStartMark);
        line.push_back(NotAnId);
        added += 2;
    }
    return added;
}

}  // namespace ordelsim
