#pragma once
// Waveform files: comma-separated text, sixteen header lines with the scope's settings followed
// by one line per sample with one column per channel. Every line ends with CR LF; a bare LF is
// read as well. The reader is strict: it checks every line, stops at the first bad one and names
// its line number in the log.

#include <array>
#include <cstddef>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

class Oscilloscope;
class WindowPort;
struct Program;

// The reader's line buffer: a line holds at most 998 characters before its line end.
constexpr size_t WaveformLineCapacity = 1000;
// Field positions kept per line; fields beyond these are counted but never used.
constexpr size_t WaveformMaxFields = 20;

struct FieldTable {
    std::array<std::string_view, WaveformMaxFields> Field;
    size_t Count = 0;  // every field of the line, the empty one after a trailing comma included
};

// Cuts `line` (which ends with its LF) at every comma into `fields` and checks it: at least
// `minFields` fields and, when `digitsOnly`, nothing but "0"-"9", "-", "+" and commas. A failed
// check is logged ("Not enough fields", "Non-digit character found"); a line without its LF (too
// long for the buffer) fails without a log line of its own.
bool SplitFields(std::string_view line, FieldTable& fields, int minFields, bool digitsOnly,
                 WindowPort& log);

// Reads the next line into `buffer` (at most `capacity` - 1 characters, a CR before the LF
// dropped) and checks it with SplitFields; the fields point into `buffer`. Nothing left to read
// logs "Line read error or empty line", a last line without a line end "Premetured EOF found".
bool ReadCheckedLine(std::istream& in, char* buffer, size_t capacity, FieldTable& fields,
                     int minFields, bool digitsOnly, WindowPort& log);

// The whole file for `scope`: the readable sample pair and the settings, with `now` as the date
// ("YYYY-MM-DD") and the time ("HH:MM:SS") of line 1.
std::string FormatWaveformFile(const Oscilloscope& scope, const std::tm& now);

// Writes the scope on screen to `path`, replacing the file only once it is completely written.
// Logs the path + " saved"; a file that cannot be created shows "Can not open file.", a failed
// write "Can not write file." (the old file is then unchanged).
void WriteWaveformFile(Program& program, const std::string& path);

// A new scope built from the file, or none when the load failed (the user has been told why).
std::unique_ptr<Oscilloscope> ReadWaveformFile(Program& program, const std::string& path);
// The same from an open stream; `path` is only named in the log.
std::unique_ptr<Oscilloscope> ReadWaveformFile(WindowPort& window, std::istream& in,
                                               const std::string& path);
