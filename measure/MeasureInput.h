#pragma once
// What the measurements take from the scope on screen, copied while the caller holds
// Program::DisplayMutex so that they can be computed after it is released: the samples each
// shown channel has in the measured span and the scale factors of the readouts.
//
// The span is the 661 samples the plot shows from HPos, taken round the record as the plot takes
// them, or, while the time cursors are on, the samples from one cursor to the other. The
// spectrum figures take the whole record instead, for the finer frequency resolution and the
// lower noise per bin of a long record, unless the time cursors are on.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/WindowFunction.h"
#include "measure/ChannelMeasure.h"
#include "model/Oscilloscope.h"

// The settings that change the scale or the record: statistics over successive records start
// again when they change.
struct MeasureSettings {
    const Oscilloscope* Scope = nullptr;
    std::array<int16_t, 2> Vsen{}, Cpl{}, Ref{};
    int16_t Timebase = 0;
    uint32_t RecLen = 0;
    uint16_t ChnCfg = 0;
    int16_t RunState = 0;  // run, stop, or an uploaded record (offline)
    bool Gated = false;
    int16_t CursorT1 = 0, CursorT2 = 0;  // only while gated

    bool operator==(const MeasureSettings&) const = default;
};

struct ChannelInput {
    bool On = false;
    std::vector<Sample> Samples;  // the span
    ChannelScale Scale;
    std::vector<Sample> Record;   // the whole record; empty while the span is between the cursors

    // What the spectrum figures are taken of.
    std::span<const Sample> SpectrumSamples() const { return Record.empty() ? Samples : Record; }
};

struct MeasureInput {
    std::array<ChannelInput, 2> Channels;
    MeasureSettings Settings;
};

// Record indices: Count samples from First, wrapping at the end of the record.
struct SampleSpan {
    uint32_t First = 0;
    uint32_t Count = 0;
};
SampleSpan MeasuredSpan(const Oscilloscope& scope);

// Volts per sample unit of channel 1 or 2 and seconds per sample, from the same tables as the
// dV and dT readouts; nothing for a scale with no physical unit ("Custom").
ChannelScale ScaleOf(const Oscilloscope& scope, int ch);

// The settings of `scope` that shape what is measured.
MeasureSettings TakeMeasureSettings(const Oscilloscope& scope);
MeasureInput TakeMeasureInput(const Oscilloscope& scope);

struct ScopeMeasurements {
    std::array<std::optional<ChannelMeasurements>, 2> Channels;  // nothing for a hidden channel
};
// The spectrum figures are those of spectra weighted with `window`.
ScopeMeasurements MeasureScope(const MeasureInput& input, WindowChoice window = {});
