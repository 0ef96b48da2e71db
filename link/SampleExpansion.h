#pragma once
// Device readings to plot samples. A device reading is one byte 0..255; it is stored times 3,
// followed by two samples that interpolate toward the next reading, so each raw byte becomes
// three samples.

#include <cstddef>
#include <cstdint>

#include "model/Oscilloscope.h"

// Where one channel's raw bytes lie in a data frame: the first byte's offset and the distance
// between consecutive bytes (2 when the two channels alternate, 1 for a single channel).
struct ChannelBytes {
    size_t First = 0;
    size_t Stride = 1;
};

// Steps of a record with both channels alternating: (Length - 6) div 2 + 1; 0 for a Length
// below 6, which carries no whole pair.
size_t TwoChannelSteps(uint16_t length);
// Steps of a single-channel record: Length - 6; 0 for a Length of 6 or less.
size_t OneChannelSteps(uint16_t length);

// The step count cut so that reads stay below `readableBytes` of the frame (the last step
// reads offset First + steps * Stride) and 3 * steps samples fit into `room`.
size_t StepsThatFit(size_t steps, ChannelBytes source, size_t readableBytes, size_t room);

// Writes 3 * steps samples to dest: per step, with prev the current byte and cur the next one
// of the channel, 3*prev, 2*prev + cur, prev + 2*cur. Reads offsets First .. First +
// steps * Stride; the caller cuts `steps` with StepsThatFit first.
void ExpandSamples(const uint8_t* frame, ChannelBytes source, size_t steps, Sample* dest);

// The roll update of a record of n samples (n >= 3) in both buffers: samples 3 .. n-1 move down
// three places, then the last three of each channel interpolate from the old last reading
// (the old last sample / 3, truncated) to the new raw reading, channel 1 and 2 alternately.
void RollInPair(Sample* ch1, Sample* ch2, size_t n, uint8_t ch1Raw, uint8_t ch2Raw);
