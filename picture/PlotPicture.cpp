/*
 * Turns the plot raster, or any finished picture, into an image with a caption strip under it,
 * then encodes that image as PDF, JPEG or PNG by file extension. Both compose functions go through
 * WithCaptionStrip. It wraps the caption lines first, because their row count sets the image
 * height; then it lets the caller fill the top, paints the strip and attaches the caption as image
 * text. EncodePdf reads the Title and Software texts back from the image, so it only gets them for
 * images made by the compose functions. The scale is clamped to 1..3 throughout.
 */
#include "picture/PlotPicture.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <utility>

#include "display/PrinterColours.h"
#include "display/Raster.h"
#include "display/Renderer.h"

namespace {

// These three sizes are multiplied by the picture's scale wherever they are used.
constexpr int CaptionPixelSize = 11;  // text height at 1x
constexpr int CaptionMargin = 4;      // around the text at 1x
constexpr int CaptionIndent = 12;     // of a caption line's continuation rows at 1x
constexpr int JpegQuality = 95;
// Qt maps a PNG quality q to the zlib level (100 - q) x 9 / 91: 80 gives level 1, the fastest
// that still compresses (a plot's large single-colour areas shrink almost as much as at level 9).
constexpr int PngQuality = 80;
// The page size is pixels × 72 / 144 points, so each pixel is half a point: a 1000-pixel-wide
// picture gives a 500-point page.
constexpr int PdfDotsPerInch = 144;

QRgb Opaque(Rgb colour) {
    return 0xFF000000u | colour;
}

// Each raster pixel becomes a block of scale x scale pixels at the top of `picture`.
void PutScaledPlot(const Raster& plot, int scale, bool printerColours, QImage& picture) {
    // Each scaled scanline is built by repeating every pixel scale times, then copied into the
    // next scale − 1 scanlines. The picture must be at least Raster::Width × scale wide and
    // Raster::Height × scale high, which ComposePlotPicture guarantees.
    const uint32_t* source = plot.Pixels();
    for (int y = 0; y < Raster::Height; ++y, source += Raster::Width) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y * scale));
        QRgb* out = row;
        for (int x = 0; x < Raster::Width; ++x) {
            const Rgb colour = source[x] & 0xFFFFFFu;
            const QRgb pixel = Opaque(printerColours ? PrinterColour(colour) : colour);
            for (int k = 0; k < scale; ++k) *out++ = pixel;
        }
        // Starts at 1 because scanline y × scale was written pixel by pixel above.
        for (int k = 1; k < scale; ++k)
            std::copy(row, out, reinterpret_cast<QRgb*>(picture.scanLine(y * scale + k)));
    }
}

// EncodePdf later reads "Title" and "Software" from these texts for the PDF metadata.
void SetText(QImage& picture, const PictureCaption& caption) {
    picture.setText("Title", QString::fromStdString(caption.Title));
    picture.setText("Description", QString::fromStdString(caption.Description()));
    picture.setText("Creation Time", QString::fromStdString(caption.CreationTime));
    picture.setText("Software", QString::fromStdString(caption.Software));
}

// Returns an empty array when encoding fails; SavePicture turns that into CannotWrite.
QByteArray EncodeWithWriter(const QImage& picture, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(picture)) return {};
    return bytes;
}

// The writer and painter live in an inner block so that they have finished with the buffer before
// bytes is returned. A painter that cannot begin yields an empty array.
QByteArray EncodePdf(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(picture.text("Title"));
        pdf.setCreator(picture.text("Software"));
        pdf.setResolution(PdfDotsPerInch);
        const QSizeF points(picture.width() * 72.0 / PdfDotsPerInch,
                            picture.height() * 72.0 / PdfDotsPerInch);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // ExactMatch keeps the computed size instead of snapping to the nearest standard page.
        pdf.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        QPainter painter;
        if (!painter.begin(&pdf)) return {};
        painter.drawImage(QPoint(0, 0), picture);
        painter.end();
    }
    return bytes;
}

// Wrapped rows of all caption lines, in order. A blank line still contributes one empty row.
std::vector<CaptionRow> CaptionRowsOf(const PictureCaption& caption, int scale, int width) {
    std::vector<CaptionRow> rows;
    for (const std::string& line : caption.Lines)
        for (CaptionRow& row : CaptionRows(line, scale, width)) rows.push_back(std::move(row));
    return rows;
}

// A picture `width` wide: `putTop` draws the top `height` rows, the caption strip follows.
QImage WithCaptionStrip(int width, int height, const PictureCaption& caption, int scale,
                        bool printerColours, const std::function<void(QImage&)>& putTop) {
    // The rows are measured before the image exists because they set its height. For example, at
    // scale 2 with 3 rows the strip is 16 + 3 × lineSpacing pixels high.
    const QFont font = CaptionFont(scale);
    const QFontMetrics metrics(font);
    const std::vector<CaptionRow> rows = CaptionRowsOf(caption, scale, width);
    const int captionHeight =
        2 * CaptionMargin * scale + static_cast<int>(rows.size()) * metrics.lineSpacing();
    QImage picture(width, height + captionHeight, QImage::Format_RGB32);
    // The top is filled first; the strip is painted from row height downward, over anything putTop
    // left there.
    putTop(picture);

    const auto colour = [&](Rgb plotColour) {
        return QColor::fromRgb(Opaque(printerColours ? PrinterColour(plotColour) : plotColour));
    };
    QPainter painter(&picture);
    const QRect strip(0, height, picture.width(), picture.height() - height);
    painter.fillRect(strip, colour(PlotColour::Background));
    painter.setPen(colour(PlotColour::Border));
    painter.setFont(font);
    // The first row's baseline sits one scaled margin plus the font ascent below the strip's top
    // edge.
    int baseline = height + CaptionMargin * scale + metrics.ascent();
    for (const CaptionRow& row : rows) {
        painter.drawText(row.Left, baseline, row.Text);
        baseline += metrics.lineSpacing();
    }
    painter.end();

    SetText(picture, caption);
    return picture;
}

}  // namespace

// Cuts the line into pieces that each end with " | " (the last piece takes the rest) and adds
// whole pieces to a row while the row fits. The first row may be width wide; each later row must
// fit width − indent. A piece too wide alone is cut at the longest prefix that fits, but never
// shorter than one character. This guarantees progress even when one character is wider than the
// limit. Example: width 100 with pieces 40, 40 and 30 wide gives "A | B | " (80), then "C" on an
// indented row.
std::vector<QString> WrapCaptionLine(const QString& line, int width, int indent,
                                     const std::function<int(const QString&)>& textWidth) {
    static const QString separator = QStringLiteral(" | ");
    std::vector<QString> rows;
    QString row;
    const auto fits = [&](const QString& text) {
        return textWidth(text) <= (rows.empty() ? width : width - indent);
    };
    for (qsizetype from = 0; from < line.size();) {
        const qsizetype separatorAt = line.indexOf(separator, from);
        const qsizetype end = separatorAt < 0 ? line.size() : separatorAt + separator.size();
        const QString piece = line.mid(from, end - from);
        from = end;
        if (!row.isEmpty() && !fits(row + piece)) rows.push_back(std::exchange(row, {}));
        row += piece;
        while (!fits(row)) {
            qsizetype keep = row.size() - 1;
            while (keep > 1 && !fits(row.left(keep))) --keep;
            rows.push_back(row.left(keep));
            row.remove(0, keep);
        }
    }
    // An empty line yields one empty row, so a blank caption line still takes up a row.
    if (!row.isEmpty() || rows.empty()) rows.push_back(row);
    return rows;
}

// The same fixed-pitch font measures and draws the text, so the wrapping matches the painted
// widths.
QFont CaptionFont(int scale) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(CaptionPixelSize * scale);
    return font;
}

// A width of 0 or less means the plot's scaled width. The wrapping limit excludes the margins on
// both sides, and continuation rows start one indent right of the first row.
std::vector<CaptionRow> CaptionRows(const std::string& line, int scale, int width) {
    const QFontMetrics metrics(CaptionFont(scale));
    const int left = CaptionMargin * scale;
    const int indent = CaptionIndent * scale;
    if (width <= 0) width = Raster::Width * scale;
    const std::vector<QString> texts =
        WrapCaptionLine(QString::fromStdString(line), width - 2 * left, indent,
                        [&](const QString& text) { return metrics.horizontalAdvance(text); });
    std::vector<CaptionRow> rows;
    rows.reserve(texts.size());
    for (const QString& text : texts) rows.push_back({rows.empty() ? left : left + indent, text});
    return rows;
}

QImage ComposePlotPicture(const Raster& plot, const PictureCaption& caption,
                          const PictureStyle& style) {
    const int scale = std::clamp(style.Scale, 1, 3);
    return WithCaptionStrip(
        Raster::Width * scale, Raster::Height * scale, caption, scale, style.PrinterColours,
        [&](QImage& picture) { PutScaledPlot(plot, scale, style.PrinterColours, picture); });
}

// Uses plot colours, never printer colours, for the strip; the picture is copied unscaled at the
// top-left.
QImage ComposeCaptionedPicture(const QImage& picture, const PictureCaption& caption, int scale) {
    return WithCaptionStrip(picture.width(), picture.height(), caption, std::clamp(scale, 1, 3),
                            false, [&](QImage& composed) {
                                QPainter painter(&composed);
                                painter.drawImage(QPoint(0, 0), picture);
                            });
}

// The extension is matched case-insensitively; any other name, or no extension, is encoded as PNG.
QByteArray EncodePicture(const QImage& picture, const QString& fileName) {
    const QString name = fileName.toLower();
    if (name.endsWith(".pdf")) return EncodePdf(picture);
    if (name.endsWith(".jpg") || name.endsWith(".jpeg"))
        return EncodeWithWriter(picture, "jpeg", JpegQuality);
    return EncodeWithWriter(picture, "png", PngQuality);
}

// The file name only selects PNG. An encoding failure gives an empty string.
std::string PlotPicturePng(const Raster& plot, const PictureCaption& caption) {
    const QByteArray png =
        EncodePicture(ComposePlotPicture(plot, caption, PictureStyle{}), "plot.png");
    return std::string(png.constData(), static_cast<size_t>(png.size()));
}

// Leaves the file untouched when encoding fails. Otherwise the result is whatever SafeFileWrite
// reports.
FileWriteResult SavePicture(const QImage& picture, const std::string& path) {
    const QByteArray bytes = EncodePicture(picture, QString::fromStdString(path));
    if (bytes.isEmpty()) return FileWriteResult::CannotWrite;
    return SafeFileWrite(path, std::string_view(bytes.constData(), size_t(bytes.size())));
}
