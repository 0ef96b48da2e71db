#pragma once
// Files for tests: a fresh folder removed with everything in it afterwards, whole-file reads and
// writes, the lines and fields of a text, and a limit on the size of files this process writes (a
// full disk, as far as writing is concerned).

#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string path_;
};

// Names of the entries in `folder`, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);

// The lines of `text` without their '\n'; a final '\n' ends the last line and starts none.
std::vector<std::string> Lines(const std::string& text);
// The parts of `line` between the separators, empty ones included: "a,,b," has four.
std::vector<std::string> Fields(const std::string& line, char separator);

// While it lives, a write that would make a file larger than `bytes` fails (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long oldSoft_;
    void (*oldHandler_)(int);
};
