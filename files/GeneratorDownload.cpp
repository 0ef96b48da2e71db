#include "files/GeneratorDownload.h"

#include <string>

#include "core/Program.h"
#include "link/FrameIds.h"
#include "link/SerialLink.h"
#include "model/Oscilloscope.h"
#include "model/ShownScope.h"

namespace {
constexpr Sample MidScale = 384;
}  // namespace

std::array<uint8_t, GeneratorDownloadLength> GeneratorDownloadFrame(const Oscilloscope& scope) {
    std::array<uint8_t, GeneratorDownloadLength> frame{};
    frame[0] = FrameIds::GeneratorDownload;
    frame[1] = GeneratorDownloadLength & 0xFF;
    frame[2] = GeneratorDownloadLength >> 8;
    frame[4] = GeneratorPointCount & 0xFF;
    frame[5] = GeneratorPointCount >> 8;

    // Samples are taken only as far as the record and its buffer reach.
    const Sample* samples = scope.Ch[0].DispBuf;
    const uint32_t available = samples ? scope.UsableRecLen() : 0;
    Sample held = MidScale;
    for (uint32_t i = 0; i < GeneratorPointCount; ++i) {
        if (i < available) held = samples[i];
        frame[GeneratorPointsOffset + i] = static_cast<uint8_t>(held & 0xFF);
    }
    return frame;
}

int DownloadToGenerator(SerialLink& link) {
    Program& program = link.Prog();
    std::array<uint8_t, GeneratorDownloadLength> frame{};
    // The display copy is rewritten under the display lock when a record is stopped or
    // rescaled.
    if (!UseShownScope(program, [&frame](const Oscilloscope& shown) {
            frame = GeneratorDownloadFrame(shown);
        }))
        return 0;
    program.Window->AddLine("Sending data");
    const int sent = link.SendFrame(frame.data(), GeneratorDownloadLength);
    program.Window->AddLine(std::to_string(sent) + " bytes sent");
    return sent;
}
