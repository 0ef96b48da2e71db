/*
 * Feeds wire bytes one by one to a FrameAssembler and compares the frames it completes. The cases
 * cover start marks (FE), the FE 00 stuffing, ID checks, little-endian Length, and frames cut at
 * the buffer's capacity. SerialLink is then tested on the receive side: Assemble drains RxQueue
 * across calls, Reset drops partial state, and a long frame is handed over at RxFrameCapacity. A
 * final test sends frames through WireForm and back through the assembler.
 */
#include "link/FrameAssembler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Program.h"
#include "link/FrameIds.h"
#include "link/SerialLink.h"
#include "link/WireFormat.h"
#include "support/HexBytes.h"
#include "support/RecordingWindow.h"

namespace {

using Frames = std::vector<std::string>;

// Every frame the assembler completes from `wire`, as hex text of its stored bytes.
Frames AssembleAll(const std::vector<uint8_t>& wire, uint16_t capacity = 64) {
    // A new buffer and assembler on each call, so no state from an earlier stream carries over.
    std::vector<uint8_t> buffer(capacity);
    FrameAssembler assembler(buffer.data(), capacity);
    Frames frames;
    for (uint8_t byte : wire) {
        if (assembler.Take(byte)) {
            // The frame is copied the moment Take reports it complete, and StoredCount gives its
            // length. A later frame is stored in the same buffer.
            frames.push_back(HexText({buffer.begin(), buffer.begin() + assembler.StoredCount}));
        }
    }
    return frames;
}

struct StreamCase {
    const char* what;
    const char* wire;
    Frames frames;
};

TEST(FrameAssembler, TurnsStreamsIntoFrames) {
    // The stored bytes start at the ID, and Length counts every stored byte. For example, "FE FF
    // 06 00 FE 00 01 02" stores FF 06 00, then FE (from FE 00), 01 and 02: six bytes, matching
    // Length 6.
    const StreamCase cases[] = {
        {"leading 00 ignored", "00 FE E2 05 00 4F 03", {"E2 05 00 4F 03"}},
        {"no leading 00", "FE E2 05 00 4F 03", {"E2 05 00 4F 03"}},
        {"bytes between frames ignored",
         "12 34 FE 13 03 00 56 FE 13 03 00",
         {"13 03 00", "13 03 00"}},
        {"FE 00 inside a frame is one data byte", "FE FF 06 00 FE 00 01 02", {"FF 06 00 FE 01 02"}},
        {"stuffed FE in the low Length byte", "FE 11 FE 00 00", {}},
        {"FE 00 between frames ignored", "FE 00 FE 13 03 00", {"13 03 00"}},
        {"a start mark abandons an unfinished frame",
         "FE E5 1B 00 01 02 03 FE D0 07 00 AA BB CC DD",
         {"D0 07 00 AA BB CC DD"}},
        {"an invalid ID ignores all up to the next start mark", "FE 42 FE 00 13 03 00 44", {}},
        {"an invalid ID inside a frame abandons it",
         "FE E5 10 00 01 FE 42 05 06 FE 13 03 00",
         {"13 03 00"}},
        {"Length 2 completes with 3 bytes", "FE 13 02 00 77", {"13 02 00"}},
        {"Length 0 completes with 3 bytes", "FE 13 00 00", {"13 00 00"}},
        {"Length 3 completes with 3 bytes", "FE E0 03 00", {"E0 03 00"}},
        {"no completion before the high Length byte", "FE 13 01", {}},
        {"last payload byte FE waits for its stuffing", "FE D0 06 00 11 22 FE", {}},
        {"last payload byte FE completes with its stuffing",
         "FE D0 06 00 11 22 FE 00",
         {"D0 06 00 11 22 FE"}},
        {"FE FE 00 inside a frame is one data byte", "FE FF 05 00 FE FE 00 09", {"FF 05 00 FE 09"}},
    };
    for (const StreamCase& c : cases) {
        EXPECT_EQ(AssembleAll(HexBytes(c.wire)), c.frames) << c.what;
    }
}

TEST(FrameAssembler, AcceptsExactlyTheSeventeenIds) {
    int accepted = 0;
    // Each of the 256 ID bytes is tried in a minimal Length 3 frame, which completes exactly when
    // IsValidFrameId accepts that ID.
    for (int id = 0; id < 256; ++id) {
        const auto byte = static_cast<uint8_t>(id);
        const Frames frames = AssembleAll({0xFE, byte, 0x03, 0x00});
        EXPECT_EQ(frames.size(), IsValidFrameId(byte) ? 1u : 0u) << std::hex << id;
        accepted += IsValidFrameId(byte) ? 1 : 0;
    }
    EXPECT_EQ(accepted, 17);
    for (uint8_t id : {0x11, 0x13, 0x14, 0x16, 0xC0, 0xD0, 0xD1, 0xD2, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4,
                       0xE5, 0xE9, 0xEF, 0xFF}) {
        EXPECT_TRUE(IsValidFrameId(id)) << std::hex << int{id};
    }
}

TEST(FrameAssembler, CutsAnOversizeFrameAtTheBufferAndWaitsForTheNextMark) {
    // Length 100 into a 16-byte buffer: handed over with 16 bytes, the rest ignored.
    std::vector<uint8_t> wire = HexBytes("FE FF 64 00");
    // The 96 payload bytes 00 to 5F bring the frame to its Length of 100 stored bytes. With a
    // 16-byte buffer only the 3 header bytes and payload 00 to 0C are kept.
    for (int i = 0; i < 96; ++i) wire.push_back(static_cast<uint8_t>(i));
    const std::vector<uint8_t> next = HexBytes("FE 13 04 00 2A");
    wire.insert(wire.end(), next.begin(), next.end());
    EXPECT_EQ(AssembleAll(wire, 16),
              (Frames{"FF 64 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C", "13 04 00 2A"}));
}

TEST(FrameAssembler, RefusesABufferTooSmallForTheHeader) {
    uint8_t buffer[3];
    EXPECT_THROW(FrameAssembler(buffer, 2), std::invalid_argument);
    EXPECT_THROW(FrameAssembler(nullptr, 10), std::invalid_argument);
    // Three bytes is the smallest capacity accepted, exactly enough for the ID and the two Length
    // bytes.
    EXPECT_NO_THROW(FrameAssembler(buffer, 3));
}

TEST(FrameAssembler, ToIdleDropsAFrameInProgress) {
    uint8_t buffer[16];
    FrameAssembler assembler(buffer, sizeof buffer);
    // The trailing FE leaves an escape pending inside the frame, so no byte here completes
    // anything.
    for (uint8_t byte : HexBytes("FE 13 05 00 01 FE")) EXPECT_FALSE(assembler.Take(byte));
    // FrameCapacity is lowered first, so that ToIdle is seen to restore it to the buffer's size of
    // 16.
    assembler.FrameCapacity = 4;
    assembler.ToIdle();
    EXPECT_FALSE(assembler.InFrame);
    EXPECT_FALSE(assembler.EscapePending);
    EXPECT_EQ(assembler.StoredCount, 0);
    EXPECT_EQ(assembler.FrameCapacity, 16);
    EXPECT_FALSE(assembler.Take(0x00)) << "the mark before ToIdle is forgotten";
    EXPECT_FALSE(assembler.Take(0x02));
}

// The link on the receive side: frames split anywhere across Assemble calls come out whole.
class LinkAssembly : public ::testing::Test {
protected:
    LinkAssembly() { program.Window = &window; }
    // Each Put must succeed. Assemble then consumes whatever is queued, possibly ending in the
    // middle of a frame.
    void Deliver(const std::vector<uint8_t>& bytes) {
        for (uint8_t byte : bytes) ASSERT_TRUE(link.RxQueue.Put(byte));
        link.Assemble();
    }
    Program program;
    RecordingWindow window;
    SerialLink link{program};
};

TEST_F(LinkAssembly, FramesSplitAtEveryBytePositionComeOutWhole) {
    // Diagnostic frames put their payload in the log, so the log shows what was assembled.
    const std::vector<uint8_t> wire = HexBytes(
        "00 FE FF 0A 00 FE 00 01 FE 00 FE 00 02 03 04 "  // FF, payload FE 01 FE FE 02 03 04
        "00 FE 13 03 00 "                                // generator acknowledgement
        "FE FF 07 00 AA BB CC DD");
    const std::vector<std::string> expected = {
        "Diag fram received -- FE -- 01 FE FE 02 ",
        "Data write successful",
        "Diag fram received -- AA -- BB ",
    };
    // Split points from 0 to wire.size() include both the empty first part and the empty second
    // part. Reset between runs keeps one split's partial frame out of the next.
    for (size_t split = 0; split <= wire.size(); ++split) {
        window.Clear();
        link.Reset();
        Deliver({wire.begin(), wire.begin() + split});
        Deliver({wire.begin() + split, wire.end()});
        EXPECT_EQ(window.Lines(), expected) << "split at " << split;
    }
}

TEST_F(LinkAssembly, ResetDropsQueuedBytesAndAFrameInProgress) {
    for (uint8_t byte : HexBytes("FE 13 03")) ASSERT_TRUE(link.RxQueue.Put(byte));
    link.Assemble();
    // Bytes are left in both queues and a frame is half assembled, so that Reset is seen to clear
    // all three.
    for (uint8_t byte : HexBytes("00 FE 13 03 00")) ASSERT_TRUE(link.TxQueue.Put(byte));
    ASSERT_TRUE(link.RxQueue.Put(0x00));
    link.Reset();
    EXPECT_TRUE(link.RxQueue.IsEmpty());
    EXPECT_TRUE(link.TxQueue.IsEmpty());
    EXPECT_FALSE(link.InFrame);
    EXPECT_EQ(link.StoredCount, 0);
    EXPECT_EQ(link.FrameCapacity, RxFrameCapacity);
    Deliver(HexBytes("00"));
    EXPECT_TRUE(window.Calls().empty()) << "the frame begun before Reset must not complete";
}

TEST_F(LinkAssembly, AFrameLongerThanRxFrameIsHandedOverAt20000BytesAndTheTailStaysUntouched) {
    // Length 30000, no action for ID 0x11; the bytes are 0x01 so the tail would show a write.
    std::vector<uint8_t> wire = HexBytes("FE 11 30 75");
    // The 29997 payload bytes make up the 30000 stored bytes that the header's Length "30 75" (low
    // byte first) announces.
    wire.resize(wire.size() + 29997, 0x01);
    const std::vector<uint8_t> after = HexBytes("FE 13 03 00");
    wire.insert(wire.end(), after.begin(), after.end());
    size_t fed = 0;
    bool sawFullFrame = false;
    while (fed < wire.size()) {
        const size_t chunk = std::min<size_t>(5000, wire.size() - fed);
        Deliver({wire.begin() + fed, wire.begin() + fed + chunk});
        fed += chunk;
        // Checked after every 5000-byte chunk, because the following 13 03 00 frame overwrites
        // RxFrame before the loop ends.
        if (!link.InFrame && link.RxFrame[0] == 0x11 && link.StoredCount == RxFrameCapacity) {
            sawFullFrame = true;
        }
    }
    EXPECT_TRUE(sawFullFrame);
    // The two bytes past RxFrameCapacity stay zero. The ignored tail is all 0x01, so any write
    // there would show.
    EXPECT_EQ(link.RxFrame[RxFrameCapacity], 0);
    EXPECT_EQ(link.RxFrame[RxFrameCapacity + 1], 0);
    EXPECT_EQ(window.Lines(), std::vector<std::string>{"Data write successful"})
        << "the rest of the long frame is ignored, the next frame is assembled";
}

TEST(WireForm, RoundTripsThroughTheAssembler) {
    const char* frames[] = {
        "E1 04 00 C0",
        "FE FE FE 00",  // not a valid ID: no frame
        "FF 08 00 FE FE 00 FE 01",
        "13 03 00",
        "C0 05 00 34 FE",
    };
    for (const char* text : frames) {
        const std::vector<uint8_t> frame = HexBytes(text);
        for (bool lead : {true, false}) {
            // WireForm adds the start mark, the optional leading 00 and the FE 00 stuffing, and
            // WireSize must predict its length exactly. A frame ending in FE, such as the C0 case,
            // completes only once its stuffing arrives.
            const std::vector<uint8_t> wire = WireForm(frame.data(), frame.size(), lead);
            EXPECT_EQ(wire.size(), WireSize(frame.data(), frame.size(), lead));
            const Frames expected = IsValidFrameId(frame[0]) ? Frames{text} : Frames{};
            EXPECT_EQ(AssembleAll(wire), expected) << text << (lead ? " with lead" : "");
        }
    }
}

}  // namespace
