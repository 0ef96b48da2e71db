/*
 * Tests ByteQueue. It checks that a queue holds one byte less than its capacity and keeps refusing
 * when full, and that it keeps FIFO order across the wrap with single and block gets. It also
 * checks that Clear empties it, and that one producer thread and one consumer thread pass a stream
 * through it without a lock.
 */
#include "link/ByteQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Puts until the queue refuses; returns how many bytes it took.
int FillUntilFull(ByteQueue& queue) {
    int stored = 0;
    while (queue.Put(static_cast<uint8_t>(stored))) ++stored;
    return stored;
}

TEST(ByteQueue, HoldsOneByteLessThanItsCapacity) {
    struct Case {
        uint16_t capacity;
        int holds;
    };
    // 6000 slots hold 5999 bytes, 2 slots hold 1, and capacities 1 and 0 hold nothing.
    for (const Case& c : {Case{6000, 5999}, Case{2, 1}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.capacity);
        ByteQueue queue(c.capacity);
        EXPECT_TRUE(queue.IsEmpty());
        EXPECT_EQ(FillUntilFull(queue), c.holds);
        EXPECT_EQ(queue.Count(), c.holds);
        EXPECT_EQ(queue.Room(), 0);
        // After a refusal, the count must be unchanged.
        EXPECT_FALSE(queue.Put(0xAA)) << "a full queue must keep refusing";
        EXPECT_EQ(queue.Count(), c.holds);
    }
}

TEST(ByteQueue, The6000thPutWithoutAGetFails) {
    ByteQueue queue(6000);
    for (int i = 0; i < 5999; ++i) ASSERT_TRUE(queue.Put(static_cast<uint8_t>(i)));
    EXPECT_FALSE(queue.Put(0x55));
    uint8_t byte = 0xFF;
    // The first byte out is the first byte put, which is 0.
    ASSERT_TRUE(queue.Get(byte));
    EXPECT_EQ(byte, 0);
    EXPECT_TRUE(queue.Put(0x55)) << "one Get frees one slot";
}

TEST(ByteQueue, KeepsOrderAcrossTheWrapOfItsPositions) {
    // Block sizes 0 take one byte at a time; others take up to that many per call.
    for (size_t block : {size_t{0}, size_t{1}, size_t{4}, size_t{6}, size_t{100}}) {
        SCOPED_TRACE(block);
        // Seven slots hold six bytes. Batches of 1 to 6 fill the queue up to full, so Room is 6 −
        // batch.
        ByteQueue queue(7);
        uint8_t next = 0;
        uint8_t expected = 0;
        // Varying batch sizes move both positions around the ring many times.
        for (int round = 0; round < 50; ++round) {
            // The batches run 1, 2, … 6, 1, …; 50 rounds carry both positions around the 7-slot
            // ring many times.
            const int batch = 1 + round % 6;
            for (int i = 0; i < batch; ++i) ASSERT_TRUE(queue.Put(next++));
            EXPECT_EQ(queue.Count(), batch);
            EXPECT_EQ(queue.Room(), 6 - batch);
            uint8_t bytes[100];
            int taken = 0;
            if (block == 0) {
                while (queue.Get(bytes[taken])) ++taken;
            } else {
                // A block get returns how many bytes it took, up to `block`; a return of 0 means
                // the queue is empty and ends the loop.
                while (const size_t n = queue.Get(bytes + taken, block)) {
                    ASSERT_LE(n, block);
                    taken += static_cast<int>(n);
                }
            }
            ASSERT_EQ(taken, batch);
            // `next` and `expected` both wrap at 256, so the bytes still compare equal.
            for (int i = 0; i < taken; ++i) ASSERT_EQ(bytes[i], expected++);
            EXPECT_TRUE(queue.IsEmpty());
        }
    }
}

TEST(ByteQueue, ClearEmptiesAFullQueue) {
    ByteQueue queue(16);
    FillUntilFull(queue);
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    // A capacity of 16 gives 15 bytes of room after Clear.
    EXPECT_EQ(queue.Room(), 15);
    ASSERT_TRUE(queue.Put(0x42));
    uint8_t byte = 0;
    ASSERT_TRUE(queue.Get(byte));
    EXPECT_EQ(byte, 0x42);
}

// One producer and one consumer thread, no lock: every byte arrives once, in order.
TEST(ByteQueue, PassesAStreamBetweenTwoThreads) {
    constexpr int Total = 50000;
    ByteQueue queue(64);
    std::thread producer([&queue] {
        for (int i = 0; i < Total; ++i) {
            while (!queue.Put(static_cast<uint8_t>(i * 7))) std::this_thread::yield();
        }
    });
    std::vector<uint8_t> received;
    received.reserve(Total);
    // A failed Get only means the queue is empty for now, so the consumer yields and tries again
    // until it has all Total bytes.
    while (static_cast<int>(received.size()) < Total) {
        uint8_t byte;
        if (queue.Get(byte)) {
            received.push_back(byte);
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    for (int i = 0; i < Total; ++i) ASSERT_EQ(received[i], static_cast<uint8_t>(i * 7)) << i;
    EXPECT_TRUE(queue.IsEmpty());
}

}  // namespace
