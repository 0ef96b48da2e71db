/*
 * Turns a list of history entries into one little-endian byte stream and back, and moves that
 * stream to and from disk. FormatHistoryFile writes the magic, the version and the record count,
 * then WriteRecord lays out each entry. ParseHistoryFile checks the magic and version, then passes
 * one Reader through ReadRecord, ReadSettings, ReadChannel and ReadSamples, which take the fields
 * in the same order. The Reader keeps the position and the first problem; once a problem is set,
 * every later take returns zero or empty, so the readers run on without checks and the parser
 * drops every entry at the end.
 */
#include "history/HistoryFile.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string_view>

#include "core/FileBytes.h"
#include "core/LittleEndian.h"
#include "files/SafeFileWrite.h"
#include "files/WaveformFile.h"
#include "model/ScaleTables.h"

namespace {

// Number, arrival, flags, label length, channel settings, scope settings, model name length,
// two sample counts: what a record without label, name or samples takes.
constexpr size_t ChannelSettingsSize = 1 + size_t{5} * 2;
// Adds up to 82 bytes. The parser divides the bytes left after the header by it, so it can refuse
// a record count the file cannot hold before reading any record.
constexpr size_t SmallestRecordSize = 8 + 8 + 1 + 2 + 2 * ChannelSettingsSize + 2 + 2 + 4 + 4 +
                                      size_t{2} * 10 + 1 + size_t{2} * 4;
// The only bit a record's flags byte may set; the reader refuses a byte with any other bit.
constexpr uint8_t PinnedFlag = 1;
// The reader refuses any sample below zero or above this value.
constexpr Sample HighestSample = 765;

// Appends one entry in exactly the order the Reader takes its fields. Signed values go out as
// their 16-bit patterns, and TakeSigned turns those back into the same numbers.
void WriteRecord(std::vector<uint8_t>& out, const HistoryEntry& entry) {
    const HistoryRecord& record = *entry.Record;
    const RecordSettings& settings = record.Settings;
    // A history keeps no longer label; entries made otherwise are cut to fit.
    const std::string_view label = std::string_view(entry.Label).substr(0, HistoryLabelMaxBytes);
    // Cut to 255 bytes so that its length fits the single byte written before it.
    const std::string model = settings.ModelName.substr(0, UINT8_MAX);
    PutLittleEndian(out, record.Number);
    PutLittleEndian(out, uint64_t(record.ArrivedNs));
    PutLittleEndian(out, uint8_t(entry.Pinned ? PinnedFlag : 0));
    PutLittleEndian(out, uint16_t(label.size()));
    out.insert(out.end(), label.begin(), label.end());
    for (const ChannelSnapshot& channel : settings.Channels) {
        PutLittleEndian(out, uint8_t(channel.On ? 1 : 0));
        // Casting through uint16_t keeps the bits, so -1 goes out as FF FF and TakeSigned reads it
        // back as -1.
        for (const int16_t value :
             {channel.Vsen, channel.Cpl, channel.Ref, channel.Vpos, channel.VposOfs})
            PutLittleEndian(out, uint16_t(value));
    }
    // ChnCfg, RecLen and SampleRate are written at the width of their own types, which the reader
    // takes as u16, u32 and u32.
    PutLittleEndian(out, uint16_t(settings.ChnNum));
    PutLittleEndian(out, settings.ChnCfg);
    PutLittleEndian(out, settings.RecLen);
    PutLittleEndian(out, settings.SampleRate);
    // HPos passes through int16_t so that it sits in the same 16-bit list; the reader takes those
    // bits back as a u16.
    for (const int16_t value :
         {settings.Resolution, settings.Timebase, int16_t(settings.HPos), settings.TrigMode,
          settings.TrigSlope, settings.TrigSrc, settings.TrigLvl, settings.TrigPos,
          settings.TrigSen, settings.DeviceModel})
        PutLittleEndian(out, uint16_t(value));
    PutLittleEndian(out, uint8_t(model.size()));
    out.insert(out.end(), model.begin(), model.end());
    // Every channel writes its four-byte count, even when the count is zero.
    for (const std::vector<Sample>& samples : record.Samples) {
        PutLittleEndian(out, uint32_t(samples.size()));
        for (const Sample sample : samples) PutLittleEndian(out, uint16_t(sample));
    }
}

// Reads the fields of a record in the order WriteRecord writes them; the first problem stops it.
class Reader {
public:
    // Keeps only the pointer, so the bytes must outlive the Reader.
    Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    size_t Left() const { return size_ - at_; }
    bool Failed() const { return !problem_.empty(); }
    const std::string& Problem() const { return problem_; }
    // Keeps only the first problem. Later failures, which follow from the zeros returned after it,
    // never replace the sentence that says where reading went wrong.
    void Fail(const std::string& why) {
        if (problem_.empty()) problem_ = why;
    }

    template <typename T>
    T Take() {
        // After a failure, or when too few bytes are left, it returns a value-initialised T and
        // stays at the same position.
        if (Failed() || Left() < sizeof(T)) {
            FailCutShort();
            return T{};
        }
        const T value = GetLittleEndian<T>(bytes_ + at_);
        at_ += sizeof(T);
        return value;
    }
    int16_t TakeSigned() { return int16_t(Take<uint16_t>()); }
    // A value that must lie in [low, high], named in the problem when it does not.
    int16_t TakeInRange(const char* name, int low, int high) {
        const int16_t value = TakeSigned();
        // Skips the range check after a failure, because the zero returned then did not come from
        // the file.
        if (!Failed() && (value < low || value > high))
            Fail(where_ + " has " + name + " " + std::to_string(value) + ", outside " +
                 std::to_string(low) + " to " + std::to_string(high));
        return value;
    }
    std::string TakeText(size_t length) {
        // Checks the length against what is left before building the string, so a length field
        // larger than the file never allocates beyond the input.
        if (Failed() || Left() < length) {
            FailCutShort();
            return {};
        }
        std::string text(reinterpret_cast<const char*>(bytes_ + at_), length);
        at_ += length;
        return text;
    }
    // Does not check Left(); the parser calls it only after it has checked that the input holds
    // the magic.
    void Skip(size_t count) { at_ += count; }
    void FailCutShort() { Fail(cutShort_); }

    // Names the record being read in every problem from now on.
    void AtRecord(uint32_t index, uint32_t count) {
        // The index is zero-based and shown one-based, so index 0 of 3 reads "record 1 of 3".
        where_ = "record " + std::to_string(index + 1) + " of " + std::to_string(count);
        cutShort_ = "the file is cut short in " + where_;
    }
    const std::string& Where() const { return where_; }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
    std::string problem_;
    std::string where_ = "the header";
    std::string cutShort_ = "the file is cut short in its header";
};

// The last valid row of a table: a table of 4 rows gives 3.
constexpr int TableEnd(size_t rows) { return int(rows) - 1; }

void ReadChannel(Reader& in, ChannelSnapshot& channel) {
    const uint8_t on = in.Take<uint8_t>();
    // Only 0 and 1 are accepted, so that writing the record again gives back the same byte.
    if (on > 1) in.Fail(in.Where() + " has a channel switch of " + std::to_string(on));
    channel.On = on == 1;
    channel.Vsen = in.TakeInRange("volts/div row", 0, TableEnd(VsenScaleRows));
    channel.Cpl = in.TakeInRange("coupling", 0, TableEnd(CplLabels.size()));
    // These three take any 16-bit value.
    channel.Ref = in.TakeSigned();
    channel.Vpos = in.TakeSigned();
    channel.VposOfs = in.TakeSigned();
}

void ReadSettings(Reader& in, RecordSettings& settings) {
    for (ChannelSnapshot& channel : settings.Channels) ReadChannel(in, channel);
    settings.ChnNum = in.TakeInRange("channel count", 0, 2);
    settings.ChnCfg = in.Take<uint16_t>();
    settings.RecLen = in.Take<uint32_t>();
    // Bounding RecLen also bounds ReadSamples, because each channel's count must equal RecLen or
    // zero.
    if (!in.Failed() && settings.RecLen > LiveBufferCapacity)
        in.Fail(in.Where() + " has a record length of " + std::to_string(settings.RecLen) +
                ", more than " + std::to_string(LiveBufferCapacity));
    settings.SampleRate = in.Take<uint32_t>();
    settings.Resolution = in.TakeSigned();
    settings.Timebase = in.TakeInRange("timebase row", 0, TableEnd(TimebaseRows));
    settings.HPos = in.Take<uint16_t>();
    settings.TrigMode = in.TakeInRange("trigger mode", 0, TableEnd(TrigModeLabels.size()));
    settings.TrigSlope = in.TakeInRange("trigger slope", 0, 1);
    settings.TrigSrc = in.TakeInRange("trigger source", 0, 1);
    settings.TrigLvl = in.TakeSigned();
    settings.TrigPos = in.TakeSigned();
    settings.TrigSen = in.TakeSigned();
    settings.DeviceModel = in.TakeSigned();
    // The length byte is taken before the text. After a failure it is 0, and TakeText returns
    // empty.
    settings.ModelName = in.TakeText(in.Take<uint8_t>());
}

// An on channel must hold exactly RecLen samples and an off channel none. The division checks the
// room without multiplying the count: a count of 1000 with 1500 bytes left gives 750 < 1000, so
// the file is cut short and nothing is allocated.
void ReadSamples(Reader& in, HistoryRecord& record) {
    const uint32_t length = record.Settings.RecLen;
    for (size_t k = 0; k < 2 && !in.Failed(); ++k) {
        const uint32_t count = in.Take<uint32_t>();
        const bool on = record.Settings.Channels[k].On;
        if (!in.Failed() && count != (on ? length : 0)) {
            in.Fail(in.Where() + " holds " + std::to_string(count) + " samples of channel " +
                    std::to_string(k + 1) + " where it should hold " +
                    std::to_string(on ? length : 0));
        }
        if (in.Failed()) return;
        if (in.Left() / 2 < count) {
            in.FailCutShort();
            return;
        }
        std::vector<Sample>& samples = record.Samples[k];
        samples.resize(count);
        for (Sample& sample : samples) {
            sample = in.TakeSigned();
            // The sample is stored before the check; the record is dropped with the rest when the
            // parse fails.
            if (sample < 0 || sample > HighestSample) {
                in.Fail(in.Where() + " has a sample of " + std::to_string(sample) +
                        " on channel " + std::to_string(k + 1) + ", outside 0 to 765");
                return;
            }
        }
    }
}

// Record numbers must rise strictly. A duplicate is refused, and so is a first record numbered 0,
// since previousNumber starts at 0.
HistoryEntry ReadRecord(Reader& in, uint64_t previousNumber) {
    auto record = std::make_shared<HistoryRecord>();
    HistoryEntry entry;
    record->Number = in.Take<uint64_t>();
    if (!in.Failed() && record->Number <= previousNumber)
        in.Fail(in.Where() + " has the number " + std::to_string(record->Number) +
                ", not above the record before it");
    // The arrival time is taken as a u64 and cast to signed nanoseconds.
    record->ArrivedNs = int64_t(in.Take<uint64_t>());
    const uint8_t flags = in.Take<uint8_t>();
    if (!in.Failed() && (flags & ~PinnedFlag) != 0)
        in.Fail(in.Where() + " has unknown flags " + std::to_string(flags));
    entry.Pinned = (flags & PinnedFlag) != 0;
    const uint16_t labelLength = in.Take<uint16_t>();
    // The label length is checked before TakeText, so an oversized length never builds a string.
    if (!in.Failed() && labelLength > HistoryLabelMaxBytes)
        in.Fail(in.Where() + " has a label of " + std::to_string(labelLength) +
                " bytes, more than " + std::to_string(HistoryLabelMaxBytes));
    entry.Label = in.TakeText(labelLength);
    ReadSettings(in, record->Settings);
    ReadSamples(in, *record);
    // The entry keeps its record even after a failure; the parser clears every entry in that case.
    entry.Record = std::move(record);
    return entry;
}

// True for a written file; otherwise `problem` says why, naming it.
bool Written(FileWriteResult result, const std::string& path, std::string& problem) {
    if (result == FileWriteResult::CannotCreate) problem = path + " cannot be created";
    if (result == FileWriteResult::CannotWrite) problem = path + " cannot be written";
    return result == FileWriteResult::Written;
}

}  // namespace

std::vector<uint8_t> FormatHistoryFile(const std::vector<HistoryEntry>& entries) {
    std::vector<uint8_t> out(std::begin(HistoryMagic), std::end(HistoryMagic));
    PutLittleEndian(out, HistoryVersion);
    // The count is narrowed to u32, the width the parser reads.
    PutLittleEndian(out, uint32_t(entries.size()));
    for (const HistoryEntry& entry : entries) WriteRecord(out, entry);
    return out;
}

ParsedHistory ParseHistoryFile(const uint8_t* bytes, size_t size) {
    ParsedHistory parsed;
    // A short or foreign file gets this sentence rather than a cut-short one.
    if (size < sizeof HistoryMagic || std::memcmp(bytes, HistoryMagic, sizeof HistoryMagic) != 0) {
        parsed.Problem = "it is not a history file";
        return parsed;
    }
    Reader in(bytes, size);
    in.Skip(sizeof HistoryMagic);
    // Both header fields are taken before the version check. A header too short for them fails in
    // Take, and the problem then reads as a header cut short.
    const uint16_t version = in.Take<uint16_t>();
    const uint32_t count = in.Take<uint32_t>();
    if (!in.Failed() && version != HistoryVersion) {
        parsed.Problem = "it is a history file of version " + std::to_string(version) +
                         ", which this program does not know";
        return parsed;
    }
    // Dividing keeps a count near 4 billion from overflowing. With 100 bytes left, 100 / 82 = 1,
    // so a count of 2 is refused at once.
    if (!in.Failed() && in.Left() / SmallestRecordSize < count)
        in.Fail("the file is cut short: it names " + std::to_string(count) +
                " records, more than it can hold");
    uint64_t previous = 0;
    for (uint32_t index = 0; index < count && !in.Failed(); ++index) {
        in.AtRecord(index, count);
        parsed.Entries.push_back(ReadRecord(in, previous));
        // After a failure the loop stops, so this never reads past the entry that was just pushed.
        previous = parsed.Entries.back().Record->Number;
    }
    // Refusing trailing bytes keeps every accepted file identical to what FormatHistoryFile writes
    // back.
    if (!in.Failed() && in.Left() > 0)
        in.Fail(std::to_string(in.Left()) + " bytes follow the last record");
    if (in.Failed()) {
        parsed.Problem = in.Problem();
        // A refused file yields no records, only the sentence.
        parsed.Entries.clear();
    }
    return parsed;
}

bool SaveHistoryFile(const RecordHistory& history, const std::string& path,
                     std::string& problem) {
    const std::vector<uint8_t> bytes = FormatHistoryFile(history.Entries());
    const FileWriteResult result = SafeFileWrite(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return Written(result, path, problem);
}

bool OpenHistoryFile(RecordHistory& history, const std::string& path, std::string& problem) {
    std::vector<uint8_t> bytes;
    // Any problem in reading the file returns before the history is touched.
    problem = ReadFileBytes(path, "a history file", HistoryFileMaxBytes, bytes);
    if (!problem.empty()) return false;
    ParsedHistory parsed = ParseHistoryFile(bytes.data(), bytes.size());
    if (!parsed.Problem.empty()) {
        problem = path + " is refused: " + parsed.Problem;
        return false;
    }
    // Clears the history only after the parse succeeded, so a refused file leaves the history as
    // it was.
    history.Clear();
    // Moving entries out keeps the vector's size, which the count below relies on. Restore may
    // take fewer entries than it is given.
    for (HistoryEntry& entry : parsed.Entries) history.Restore(std::move(entry));
    const size_t kept = history.Size();
    // Still returns true: for example, 10 records read and 7 kept gives "3 of 10 records left
    // out".
    if (kept < parsed.Entries.size()) {
        problem = path + ": " + std::to_string(parsed.Entries.size() - kept) + " of " +
                  std::to_string(parsed.Entries.size()) +
                  " records left out, more than the history's memory holds";
    }
    return true;
}

bool ExportHistoryRecord(const HistoryRecord& record, const std::string& path,
                         std::string& problem) {
    const std::unique_ptr<Oscilloscope> scope = ScopeOfRecord(record);
    if (!scope) {
        problem = path + " cannot be written: no memory for the record";
        return false;
    }
    // Integer division truncates the nanoseconds to whole seconds, and localtime_r turns them into
    // local calendar time for the file's date line.
    const std::time_t arrived = std::time_t(record.ArrivedNs / 1'000'000'000);
    std::tm local{};
    localtime_r(&arrived, &local);
    const FileWriteResult result = SafeFileWrite(path, FormatWaveformFile(*scope, local));
    return Written(result, path, problem);
}
