/*
 * A fixed-size ring of bytes with atomic read and write indices. Get copies bytes out and then
 * publishes the new read_ with a release store, after an acquire load of write_. Equal indices
 * mean empty, so one slot always stays free: Room reports at most capacity minus one.
 */
#include "link/ByteQueue.h"

#include <algorithm>

ByteQueue::ByteQueue(uint16_t capacity)
    : capacity_(std::max<uint16_t>(capacity, 1)), storage_(new uint8_t[capacity_]()) {}

bool ByteQueue::Get(uint8_t& byte) {
    const size_t read = read_.load(std::memory_order_relaxed);
    if (read == write_.load(std::memory_order_acquire)) return false;
    byte = storage_[read];
    read_.store(Next(read), std::memory_order_release);
    return true;
}

size_t ByteQueue::Get(uint8_t* out, size_t max) {
    const size_t read = read_.load(std::memory_order_relaxed);
    const size_t write = write_.load(std::memory_order_acquire);
    // The held bytes lie in at most two runs: up to the end of the storage, then from its start.
    const size_t firstRun = std::min(max, (write >= read ? write : capacity_) - read);
    std::copy_n(storage_.get() + read, firstRun, out);
    size_t taken = firstRun;
    if (write < read && taken < max) {
        const size_t secondRun = std::min(max - taken, write);
        std::copy_n(storage_.get(), secondRun, out + taken);
        taken += secondRun;
    }
    // Wraps with modulo, and stores only when something was taken.
    if (taken > 0) read_.store((read + taken) % capacity_, std::memory_order_release);
    return taken;
}

bool ByteQueue::IsEmpty() const {
    return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire);
}

uint16_t ByteQueue::Count() const {
    const size_t read = read_.load(std::memory_order_acquire);
    const size_t write = write_.load(std::memory_order_acquire);
    // With capacity 8, read 6 and write 2, the count is 2 + 8 - 6 = 4.
    return static_cast<uint16_t>(write >= read ? write - read : write + capacity_ - read);
}

uint16_t ByteQueue::Room() const {
    return static_cast<uint16_t>(capacity_ - 1 - Count());
}

void ByteQueue::Clear() {
    read_.store(0, std::memory_order_release);
    write_.store(0, std::memory_order_release);
    seenRead_ = 0;
}
