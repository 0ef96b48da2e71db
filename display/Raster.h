#pragma once
// The plot picture: a fixed 662 x 302 canvas.

#include "display/Canvas.h"

class Raster : public Canvas {
public:
    static constexpr int Width = 662;
    static constexpr int Height = 302;
    static constexpr int BytesPerLine = Width * 4;

    explicit Raster(Rgb background = 0x000000) : Canvas(Width, Height, background) {}
};
