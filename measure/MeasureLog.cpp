/*
 * Writes measurements to a CSV log. Start opens the file, keeps the column list and start time,
 * and writes the header. Each Write appends one line in the same column order: channel 1, then
 * channel 2, then math. Active only asks whether the file is open, so any failed write, which
 * calls Stop, turns the log off.
 */
#include "measure/MeasureLog.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "measure/MeasureFormat.h"

namespace {

std::string_view UnitColumnPart(MeasureUnit unit) {
    // Percent becomes "pct" in column names and other units keep their symbol; an empty symbol
    // gives no unit part.
    return unit == MeasureUnit::Percent ? "pct" : UnitSymbol(unit);
}

std::string FixedMilliseconds(double seconds) {
    char text[40];
    // Three fixed decimals give milliseconds, so 1.5 s is written as "1.500".
    const auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 3);
    return std::string(text, end.ptr);
}

std::string ColumnName(const std::string& channel, Measurement kind, bool squaredVolts) {
    const MeasurementInfo& info = InfoOf(kind);
    std::string name = channel + "_" + std::string(info.Key);
    const std::string_view unit = UnitColumnPart(info.Unit);
    if (!unit.empty()) name += "_" + std::string(unit);
    // The "2" follows the unit part, giving "MATH_Vpp_V2".
    if (squaredVolts && info.Unit == MeasureUnit::Volt) name += "2";
    return name;
}

// The fields of one channel's chosen measurements; empty ones for a hidden channel.
std::string Fields(const std::optional<ChannelMeasurements>& channel,
                   const std::vector<Measurement>& columns) {
    std::string fields;
    for (const Measurement kind : columns)
        fields += "," + (channel ? PlainNumber((*channel)[kind]) : std::string());
    return fields;
}

}  // namespace

std::string LogColumnName(int ch, Measurement kind) {
    return ColumnName("CH" + std::to_string(ch), kind, false);
}

std::string MathLogColumnName(Measurement kind, bool squaredVolts) {
    return ColumnName("MATH", kind, squaredVolts);
}

std::string IsoUtcTime(MeasureLog::Clock::time_point time) {
    using namespace std::chrono;
    // Milliseconds are kept so that the fraction can be appended after gmtime_r, which only takes
    // whole seconds.
    const auto sinceEpoch = duration_cast<milliseconds>(time.time_since_epoch());
    const std::time_t seconds = duration_cast<std::chrono::seconds>(sinceEpoch).count();
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  int(sinceEpoch.count() % 1000));
    return text;
}

bool MeasureLog::Start(const std::string& path, std::vector<Measurement> columns,
                       Clock::time_point now, std::optional<MathColumns> math) {
    // Any earlier log is closed first, so calling Start on an active log replaces it.
    Stop();
    // Binary mode keeps '\n' as the line end, untranslated on every platform.
    file_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file_) return false;
    columns_ = std::move(columns);
    start_ = now;
    std::string header = "Time,Seconds,Record";
    for (int ch = 1; ch <= 2; ++ch)
        for (const Measurement kind : columns_) header += "," + LogColumnName(ch, kind);
    // Whether math is logged is fixed at Start. Write then adds math fields, empty ones when it is
    // given no math, so the column count stays that of the header.
    logsMath_ = math.has_value();
    if (math)
        for (const Measurement kind : columns_)
            header += "," + MathLogColumnName(kind, math->SquaredVolts);
    file_ << header << '\n' << std::flush;
    // A failed header write closes the file, so Start returns false.
    if (!file_) Stop();
    return Active();
}

void MeasureLog::Stop() {
    if (file_.is_open()) file_.close();
    // Clears the error flags a failed write left on the stream.
    file_.clear();
}

bool MeasureLog::Write(const ScopeMeasurements& measured, uint64_t record, Clock::time_point now,
                       const std::optional<ChannelMeasurements>& math) {
    if (!Active()) return false;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string line =
        IsoUtcTime(now) + "," + FixedMilliseconds(seconds) + "," + std::to_string(record);
    for (const auto& channel : measured.Channels) line += Fields(channel, columns_);
    if (logsMath_) line += Fields(math, columns_);
    file_ << line << '\n' << std::flush;
    if (!file_) Stop();
    return Active();
}
