/*
 * Counts the steps in data frames, cuts them to the frame and buffer limits, and turns raw bytes
 * into three interpolated samples per step. It does this for a whole record, or by rolling one new
 * pair into the end of both channels.
 */
#include "link/SampleExpansion.h"

#include <algorithm>
#include <cstring>

size_t TwoChannelSteps(uint16_t length) {
    // For example, a Length of 10 gives (10 - 6) / 2 + 1 = 3 steps.
    return length < 6 ? 0 : (length - 6u) / 2 + 1;
}

size_t OneChannelSteps(uint16_t length) {
    return length <= 6 ? 0 : length - 6u;
}

size_t StepsThatFit(size_t steps, ChannelBytes source, size_t readableBytes, size_t room) {
    if (source.Stride == 0 || source.First >= readableBytes) return 0;
    // The last read is at First + steps * Stride and must stay below readableBytes. With First 6,
    // Stride 2 and 12 readable bytes, (12 - 1 - 6) / 2 = 2 steps.
    const size_t readableSteps = (readableBytes - 1 - source.First) / source.Stride;
    return std::min({steps, readableSteps, room / 3});
}

void ExpandSamples(const uint8_t* frame, ChannelBytes source, size_t steps, Sample* dest) {
    const uint8_t* byte = frame + source.First;
    int cur = *byte;
    for (size_t step = 0; step < steps; ++step) {
        const int prev = cur;
        byte += source.Stride;
        cur = *byte;
        dest[0] = static_cast<Sample>(3 * prev);
        dest[1] = static_cast<Sample>(2 * prev + cur);
        dest[2] = static_cast<Sample>(prev + 2 * cur);
        dest += 3;
    }
}

void RollInPair(Sample* ch1, Sample* ch2, size_t n, uint8_t ch1Raw, uint8_t ch2Raw) {
    // The source and target ranges overlap, hence memmove.
    const size_t moved = (n - 3) * sizeof(Sample);
    std::memmove(ch1, ch1 + 3, moved);
    std::memmove(ch2, ch2 + 3, moved);
    // ch[n-1] still holds the old last sample: the move stops short of it.
    const int old1 = ch1[n - 1] / 3;
    const int old2 = ch2[n - 1] / 3;
    const int new1 = ch1Raw;
    const int new2 = ch2Raw;
    ch1[n - 3] = static_cast<Sample>(2 * old1 + new1);
    ch2[n - 3] = static_cast<Sample>(2 * old2 + new2);
    ch1[n - 2] = static_cast<Sample>(old1 + 2 * new1);
    ch2[n - 2] = static_cast<Sample>(old2 + 2 * new2);
    ch1[n - 1] = static_cast<Sample>(3 * new1);
    ch2[n - 1] = static_cast<Sample>(3 * new2);
}
