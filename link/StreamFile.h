#pragma once
// The stream file: every byte that went between the program and a device, with the time it
// went and its direction, behind a short header that says what was connected and how the
// program was set. All numbers are little-endian (docs/stream-format.md):
//
//   magic "ORDELSTR" (8 bytes), version (u16), text length (u32), text (key=value lines)
//   then records: time in microseconds since the recording began (u64), direction (u8),
//   length (u16, 1 or more), that many bytes.
//
// The file is only ever appended to, so a recording that ended abruptly stops in the middle of
// a record at worst: a reader keeps every whole record and drops the cut one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char StreamMagic[8] = {'O', 'R', 'D', 'E', 'L', 'S', 'T', 'R'};
inline constexpr uint16_t StreamVersion = 1;
inline constexpr size_t StreamHeaderFixedSize = sizeof StreamMagic + 2 + 4;
inline constexpr size_t StreamRecordHeaderSize = 8 + 1 + 2;
inline constexpr size_t StreamRecordMaxBytes = 0xFFFF;
// A text block larger than this is taken for a damaged length.
inline constexpr uint32_t StreamTextMaxSize = 1 << 20;
// The largest file that is read: some hours of a line at full speed. Held in memory as records,
// it takes about three times its size.
inline constexpr size_t StreamFileMaxBytes = size_t{256} << 20;

enum class StreamDirection : uint8_t {
    Received = 0,  // from the device to the program
    Sent = 1,      // from the program to the device
};

struct StreamRecord {
    uint64_t TimeUs = 0;
    StreamDirection Direction = StreamDirection::Received;
    std::vector<uint8_t> Bytes;
};

enum class StreamFileStatus {
    Whole,      // every byte belongs to a whole record
    Truncated,  // the file ends inside a record, which was dropped
    Damaged,    // a record with an unknown direction or no bytes; it and what follows were dropped
    BadMagic,   // not a stream file
    BadVersion,
    BadHeader,  // the header is cut short or its text length is not believable
};

struct StreamFile {
    StreamFileStatus Status = StreamFileStatus::BadMagic;
    uint16_t Version = 0;
    std::string Text;
    std::vector<StreamRecord> Records;

    // A file with whole records to read (some may have been dropped at its end).
    bool Readable() const {
        return Status == StreamFileStatus::Whole || Status == StreamFileStatus::Truncated ||
               Status == StreamFileStatus::Damaged;
    }
};

// The header of a new file with the text block `text`.
std::vector<uint8_t> StreamHeaderBytes(std::string_view text);
// Appends `count` bytes as records of at most StreamRecordMaxBytes bytes each.
void AppendStreamRecords(std::vector<uint8_t>& out, uint64_t timeUs, StreamDirection direction,
                         const uint8_t* bytes, size_t count);

StreamFile ParseStreamFile(const uint8_t* bytes, size_t size);
// Reads and parses the file at `path`. False, with `problem` saying why in a sentence that names
// it, when it cannot be read, is not a regular file or is larger than StreamFileMaxBytes.
bool LoadStreamFile(const std::string& path, StreamFile& file, std::string& problem);
// The same where the reason does not matter.
bool LoadStreamFile(const std::string& path, StreamFile& file);

// Why a file cannot be replayed, in a sentence that names it; empty for a readable file.
std::string StreamFileProblem(const StreamFile& file, const std::string& path);
