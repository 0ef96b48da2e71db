/*
 * Formats the shown record as comma-separated rows and hands the text to WriteShownScopeFile.
 * FormatSpreadsheet first collects a Column for each channel that is on and has a shown record, so
 * the header and every row list the same channels in the same order, followed by the extra
 * columns.
 */
#include "files/SpreadsheetExport.h"

#include <charconv>

#include "files/ShownScopeFile.h"
#include "model/Oscilloscope.h"
#include "model/SampleUnits.h"
#include "model/ShownRecord.h"

namespace {

// Six significant digits reach below a sample unit on every volts/div row; nine keep each time
// step of the longest record apart.
constexpr int VoltDigits = 6;
constexpr int TimeDigits = 9;

// std::to_chars ignores the locale; 32 characters hold any double in general format at nine
// digits, with sign, point and exponent.
void AppendNumber(std::string& out, double value, int digits) {
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    out.append(text, result.ptr);
}

// A channel's record, 0 V sample level and volts per division, fetched once so the row loop reuses
// them.
struct Column {
    const Sample* samples;
    Sample ref;
    double voltsPerDivision;
};

}  // namespace

std::string FormatSpreadsheet(const Oscilloscope& scope, const std::vector<std::string>& comments,
                              const std::vector<SpreadsheetColumn>& extra) {
    std::string out;
    for (const std::string& comment : comments) out += "# " + comment + "\n";

    out += "time_s";
    std::vector<Column> columns;
    for (int ch = 1; ch <= 2; ++ch) {
        const Sample* samples = ShownRecord(scope, ch);
        // A channel that is off or has no shown record gets neither a column nor a header name.
        if (!scope.ChannelOn(ch) || !samples) continue;
        columns.push_back({samples, scope.Ch[ch - 1].Ref, VoltsPerDivision(scope.Ch[ch - 1].Vsen)});
        out += ",CH" + std::to_string(ch) + "_V";
    }
    for (const SpreadsheetColumn& column : extra) out += "," + column.Name;
    out += "\n";

    // The row count is UsableRecLen alone; extra columns' lengths do not change it.
    const uint32_t length = scope.UsableRecLen();
    const double secondsPerDivision = SecondsPerDivision(scope.Timebase);
    // Roughly twelve characters per field per row; longer numbers only make the string grow.
    out.reserve(out.size() + size_t{length} * (12 + 12 * columns.size()));
    for (uint32_t i = 0; i < length; ++i) {
        AppendNumber(out, Divisions(i) * secondsPerDivision, TimeDigits);
        for (const Column& column : columns) {
            out += ',';
            // The sample's offset from the channel's 0 V level, converted by Divisions, times
            // volts per division gives volts.
            AppendNumber(out, Divisions(column.samples[i] - column.ref) * column.voltsPerDivision,
                         VoltDigits);
        }
        for (const SpreadsheetColumn& column : extra) {
            out += ',';
            // A short extra column leaves an empty field, so every row keeps the same number of
            // commas.
            if (i < column.Values.size()) AppendNumber(out, column.Values[i], VoltDigits);
        }
        out += '\n';
    }
    return out;
}

bool WriteSpreadsheet(Program& program, const std::vector<std::string>& comments,
                      const std::string& path, const std::vector<SpreadsheetColumn>& extra) {
    return WriteShownScopeFile(program, path, [&comments, &extra](const Oscilloscope& scope) {
        return FormatSpreadsheet(scope, comments, extra);
    });
}
