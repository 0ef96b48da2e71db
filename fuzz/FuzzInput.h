#pragma once
// What the fuzz targets share: a failed check that the fuzzer reports, and the input read as
// values one after the other.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

inline void Require(bool condition) {
    if (!condition) std::abort();
}

// Reads values from the front of the input; past its end a value reads as zero.
class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <typename T>
    T Take() {
        T value{};
        const size_t n = std::min(sizeof value, size_);
        if (n > 0) std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }
    // The bytes not read yet.
    const uint8_t* Rest() const { return data_; }
    size_t Left() const { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
};
