/*
 * Builds PNG and PPM files byte by byte from the fixed 662 x 302 raster. EncodePng puts the rows,
 * each led by a filter byte, into a zlib stream of stored blocks, and packs it into IHDR, IDAT and
 * IEND chunks sealed with Crc32. EncodePpm writes a text header and the raw RGB bytes, and the
 * Write functions hand either result to one file write.
 */
#include "display/RasterFile.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "display/Raster.h"

namespace {

// Built once, on the first call; entry n is byte n run through eight shift-and-xor steps, so Crc32
// handles a whole byte per lookup.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    return table;
}

void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// A chunk: length, type, data, and the CRC-32 of type and data.
void AppendChunk(std::vector<uint8_t>& out, const char (&type)[5],
                 const std::vector<uint8_t>& data) {
    AppendBigEndian32(out, uint32_t(data.size()));
    // The CRC starts at the type, not at the length or at earlier chunks already in out, so the
    // position is noted before the type goes in.
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian32(out, Crc32(out.data() + typeStart, out.size() - typeStart));
}

// Drops the top byte, so 0xffRRGGBB becomes the three bytes R, G, B.
void AppendRgb(std::vector<uint8_t>& out, uint32_t pixel) {
    out.push_back(uint8_t(pixel >> 16));
    out.push_back(uint8_t(pixel >> 8));
    out.push_back(uint8_t(pixel));
}

// Each row: filter byte 0 (none), then R, G, B per pixel.
std::vector<uint8_t> ScanLines(const Raster& raster) {
    std::vector<uint8_t> lines;
    // 302 rows of 1 + 3 x 662 = 1987 bytes each, 600074 in all.
    lines.reserve(size_t(Raster::Height) * (1 + 3 * Raster::Width));
    const uint32_t* pixel = raster.Pixels();
    for (int y = 0; y < Raster::Height; ++y) {
        lines.push_back(0);
        for (int x = 0; x < Raster::Width; ++x) AppendRgb(lines, *pixel++);
    }
    return lines;
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each) and the Adler-32 trailer.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
    constexpr size_t MaxBlock = 65535;
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t offset = 0;
    do {
        // 600074 bytes give nine full blocks and a last one of 10259; an empty input still gets
        // one empty final block, because the loop body runs once.
        const size_t size = std::min(MaxBlock, raw.size() - offset);
        const bool last = offset + size == raw.size();
        out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        // LEN and then its ones' complement NLEN, each low byte first, as a stored block requires.
        out.push_back(uint8_t(size));
        out.push_back(uint8_t(size >> 8));
        out.push_back(uint8_t(~size));
        out.push_back(uint8_t(~size >> 8));
        out.insert(out.end(), raw.begin() + offset, raw.begin() + offset + size);
        offset += size;
    } while (offset < raw.size());
    // The trailer is the Adler-32 of the uncompressed bytes, high byte first.
    AppendBigEndian32(out, Adler32(raw.data(), raw.size()));
    return out;
}

bool WriteFile(const std::vector<uint8_t>& bytes, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a write that fails only on the flush still shows in fail().
    file.close();
    return !file.fail();
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size) {
    const auto& table = CrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const uint8_t* data, size_t size) {
    constexpr uint32_t Modulus = 65521;
    uint32_t a = 1;
    uint32_t b = 0;
    for (size_t i = 0; i < size; ++i) {
        // Reducing after every byte keeps a and b below 65521, so neither can overflow however
        // long the input is.
        a = (a + data[i]) % Modulus;
        b = (b + a) % Modulus;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> EncodePng(const Raster& raster) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    AppendBigEndian32(header, Raster::Width);
    AppendBigEndian32(header, Raster::Height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", StoredZlib(ScanLines(raster)));
    AppendChunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> EncodePpm(const Raster& raster) {
    const std::string header =
        "P6\n" + std::to_string(Raster::Width) + " " + std::to_string(Raster::Height) + "\n255\n";
    std::vector<uint8_t> ppm(header.begin(), header.end());
    // Three bytes per pixel with no row padding: 662 x 302 x 3 = 599772 bytes after the header.
    ppm.reserve(header.size() + size_t(Raster::Width) * Raster::Height * 3);
    const uint32_t* pixel = raster.Pixels();
    for (size_t i = 0; i < size_t(Raster::Width) * Raster::Height; ++i) AppendRgb(ppm, *pixel++);
    return ppm;
}

bool WritePng(const Raster& raster, const std::string& path) {
    return WriteFile(EncodePng(raster), path);
}

bool WritePpm(const Raster& raster, const std::string& path) {
    return WriteFile(EncodePpm(raster), path);
}
