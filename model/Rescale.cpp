// The display copy of a stopped record. A captured record cannot be acquired again, so when the
// scale changes after capture the copy is recomputed from the acquisition buffers (never from the
// previous copy, so repeated changes do not pile up error).

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/Oscilloscope.h"
#include "model/ScaleTables.h"

namespace {

// Ratio of two physical scales, stored as single precision the way the scope has always
// computed it. A row without a known scale ("Custom", or an index outside the tables) makes the
// ratio 1: the record is then shown as captured instead of dividing by zero.
float ScaleRatio(double numerator, double denominator) {
    if (!(numerator > 0) || !(denominator > 0)) return 1.0f;
    return static_cast<float>(numerator / denominator);
}

// Every 5 captured samples give 2 shown samples: the first, and the midpoint at 2.5 samples.
uint32_t CompressByTwoAndAHalf(const Sample* src, Sample* dst, uint32_t length) {
    const uint32_t pairs = static_cast<uint32_t>(length / 2.5) / 2;
    for (size_t k = 0; k < pairs; ++k) {
        dst[2 * k] = src[5 * k];
        dst[2 * k + 1] = static_cast<Sample>((src[5 * k + 2] + src[5 * k + 3]) / 2);
    }
    return 2 * pairs;
}

// The first `shown` samples taken every `step` captured samples. Where minutes meet seconds the
// ratio is a fraction (1.2, 2.4): the step is its whole part while `shown` follows the exact ratio.
uint32_t CompressByStep(const Sample* src, Sample* dst, uint32_t length, float ratio) {
    const uint32_t shown =
        std::min(length, static_cast<uint32_t>(length / static_cast<double>(ratio)));
    if (shown == 0) return 0;
    // Only reached with ratio <= length, so the whole part fits 64 bits; it is kept to 16 bits.
    // Since shown * whole part <= length, every index stays inside the record.
    const uint16_t step = static_cast<uint16_t>(static_cast<uint64_t>(ratio));
    for (uint32_t i = 0; i < shown; ++i) dst[i] = src[static_cast<size_t>(i) * step];
    return shown;
}

// Sample d becomes trunc((d - ref) / ratio) + ref. A result beyond the 16-bit range is held at its
// end, so a trace scaled far off the plot stays off it instead of wrapping back on screen.
void ScaleVertically(Sample* dst, uint32_t length, int16_t ref, float ratio) {
    if (ratio == 1.0f) return;  // every sample would stay as it is
    const double divisor = ratio;
    // Any quotient beyond this bound saturates whatever ref is, so bounding it first keeps the
    // conversion to int defined without changing a result.
    constexpr double bound = 1 << 17;
    for (uint32_t i = 0; i < length; ++i) {
        const double quotient = std::clamp((dst[i] - ref) / divisor, -bound, bound);
        const int32_t scaled = static_cast<int32_t>(quotient) + ref;
        dst[i] = static_cast<Sample>(std::clamp<int32_t>(scaled, std::numeric_limits<Sample>::min(),
                                                         std::numeric_limits<Sample>::max()));
    }
}

}  // namespace

void Oscilloscope::Rescale(int16_t mode) {
    if (mode < 0 || mode > 2) return;
    const uint32_t length = UsableRecLen();

    // The slower of the capture timebase and the current one (the smaller index): a stopped trace
    // is compressed when the timebase is slowed down and never stretched.
    const int16_t slower = Timebase > TBcopy ? TBcopy : Timebase;
    const float timeRatio =
        ScaleRatio(TimebaseNanosecondsValue(slower), TimebaseNanosecondsValue(TBcopy));

    for (int ch = 1; ch <= 2; ++ch) {
        ChannelState& channel = Ch[ch - 1];
        const Sample* src = ReadableBuf(ch);
        Sample* dst = channel.DispBuf;
        if (!src || !dst) continue;

        if (mode == 0) {
            std::copy(src, src + length, dst);
            continue;
        }

        const uint32_t shown = timeRatio == 2.5f ? CompressByTwoAndAHalf(src, dst, length)
                                                 : CompressByStep(src, dst, length, timeRatio);
        std::fill(dst + shown, dst + length, channel.Average);

        const float voltRatio =
            ScaleRatio(VsenMicrovoltsValue(channel.Vsen), VsenMicrovoltsValue(channel.VsenCopy));
        ScaleVertically(dst, length, channel.Ref, voltRatio);
    }
}
