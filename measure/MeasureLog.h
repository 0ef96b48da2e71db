#pragma once
// The measurement log: a CSV file with one line per record, flushed line by line so that a crash
// or a pulled cable leaves a valid file. Columns: the UTC time (ISO 8601 with milliseconds), the
// seconds since the log started, the record number (counted as the records were taken, so a
// record that was not measured leaves a gap), then each chosen measurement of channel 1
// and then of channel 2 ("CH1_Frequency_Hz", "CH1_Vpp_V") and, when it is logged, of the math
// channel ("MATH_Vpp_V", "MATH_Vpp_V2" for squared volts); an empty field is no value (or a
// hidden channel). '.' is the decimal separator and ',' the field separator in every locale.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "measure/MeasureInput.h"
#include "measure/MeasurementKinds.h"

class MeasureLog {
public:
    using Clock = std::chrono::system_clock;

    // The math channel's columns: whether its volts are squared (a product of the channels).
    struct MathColumns {
        bool SquaredVolts = false;
    };

    // Creates (or empties) the file and writes the header. False when it cannot be written.
    bool Start(const std::string& path, std::vector<Measurement> columns, Clock::time_point now,
               std::optional<MathColumns> math = std::nullopt);
    void Stop();
    bool Active() const { return file_.is_open(); }

    // One line for record number `record`, with the math channel's measurements when it is
    // logged. False (and the log stopped) when it cannot be written.
    bool Write(const ScopeMeasurements& measured, uint64_t record, Clock::time_point now,
               const std::optional<ChannelMeasurements>& math = std::nullopt);

private:
    std::ofstream file_;
    std::vector<Measurement> columns_;
    bool logsMath_ = false;
    Clock::time_point start_;
};

// "CH1_Vpp_V" for channel 1; a count has no unit part ("CH2_Edges").
std::string LogColumnName(int ch, Measurement kind);
// "MATH_Vpp_V", or "MATH_Vpp_V2" when its volts are squared.
std::string MathLogColumnName(Measurement kind, bool squaredVolts);
// "2026-12-15T21:42:46.123Z"
std::string IsoUtcTime(MeasureLog::Clock::time_point time);
