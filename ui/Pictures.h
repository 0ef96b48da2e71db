#pragma once
// Marker and indicator pictures: bitmap files loaded by bare name, with one key pixel whose
// colour is drawn transparent.

#include <QPixmap>
#include <QPoint>
#include <QString>

// No key pixel: the picture is opaque.
inline constexpr QPoint OpaquePicture{-1, -1};

// Loads fileName from the working directory, else from the executable's folder, else from the
// installed data folder (InstalledPicturesFolder). Every pixel of the colour found at `key`
// becomes transparent. A missing or unreadable file gives a null pixmap, and a warning on
// standard error: the image then stays empty.
QPixmap LoadPicture(const QString& fileName, QPoint key = OpaquePicture);

// Where an installed program keeps its pictures: share/ordelLab/bitmaps of its install prefix,
// found from the executable's folder.
QString InstalledPicturesFolder();

// The colour at `key` made transparent throughout; an image without that pixel is returned
// unchanged.
QImage WithTransparentKey(const QImage& image, QPoint key);
