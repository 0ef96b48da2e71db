#pragma once
// The lines of a waveform file as the reader takes them: one line at a time from the stream,
// cut at its commas and checked.

#include <array>
#include <cstddef>
#include <iosfwd>
#include <string_view>

class WindowPort;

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
