#pragma once
// What the program does with each complete frame from the device. Runs on the I/O thread,
// inside SerialLink::Assemble.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/SampleExpansion.h"

class SerialLink;

// Acts on the frame in link.RxFrame.
void HandleFrame(SerialLink& link);

// Data frames, shared with the model-4 data sub-commands. Both take LiveScope only while it is
// Running and do nothing otherwise; both signal DisplayEvent when they wrote.
// A captured record of `steps` steps per channel (cut to fit the frame and the buffers; nothing
// when no step fits) into the pair readers do not take; then BufToggle flips, and in SINGLE
// trigger mode the scope stops and takes its snapshot. Without ch2 only channel 1 is written.
void TakeCapturedRecord(SerialLink& link, size_t steps, ChannelBytes ch1,
                        std::optional<ChannelBytes> ch2);
// One roll pair, appended to the end of the readable pair's record.
void TakeRollPair(SerialLink& link, uint8_t ch1Raw, uint8_t ch2Raw);
