// Any bytes as a stream file: the reader must never crash or read outside the input, it must
// keep only whole records that lie inside the input, and a file it reads must come back the
// same from the writer. A readable file is then replayed to the end as the simulator would, as
// fast as the line goes and at recorded times.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "link/FrameIds.h"
#include "link/StreamFile.h"
#include "tools/simulator/StreamReplay.h"

namespace {

// What the replay of `file` at `speed` serves from the program's request to its end, each part
// asked for at the moment the replay said it falls due.
std::vector<uint8_t> Replayed(const StreamFile& file, double speed) {
    using Clock = ordelsim::StreamReplay::Clock;
    ordelsim::StreamReplay replay(file, speed);
    auto now = Clock::now();
    replay.OnProgramFrame(FrameIds::IdentifyRequest, now);
    std::vector<uint8_t> line;
    while (replay.Running()) {
        const auto due = replay.Serve(now, true, line);
        Require(speed == 0 || !replay.Running() || due > now);
        now = due;
    }
    Require(replay.Finished() == 1);
    return line;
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

    // Every speed puts the same bytes on the line; the clock is the schedule's own, so a
    // replay at recorded times takes no real time.
    const std::vector<uint8_t> line = Replayed(file, 0);
    for (const double speed : {1.0, 1e-6, 1000.0}) Require(Replayed(file, speed) == line);
    return 0;
}
