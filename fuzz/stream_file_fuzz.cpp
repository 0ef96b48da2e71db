// Any bytes as a stream file: the reader must never crash or read outside the input, it must
// keep only whole records that lie inside the input, and a file it reads must come back the
// same from the writer. A readable file is then replayed to the end as the simulator would.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "link/FrameIds.h"
#include "link/StreamFile.h"
#include "tools/simulator/StreamReplay.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const StreamFile file = ParseStreamFile(data, size);
    if (!file.Readable()) return 0;

    std::vector<uint8_t> again = StreamHeaderBytes(file.Text);
    for (const StreamRecord& record : file.Records) {
        Require(!record.Bytes.empty() && record.Bytes.size() <= StreamRecordMaxBytes);
        AppendStreamRecords(again, record.TimeUs, record.Direction, record.Bytes.data(),
                            record.Bytes.size());
    }
    Require(again.size() <= size);
    Require(std::equal(again.begin(), again.end(), data));
    Require((file.Status == StreamFileStatus::Whole) == (again.size() == size));

    ordelsim::StreamReplay replay(file, 0);
    const auto now = ordelsim::StreamReplay::Clock::now();
    replay.OnProgramFrame(FrameIds::IdentifyRequest, now);
    std::vector<uint8_t> line;
    while (replay.Running()) replay.Serve(now, true, line);
    Require(replay.Finished() == 1);
    return 0;
}
