#pragma once
// The figures of a channel's spectrum and of the sine fitted to it, as measurements: the
// fundamental, THD, THD+N, SNR, SINAD, SFDR, noise floor and ENOB of the spectrum, and the
// fitted sine's amplitude, frequency, residual, SINAD and ENOB. The ratios need no scale; the
// volts need the channel's volts/div and the frequencies its timebase.

#include <span>

#include "analysis/WindowFunction.h"
#include "measure/ChannelMeasure.h"

// The peak-to-peak span of the device's 8-bit converter, in sample units: 256 steps of 3.
inline constexpr double FullScaleUnits = 256 * 3;

// Sets the spectrum figures of `samples` in `measured`, the spectrum weighted with `window`.
void MeasureSpectrumFigures(std::span<const Sample> samples, const ChannelScale& scale,
                            WindowChoice window, ChannelMeasurements& measured);
