// The main window itself: construction, the log, message boxes, painting of the strips, the
// plot picture, and the end of the program's threads.

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "app/SettingsFile.h"
#include "core/Program.h"
#include "files/IniFile.h"
#include "history/HistorySettings.h"
#include "history/RecordHistory.h"
#include "core/ProgramVersion.h"
#include "display/DisplayThread.h"
#include "display/Raster.h"
#include "link/SerialEngine.h"
#include "model/Oscilloscope.h"
#include "ui/AboutBox.h"
#include "ui/CursorMarkerImages.h"
#include "ui/MeasurementsWindow.h"
#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"
#include "ui/RemoteControlDialog.h"
#include "ui/PortSetup.h"
#include "ui/QtWindowPort.h"
#include "ui/RecallActions.h"
#include "ui/SpectrumWindow.h"
#include "ui/ViewerWindow.h"
#include "ui/WidgetKit.h"

TOrdelscope::TOrdelscope(Program& program, const std::string& settingsFolder, QWidget* parent)
    : TOrdelscope(program, SettingsFileAt{SettingsPath(settingsFolder)}, parent) {}

TOrdelscope::TOrdelscope(Program& program, SettingsFileAt settingsFile, QWidget* parent)
    : QWidget(parent),
      Prog(program),
      DeviceSession(program),
      Link(DeviceSession.Link()),
      Port(std::make_unique<QtWindowPort>(*this)),
      SerialEngine(DeviceSession.Engine()),
      SettingsFile(std::move(settingsFile.Path)) {
    setObjectName("Ordelscope");
    setWindowTitle(ProgramNameAndVersion);
    setFixedSize(876, 639);
    setFont(PanelFont(11, true));
    SetColours(this, QColor(0x00, 0x00, 0x80), QColor(0xF0, 0xF0, 0xF0));
    MessageBox = [this](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, "Message", text, QMessageBox::Ok, this);
        box.exec();
    };

    BuildMenu();
    BuildPanel();
    recallActions_ = std::make_unique<RecallActions>(*this);
    BindHandlers();

    Prog.Window = Port.get();
    History = std::make_unique<RecordHistory>(HistoryMemoryBound(IniFile::Load(SettingsFile)));
    DeviceSession.AddObserver(*History);
    // The I/O thread tells of every closed port; the window shows the state it leaves.
    DeviceSession.OnPortClosed([this] {
        Prog.Window->AddLine("Serial port closed");
        Prog.Window->ShowDisconnected();
    });
    FormCreate();
}

TOrdelscope::~TOrdelscope() {
    // The threads end before the window they report to: the measurements' and the spectrum's
    // workers (they post to Port), the display thread, then the serial engine (its I/O thread
    // reports the closed port once more, to a window that drops it).
    delete MeasurementsWindow;
    delete SpectrumWindow;
    delete ViewerWindow;
    delete RemoteControl;  // its server drives the session
    RemoteControl = nullptr;
    DeviceSession.Shutdown();
    DeviceSession.RemoveObserver(*History);
    Prog.Window = &Prog.NoWindow;
    Prog.ShownScope.store(nullptr);
}

void TOrdelscope::AddLine(const QString& text) {
    Memo1->appendPlainText(text);
}

void TOrdelscope::AppendToLastLine(const QString& text) {
    QTextCursor end(Memo1->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void TOrdelscope::ShowMessage(const QString& text) {
    if (MessageBox) MessageBox(text);
}

QMessageBox::StandardButton TOrdelscope::Ask(QMessageBox::Icon icon, const QString& caption,
                                             const QString& text,
                                             QMessageBox::StandardButtons buttons) {
    if (AskUser) return AskUser(icon, caption, text, buttons);
    QMessageBox box(icon, caption, text, buttons, this);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

Oscilloscope& TOrdelscope::Shown() const {
    return *Prog.ShownScope.load();
}

void TOrdelscope::Redraw() {
    RequestRedraw(Prog, Prog.ShownScope.load());
}

// The raster's rows are 0xffRRGGBB words: the layout of a 32-bit RGB image, taken as it is. The
// pixmap refers to the raster's pixels, so the raster stays until the next picture replaces it.
void TOrdelscope::ShowPlot(std::shared_ptr<const Raster> plot) {
    if (!plot) return;
    const QImage view(reinterpret_cast<const uchar*>(plot->Pixels()), Raster::Width, Raster::Height,
                      Raster::BytesPerLine, QImage::Format_RGB32);
    PlotImage->setPixmap(QPixmap::fromImage(view));
    shownPlot_ = std::move(plot);
}

void TOrdelscope::MoveCursorMarker(CursorMarker marker, int edge) {
    const auto index = static_cast<size_t>(marker);
    if (index >= CursorMarkerTable.size()) return;
    const CursorMarkerImage& row = CursorMarkerTable[index];
    MouseImage* image = this->*row.Control;
    if (image == nullptr) return;
    // Time-cursor markers move sideways, voltage-cursor markers up and down.
    if (row.Channel == 0)
        image->move(edge, image->y());
    else
        image->move(image->x(), edge);
    image->show();
}

void TOrdelscope::SetRecordLengthItems(const QStringList& items) {
    cbRecordLength->clear();
    cbRecordLength->addItems(items);
    cbRecordLength->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

void TOrdelscope::FormPaint() {
    QPainter painter(this);
    painter.drawPixmap(2, 30, LeftStrip);
    painter.drawPixmap(52, 30, TopStrip);
    painter.drawPixmap(52, 370, BottomStrip);
    painter.drawPixmap(712, 30, RightStrip);
}

void TOrdelscope::paintEvent(QPaintEvent*) {
    FormPaint();
}

void TOrdelscope::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TOrdelscope::HelpAboutExecute() {
    if (AboutBox != nullptr) AboutBox->exec();
}

void TOrdelscope::actPortSetupExecute() {
    if (fmPortSetup != nullptr) fmPortSetup->show();
}

QFileDialog& TOrdelscope::FileOpen1Dialog() {
    if (openDialog_ == nullptr) {
        openDialog_ = new QFileDialog(this, "Open file");
        openDialog_->setObjectName("FileOpen1Dialog");
        openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
        openDialog_->setFileMode(QFileDialog::ExistingFile);
        openDialog_->setDefaultSuffix("csv");
        openDialog_->setNameFilters({"CSV file (*.csv)", "All files (*)"});
    }
    return *openDialog_;
}

QFileDialog& TOrdelscope::FileSaveAs1Dialog() {
    if (saveAsDialog_ == nullptr) {
        saveAsDialog_ = new QFileDialog(this, "Save as");
        saveAsDialog_->setObjectName("FileSaveAs1Dialog");
        saveAsDialog_->setAcceptMode(QFileDialog::AcceptSave);
        saveAsDialog_->setDefaultSuffix("csv");
        saveAsDialog_->setNameFilters({"CSV file (*.csv)", "All file (*)"});
    }
    return *saveAsDialog_;
}
