/*
 * Holds one row per measurement and looks rows up by kind, by key and by unit. InfoOf indexes the
 * table by the enum's value, so the rows follow the enum's order: row n describes the nth
 * enumerator. A new measurement needs its row at the same place and a larger MeasurementCount.
 */
#include "measure/MeasurementKinds.h"

#include <algorithm>
#include <cctype>

// Every key differs from the others even with letter case ignored, so MeasurementByKey can match
// at most one row. Name is only for display and may repeat a key.
const std::array<MeasurementInfo, MeasurementCount> Measurements = {{
    {Measurement::Max, "Max", "Vmax", MeasureUnit::Volt},
    {Measurement::Min, "Min", "Vmin", MeasureUnit::Volt},
    {Measurement::PeakToPeak, "Peak-to-peak", "Vpp", MeasureUnit::Volt},
    {Measurement::Mean, "Mean", "Vmean", MeasureUnit::Volt},
    {Measurement::Rms, "RMS", "Vrms", MeasureUnit::Volt},
    {Measurement::AcRms, "AC RMS", "VrmsAC", MeasureUnit::Volt},
    {Measurement::CycleMean, "Cycle mean", "VcycleMean", MeasureUnit::Volt},
    {Measurement::CycleRms, "Cycle RMS", "VcycleRms", MeasureUnit::Volt},
    {Measurement::Top, "Top", "Vtop", MeasureUnit::Volt},
    {Measurement::Base, "Base", "Vbase", MeasureUnit::Volt},
    {Measurement::Amplitude, "Amplitude", "Vamp", MeasureUnit::Volt},
    {Measurement::Overshoot, "Overshoot", "Overshoot", MeasureUnit::Percent},
    {Measurement::Undershoot, "Undershoot", "Undershoot", MeasureUnit::Percent},
    {Measurement::Period, "Period", "Period", MeasureUnit::Second},
    {Measurement::Frequency, "Frequency", "Frequency", MeasureUnit::Hertz},
    {Measurement::PositiveWidth, "+Width", "PosWidth", MeasureUnit::Second},
    {Measurement::NegativeWidth, "-Width", "NegWidth", MeasureUnit::Second},
    {Measurement::PositiveDuty, "+Duty", "PosDuty", MeasureUnit::Percent},
    {Measurement::NegativeDuty, "-Duty", "NegDuty", MeasureUnit::Percent},
    {Measurement::RiseTime, "Rise time", "RiseTime", MeasureUnit::Second},
    {Measurement::FallTime, "Fall time", "FallTime", MeasureUnit::Second},
    {Measurement::EdgeCount, "Edges", "Edges", MeasureUnit::Count},
    {Measurement::FundamentalFrequency, "Fundamental", "Fundamental", MeasureUnit::Hertz},
    {Measurement::FundamentalRms, "Fundamental RMS", "FundamentalRms", MeasureUnit::Volt},
    {Measurement::Thd, "THD", "THD", MeasureUnit::Decibel},
    {Measurement::ThdPlusNoise, "THD+N", "THDN", MeasureUnit::Decibel},
    {Measurement::Snr, "SNR", "SNR", MeasureUnit::Decibel},
    {Measurement::Sinad, "SINAD", "SINAD", MeasureUnit::Decibel},
    {Measurement::Sfdr, "SFDR", "SFDR", MeasureUnit::Decibel},
    {Measurement::NoiseFloor, "Noise floor", "NoiseFloor", MeasureUnit::Volt},
    {Measurement::Enob, "ENOB", "ENOB", MeasureUnit::Bits},
    {Measurement::FitAmplitude, "Fit amplitude", "FitAmplitude", MeasureUnit::Volt},
    {Measurement::FitFrequency, "Fit frequency", "FitFrequency", MeasureUnit::Hertz},
    {Measurement::FitResidual, "Fit residual", "FitResidual", MeasureUnit::Volt},
    {Measurement::FitSinad, "Fit SINAD", "FitSINAD", MeasureUnit::Decibel},
    {Measurement::FitEnob, "Fit ENOB", "FitENOB", MeasureUnit::Bits},
}};

const MeasurementInfo& InfoOf(Measurement kind) {
    // There is no search: the enumerator's value is the row, so Rms (value 4) gives the row named
    // "RMS".
    return Measurements[static_cast<std::size_t>(kind)];
}

std::vector<Measurement> AllMeasurements() {
    std::vector<Measurement> all;
    all.reserve(Measurements.size());
    // The kinds are taken from the table rather than the enum, so they come out in the table's
    // order.
    for (const MeasurementInfo& info : Measurements) all.push_back(info.Kind);
    return all;
}

std::optional<Measurement> MeasurementByKey(std::string_view key) {
    // std::equal with both ends also compares lengths: "vpp" and "VPP" match the key "Vpp", but
    // "Vp" does not.
    const auto sameLetters = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // Each char is cast to unsigned char first, because std::tolower is undefined for
            // negative values other than EOF.
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        });
    };
    // A straight scan of the 36 rows; an empty or unknown key falls through to nothing.
    for (const MeasurementInfo& info : Measurements)
        if (sameLetters(info.Key, key)) return info.Kind;
    return std::nullopt;
}

std::string_view UnitSymbol(MeasureUnit unit) {
    switch (unit) {
        case MeasureUnit::Volt:
            return "V";
        case MeasureUnit::Percent:
            return "%";
        case MeasureUnit::Second:
            return "s";
        case MeasureUnit::Hertz:
            return "Hz";
        case MeasureUnit::Decibel:
            return "dB";
        case MeasureUnit::Bits:
            return "bits";
        case MeasureUnit::Count:
            // A count has no symbol and falls through to the empty string, as does any value
            // outside the listed enumerators.
            break;
    }
    return "";
}
