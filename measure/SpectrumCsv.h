#pragma once
// The spectrum file: "# " lines with the settings the spectra were taken with (the program,
// source, window, units, averaging, sample rate and record length) and any notes, the header
// "frequency_Hz,CH1_dBV,CH2_dBV" (one column per channel given, named after its unit) and one
// row per bin: its frequency and each channel's level there in the chosen unit. An empty field is
// no value (the logarithm of nothing, a dBFS without a full scale). '.' is the decimal separator
// and ',' the field separator in every locale; lines end with LF.

#include <string>
#include <vector>

#include "analysis/Spectrum.h"
#include "analysis/SpectrumAverager.h"
#include "analysis/SpectrumUnits.h"
#include "files/SafeFileWrite.h"

struct SpectrumCsvChannel {
    int channel = 1;            // 1 or 2
    Spectrum spectrum;          // of the same record as the other channels', taken the same way
    double fullScaleVolts = 0;  // peak to peak, for dBFS
};

struct SpectrumCsv {
    std::string source;  // what was transformed: "whole record", "shown samples", ...
    SpectrumUnit unit = SpectrumUnit::dBV;
    Averaging averaging;
    std::vector<SpectrumCsvChannel> channels;  // the rows are the bins of the first
    std::vector<std::string> notes;            // further "# " lines after the settings
};

// The "CH1_dBV" column of channel `ch` in `unit`.
std::string SpectrumColumnName(int ch, SpectrumUnit unit);

std::string FormatSpectrumCsv(const SpectrumCsv& csv);

// Writes the file safely: a file that cannot be written stays as it was.
FileWriteResult WriteSpectrumCsv(const std::string& path, const SpectrumCsv& csv);
