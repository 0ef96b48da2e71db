#include "link/StreamFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/ErrorText.h"

namespace {

template <typename T>
void PutLittleEndian(std::vector<uint8_t>& out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

template <typename T>
T GetLittleEndian(const uint8_t* bytes) {
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(T{bytes[i]} << (8 * i));
    return value;
}

// The whole of the open file `fd` at `path`, or why it is not read.
std::string ReadRegularFile(int fd, const std::string& path, std::vector<uint8_t>& bytes) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return path + " cannot be read: " + ErrorText(errno);
    if (S_ISDIR(status.st_mode)) return path + " is a folder, not a stream file";
    if (!S_ISREG(status.st_mode)) return path + " is not a regular file, so not a stream file";
    if (static_cast<uint64_t>(status.st_size) > StreamFileMaxBytes) {
        return path + " is larger than " + std::to_string(StreamFileMaxBytes >> 20) +
               " MiB, more than a stream file is read";
    }
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n == 0) {
            break;  // cut short while it was read
        } else if (errno != EINTR) {
            return path + " cannot be read: " + ErrorText(errno);
        }
    }
    bytes.resize(done);
    return {};
}

}  // namespace

std::vector<uint8_t> StreamHeaderBytes(std::string_view text) {
    std::vector<uint8_t> out(std::begin(StreamMagic), std::end(StreamMagic));
    PutLittleEndian(out, StreamVersion);
    PutLittleEndian(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

void AppendStreamRecords(std::vector<uint8_t>& out, uint64_t timeUs, StreamDirection direction,
                         const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const size_t part = std::min(count, StreamRecordMaxBytes);
        PutLittleEndian(out, timeUs);
        out.push_back(static_cast<uint8_t>(direction));
        PutLittleEndian(out, static_cast<uint16_t>(part));
        out.insert(out.end(), bytes, bytes + part);
        bytes += part;
        count -= part;
    }
}

StreamFile ParseStreamFile(const uint8_t* bytes, size_t size) {
    StreamFile file;
    if (size < sizeof StreamMagic || std::memcmp(bytes, StreamMagic, sizeof StreamMagic) != 0) {
        file.Status = StreamFileStatus::BadMagic;
        return file;
    }
    if (size < StreamHeaderFixedSize) {
        file.Status = StreamFileStatus::BadHeader;
        return file;
    }
    file.Version = GetLittleEndian<uint16_t>(bytes + sizeof StreamMagic);
    if (file.Version != StreamVersion) {
        file.Status = StreamFileStatus::BadVersion;
        return file;
    }
    const uint32_t textSize = GetLittleEndian<uint32_t>(bytes + sizeof StreamMagic + 2);
    if (textSize > StreamTextMaxSize || textSize > size - StreamHeaderFixedSize) {
        file.Status = StreamFileStatus::BadHeader;
        return file;
    }
    const uint8_t* text = bytes + StreamHeaderFixedSize;
    file.Text.assign(text, text + textSize);

    size_t at = StreamHeaderFixedSize + textSize;
    file.Status = StreamFileStatus::Whole;
    while (at < size) {
        if (size - at < StreamRecordHeaderSize) {
            file.Status = StreamFileStatus::Truncated;
            break;
        }
        const uint8_t* head = bytes + at;
        const uint8_t direction = head[8];
        const uint16_t count = GetLittleEndian<uint16_t>(head + 9);
        if (direction > static_cast<uint8_t>(StreamDirection::Sent) || count == 0) {
            file.Status = StreamFileStatus::Damaged;
            break;
        }
        if (size - at - StreamRecordHeaderSize < count) {
            file.Status = StreamFileStatus::Truncated;
            break;
        }
        const uint8_t* data = head + StreamRecordHeaderSize;
        file.Records.push_back({GetLittleEndian<uint64_t>(head),
                                static_cast<StreamDirection>(direction),
                                std::vector<uint8_t>(data, data + count)});
        at += StreamRecordHeaderSize + count;
    }
    return file;
}

bool LoadStreamFile(const std::string& path, StreamFile& file, std::string& problem) {
    // Not held up by a pipe that nobody writes to: it is refused as no regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = path + " cannot be read: " + ErrorText(errno);
        return false;
    }
    std::vector<uint8_t> bytes;
    problem = ReadRegularFile(fd, path, bytes);
    close(fd);
    if (!problem.empty()) return false;
    file = ParseStreamFile(bytes.data(), bytes.size());
    return true;
}

bool LoadStreamFile(const std::string& path, StreamFile& file) {
    std::string problem;
    return LoadStreamFile(path, file, problem);
}

std::string StreamFileProblem(const StreamFile& file, const std::string& path) {
    switch (file.Status) {
        case StreamFileStatus::BadMagic:
            return path + " is not an ordelLab stream file (its first bytes are not \"ORDELSTR\")";
        case StreamFileStatus::BadVersion:
            return path + " is a stream file of version " + std::to_string(file.Version) +
                   "; this program reads version " + std::to_string(StreamVersion);
        case StreamFileStatus::BadHeader:
            return path + " has a damaged stream file header";
        default:
            return {};
    }
}
