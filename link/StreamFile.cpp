/*
 * Builds and reads stream files: StreamHeaderBytes and AppendStreamRecords produce the byte layout
 * that ParseStreamFile takes apart again, LoadStreamFile reads a whole file into memory before
 * parsing it, and StreamFileProblem turns a failed status into a sentence. Parsing checks the
 * header strictly, then keeps whole records until the first one that is cut short or damaged, and
 * says in Status why it stopped.
 */
#include "link/StreamFile.h"

#include <algorithm>
#include <cstring>

#include "core/FileBytes.h"
#include "core/LittleEndian.h"

std::vector<uint8_t> StreamHeaderBytes(std::string_view text) {
    std::vector<uint8_t> out(std::begin(StreamMagic), std::end(StreamMagic));
    PutLittleEndian(out, StreamVersion);
    PutLittleEndian(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

void AppendStreamRecords(std::vector<uint8_t>& out, uint64_t timeUs, StreamDirection direction,
                         const uint8_t* bytes, size_t count) {
    // A count above StreamRecordMaxBytes is split into records with the same time: 70000 bytes
    // become one record of 65535 and one of 4465. A count of 0 appends nothing, so no record of
    // length 0 is written, which the parser would take for damage.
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
    // The magic matched, so a file too short for the version and text length is BadHeader rather
    // than BadMagic.
    if (size < StreamHeaderFixedSize) {
        file.Status = StreamFileStatus::BadHeader;
        return file;
    }
    // The version sits at offset 8, right after the magic; the text length follows at offset 10.
    file.Version = GetLittleEndian<uint16_t>(bytes + sizeof StreamMagic);
    if (file.Version != StreamVersion) {
        file.Status = StreamFileStatus::BadVersion;
        return file;
    }
    const uint32_t textSize = GetLittleEndian<uint32_t>(bytes + sizeof StreamMagic + 2);
    // Written as a subtraction so the test cannot wrap; size is at least StreamHeaderFixedSize
    // here.
    if (textSize > StreamTextMaxSize || textSize > size - StreamHeaderFixedSize) {
        file.Status = StreamFileStatus::BadHeader;
        return file;
    }
    const uint8_t* text = bytes + StreamHeaderFixedSize;
    file.Text.assign(text, text + textSize);

    size_t at = StreamHeaderFixedSize + textSize;
    // Whole until a record proves otherwise; a file with no records after the text stays Whole.
    file.Status = StreamFileStatus::Whole;
    while (at < size) {
        if (size - at < StreamRecordHeaderSize) {
            file.Status = StreamFileStatus::Truncated;
            break;
        }
        const uint8_t* head = bytes + at;
        // Record layout: time at offsets 0 to 7, direction at 8, length at 9 and 10.
        const uint8_t direction = head[8];
        const uint16_t count = GetLittleEndian<uint16_t>(head + 9);
        if (direction > static_cast<uint8_t>(StreamDirection::Sent) || count == 0) {
            file.Status = StreamFileStatus::Damaged;
            break;
        }
        // Compared this way round, at + count is never formed, so a huge length cannot wrap past
        // the end.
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
    std::vector<uint8_t> bytes;
    problem = ReadFileBytes(path, "a stream file", StreamFileMaxBytes, bytes);
    if (!problem.empty()) return false;
    // True whenever the bytes were read, even for a file that is not a stream file; the caller
    // learns that from file.Status.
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
        // Whole, Truncated and Damaged files still have records to replay, so they give no
        // problem.
        default:
            return {};
    }
}
