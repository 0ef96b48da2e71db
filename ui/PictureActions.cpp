/*
 * Builds the picture and export items of the File menu and carries out their actions on the
 * window's shown plot. The constructor places the items and binds them; Style reads the checked
 * scale and the Printer Colours check back from the menu on each use. CurrentPicture joins the
 * shown plot with a caption from the shown scope, the local time and any visible measurements, and
 * the save, copy and quick-save actions all go through it. QuickSaveFolder is shared state: a
 * successful Save Picture... moves it, and both Quick Save and the save dialog start from it. The
 * two file dialogs are made lazily and kept.
 */
#include "ui/PictureActions.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QStandardPaths>

#include "app/PictureCaption.h"
#include "core/Program.h"
#include "display/Raster.h"
#include "files/ShownScopeFile.h"
#include "files/SpreadsheetExport.h"
#include "measure/MeasureCaption.h"
#include "ui/MeasurementsWindow.h"
#include "ui/OrdelscopeMain.h"
#include "ui/WidgetKit.h"

namespace {

// An empty or non-existent pictures location falls back to the home folder, so a quick save always
// has a folder to aim at.
QString PicturesFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}

}  // namespace

PictureActions::PictureActions(TOrdelscope& window, QMenu& fileMenu, QAction* before)
    : QObject(&window), QuickSaveFolder(PicturesFolder()), window_(window) {
    setObjectName("PictureActions");
    FileSavePicture = MakeAction(this, "FileSavePicture", "Save &Picture...");
    FileCopyPicture = MakeAction(this, "FileCopyPicture", "Cop&y Picture");
    FileQuickSavePicture = MakeAction(this, "FileQuickSavePicture", "&Quick Save Picture");
    FileQuickSavePicture->setShortcut(QKeySequence(Qt::Key_F12));
    FileExportCSV = MakeAction(this, "FileExportCSV", "&Export CSV...");
    FilePrinterColours = MakeAction(this, "FilePrinterColours", "P&rinter Colours");
    FilePrinterColours->setCheckable(true);

    auto* scaleMenu = new QMenu("Picture &Scale", &window);
    scaleMenu->setObjectName("FilePictureScaleMenu");
    // The action group makes the scale items exclusive, so at most one is checked; the one equal
    // to PictureStyle's default scale starts checked.
    auto* scales = new QActionGroup(this);
    const int defaultScale = PictureStyle{}.Scale;
    for (size_t i = 0; i < std::size(PictureScales); ++i) {
        const int scale = PictureScales[i];
        const QByteArray name = "FilePictureScale" + QByteArray::number(scale);
        QAction* action = MakeAction(this, name.constData(), QString("%1x").arg(scale));
        action->setCheckable(true);
        action->setChecked(scale == defaultScale);
        action->setData(scale);
        scales->addAction(action);
        scaleMenu->addAction(action);
        FilePictureScale[i] = action;
    }

    // The separator goes in before `before` and every item is inserted before the separator, so
    // the new block reads Save, Copy, Quick Save, Picture Scale, Printer Colours, Export CSV, then
    // the separator, then `before`.
    QAction* separator = fileMenu.insertSeparator(before);
    separator->setObjectName("FilePictureSeparator");
    fileMenu.insertActions(separator, {FileSavePicture, FileCopyPicture, FileQuickSavePicture});
    fileMenu.insertMenu(separator, scaleMenu)->setObjectName("FilePictureScale");
    fileMenu.insertActions(separator, {FilePrinterColours, FileExportCSV});
    // Adding the actions to the window as well keeps shortcuts such as F12 working while the File
    // menu is closed.
    window.addActions({FileSavePicture, FileCopyPicture, FileQuickSavePicture, FileExportCSV});

    connect(FileSavePicture, &QAction::triggered, this, &PictureActions::FileSavePictureExecute);
    connect(FileCopyPicture, &QAction::triggered, this, &PictureActions::FileCopyPictureExecute);
    connect(FileQuickSavePicture, &QAction::triggered, this,
            &PictureActions::FileQuickSavePictureExecute);
    connect(FileExportCSV, &QAction::triggered, this, &PictureActions::FileExportCSVExecute);
}

// If no scale item is checked, the default scale of PictureStyle stands; the exclusive group
// leaves at most one to read.
PictureStyle PictureActions::Style() const {
    PictureStyle style;
    for (const QAction* action : FilePictureScale)
        if (action->isChecked()) style.Scale = action->data().toInt();
    style.PrinterColours = FilePrinterColours->isChecked();
    return style;
}

std::vector<std::string> PictureActions::MeasurementCaptionLines() const {
    const TMeasurementsWindow* measurements = window_.MeasurementsWindow;
    // A Measurements window that was never built or is hidden adds no lines to the caption.
    if (measurements == nullptr || !measurements->isVisible()) return {};
    return ::MeasurementCaptionLines(measurements->ShownKinds(), measurements->Last().Values);
}

QImage PictureActions::CurrentPicture() const {
    const std::shared_ptr<const Raster> plot = window_.ShownPlot();
    // Before the first plot there is nothing to compose, so a null QImage comes back; every caller
    // checks isNull.
    if (!plot) return {};
    const PictureCaption caption =
        CaptionOf(window_.Shown(), LocalTimeNow(), MeasurementCaptionLines());
    return ComposePlotPicture(*plot, caption, Style());
}

QFileDialog& PictureActions::SavePictureDialog() {
    if (savePictureDialog_ == nullptr)
        savePictureDialog_ = MakeSaveDialog(
            window_, "Save picture", "FileSavePictureDialog", "png",
            {"PNG picture (*.png)", "JPEG picture (*.jpg *.jpeg)", "PDF document (*.pdf)"});
    // The folder is set on each call, not only when the dialog is made, so the dialog opens
    // wherever the last successful save went.
    savePictureDialog_->setDirectory(QuickSaveFolder);
    return *savePictureDialog_;
}

QFileDialog& PictureActions::ExportCSVDialog() {
    if (exportDialog_ == nullptr)
        exportDialog_ = MakeSaveDialog(window_, "Export CSV", "FileExportCSVDialog", "csv",
                                       {"CSV file (*.csv)", "All files (*)"});
    return *exportDialog_;
}

bool PictureActions::SavePictureTo(const QString& path) {
    const QImage picture = CurrentPicture();
    // With nothing drawn yet, the call gives false without writing a file or reporting anything.
    if (picture.isNull()) return false;
    const std::string file = path.toStdString();
    return ReportFileWrite(*window_.Prog.Window, SavePicture(picture, file), file);
}

void PictureActions::FileSavePictureExecute() {
    const QString path = window_.ChosenFile(SavePictureDialog());
    // A cancelled dialog gives "", and a failed write leaves QuickSaveFolder where it was.
    if (path.isEmpty() || !SavePictureTo(path)) return;
    QuickSaveFolder = QFileInfo(path).absolutePath();
}

void PictureActions::FileCopyPictureExecute() {
    const QImage picture = CurrentPicture();
    if (!picture.isNull()) QGuiApplication::clipboard()->setImage(picture);
}

void PictureActions::FileQuickSavePictureExecute() {
    // The result is dropped, since ReportFileWrite has already logged the outcome; the quick-save
    // folder never moves here.
    SavePictureTo(
        QString::fromStdString(QuickSavePath(QuickSaveFolder.toStdString(), LocalTimeNow())));
}

void PictureActions::FileExportCSVExecute() {
    const QString path = window_.ChosenFile(ExportCSVDialog());
    if (path.isEmpty()) return;
    // The CSV carries the same caption lines the picture would show, passed as comments.
    const std::vector<std::string> comments =
        CaptionOf(window_.Shown(), LocalTimeNow(), MeasurementCaptionLines()).Lines;
    WriteSpreadsheet(window_.Prog, comments, path.toStdString());
}
