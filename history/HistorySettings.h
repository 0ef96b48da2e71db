#pragma once
// The record history's room, in its own section "History" of the settings file: "MemoryMB", the
// memory the history's records may take, in MiB (256 when the key is missing or not a number
// from 1 to 65536).

#include <cstddef>

class IniFile;

inline constexpr const char* HistorySection = "History";
inline constexpr const char* HistoryMemoryKey = "MemoryMB";

size_t HistoryMemoryBound(const IniFile& settings);
