#pragma once
// The picture and export items of the File menu: Save Picture... (PNG, or JPEG or PDF by the
// extension), Copy Picture (to the clipboard), Quick Save Picture (F12:
// ordelLab_YYYYMMDD_HHMMSS.png without a dialog), the picture scale (1x, 2x, 3x), Printer Colours,
// and Export CSV...
//
// A quick save goes into the folder where a picture was saved last in this run; before any, the
// user's pictures folder (the home folder when there is none).

#include <QImage>
#include <QObject>
#include <QString>
#include <iterator>
#include <string>
#include <vector>

#include "picture/PlotPicture.h"

class QAction;
class QActionGroup;
class QFileDialog;
class QMenu;
class TOrdelscope;

class PictureActions : public QObject {
    Q_OBJECT
public:
    // Adds the items to `fileMenu` before `before`, and their shortcuts to the window.
    PictureActions(TOrdelscope& window, QMenu& fileMenu, QAction* before);

    QAction *FileSavePicture, *FileCopyPicture, *FileQuickSavePicture, *FileExportCSV;
    QAction* FilePrinterColours;
    QAction* FilePictureScale[std::size(PictureScales)];  // one per scale: 1x, 2x, 3x

    // The style the menu asks for.
    PictureStyle Style() const;
    // The plot as shown now with its caption; null while nothing has been drawn.
    QImage CurrentPicture() const;
    // The caption lines of the shown measurements: they follow the settings in the caption.
    // None while no Measurements window shows any; once it does, its shown list and values go
    // through MeasurementCaptionLines (measure/MeasureCaption.h), as ordelcap's do.
    std::vector<std::string> MeasurementCaptionLines() const;

    // Where a quick save goes.
    QString QuickSaveFolder;

    // The dialogs, made on first use.
    QFileDialog& SavePictureDialog();
    QFileDialog& ExportCSVDialog();

    // Writes the current picture to `path`, as its extension asks; logs path + " saved" or tells
    // why it failed. True when the file was written.
    bool SavePictureTo(const QString& path);

public slots:
    void FileSavePictureExecute();
    void FileCopyPictureExecute();
    void FileQuickSavePictureExecute();
    void FileExportCSVExecute();

private:
    TOrdelscope& window_;
    QFileDialog* savePictureDialog_ = nullptr;
    QFileDialog* exportDialog_ = nullptr;
};
