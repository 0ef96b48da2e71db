#pragma once
// The record on screen as a spreadsheet: comment lines starting with "# ", then the header
// "time_s,CH1_V,CH2_V" (only the channels that are on) and one row per display sample, the time
// in seconds from the record's first sample and each channel in volts. Numbers are written
// with '.' as decimal separator and ',' between fields whatever the locale. Lines end with LF.
// This is not the waveform file that Open reads.

#include <string>
#include <vector>

class Oscilloscope;
struct Program;

// A column worked out from the record (the math channel): a value per sample from the first,
// after the channels' columns; rows past its end leave its field empty.
struct SpreadsheetColumn {
    std::string Name;
    std::vector<double> Values;
};

std::string FormatSpreadsheet(const Oscilloscope& scope, const std::vector<std::string>& comments,
                              const std::vector<SpreadsheetColumn>& extra = {});

// Writes the export of the scope on screen to `path`, replacing the file only once it is
// completely written, and tells the user as a waveform save does. True when it was written.
bool WriteSpreadsheet(Program& program, const std::vector<std::string>& comments,
                      const std::string& path, const std::vector<SpreadsheetColumn>& extra = {});
