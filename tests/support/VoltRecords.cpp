/*
 * Turns volts into a two-channel history record, each volt stored as sample units above the
 * channel's 0 V level Ref.
 */
#include "support/VoltRecords.h"

#include <cmath>

#include "model/SampleUnits.h"

HistoryRecord RecordOfVolts(const VoltChannel& ch1, const VoltChannel& ch2, int16_t timebase) {
    HistoryRecord record;
    record.Settings.Timebase = timebase;
    const VoltChannel* channels[] = {&ch1, &ch2};
    for (size_t k = 0; k < 2; ++k) {
        const VoltChannel& channel = *channels[k];
        ChannelSnapshot& snapshot = record.Settings.Channels[k];
        snapshot.On = !channel.Volts.empty();
        snapshot.Vsen = channel.Vsen;
        snapshot.Ref = channel.Ref;
        const double perUnit = Divisions(VoltsPerDivision(channel.Vsen));
        // For example, at 0.02 V a unit, 0.5 V over Ref 384 gives 384 + 25 = 409; a perUnit of
        // zero or less leaves every sample at Ref.
        for (const double volts : channel.Volts)
            record.Samples[k].push_back(
                Sample(channel.Ref + std::lround(perUnit > 0 ? volts / perUnit : 0)));
        record.Settings.RecLen = uint32_t(record.Samples[k].size());
    }
    record.Settings.ChnCfg = uint16_t((ch1.Volts.empty() ? 0 : 1) | (ch2.Volts.empty() ? 0 : 2));
    return record;
}
