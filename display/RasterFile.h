#pragma once
// Writing the plot picture to an image file: PNG (8-bit RGB, kept uncompressed in stored deflate
// blocks, so no compression library is needed) or binary PPM (P6).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Raster;

// The checksums a PNG file carries: CRC-32 of every chunk and Adler-32 of the zlib stream.
uint32_t Crc32(const uint8_t* data, size_t size);
uint32_t Adler32(const uint8_t* data, size_t size);

std::vector<uint8_t> EncodePng(const Raster& raster);
std::vector<uint8_t> EncodePpm(const Raster& raster);

// False when the file cannot be created or written completely.
bool WritePng(const Raster& raster, const std::string& path);
bool WritePpm(const Raster& raster, const std::string& path);
