/*
 * Helpers for tests of recorded serial streams: extracting the bytes of one direction from a
 * stream file and counting complete frames with a given ID by feeding bytes through a
 * FrameAssembler.
 */
#include "support/StreamFixtures.h"

#include <gtest/gtest.h>

#include "link/FrameAssembler.h"
#include "link/SerialLink.h"

std::vector<uint8_t> StreamBytes(const std::string& path, StreamDirection direction) {
    StreamFile file;
    // EXPECT rather than ASSERT, so a bad file marks the test failed but still returns whatever
    // records were loaded.
    EXPECT_TRUE(LoadStreamFile(path, file)) << path;
    EXPECT_EQ(file.Status, StreamFileStatus::Whole) << path;
    std::vector<uint8_t> bytes;
    for (const StreamRecord& record : file.Records)
        if (record.Direction == direction)
            bytes.insert(bytes.end(), record.Bytes.begin(), record.Bytes.end());
    return bytes;
}

int CountFrames(const std::vector<uint8_t>& line, uint8_t id) {
    std::vector<uint8_t> frame(RxFrameCapacity);
    FrameAssembler assembler(frame.data(), RxFrameCapacity);
    int count = 0;
    // Take reports true when a frame is complete in the buffer; the bool result adds 1 only when
    // its first byte matches id.
    for (const uint8_t byte : line) count += assembler.Take(byte) && frame[0] == id;
    return count;
}
