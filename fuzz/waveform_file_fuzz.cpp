// Any bytes as a waveform file: the reader must never crash, read or write outside a buffer, or
// allocate beyond the record it accepts; a waveform it accepts must come back the same from the
// writer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzInput.h"
#include "core/WindowPort.h"
#include "files/WaveformFile.h"
#include "files/WaveformLines.h"
#include "model/Oscilloscope.h"

namespace {

void CheckRewrite(const Oscilloscope& scope) {
    // The rewritten line 1 has a fresh date and time; texts that leave it no room are skipped.
    if (scope.ModelName.size() + scope.MakerName.size() + 35 > WaveformLineCapacity - 2) return;
    const std::tm now{};
    WindowPort quiet;
    std::istringstream rewritten(FormatWaveformFile(scope, now));
    const auto again = ReadWaveformFile(quiet, rewritten, "again.csv");
    Require(again != nullptr);
    Require(again->RecLen == scope.RecLen && again->HPos == scope.HPos &&
            again->ChnNum == scope.ChnNum && again->SampleRate == scope.SampleRate &&
            again->ModelName == scope.ModelName && again->MakerName == scope.MakerName);
    for (int k = 0; k < 2; ++k)
        for (uint32_t i = 0; i < scope.RecLen; ++i)
            Require(again->Ch[k].BufA[i] == scope.Ch[k].BufA[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WindowPort quiet;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const auto scope = ReadWaveformFile(quiet, in, "fuzz.csv");
    if (!scope) return 0;

    Require(scope->RecLen >= 1 && scope->RecLen <= LiveBufferCapacity);
    Require(scope->RecLen < scope->Ch[0].BufRoom && scope->RecLen < scope->Ch[1].BufRoom);
    Require(scope->RecLen <= static_cast<uint32_t>(PlotWidthSamples) ||
            scope->HPos <= scope->RecLen - PlotWidthSamples);
    CheckRewrite(*scope);
    return 0;
}
