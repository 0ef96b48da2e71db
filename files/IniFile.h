#pragma once
// A small INI file: "[Section]" lines and "Key=Value" lines. Section and key names are matched
// without regard to letter case; the first match counts. Writing a value replaces it on its own
// line, a new key is added after the last key of its section and a new section at the end, and
// every other line of a hand-edited file (comments, blank lines, unknown keys) is kept as it is.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/SafeFileWrite.h"

class IniFile {
public:
    IniFile() = default;
    // Lines end with LF or CR LF; the text is written back with the line end it uses.
    explicit IniFile(std::string_view text);

    // The file's content; a missing or unreadable file gives an empty one.
    static IniFile Load(const std::string& path);

    // The value with blanks around it removed, or `fallback` when the section or key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // The value as StrToInt reads it, or `fallback` when it is missing or not an integer.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;

    // Line breaks in a value are dropped, so a value can never add lines of its own.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int64_t value);

    std::string Text() const;
    FileWriteResult Save(const std::string& path) const;

private:
    // Index range [begin, end) of the lines after a section's header line, or none.
    struct SectionRange {
        size_t header;
        size_t end;
    };
    // A section or key name to look for, with a hash of it in lower case that passes over other
    // names at one comparison.
    struct MatchName {
        explicit MatchName(std::string_view name);
        std::string_view Name;
        size_t Hash;
    };
    bool FindSection(const MatchName& name, SectionRange& range) const;
    // Index of the key's line inside the section, or lines_.size().
    size_t FindKey(const SectionRange& range, const MatchName& name) const;

    // A line with what it holds, read once when it is made, not at every look-up.
    struct Line {
        explicit Line(std::string text);
        std::string Text;
        enum class Kind { Other, Section, Key } Holds = Kind::Other;
        size_t Hash = 0;  // of the section's or the key's name, as MatchName takes it
        size_t NameAt = 0, NameLength = 0;
        size_t ValueAt = 0, ValueLength = 0;  // of a key

        std::string_view Name() const { return std::string_view(Text).substr(NameAt, NameLength); }
        std::string_view Value() const {
            return std::string_view(Text).substr(ValueAt, ValueLength);
        }
        // The line is its name, '=' and `value`, nothing more: as a write of `value` leaves it.
        bool Reads(std::string_view value) const;
        // The section's or the key's name is `name` in any letter case.
        bool Matches(const MatchName& name) const;
    };

    // Every change of lines_ goes through these, which keep sectionLines_ in step.
    void InsertLine(size_t at, Line line);
    void ReplaceLine(size_t at, Line line);

    std::vector<Line> lines_;
    std::vector<size_t> sectionLines_;  // indexes of the section lines, in order
    bool crlf_ = false;
};
