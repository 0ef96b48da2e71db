/*
 * Reads the history's memory bound in MiB from the settings and returns it in bytes, using the
 * default for any value outside 1 to 65536.
 */
#include "history/HistorySettings.h"

#include "files/IniFile.h"
#include "history/RecordHistory.h"

namespace {

constexpr int32_t DefaultMiB = int32_t{RecordHistory::DefaultMemoryBound >> 20};
constexpr int32_t MostMiB = 65536;

}  // namespace

size_t HistoryMemoryBound(const IniFile& settings) {
    int32_t mib = settings.ReadInteger(HistorySection, HistoryMemoryKey, DefaultMiB);
    if (mib < 1 || mib > MostMiB) mib = DefaultMiB;
    return size_t(mib) << 20;
}
