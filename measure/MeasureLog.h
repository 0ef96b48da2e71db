#pragma once
// The measurement log: a CSV file with one line per record, flushed line by line so that a crash
// or a pulled cable leaves a valid file. Columns: the UTC time (ISO 8601 with milliseconds), the
// seconds since the log started, the record number (counted as the records were taken, so a
// record that was not measured leaves a gap), then each chosen measurement of channel 1
// and then of channel 2 ("CH1_Frequency_Hz", "CH1_Vpp_V"); an empty field is no value (or a
// hidden channel). '.' is the decimal separator and ',' the field separator in every locale.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "measure/MeasureInput.h"
#include "measure/MeasurementKinds.h"

class MeasureLog {
public:
    using Clock = std::chrono::system_clock;

    // Creates (or empties) the file and writes the header. False when it cannot be written.
    bool Start(const std::string& path, std::vector<Measurement> columns, Clock::time_point now);
    void Stop();
    bool Active() const { return file_.is_open(); }

    // One line for record number `record`. False (and the log stopped) when it cannot be written.
    bool Write(const ScopeMeasurements& measured, uint64_t record, Clock::time_point now);

private:
    std::ofstream file_;
    std::vector<Measurement> columns_;
    Clock::time_point start_;
};

// "CH1_Vpp_V" for channel 1; a count has no unit part ("CH2_Edges").
std::string LogColumnName(int ch, Measurement kind);
// "2026-12-15T21:42:46.123Z"
std::string IsoUtcTime(MeasureLog::Clock::time_point time);
