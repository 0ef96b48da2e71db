// Any bytes as a history file: the reader must never crash or read outside the input, and a file
// it takes must come back byte for byte from the writer (every field has one way to be written).
// A file it refuses is refused with a reason and no records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "history/HistoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ParsedHistory parsed = ParseHistoryFile(data, size);
    if (!parsed.Problem.empty()) {
        Require(parsed.Entries.empty());
        return 0;
    }
    const std::vector<uint8_t> again = FormatHistoryFile(parsed.Entries);
    Require(again.size() == size && std::equal(again.begin(), again.end(), data));

    // A history takes every record read, in order, within a bound large enough for them all.
    RecordHistory history;
    for (const HistoryEntry& entry : parsed.Entries) Require(history.Restore(entry));
    Require(history.Size() == parsed.Entries.size());
    return 0;
}
