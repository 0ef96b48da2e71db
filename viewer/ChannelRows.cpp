/*
 * Turns the mapping of a view's volts onto rows into one for a channel's raw samples, scaled by
 * the channel's volts per unit and shifted by its Ref.
 */
#include "viewer/ChannelRows.h"

#include "history/MathChannel.h"

std::optional<RowMapping> SampleRows(RowMapping voltRows, const ChannelSnapshot& channel) {
    const std::optional<double> perUnit = VoltsPerUnit(channel);
    if (!perUnit) return std::nullopt;
    // row = RowOfZero - (sample - Ref) x perUnit x RowsPerUnit
    const double rowsPerSample = *perUnit * voltRows.RowsPerUnit;
    // Sample Ref lands on the view's 0 V row, so sample 0 lies Ref × rowsPerSample rows from it.
    return RowMapping{voltRows.RowOfZero + channel.Ref * rowsPerSample, rowsPerSample};
}
