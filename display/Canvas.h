#pragma once
// A picture of any size: opaque 32-bit pixels stored as contiguous rows of 0xffRRGGBB words (the
// layout of a 32-bit RGB window image, so the window can show it as is).
//
// Lines follow one rule: a line from A to B covers the pixels from A up to, but not including, B,
// and a polyline drawn with LineTo continues from B. Everything outside the canvas is clipped.

#include <cstdint>
#include <vector>

// A colour as 0xRRGGBB.
using Rgb = uint32_t;

class Canvas {
public:
    // A canvas of no pixels when a side is not positive.
    Canvas(int columns, int rows, Rgb background = 0x000000);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    // Changes the size; every pixel takes `background`.
    void Resize(int columns, int rows, Rgb background = 0x000000);

    void Fill(Rgb colour);

    // The colour at (x, y) as 0xRRGGBB; 0 outside the canvas.
    Rgb PixelAt(int x, int y) const;
    void SetPixel(int x, int y, Rgb colour);

    // Covers the pixels from (x0, y0) up to, but not including, (x1, y1).
    void DrawLine(int x0, int y0, int x1, int y1, Rgb colour);
    // Covers column x from row y0 to row y1, both included, in either order.
    void DrawColumn(int x, int y0, int y1, Rgb colour);

    // The pen of a polyline: MoveTo sets it, LineTo draws from it and leaves it at the end point.
    void MoveTo(int x, int y);
    void LineTo(int x, int y, Rgb colour);

    // Columns() * Rows() words, row after row, each 0xffRRGGBB.
    const uint32_t* Pixels() const { return pixels_.data(); }
    uint32_t* Pixels() { return pixels_.data(); }

    static uint32_t Opaque(Rgb colour) { return 0xff000000u | (colour & 0xffffffu); }

private:
    void DrawHorizontal(int y, int64_t fromX, int64_t toX, uint32_t word);
    void DrawVertical(int x, int64_t fromY, int64_t toY, uint32_t word);

    int columns_ = 0;
    int rows_ = 0;
    std::vector<uint32_t> pixels_;
    int penX_ = 0;
    int penY_ = 0;
};
