#pragma once
// A record taken into the history: its samples and a copy of every setting that gives them a
// meaning (the scale of each channel, the timebase, the record length, the trigger, the device),
// so that it reads right whatever the scope is set to later.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Oscilloscope.h"

struct ChannelSnapshot {
    bool On = false;  // shown when the record came; an off channel keeps no samples
    int16_t Vsen = 0;
    int16_t Cpl = 0;
    int16_t Ref = 384;
    int16_t Vpos = 0;
    int16_t VposOfs = 0;

    bool operator==(const ChannelSnapshot&) const = default;
};

struct RecordSettings {
    std::array<ChannelSnapshot, 2> Channels;
    int16_t ChnNum = 2;
    uint16_t ChnCfg = 3;
    uint32_t RecLen = 0;
    uint32_t SampleRate = 0;
    int16_t Resolution = 8;
    int16_t Timebase = 0;
    uint16_t HPos = 0;
    int16_t TrigMode = 0;
    int16_t TrigSlope = 0;
    int16_t TrigSrc = 0;
    int16_t TrigLvl = 0;
    int16_t TrigPos = 0;
    int16_t TrigSen = 0;
    int16_t DeviceModel = 0;
    std::string ModelName;

    bool operator==(const RecordSettings&) const = default;
};

struct HistoryRecord {
    uint64_t Number = 0;     // counts the records taken into one history, from 1
    int64_t ArrivedNs = 0;   // wall-clock time of arrival, nanoseconds since 1970 (UTC)
    RecordSettings Settings;
    std::array<std::vector<Sample>, 2> Samples;  // RecLen samples of each channel that was on

    bool operator==(const HistoryRecord&) const = default;
};

// The settings of `scope` as they are now.
RecordSettings TakeRecordSettings(const Oscilloscope& scope);
// The record `scope` shows (the one just taken while it runs, its display copy once stopped)
// with its settings; the caller holds Program::DisplayMutex.
HistoryRecord TakeHistoryRecord(const Oscilloscope& scope);

// What a record holds in memory, as the history's bound counts it.
size_t MemoryOf(const HistoryRecord& record);

// A scope of its own holding the record with its settings, as a recall does: for the waveform
// writer and the measurements. Null when memory runs out.
std::unique_ptr<Oscilloscope> ScopeOfRecord(const HistoryRecord& record);
