/*
 * Loads the panel's pictures from disk and turns one key colour in each picture transparent.
 * LoadPicture looks for the file in three places in turn and hands the first image it finds to
 * WithTransparentKey.
 */
#include "ui/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

QImage WithTransparentKey(const QImage& image, QPoint key) {
    // A key point outside the image leaves it unchanged, with no transparency.
    if (!image.valid(key)) return image;
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced opaque on both sides of the comparison, so pixels match on RGB alone and
    // each match becomes fully transparent 0.
    const QRgb keyColour = keyed.pixel(key) | 0xFF000000u;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((row[x] | 0xFF000000u) == keyColour) row[x] = 0;
    }
    return keyed;
}

#ifndef ORDEL_PICTURES_FROM_BIN
#define ORDEL_PICTURES_FROM_BIN "../share/ordelLab/bitmaps"
#endif

QString InstalledPicturesFolder() {
    if (QCoreApplication::instance() == nullptr) return {};
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(ORDEL_PICTURES_FROM_BIN)));
}

// Tries the name as given, then beside the executable, then the installed folder; when none loads,
// logs a warning and returns a null pixmap.
QPixmap LoadPicture(const QString& fileName, QPoint key) {
    QImage image(fileName);
    if (image.isNull() && QCoreApplication::instance() != nullptr)
        image.load(QDir(QCoreApplication::applicationDirPath()).filePath(fileName));
    if (image.isNull() && QCoreApplication::instance() != nullptr)
        image.load(QDir(InstalledPicturesFolder()).filePath(fileName));
    if (image.isNull()) {
        qWarning("ordelLab: picture not found: %s", qPrintable(fileName));
        return {};
    }
    return QPixmap::fromImage(WithTransparentKey(image, key));
}
