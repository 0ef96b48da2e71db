#pragma once
// The history file: every record of a history with its settings, time of arrival, pin and
// label, in one binary file (docs/history-format.md). All numbers are little-endian:
//
//   magic "ORDELHIS" (8 bytes), version (u16), record count (u32),
//   then each record: number (u64), arrival (i64 ns), flags (u8), label (u16 length + bytes),
//   settings, model name (u8 length + bytes), per channel a sample count (u32) and the samples
//   (i16 each).
//
// The reader is strict: a file cut short, with bytes after its last record, or with any value
// outside its range is refused whole, with a sentence that says where.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "history/RecordHistory.h"

inline constexpr char HistoryMagic[8] = {'O', 'R', 'D', 'E', 'L', 'H', 'I', 'S'};
inline constexpr uint16_t HistoryVersion = 1;
inline constexpr size_t HistoryLabelMaxBytes = RecordHistory::LabelMaxBytes;
// The largest file that is opened: more than the largest history the settings file allows.
inline constexpr size_t HistoryFileMaxBytes = size_t{64} << 30;

std::vector<uint8_t> FormatHistoryFile(const std::vector<HistoryEntry>& entries);

struct ParsedHistory {
    std::vector<HistoryEntry> Entries;  // oldest first
    std::string Problem;                // why the file is refused; empty when it is read
};
ParsedHistory ParseHistoryFile(const uint8_t* bytes, size_t size);

// Writes every record of `history` to `path`, replacing the file only once it is whole. False,
// with `problem` naming the file and saying why, when it could not be written.
bool SaveHistoryFile(const RecordHistory& history, const std::string& path, std::string& problem);
// Replaces what `history` holds with the records of the file at `path`. False, with the history
// unchanged and `problem` naming the file and saying why, when the file is refused. Records
// that do not fit the history's bound are left out, oldest first; `problem` then says how many.
bool OpenHistoryFile(RecordHistory& history, const std::string& path, std::string& problem);

// One record as a waveform file of the kind ordelLab opens, dated with its time of arrival.
bool ExportHistoryRecord(const HistoryRecord& record, const std::string& path,
                         std::string& problem);
