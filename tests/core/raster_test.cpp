#include "display/Raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/RasterFile.h"

namespace {

constexpr Rgb Ink = 0x12AB34;

struct Pixel {
    int x;
    int y;
    bool operator==(const Pixel&) const = default;
};

std::vector<Pixel> InkedPixels(const Raster& raster) {
    std::vector<Pixel> inked;
    for (int y = 0; y < Raster::Height; ++y)
        for (int x = 0; x < Raster::Width; ++x)
            if (raster.PixelAt(x, y) == Ink) inked.push_back({x, y});
    return inked;
}

struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
};

class LineRuleTest : public ::testing::TestWithParam<LineCase> {};

// A line from A to B covers A, not B, one pixel per step along its longer axis, and no pixel
// outside the box of A and B.
TEST_P(LineRuleTest, CoversTheStartAndOnePixelPerStepButNotTheEnd) {
    const LineCase& line = GetParam();
    Raster raster;
    raster.DrawLine(line.x0, line.y0, line.x1, line.y1, Ink);

    const std::vector<Pixel> inked = InkedPixels(raster);
    const int dx = std::abs(line.x1 - line.x0);
    const int dy = std::abs(line.y1 - line.y0);
    const bool alongX = dx >= dy;
    EXPECT_EQ(raster.PixelAt(line.x0, line.y0), Ink);
    EXPECT_NE(raster.PixelAt(line.x1, line.y1), Ink);
    ASSERT_EQ(inked.size(), size_t(std::max(dx, dy)));

    std::vector<int> perStep(std::max(dx, dy) + 1, 0);
    for (const Pixel& p : inked) {
        EXPECT_GE(p.x, std::min(line.x0, line.x1));
        EXPECT_LE(p.x, std::max(line.x0, line.x1));
        EXPECT_GE(p.y, std::min(line.y0, line.y1));
        EXPECT_LE(p.y, std::max(line.y0, line.y1));
        ++perStep[alongX ? std::abs(p.x - line.x0) : std::abs(p.y - line.y0)];
    }
    for (size_t step = 0; step + 1 < perStep.size(); ++step) EXPECT_EQ(perStep[step], 1) << step;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineRuleTest,
    ::testing::Values(LineCase{"Rightwards", 10, 20, 40, 20}, LineCase{"Leftwards", 40, 20, 10, 20},
                      LineCase{"Downwards", 7, 5, 7, 100}, LineCase{"Upwards", 7, 100, 7, 5},
                      LineCase{"Diagonal", 0, 0, 50, 50}, LineCase{"ShallowUp", 100, 200, 300, 130},
                      LineCase{"SteepLeft", 400, 10, 390, 290},
                      LineCase{"OneColumnTall", 5, 0, 6, 301}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RasterTest, PolylineContinuesFromTheEndOfEachLine) {
    Raster raster;
    raster.MoveTo(10, 10);
    raster.LineTo(20, 10, Ink);
    raster.LineTo(20, 30, Ink);
    raster.LineTo(5, 30, Ink);

    EXPECT_EQ(raster.PixelAt(10, 10), Ink);
    EXPECT_EQ(raster.PixelAt(20, 10), Ink);  // end of the first line, start of the second
    EXPECT_EQ(raster.PixelAt(20, 30), Ink);
    EXPECT_NE(raster.PixelAt(5, 30), Ink);  // the last end point stays open
    EXPECT_EQ(InkedPixels(raster).size(), size_t(10 + 20 + 15));
}

TEST(RasterTest, ALineOfNoLengthCoversNothing) {
    Raster raster;
    raster.DrawLine(50, 50, 50, 50, Ink);
    EXPECT_TRUE(InkedPixels(raster).empty());
}

std::vector<Pixel> Row(int y) {
    std::vector<Pixel> pixels;
    for (int x = 0; x < Raster::Width; ++x) pixels.push_back({x, y});
    return pixels;
}

std::vector<Pixel> Column(int x) {
    std::vector<Pixel> pixels;
    for (int y = 0; y < Raster::Height; ++y) pixels.push_back({x, y});
    return pixels;
}

std::vector<Pixel> Diagonal() {
    std::vector<Pixel> pixels;
    for (int i = 0; i < Raster::Height; ++i) pixels.push_back({i, i});
    return pixels;
}

// Far-away end points draw only the part inside the raster, without overflow or a long walk.
TEST(RasterTest, ClipsLinesToTheRaster) {
    struct ClipCase {
        const char* name;
        int x0, y0, x1, y1;
        std::vector<Pixel> expected;
    };
    const ClipCase cases[] = {
        {"RowThroughTheRaster", -1000, 5, 1000, 5, Row(5)},
        {"RowAbove", 0, -1, 661, -1, {}},
        {"ColumnRightOfTheRaster", 662, 0, 662, 301, {}},
        {"ColumnAcrossTheWholeIntRange", 3, INT_MIN, 3, INT_MAX, Column(3)},
        {"DiagonalFromFarAway", -100000, -100000, 100000, 100000, Diagonal()},
        {"DiagonalAcrossTheWholeIntRange", INT_MIN, INT_MIN, INT_MAX, INT_MAX, Diagonal()},
        // Steps from column 0 to column 1 halfway, at row 0.
        {"SteepAcrossTheWholeIntRange", 0, INT_MIN, 1, INT_MAX, Column(1)},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Raster raster;
        raster.DrawLine(c.x0, c.y0, c.x1, c.y1, Ink);
        EXPECT_EQ(InkedPixels(raster), c.expected);
    }
}

TEST(RasterTest, StoresOpaqueRgbWordsRowAfterRow) {
    Raster raster(0x102030);
    raster.SetPixel(3, 2, 0xA1B2C3);
    raster.SetPixel(Raster::Width, 0, Ink);  // outside: ignored
    raster.SetPixel(-1, 5, Ink);

    const uint32_t* words = raster.Pixels();
    EXPECT_EQ(words[0], 0xff102030u);
    EXPECT_EQ(words[2 * Raster::Width + 3], 0xffA1B2C3u);
    EXPECT_EQ(words[Raster::Width * Raster::Height - 1], 0xff102030u);
    EXPECT_EQ(raster.PixelAt(3, 2), 0xA1B2C3u);
    EXPECT_EQ(raster.PixelAt(Raster::Width, 0), 0u);
    EXPECT_EQ(std::count(words, words + Raster::Width * Raster::Height, 0xff102030u),
              Raster::Width * Raster::Height - 1);

    raster.Fill(0x000000);
    EXPECT_EQ(words[2 * Raster::Width + 3], 0xff000000u);
}

TEST(RasterFileTest, ChecksumsMatchTheirPublishedCheckValues) {
    struct ChecksumCase {
        const char* text;
        uint32_t crc32;
        uint32_t adler32;
    };
    const ChecksumCase cases[] = {
        {"", 0x00000000u, 0x00000001u},
        {"123456789", 0xCBF43926u, 0x091E01DEu},
        {"Wikipedia", 0xADAAC02Eu, 0x11E60398u},
    };
    for (const ChecksumCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.text);
        EXPECT_EQ(Crc32(bytes, std::strlen(c.text)), c.crc32);
        EXPECT_EQ(Adler32(bytes, std::strlen(c.text)), c.adler32);
    }
}

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes.at(at)) << 24 | uint32_t(bytes.at(at + 1)) << 16 |
           uint32_t(bytes.at(at + 2)) << 8 | bytes.at(at + 3);
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Splits a PNG into its chunks, checking the signature and every chunk's CRC.
std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& png) {
    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    std::vector<Chunk> chunks;
    size_t at = signature.size();
    while (at + 12 <= png.size()) {
        const uint32_t length = BigEndian32(png, at);
        EXPECT_LE(at + 12 + length, png.size());
        Chunk chunk{std::string(png.begin() + at + 4, png.begin() + at + 8),
                    std::vector<uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length)};
        EXPECT_EQ(BigEndian32(png, at + 8 + length), Crc32(png.data() + at + 4, length + 4))
            << chunk.type;
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    return chunks;
}

// Unpacks a zlib stream made of stored deflate blocks and checks its header and Adler-32.
std::vector<uint8_t> InflateStored(const std::vector<uint8_t>& zlib) {
    EXPECT_EQ(zlib.at(0) & 0x0F, 8);  // deflate
    EXPECT_EQ((zlib.at(0) * 256 + zlib.at(1)) % 31, 0);
    std::vector<uint8_t> raw;
    size_t at = 2;
    bool last = false;
    while (!last) {
        last = zlib.at(at) & 1;
        EXPECT_EQ(zlib.at(at) & 6, 0);  // stored block
        const size_t size = zlib.at(at + 1) | zlib.at(at + 2) << 8;
        EXPECT_EQ(size ^ 0xFFFF, size_t(zlib.at(at + 3) | zlib.at(at + 4) << 8));
        EXPECT_LE(at + 5 + size, zlib.size());
        raw.insert(raw.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + size);
        at += 5 + size;
    }
    EXPECT_EQ(BigEndian32(zlib, at), Adler32(raw.data(), raw.size()));
    EXPECT_EQ(at + 4, zlib.size());
    return raw;
}

Raster SamplePicture() {
    Raster raster(0x000000);
    raster.SetPixel(0, 0, 0x112233);
    raster.SetPixel(661, 0, 0x445566);
    raster.SetPixel(330, 150, 0xFF99FF);
    raster.SetPixel(661, 301, 0xC0C0C0);
    return raster;
}

TEST(RasterFileTest, PngHoldsEveryPixelAsUnfilteredRgbRows) {
    const Raster raster = SamplePicture();
    const std::vector<Chunk> chunks = ReadChunks(EncodePng(raster));

    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    const std::vector<uint8_t>& header = chunks[0].data;
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(BigEndian32(header, 0), 662u);
    EXPECT_EQ(BigEndian32(header, 4), 302u);
    EXPECT_EQ(std::vector<uint8_t>(header.begin() + 8, header.end()),
              (std::vector<uint8_t>{8, 2, 0, 0, 0}));

    const std::vector<uint8_t> rows = InflateStored(chunks[1].data);
    const size_t rowBytes = 1 + 3 * Raster::Width;
    ASSERT_EQ(rows.size(), rowBytes * Raster::Height);
    for (int y = 0; y < Raster::Height; ++y) {
        ASSERT_EQ(rows[y * rowBytes], 0) << "filter of row " << y;
        for (int x = 0; x < Raster::Width; ++x) {
            const size_t at = y * rowBytes + 1 + 3 * x;
            const Rgb stored = Rgb(rows[at]) << 16 | Rgb(rows[at + 1]) << 8 | rows[at + 2];
            ASSERT_EQ(stored, raster.PixelAt(x, y)) << x << ", " << y;
        }
    }
}

TEST(RasterFileTest, PpmHoldsAHeaderAndEveryPixelAsRgb) {
    const Raster raster = SamplePicture();
    const std::vector<uint8_t> ppm = EncodePpm(raster);
    const std::string header = "P6\n662 302\n255\n";

    ASSERT_EQ(ppm.size(), header.size() + 3u * 662 * 302);
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + header.size()), header);
    const auto rgbAt = [&](int x, int y) {
        const size_t at = header.size() + 3 * (size_t(y) * 662 + x);
        return Rgb(ppm[at]) << 16 | Rgb(ppm[at + 1]) << 8 | ppm[at + 2];
    };
    EXPECT_EQ(rgbAt(0, 0), 0x112233u);
    EXPECT_EQ(rgbAt(661, 0), 0x445566u);
    EXPECT_EQ(rgbAt(330, 150), 0xFF99FFu);
    EXPECT_EQ(rgbAt(661, 301), 0xC0C0C0u);
    EXPECT_EQ(rgbAt(1, 0), 0x000000u);
}

TEST(RasterFileTest, WritesTheEncodedBytesAndReportsAFileThatCannotBeMade) {
    const Raster raster = SamplePicture();
    const std::string folder = ::testing::TempDir();
    const struct {
        bool (*write)(const Raster&, const std::string&);
        std::vector<uint8_t> (*encode)(const Raster&);
        const char* name;
    } formats[] = {{WritePng, EncodePng, "plot.png"}, {WritePpm, EncodePpm, "plot.ppm"}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        const std::string path = folder + "/" + format.name;
        ASSERT_TRUE(format.write(raster, path));
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> written{std::istreambuf_iterator<char>(file), {}};
        EXPECT_EQ(written, format.encode(raster));
        std::remove(path.c_str());

        EXPECT_FALSE(format.write(raster, folder + "/no-such-folder/" + format.name));
    }
}

}  // namespace
