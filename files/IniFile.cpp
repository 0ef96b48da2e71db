#include "files/IniFile.h"

#include <fstream>
#include <sstream>

#include "core/IntegerText.h"

namespace {

// A stray carriage return (a file with mixed line ends) counts as white space, like blanks.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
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
    std::string clean;
    for (char c : text)
        if (c != '\r' && c != '\n') clean += c;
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
    }
    Name = name;
}

IniFile::IniFile(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            if (lines_.empty()) crlf_ = true;
        }
        lines_.emplace_back(std::string(line));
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

bool IniFile::FindSection(std::string_view section, SectionRange& range) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.Holds != Line::Kind::Section || !SameName(line.Name, section)) continue;
        size_t end = i + 1;
        while (end < lines_.size() && lines_[end].Holds != Line::Kind::Section) ++end;
        range = {i, end};
        return true;
    }
    return false;
}

size_t IniFile::FindKey(const SectionRange& range, std::string_view key) const {
    for (size_t i = range.header + 1; i < range.end; ++i) {
        const Line& line = lines_[i];
        if (line.Holds == Line::Kind::Key && SameName(line.Name, key)) return i;
    }
    return lines_.size();
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    SectionRange range{};
    if (!FindSection(section, range)) return std::string(fallback);
    const size_t line = FindKey(range, key);
    if (line == lines_.size()) return std::string(fallback);
    std::string_view name, value;
    ParseKeyLine(lines_[line].Text, name, value);
    return std::string(value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t fallback) const {
    SectionRange range{};
    if (!FindSection(section, range)) return fallback;
    const size_t line = FindKey(range, key);
    if (line == lines_.size()) return fallback;
    std::string_view name, value;
    ParseKeyLine(lines_[line].Text, name, value);
    return StrToIntDef(value, fallback);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string cleanKey = WithoutLineBreaks(Trim(key));
    const std::string cleanValue = WithoutLineBreaks(value);

    SectionRange range{};
    if (!FindSection(section, range)) {
        if (!lines_.empty() && !Trim(lines_.back().Text).empty()) lines_.emplace_back("");
        lines_.emplace_back("[" + WithoutLineBreaks(section) + "]");
        lines_.emplace_back(cleanKey + "=" + cleanValue);
        return;
    }

    const size_t line = FindKey(range, key);
    if (line != lines_.size()) {
        // The key keeps the spelling the file gives it.
        std::string_view name, oldValue;
        ParseKeyLine(lines_[line].Text, name, oldValue);
        lines_[line] = Line(std::string(name) + "=" + cleanValue);
        return;
    }

    // After the section's last key, so blank lines and comments before the next section stay
    // where they are.
    size_t insertAt = range.header + 1;
    for (size_t i = range.header + 1; i < range.end; ++i)
        if (lines_[i].Holds == Line::Kind::Key) insertAt = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  Line(cleanKey + "=" + cleanValue));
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
