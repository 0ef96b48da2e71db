/*
 * Test helpers for files: TempFolder makes a uniquely named folder under the system temp directory
 * and removes it with all its contents when destroyed, and free functions read, write, list and
 * split text. FileSizeLimit lowers the process-wide RLIMIT_FSIZE soft limit and ignores SIGXFSZ
 * for its lifetime, then puts back both the limit and the handler it replaced.
 */
#include "support/FileFixtures.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder() {
    // mkdtemp overwrites the trailing XXXXXX of the buffer in place, so afterwards pattern holds
    // the path of the folder it created.
    std::string pattern = (std::filesystem::temp_directory_path() / "ordel-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails or the folder
    // is already gone.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Entries() const {
    return FolderEntries(path_);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no particular order, so sorting makes results comparable with
    // expected lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteWholeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines = Fields(text, '\n');
    // Fields always returns at least one element, so back() is valid: "a\nb\n" splits to "a", "b",
    // "" and the trailing "" is dropped, and "" gives no lines at all.
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

std::vector<std::string> Fields(const std::string& line, char separator) {
    // Starting with one empty field makes each separator add exactly one more, so "" gives one
    // field and "," gives two.
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == separator)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    // Going over the limit raises SIGXFSZ, which would end the process; ignored, the write
    // fails with EFBIG instead.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    // Only the soft limit changes; the hard limit read here is written back unchanged.
    getrlimit(RLIMIT_FSIZE, &limit);
    oldSoft_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // The limit is restored before the handler, so SIGXFSZ is still ignored for as long as the low
    // limit applies.
    limit.rlim_cur = oldSoft_;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}
