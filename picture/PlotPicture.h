#pragma once
// The picture of the plot: the raster exactly as drawn, each pixel made a block of Scale x Scale
// pixels (so the one-pixel lines stay sharp), with a caption strip below it. Printer colours
// give a white background with a dark grid, border and traces. The caption also goes into the
// image's text (Title, Description, Creation Time, Software), which a PNG file keeps as text
// chunks. A caption line wider than the strip is drawn on several rows; the text keeps it whole.

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/PictureCaption.h"
#include "files/SafeFileWrite.h"

class Raster;

struct PictureStyle {
    int Scale = 2;  // 1, 2 or 3
    bool PrinterColours = false;
};

inline constexpr int PictureScales[] = {1, 2, 3};

// `line` cut into rows no wider than `width` as `textWidth` measures them. A row ends after one of
// the line's " | " separators; a piece wider than a row on its own is broken where the row ends.
// The rows after the first start `indent` further right, so they have that much less room. The
// rows joined give the line back; an empty line is one empty row.
std::vector<QString> WrapCaptionLine(const QString& line, int width, int indent,
                                     const std::function<int(const QString&)>& textWidth);

// The caption's font in a picture at `scale`.
QFont CaptionFont(int scale);

// A row of the caption strip: where its text starts and the text.
struct CaptionRow {
    int Left = 0;
    QString Text;
};
// The rows that draw `line` in the caption strip of a picture at `scale`, as wide as the plot's
// picture unless `width` (pixels) is given.
std::vector<CaptionRow> CaptionRows(const std::string& line, int scale, int width = 0);

QImage ComposePlotPicture(const Raster& plot, const PictureCaption& caption,
                          const PictureStyle& style);

// `picture` (another view of the record: the spectrum) with the caption strip of the plot's
// pictures at `scale` below it, in the plot's colours.
QImage ComposeCaptionedPicture(const QImage& picture, const PictureCaption& caption, int scale);

// The picture encoded as its file name asks: ".jpg" or ".jpeg" JPEG, ".pdf" a one-page PDF,
// anything else PNG. Empty when the encoder fails.
QByteArray EncodePicture(const QImage& picture, const QString& fileName);

// The plot's picture with its caption as the bytes of a PNG file (for a remote client); empty when
// the encoder fails.
std::string PlotPicturePng(const Raster& plot, const PictureCaption& caption);

// Encodes the picture and writes it as a waveform file is written: the old file is replaced only
// once the new one is complete.
FileWriteResult SavePicture(const QImage& picture, const std::string& path);
