#pragma once
// Generator download: 256 points of the waveform on screen go to the WG 540 function generator
// in one frame 0x14. The generator acknowledges with 0x13; nothing here waits for it.

#include <array>
#include <cstdint>

class Oscilloscope;
class SerialLink;

constexpr uint16_t GeneratorPointCount = 256;
constexpr uint16_t GeneratorPointsOffset = 14;
constexpr uint16_t GeneratorDownloadLength = GeneratorPointsOffset + GeneratorPointCount;  // 270

// ID 0x14, Length 270, the point count 256 at offset 4 and, from offset 14, the low byte of each
// of the first 256 display samples of channel 1 (384 gives 0x80). A record shorter than 256
// samples is held at its last sample for the remaining points; a scope without a display copy
// gives mid-scale points. Bytes 3 and 6 to 13 are zero.
std::array<uint8_t, GeneratorDownloadLength> GeneratorDownloadFrame(const Oscilloscope& scope);

// Logs "Sending data", queues the frame built from the shown scope and logs the number of bytes
// queued followed by " bytes sent" (0 when no port is open). Returns that number.
int DownloadToGenerator(SerialLink& link);
