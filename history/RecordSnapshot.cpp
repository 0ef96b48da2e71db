/*
 * Copies an Oscilloscope's channel, timebase and trigger settings and its shown samples into a
 * HistoryRecord, sizes a record for the history's bound, and rebuilds a standalone offline
 * Oscilloscope from a record. TakeRecordSettings and ScopeOfRecord mirror each other field by
 * field, so a setting added to RecordSettings has to be copied in both. ScopeOfRecord writes the
 * samples into BufA, sets BufToggle to match and then runs Rescale(0) on the restored settings.
 */
#include "history/RecordSnapshot.h"

#include <algorithm>
#include <new>

#include "model/ShownRecord.h"

RecordSettings TakeRecordSettings(const Oscilloscope& scope) {
    RecordSettings settings;
    for (int ch = 1; ch <= 2; ++ch) {
        const ChannelState& channel = scope.Ch[ch - 1];
        ChannelSnapshot& snapshot = settings.Channels[size_t(ch - 1)];
        // Taken from ChannelOn rather than from a field of ChannelState.
        snapshot.On = scope.ChannelOn(ch);
        snapshot.Vsen = channel.Vsen;
        snapshot.Cpl = channel.Cpl;
        snapshot.Ref = channel.Ref;
        snapshot.Vpos = channel.Vpos;
        snapshot.VposOfs = channel.VposOfs;
    }
    settings.ChnNum = scope.ChnNum;
    settings.ChnCfg = scope.ChnCfg;
    // UsableRecLen is stored, and the sample copy below reads exactly that many samples from each
    // shown channel.
    settings.RecLen = scope.UsableRecLen();
    settings.SampleRate = scope.SampleRate;
    settings.Resolution = scope.Resolution;
    settings.Timebase = scope.Timebase;
    settings.HPos = scope.HPos;
    settings.TrigMode = scope.TrigMode;
    settings.TrigSlope = scope.TrigSlope;
    settings.TrigSrc = scope.TrigSrc;
    settings.TrigLvl = scope.TrigLvl;
    settings.TrigPos = scope.TrigPos;
    settings.TrigSen = scope.TrigSen;
    settings.DeviceModel = scope.DeviceModel;
    settings.ModelName = scope.ModelName;
    return settings;
}

HistoryRecord TakeHistoryRecord(const Oscilloscope& scope) {
    HistoryRecord record;
    record.Settings = TakeRecordSettings(scope);
    for (int ch = 1; ch <= 2; ++ch) {
        const Sample* samples = ShownRecord(scope, ch);
        // An off channel, or one ShownRecord gives no samples for, keeps an empty vector.
        if (!record.Settings.Channels[size_t(ch - 1)].On || samples == nullptr) continue;
        record.Samples[size_t(ch - 1)].assign(samples, samples + record.Settings.RecLen);
    }
    return record;
}

size_t MemoryOf(const HistoryRecord& record) {
    // Capacity rather than size, so reserved but unused room counts. sizeof covers the fixed part,
    // including the vector and string headers.
    return sizeof record + record.Settings.ModelName.capacity() +
           (record.Samples[0].capacity() + record.Samples[1].capacity()) * sizeof(Sample);
}

std::unique_ptr<Oscilloscope> ScopeOfRecord(const HistoryRecord& record) {
    const RecordSettings& settings = record.Settings;
    std::unique_ptr<Oscilloscope> scope;
    try {
        // An allocation failure gives null instead of throwing, as a failed AllocateBuffers does
        // below.
        scope = std::make_unique<Oscilloscope>(LiveBufferCapacity);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    scope->RecLen = settings.RecLen;
    // A short record drawn from HPos 0 stays inside its buffers.
    const uint32_t room = std::max<uint32_t>(settings.RecLen + 1, PlotWidthSamples + 1);
    if (!scope->AllocateBuffers(room, false)) return nullptr;
    for (size_t k = 0; k < 2; ++k) {
        const ChannelSnapshot& snapshot = settings.Channels[k];
        ChannelState& channel = scope->Ch[k];
        // The copy field is set along with the value, as Timebase and TBcopy are below.
        channel.Vsen = channel.VsenCopy = snapshot.Vsen;
        channel.Cpl = snapshot.Cpl;
        channel.Ref = snapshot.Ref;
        channel.Vpos = snapshot.Vpos;
        channel.VposOfs = snapshot.VposOfs;
        const std::vector<Sample>& samples = record.Samples[k];
        // Filled with Ref first, so an off channel or a short sample vector reads at the channel's
        // reference level past its samples.
        std::fill(channel.BufA, channel.BufA + settings.RecLen, snapshot.Ref);
        std::copy_n(samples.begin(), std::min<size_t>(samples.size(), settings.RecLen),
                    channel.BufA);
    }
    scope->ChnNum = settings.ChnNum;
    scope->ChnCfg = settings.ChnCfg;
    scope->SampleRate = settings.SampleRate;
    scope->Resolution = settings.Resolution;
    scope->Timebase = scope->TBcopy = settings.Timebase;
    scope->HPos = settings.HPos;
    scope->TrigMode = settings.TrigMode;
    scope->TrigSlope = settings.TrigSlope;
    scope->TrigSrc = settings.TrigSrc;
    scope->TrigLvl = settings.TrigLvl;
    scope->TrigPos = settings.TrigPos;
    scope->TrigSen = settings.TrigSen;
    scope->DeviceModel = settings.DeviceModel;
    scope->ModelName = settings.ModelName;
    scope->BufToggle = 1;  // the record is in BufA
    scope->RunState = Offline;
    scope->Rescale(0);
    return scope;
}
