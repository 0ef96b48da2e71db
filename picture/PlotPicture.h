#pragma once
// The picture of the plot: the raster exactly as drawn, each pixel made a block of Scale x Scale
// pixels (so the one-pixel lines stay sharp), with a caption strip below it. Printer colours
// give a white background with a dark grid, border and traces. The caption also goes into the
// image's text (Title, Description, Creation Time, Software), which a PNG file keeps as text
// chunks.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <string>

#include "app/PictureCaption.h"
#include "files/SafeFileWrite.h"

class Raster;

struct PictureStyle {
    int Scale = 2;  // 1, 2 or 3
    bool PrinterColours = false;
};

inline constexpr int PictureScales[] = {1, 2, 3};

QImage ComposePlotPicture(const Raster& plot, const PictureCaption& caption,
                          const PictureStyle& style);

// The picture encoded as its file name asks: ".jpg" or ".jpeg" JPEG, ".pdf" a one-page PDF,
// anything else PNG. Empty when the encoder fails.
QByteArray EncodePicture(const QImage& picture, const QString& fileName);

// Encodes the picture and writes it as a waveform file is written: the old file is replaced only
// once the new one is complete.
FileWriteResult SavePicture(const QImage& picture, const std::string& path);
