#pragma once
// Local date and time as ISO 8601 with the offset from UTC: 2026-12-15T22:42:46+01:00.

#include <ctime>
#include <string>

// `local` as localtime_r gives it (tm_gmtoff holds the offset).
std::string IsoDateTime(const std::tm& local);
