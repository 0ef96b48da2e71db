// The line checks of the waveform reader: every line is read whole, cut at its commas and
// checked before any field of it is used.

#include "files/WaveformLines.h"

#include <algorithm>
#include <istream>

#include "core/WindowPort.h"

namespace {

bool IsNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

}  // namespace

bool SplitFields(std::string_view line, FieldTable& fields, int minFields, bool digitsOnly,
                 WindowPort& log) {
    fields.Count = 0;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ',' || c == '\n') {
            if (fields.Count < WaveformMaxFields)
                fields.Field[fields.Count] = line.substr(start, i - start);
            ++fields.Count;
            start = i + 1;
            if (c == ',') continue;
            if (fields.Count < static_cast<size_t>(std::max(minFields, 0))) {
                log.AddLine("Not enough fields");
                return false;
            }
            return true;
        }
        if (digitsOnly && !IsNumberCharacter(c)) {
            log.AddLine("Non-digit character found");
            return false;
        }
    }
    return false;  // no line end inside the buffer: the line is too long
}

bool ReadCheckedLine(std::istream& in, char* buffer, size_t capacity, FieldTable& fields,
                     int minFields, bool digitsOnly, WindowPort& log) {
    std::streambuf* source = in.rdbuf();
    const size_t limit = capacity > 0 ? capacity - 1 : 0;
    size_t length = 0;
    bool endOfFile = source == nullptr;
    while (!endOfFile && length < limit) {
        const int c = source->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            endOfFile = true;
            break;
        }
        // CR LF is one line end, however the file was written.
        if (c == '\r' && source->sgetc() == '\n') continue;
        buffer[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }

    if (endOfFile && length == 0) {
        log.AddLine("Line read error or empty line");
        return false;
    }
    if (endOfFile) {
        log.AddLine("Premetured EOF found");
        return false;
    }
    return SplitFields(std::string_view(buffer, length), fields, minFields, digitsOnly, log);
}
