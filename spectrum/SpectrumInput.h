#pragma once
// What the spectrum of the scope on screen takes from it, copied while the caller holds
// Program::DisplayMutex so that it can be analysed after the lock is released: the volts of each
// shown channel over the chosen span, the sample rate of the timebase and the full scale of the
// channel's volts/div.

#include <array>
#include <cstdint>
#include <vector>

#include "measure/MeasureInput.h"
#include "model/Oscilloscope.h"

enum class SpectrumSource {
    WholeRecord,     // every sample of the record
    ShownSamples,    // the 661 samples the plot shows
    BetweenCursors,  // from one time cursor to the other (the shown samples while they are off)
};

struct SpectrumChannelInput {
    bool On = false;
    std::vector<double> Volts;
    double FullScaleVolts = 0;  // the 8-bit range at the channel's volts/div, peak to peak
};

struct SpectrumInput {
    std::array<SpectrumChannelInput, 2> Channels;
    double SampleRate = 0;  // Hz; 0 where the timebase has no physical scale
    // The scope's settings that shape the record: the spectra of two inputs are averaged only
    // while these and the source stay the same.
    MeasureSettings Settings;
    SpectrumSource Source = SpectrumSource::WholeRecord;
    SampleSpan Span;

    // Whether `other` was taken from the same span of a record taken the same way.
    bool SameShape(const SpectrumInput& other) const;
};

// Record indices of `source` in `scope`.
SampleSpan SpectrumSpan(const Oscilloscope& scope, SpectrumSource source);

SpectrumInput TakeSpectrumInput(const Oscilloscope& scope, SpectrumSource source);
