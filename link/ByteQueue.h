#pragma once
// A fixed ring of bytes between exactly one producing and one consuming thread. One slot always
// stays free, so a queue of capacity C holds at most C - 1 bytes. Several producing threads
// may share one queue if they take turns under a lock of their own. The producer writes a byte
// before it publishes the new write position (release); the consumer reads the position
// (acquire) before the byte, so neither side needs a lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class ByteQueue {
public:
    // A capacity below 1 is taken as 1 (a queue that holds nothing).
    explicit ByteQueue(uint16_t capacity);
    ByteQueue(const ByteQueue&) = delete;
    ByteQueue& operator=(const ByteQueue&) = delete;

    // Producer side. False, storing nothing, when the queue is full.
    bool Put(uint8_t byte) {
        const size_t write = write_.load(std::memory_order_relaxed);
        const size_t next = Next(write);
        if (next == seenRead_) {
            // Only the consumer moves the read position, and only forward: a stale copy can
            // make the queue look fuller than it is, never emptier.
            seenRead_ = read_.load(std::memory_order_acquire);
            if (next == seenRead_) return false;
        }
        storage_[write] = byte;
        write_.store(next, std::memory_order_release);
        return true;
    }
    // Bytes that can be put now; exact for the producer, a lower bound for anyone else.
    uint16_t Room() const;

    // Consumer side. False when the queue is empty.
    bool Get(uint8_t& byte);
    // Takes up to `max` bytes in order into `out`; returns how many.
    size_t Get(uint8_t* out, size_t max);
    bool IsEmpty() const;
    // Bytes held now; exact for the consumer, a lower bound for anyone else.
    uint16_t Count() const;

    uint16_t Capacity() const { return capacity_; }

    // Empties the queue: both positions back to the start. Only while neither side runs.
    void Clear();

private:
    size_t Next(size_t position) const { return position + 1 == capacity_ ? 0 : position + 1; }

    const uint16_t capacity_;
    const std::unique_ptr<uint8_t[]> storage_;
    std::atomic<size_t> read_{0};   // moved only by the consumer
    std::atomic<size_t> write_{0};  // moved only by the producer
    size_t seenRead_ = 0;           // the producer's last look at read_
};
