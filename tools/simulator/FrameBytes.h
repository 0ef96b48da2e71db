#pragma once
// Reading and writing the fields of one frame (ID at offset 0, Length at 1-2, payload from 3).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ordelsim {

// A frame being built: every byte zero until written; Length is set from the size.
class FrameWriter {
public:
    FrameWriter(uint8_t id, size_t length) : bytes_(length, 0) {
        Byte(0, id);
        Word(1, static_cast<int>(length));
    }

    void Byte(size_t offset, int value) { bytes_.at(offset) = static_cast<uint8_t>(value & 0xFF); }

    // A 16-bit little-endian word (signed values are sent in two's complement).
    void Word(size_t offset, int value) {
        Byte(offset, value);
        Byte(offset + 1, value >> 8);
    }

    uint8_t* Data() { return bytes_.data(); }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// The model code of the generator, the only one there is.
constexpr uint8_t GeneratorModelCode = 1;

// A frame holding `payload` after its Length.
inline std::vector<uint8_t> ShortFrame(uint8_t id, std::initializer_list<uint8_t> payload) {
    FrameWriter frame(id, 3 + payload.size());
    size_t offset = 3;
    for (uint8_t byte : payload) frame.Byte(offset++, byte);
    return frame.Take();
}

// A received frame: only the bytes that arrived can be read, whatever its Length claims.
class FrameView {
public:
    FrameView(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    size_t Size() const { return size_; }
    bool Has(size_t offset, size_t width = 1) const { return offset + width <= size_; }
    uint8_t Byte(size_t offset) const { return bytes_[offset]; }
    uint16_t Word(size_t offset) const {
        return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
    }
    int16_t SignedWord(size_t offset) const { return static_cast<int16_t>(Word(offset)); }
    const uint8_t* Data() const { return bytes_; }

private:
    const uint8_t* bytes_;
    size_t size_;
};

}  // namespace ordelsim
