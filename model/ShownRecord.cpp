/*
 * Chooses the samples a channel shows: the acquisition buffer while running, else the display
 * copy.
 */
#include "model/ShownRecord.h"

const Sample* ShownRecord(const Oscilloscope& scope, int ch) {
    const ChannelState* channel = scope.Channel(ch);
    if (!channel) return nullptr;
    return scope.RunState == Running ? scope.ReadableBuf(ch) : channel->DispBuf;
}
