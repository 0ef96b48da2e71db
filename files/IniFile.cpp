/*
 * Parses INI text into a vector of Line records, each classified once when it is made as a
 * section, a key or other text, with the offsets of its name and value and a lower-case hash of
 * the name. Beside the lines runs a sorted list of section-line indexes; InsertLine and
 * ReplaceLine are the only paths that change lines_, and they keep that list in step so that a
 * section's lines are the gap between two neighbouring entries. Reads go through FindSection and
 * then FindKey inside that range. Writes do the same, then replace a line, insert after the
 * section's last key or append a new section. Text joins the lines again with the line end taken
 * from the first line.
 */
#include "files/IniFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/IntegerText.h"

namespace {

// A stray carriage return (a file with mixed line ends) counts as white space, like blanks.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    // An empty view that still points into `text` keeps data() inside the line, which the Line
    // constructor needs to turn views into offsets by pointer subtraction.
    if (first == std::string_view::npos) return text.substr(text.size());  // empty, in place
    const size_t last = text.find_last_not_of(" \t\r");
    // Example: "  a=1 " gives first 2 and last 4, so the result is substr(2, 3), "a=1".
    return text.substr(first, last - first + 1);
}

// Names are matched in lower case (ASCII letters only: a file's other bytes stay as they are).
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// FNV-1a of the name in lower case.
size_t NameHash(std::string_view name) {
    uint64_t hash = 14695981039346656037u;
    // Each byte is lowered before it is hashed, so names that differ only in letter case hash
    // alike, which Matches relies on before it calls SameName.
    for (char c : name) hash = (hash ^ uint8_t(Lower(c))) * 1099511628211u;
    return size_t(hash);
}

// "[Name]" with blanks allowed around the name; `line` comes without blanks around it.
bool ParseSectionLine(std::string_view line, std::string_view& name) {
    if (line.empty() || line.front() != '[') return false;
    // The first ']' closes the name: "[a]b]" names "a", and anything after it is ignored.
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

// "Key=Value"; lines starting with ';' or '#' are comments. `line` comes without blanks around it.
bool ParseKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    if (line.empty() || line.front() == ';' || line.front() == '#') return false;
    // The first '=' splits the line, so "a=b=c" has key "a" and value "b=c", while "=x" has an
    // empty key and is no key line.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    return !key.empty();
}

std::string WithoutLineBreaks(std::string_view text) {
    std::string clean(text);
    std::erase_if(clean, [](char c) { return c == '\r' || c == '\n'; });
    return clean;
}

}  // namespace

IniFile::MatchName::MatchName(std::string_view name) : Name(name), Hash(NameHash(name)) {}

bool IniFile::Line::Matches(const MatchName& name) const {
    return Hash == name.Hash && SameName(Name(), name.Name);
}

bool IniFile::Line::Reads(std::string_view value) const {
    // Only an unindented line with no blanks around '=' qualifies. Example: "Rate=5" has
    // NameLength 4 and size 6 = 4 + 1 + 1.
    return NameAt == 0 && Text.size() == NameLength + 1 + value.size() && Text[NameLength] == '=' &&
           std::string_view(Text).substr(NameLength + 1) == value;
}

// A section line is never a key line, even with an '=' in it.
IniFile::Line::Line(std::string text) : Text(std::move(text)) {
    const std::string_view trimmed = Trim(Text);
    std::string_view name, value;
    if (ParseSectionLine(trimmed, name)) {
        Holds = Kind::Section;
    } else if (ParseKeyLine(trimmed, name, value)) {
        Holds = Kind::Key;
        // Offsets rather than views, since a view into Text could dangle once a short string moves
        // with its Line inside the vector.
        ValueAt = size_t(value.data() - Text.data());
        ValueLength = value.size();
    }
    if (Holds == Kind::Other) return;
    NameAt = size_t(name.data() - Text.data());
    NameLength = name.size();
    Hash = NameHash(name);
}

IniFile::IniFile(std::string_view text) {
    // Room for every line and for the keys a save adds, so lines are not moved while it runs.
    constexpr size_t AddedLines = 32;
    lines_.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1 + AddedLines);
    size_t start = 0;
    // Empty text gives no lines, and a final '\n' adds no empty last line: "a\nb\n" gives "a" and
    // "b", which Text writes back as "a\nb\n".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            // Only the first line decides crlf_; later lines lose a trailing CR all the same.
            if (lines_.empty()) crlf_ = true;
        }
        InsertLine(lines_.size(), Line(std::string(line)));
        start = end + 1;
    }
}

IniFile IniFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return IniFile();
    std::ostringstream content;
    content << in.rdbuf();
    return IniFile(content.str());
}

void IniFile::InsertLine(size_t at, Line line) {
    // Section indexes at or after `at` move down one. Example: sections {0, 5} with a key inserted
    // at 5 become {0, 6}, and the list stays sorted.
    const auto later = std::lower_bound(sectionLines_.begin(), sectionLines_.end(), at);
    for (auto it = later; it != sectionLines_.end(); ++it) ++*it;
    if (line.Holds == Line::Kind::Section) sectionLines_.insert(later, at);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniFile::ReplaceLine(size_t at, Line line) {
    const auto found = std::lower_bound(sectionLines_.begin(), sectionLines_.end(), at);
    // Finds whether `at` held a section, so that a line changing kind is added to or dropped from
    // sectionLines_.
    const bool wasSection = found != sectionLines_.end() && *found == at;
    const bool isSection = line.Holds == Line::Kind::Section;
    if (wasSection && !isSection) sectionLines_.erase(found);
    if (isSection && !wasSection) sectionLines_.insert(found, at);
    lines_[at] = std::move(line);
}

bool IniFile::FindSection(const MatchName& name, SectionRange& range) const {
    for (size_t k = 0; k < sectionLines_.size(); ++k) {
        const size_t header = sectionLines_[k];
        if (!lines_[header].Matches(name)) continue;
        // The range ends at the next section's header or at the end of the file, and the first
        // matching header wins.
        range = {header, k + 1 < sectionLines_.size() ? sectionLines_[k + 1] : lines_.size()};
        return true;
    }
    return false;
}

size_t IniFile::FindKey(const SectionRange& range, const MatchName& name) const {
    for (size_t i = range.header + 1; i < range.end; ++i) {
        const Line& line = lines_[i];
        if (line.Holds == Line::Kind::Key && line.Matches(name)) return i;
    }
    return lines_.size();
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    SectionRange range{};
    if (!FindSection(MatchName(section), range)) return std::string(fallback);
    const size_t line = FindKey(range, MatchName(key));
    if (line == lines_.size()) return std::string(fallback);
    return std::string(lines_[line].Value());
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t fallback) const {
    SectionRange range{};
    if (!FindSection(MatchName(section), range)) return fallback;
    const size_t line = FindKey(range, MatchName(key));
    if (line == lines_.size()) return fallback;
    return StrToIntDef(lines_[line].Value(), fallback);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string cleanValue = WithoutLineBreaks(value);
    // The key is trimmed and stripped of line breaks, but a new section name is not trimmed.
    const auto newLine = [&] { return Line(WithoutLineBreaks(Trim(key)) + "=" + cleanValue); };

    SectionRange range{};
    if (!FindSection(MatchName(section), range)) {
        // A blank line separates the appended section, unless the file is empty or already ends
        // with a blank line.
        if (!lines_.empty() && !Trim(lines_.back().Text).empty())
            InsertLine(lines_.size(), Line(""));
        InsertLine(lines_.size(), Line("[" + WithoutLineBreaks(section) + "]"));
        InsertLine(lines_.size(), newLine());
        return;
    }

    const size_t line = FindKey(range, MatchName(key));
    // A replaced line loses any indent and the blanks around '='; a line that already reads the
    // value is left untouched.
    if (line != lines_.size()) {
        // The key keeps the spelling the file gives it.
        if (!lines_[line].Reads(cleanValue))
            ReplaceLine(line, Line(std::string(lines_[line].Name()) + "=" + cleanValue));
        return;
    }

    // After the section's last key, so blank lines and comments before the next section stay
    // where they are.
    size_t insertAt = range.end;
    while (insertAt > range.header + 1 && lines_[insertAt - 1].Holds != Line::Kind::Key) --insertAt;
    // Example: header 3, a key at 4, a blank at 5 and the next section at 6 give a range end of 6.
    // The loop steps back to 5, so the blank stays before the next section. A section with no keys
    // gets the key at header + 1.
    InsertLine(insertAt, newLine());
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
    WriteString(section, key, std::to_string(value));
}

std::string IniFile::Text() const {
    const char* lineEnd = crlf_ ? "\r\n" : "\n";
    size_t length = 0;
    // Adding 2 per line reserves room for the longer CR LF ending.
    for (const Line& line : lines_) length += line.Text.size() + 2;
    std::string text;
    text.reserve(length);
    for (const Line& line : lines_) {
        text += line.Text;
        text += lineEnd;
    }
    return text;
}

FileWriteResult IniFile::Save(const std::string& path) const {
    // The whole text is written through SafeFileWrite, so a failed save leaves the old file whole,
    // apart from its in-place fallback.
    return SafeFileWrite(path, Text());
}
