#include "files/IniFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/IntegerText.h"

namespace {

// A stray carriage return (a file with mixed line ends) counts as white space, like blanks.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return text.substr(text.size());  // empty, in place
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Names are matched in this form (ASCII letters only: a file's other bytes stay as they are).
std::string MatchName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower;
}

// "[Name]" with blanks allowed around the brackets and the name.
bool ParseSectionLine(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return false;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

// "Key=Value"; lines starting with ';' or '#' are comments.
bool ParseKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return false;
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

// A section line is never a key line, even with an '=' in it.
IniFile::Line::Line(std::string text) : Text(std::move(text)) {
    std::string_view name, value;
    if (ParseSectionLine(Text, name)) {
        Holds = Kind::Section;
    } else if (ParseKeyLine(Text, name, value)) {
        Holds = Kind::Key;
        ValueAt = size_t(value.data() - Text.data());
        ValueLength = value.size();
    }
    if (Holds == Kind::Other) return;
    NameAt = size_t(name.data() - Text.data());
    NameLength = name.size();
    MatchName = ::MatchName(name);
}

IniFile::IniFile(std::string_view text) {
    // Room for every line and for the keys a save adds, so lines are not moved while it runs.
    constexpr size_t AddedLines = 64;
    lines_.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1 + AddedLines);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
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
    const auto later = std::lower_bound(sectionLines_.begin(), sectionLines_.end(), at);
    for (auto it = later; it != sectionLines_.end(); ++it) ++*it;
    if (line.Holds == Line::Kind::Section) sectionLines_.insert(later, at);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniFile::ReplaceLine(size_t at, Line line) {
    const auto found = std::lower_bound(sectionLines_.begin(), sectionLines_.end(), at);
    const bool wasSection = found != sectionLines_.end() && *found == at;
    const bool isSection = line.Holds == Line::Kind::Section;
    if (wasSection && !isSection) sectionLines_.erase(found);
    if (isSection && !wasSection) sectionLines_.insert(found, at);
    lines_[at] = std::move(line);
}

bool IniFile::FindSection(std::string_view matchName, SectionRange& range) const {
    for (size_t k = 0; k < sectionLines_.size(); ++k) {
        const size_t header = sectionLines_[k];
        if (lines_[header].MatchName != matchName) continue;
        range = {header, k + 1 < sectionLines_.size() ? sectionLines_[k + 1] : lines_.size()};
        return true;
    }
    return false;
}

size_t IniFile::FindKey(const SectionRange& range, std::string_view matchName) const {
    for (size_t i = range.header + 1; i < range.end; ++i) {
        const Line& line = lines_[i];
        if (line.Holds == Line::Kind::Key && line.MatchName == matchName) return i;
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
    const std::string cleanKey = WithoutLineBreaks(Trim(key));
    const std::string cleanValue = WithoutLineBreaks(value);

    SectionRange range{};
    if (!FindSection(MatchName(section), range)) {
        if (!lines_.empty() && !Trim(lines_.back().Text).empty())
            InsertLine(lines_.size(), Line(""));
        InsertLine(lines_.size(), Line("[" + WithoutLineBreaks(section) + "]"));
        InsertLine(lines_.size(), Line(cleanKey + "=" + cleanValue));
        return;
    }

    const size_t line = FindKey(range, MatchName(key));
    if (line != lines_.size()) {
        // The key keeps the spelling the file gives it.
        std::string text = std::string(lines_[line].Name()) + "=" + cleanValue;
        if (text != lines_[line].Text) ReplaceLine(line, Line(std::move(text)));
        return;
    }

    // After the section's last key, so blank lines and comments before the next section stay
    // where they are.
    size_t insertAt = range.end;
    while (insertAt > range.header + 1 && lines_[insertAt - 1].Holds != Line::Kind::Key)
        --insertAt;
    InsertLine(insertAt, Line(cleanKey + "=" + cleanValue));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
    WriteString(section, key, std::to_string(value));
}

std::string IniFile::Text() const {
    const char* lineEnd = crlf_ ? "\r\n" : "\n";
    std::string text;
    for (const Line& line : lines_) {
        text += line.Text;
        text += lineEnd;
    }
    return text;
}

FileWriteResult IniFile::Save(const std::string& path) const {
    return SafeFileWrite(path, Text());
}
