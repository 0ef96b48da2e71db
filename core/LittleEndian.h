#pragma once
// Whole numbers in the little-endian byte order of the program's binary files.

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
void PutLittleEndian(std::vector<uint8_t>& out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

template <typename T>
T GetLittleEndian(const uint8_t* bytes) {
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(T{bytes[i]} << (8 * i));
    return value;
}
