/*
 * Builds and runs the Spectrum window. The constructor makes the view, the controls, the figures
 * table and two labels, then lays them out. Every control change goes through TakeChoices, which
 * copies all choices into the settings, the view and, while one exists, the worker. Showing the
 * window starts a SpectrumWorker. Its results are posted to the UI thread, and TakeResult keeps
 * only the newest one. A single-shot timer spaces plot redraws by PlotInterval and table updates
 * by FiguresInterval. Closing stops the worker and keeps the geometry. CSV export and picture
 * saving read what the view shows at that moment.
 */
#include "ui/SpectrumWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/PictureCaption.h"
#include "core/Program.h"
#include "files/ShownScopeFile.h"
#include "picture/PlotPicture.h"
#include "measure/SpectrumCsv.h"
#include "spectrum/SpectrumFigureRows.h"
#include "spectrum/SpectrumNames.h"
#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"
#include "ui/PlainTextDelegate.h"
#include "ui/QtWindowPort.h"
#include "ui/SpectrumView.h"
#include "ui/WidgetKit.h"
#include "ui/WindowPlacement.h"

namespace {

// The plot is drawn again at most this often (ms), the figures at most every FiguresInterval:
// faster the eye cannot follow, and a redraw of a large plot takes a few milliseconds.
constexpr qint64 PlotInterval = 40;
// TakeResult uses PlotInterval to set the timer delay, and ShowLatest compares FiguresInterval
// with the time since the last table update.
constexpr qint64 FiguresInterval = 200;
// These two sizes go to PlaceKeptWindow together with the kept geometry.
constexpr QSize DefaultSize(900, 720);
constexpr int MinimumHeight = 400;

// A string_view need not end in a null, so the length is passed explicitly rather than relying on
// a terminator.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Items are added in array order, so a combo's index equals the enum value of its name;
// TakeChoices casts indices back on that basis. The starting index is set here, before
// BuildControls connects any signal.
template <std::size_t N>
QComboBox* Choices(QWidget* parent, const char* name, const std::array<std::string_view, N>& names,
                   int chosen) {
    auto* box = Place<QComboBox>(parent, name, {}, 0, 0);
    for (const std::string_view item : names) box->addItem(Text(item));
    box->setCurrentIndex(chosen);
    return box;
}

// The buddy lets the label's & mnemonic move keyboard focus to its control.
QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// mainWindow_ is declared before settings_, so it is bound first, and the settings are loaded
// before BuildControls reads them.
TSpectrumWindow::TSpectrumWindow(TOrdelscope& mainWindow)
    : QWidget(&mainWindow, Qt::Window),
      mainWindow_(mainWindow),
      settings_(LoadSpectrumWindowSettings(mainWindow.SettingsFile)) {
    setObjectName("SpectrumWindow");
    setWindowTitle("Spectrum");
    // View, lbMarkers and Figures must all exist before the TakeChoices call at the end, because
    // it uses each of them.
    View = new SpectrumView(this);
    BuildControls();
    BuildFigures();
    lbMarkers = Place<QLabel>(this, "lbMarkers", {}, 0, 0);
    lbState = Place<QLabel>(this, "lbState", {}, 0, 0);
    // Single-shot: TakeResult starts the timer only when it is idle, so at most one redraw is
    // pending at a time.
    plotRefresh_ = new QTimer(this);
    plotRefresh_->setSingleShot(true);
    connect(plotRefresh_, &QTimer::timeout, this, &TSpectrumWindow::ShowLatest);
    // Moving a marker only updates the marker text; the plot and the table are left as they are.
    connect(View, &SpectrumView::markersChanged, this,
            [this] { lbMarkers->setText(View->MarkerText()); });

    // First row holds the analysis controls. The records spin box and Restart follow the Averaging
    // combo without captions of their own.
    auto* analysis = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             Caption(this, "So&urce", cbSource), cbSource, Caption(this, "&Window", cbWindow),
             cbWindow, Caption(this, "&beta", edKaiserBeta), edKaiserBeta,
             Caption(this, "U&nit", cbUnit), cbUnit, Caption(this, "&Averaging", cbAveraging),
             cbAveraging, edAveragedRecords, btnRestart})
        analysis->addWidget(widget);
    analysis->addStretch();
    auto* marks = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{cbPeaks, edPeakCount, cbHarmonics,
                                                           cbMarkers, cbLogFrequency})
        marks->addWidget(widget);
    marks->addStretch();
    marks->addWidget(btnExportCsv);
    marks->addWidget(btnSavePicture);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(analysis);
    layout->addLayout(marks);
    // Stretch factor 1 gives all spare height to the plot; the figures table has a fixed height.
    layout->addWidget(View, 1);
    layout->addWidget(lbMarkers);
    layout->addWidget(Figures);
    layout->addWidget(lbState);

    // No signal fired while the controls were being built, so this call applies the loaded choices
    // to the view and sets which controls are enabled. worker_ is still empty here, so no options
    // reach a worker.
    TakeChoices();
    PlaceKeptWindow(*this, mainWindow_, *mainWindow_.PlotImage, settings_.Geometry, DefaultSize,
                    MinimumHeight);
}

// StopWorker also removes the worker from the device session's observers before it is destroyed.
TSpectrumWindow::~TSpectrumWindow() {
    StopWorker();
}

// Every value is set before the connections at the end of this method. Otherwise setting a value
// would call TakeChoices, which uses lbMarkers and Figures before they exist.
void TSpectrumWindow::BuildControls() {
    const SpectrumOptions& options = settings_.Options;
    cbSource = Choices(this, "cbSource", SourceNames, int(options.Source));
    cbWindow = Choices(this, "cbWindow", WindowNames, int(options.Window.kind));
    // The combo lists UnitName of each index from 0 to 6 as a SpectrumUnit, so the array's size
    // sets how many units are offered.
    std::array<std::string_view, 7> units{};
    for (std::size_t unit = 0; unit < units.size(); ++unit)
        units[unit] = UnitName(static_cast<SpectrumUnit>(unit));
    cbUnit = Choices(this, "cbUnit", units, int(settings_.Unit));
    cbAveraging = Choices(this, "cbAveraging", AveragingNames, int(options.Average.mode));
    edKaiserBeta = Place<QDoubleSpinBox>(this, "edKaiserBeta", {}, 0, 0);
    edKaiserBeta->setRange(0, KaiserBetaMax);
    edKaiserBeta->setDecimals(2);
    edKaiserBeta->setValue(options.Window.kaiserBeta);
    edAveragedRecords = Place<QSpinBox>(this, "edAveragedRecords", {}, 0, 0);
    edAveragedRecords->setRange(1, MostAveragedRecords);
    edAveragedRecords->setValue(options.Average.records);
    edAveragedRecords->setToolTip("Records averaged");
    btnRestart = Place<QPushButton>(this, "btnRestart", "&Restart", 0, 0);
    cbPeaks = Place<QCheckBox>(this, "cbPeaks", "&Peaks", 0, 0);
    cbPeaks->setChecked(settings_.Peaks);
    edPeakCount = Place<QSpinBox>(this, "edPeakCount", {}, 0, 0);
    edPeakCount->setRange(1, MostPeaks);
    edPeakCount->setValue(options.PeakCount);
    cbHarmonics = Place<QCheckBox>(this, "cbHarmonics", "&Harmonics", 0, 0);
    cbHarmonics->setChecked(settings_.Harmonics);
    cbMarkers = Place<QCheckBox>(this, "cbMarkers", "&Markers", 0, 0);
    cbMarkers->setChecked(settings_.Markers);
    cbLogFrequency = Place<QCheckBox>(this, "cbLogFrequency", "&Log frequency", 0, 0);
    cbLogFrequency->setChecked(settings_.LogFrequency);
    btnExportCsv = Place<QPushButton>(this, "btnExportCsv", "&Export Spectrum CSV...", 0, 0);
    btnSavePicture = Place<QPushButton>(this, "btnSavePicture", "Save &Picture...", 0, 0);

    for (QComboBox* box : {cbSource, cbWindow, cbUnit, cbAveraging})
        connect(box, &QComboBox::currentIndexChanged, this, &TSpectrumWindow::TakeChoices);
    for (QSpinBox* box : {edAveragedRecords, edPeakCount})
        connect(box, &QSpinBox::valueChanged, this, &TSpectrumWindow::TakeChoices);
    connect(edKaiserBeta, &QDoubleSpinBox::valueChanged, this, &TSpectrumWindow::TakeChoices);
    for (QCheckBox* box : {cbPeaks, cbHarmonics, cbMarkers, cbLogFrequency})
        connect(box, &QCheckBox::toggled, this, &TSpectrumWindow::TakeChoices);
    // Restart does nothing while the window is hidden, since there is no worker then.
    connect(btnRestart, &QPushButton::clicked, this, [this] {
        if (worker_) worker_->Restart();
    });
    connect(btnExportCsv, &QPushButton::clicked, this, &TSpectrumWindow::btnExportCsvClick);
    connect(btnSavePicture, &QPushButton::clicked, this, &TSpectrumWindow::btnSavePictureClick);
}

void TSpectrumWindow::BuildFigures() {
    const std::vector<std::string_view> names = SpectrumFigureNames();
    // One row per figure name and three columns: the name, then CH1 and CH2.
    Figures = new QTableWidget(int(names.size()), 3, this);
    Figures->setObjectName("Figures");
    Figures->setHorizontalHeaderLabels({"Figure", "CH1", "CH2"});
    Figures->verticalHeader()->hide();
    Figures->verticalHeader()->setDefaultSectionSize(Figures->fontMetrics().height() + 4);
    Figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Figures->setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate is parented to the table, so it is deleted with the table. It serves only the
    // two value columns.
    auto* values = new PlainTextDelegate(Figures);
    for (int column = 1; column < 3; ++column) Figures->setItemDelegateForColumn(column, values);
    // Every value cell gets an item now, so ShowFigures can dereference item(row, column) without
    // a null check.
    for (int row = 0; row < int(names.size()); ++row) {
        Figures->setItem(row, 0, new QTableWidgetItem(Text(names[std::size_t(row)])));
        for (int column = 1; column < 3; ++column)
            Figures->setItem(row, column, new QTableWidgetItem);
    }
    Figures->resizeColumnToContents(0);
    // The sample string sets the value column width, plus 12 pixels of padding.
    const int valueWidth = Figures->fontMetrics().horizontalAdvance("-888.888 mV/sqrt(Hz)") + 12;
    for (int column = 1; column < 3; ++column) Figures->setColumnWidth(column, valueWidth);
    // Half the rows show at first; the table scrolls for the rest.
    Figures->setFixedHeight(Figures->horizontalHeader()->sizeHint().height() +
                            8 * Figures->verticalHeader()->defaultSectionSize() +
                            2 * Figures->frameWidth());
}

// Every control is read, not only the one that changed, because all of their signals share this
// slot.
void TSpectrumWindow::TakeChoices() {
    SpectrumOptions& options = settings_.Options;
    options.Source = static_cast<SpectrumSource>(cbSource->currentIndex());
    options.Window = {static_cast<WindowKind>(cbWindow->currentIndex()), edKaiserBeta->value()};
    options.Average = {static_cast<AveragingMode>(cbAveraging->currentIndex()),
                       edAveragedRecords->value()};
    options.PeakCount = edPeakCount->value();
    settings_.Unit = static_cast<SpectrumUnit>(cbUnit->currentIndex());
    settings_.Peaks = cbPeaks->isChecked();
    settings_.Harmonics = cbHarmonics->isChecked();
    settings_.Markers = cbMarkers->isChecked();
    const bool logarithmic = cbLogFrequency->isChecked();
    // The second test covers the first call: the checkbox and the settings then agree, but the
    // view's axis may not match them yet. SetLogarithmic is called only when one of the two
    // differs.
    if (logarithmic != settings_.LogFrequency || logarithmic != View->Axis().Logarithmic) {
        settings_.LogFrequency = logarithmic;
        View->SetLogarithmic(logarithmic);
    }

    // Beta applies only to the Kaiser window, and the record count only to Power and Exponential
    // averaging.
    edKaiserBeta->setEnabled(options.Window.kind == WindowKind::Kaiser);
    const bool counted = options.Average.mode == AveragingMode::Power ||
                         options.Average.mode == AveragingMode::Exponential;
    edAveragedRecords->setEnabled(counted);
    edPeakCount->setEnabled(settings_.Peaks);
    View->SetUnit(settings_.Unit);
    View->SetMarks({settings_.Peaks, settings_.Harmonics, settings_.Markers});
    lbMarkers->setVisible(settings_.Markers);
    if (worker_) {
        worker_->SetOptions(options);
        mainWindow_.Redraw();  // a picture to take the new source from
    }
    // Refreshes the table so a new unit shows at once; nothing happens until a result has been
    // shown.
    ShowFigures();
}

void TSpectrumWindow::SaveSettings() {
    SaveSpectrumWindowSettings(mainWindow_.SettingsFile, settings_);
}

// A new worker is made on each show after a close, because closeEvent destroys the old one. The
// callback runs on the worker's thread and only posts a copy of the result through the main
// window's port. The QPointer is tested on the UI thread, so a window that has been deleted is
// never touched.
void TSpectrumWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (worker_) return;
    QPointer<TSpectrumWindow> self(this);
    worker_ = std::make_unique<SpectrumWorker>(
        settings_.Options, [self, &port = *mainWindow_.Port](ScopeSpectrumResult result) {
            port.Post([self, result = std::move(result)] {
                if (self) self->TakeResult(result);
            });
        });
    // The worker is registered only after it is fully made, so records reach a complete object.
    mainWindow_.DeviceSession.AddObserver(*worker_);
    mainWindow_.Redraw();  // a first picture to analyse
}

// Unregisters before reset, so the session never keeps a reference to a destroyed worker.
void TSpectrumWindow::StopWorker() {
    if (!worker_) return;
    mainWindow_.DeviceSession.RemoveObserver(*worker_);
    worker_.reset();
}

// The window is hidden, not deleted. The geometry goes into settings_ only; SaveSettings writes it
// to the file.
void TSpectrumWindow::closeEvent(QCloseEvent* event) {
    StopWorker();
    settings_.Geometry = SpectrumWindowSettings::Place{x(), y(), width(), height()};
    event->accept();
}

// Only the newest result is kept; a result that arrives while the timer runs replaces the pending
// one. Delay example: last plot 15 ms ago gives 40 − 15 = 25 ms, 60 ms ago gives a clamped 0, and
// no plot yet counts as 40 ms, which also gives 0.
void TSpectrumWindow::TakeResult(const ScopeSpectrumResult& result) {
    if (!worker_) return;  // analysed before the window closed
    latest_ = result;
    latestShown_ = false;
    if (plotRefresh_->isActive()) return;
    const qint64 since = sincePlot_.isValid() ? sincePlot_.elapsed() : PlotInterval;
    plotRefresh_->start(static_cast<int>(std::max<qint64>(0, PlotInterval - since)));
}

// The clock restarts even when there is nothing new. latestShown_ stops the same result from being
// drawn twice when the timer fires again.
void TSpectrumWindow::ShowLatest() {
    sincePlot_.start();
    if (!latest_ || latestShown_) return;
    latestShown_ = true;
    View->Show(*latest_);
    lbMarkers->setText(View->MarkerText());
    // The table follows only when FiguresInterval has passed since its last update, so it may stay
    // on an older result until a later one arrives.
    if (!sinceFigures_.isValid() || sinceFigures_.elapsed() >= FiguresInterval) ShowFigures();
}

// Reads from the view's shown result rather than latest_, so the table always matches the plot.
void TSpectrumWindow::ShowFigures() {
    const auto& shown = View->Shown();
    if (!shown) return;
    sinceFigures_.start();
    const std::vector<SpectrumFigureRow> rows = SpectrumFigureRows(*shown, settings_.Unit);
    for (int row = 0; row < int(rows.size()); ++row)
        for (int ch = 0; ch < 2; ++ch) {
            QTableWidgetItem& item = *Figures->item(row, ch + 1);
            const QString text =
                QString::fromStdString(rows[std::size_t(row)].Values[std::size_t(ch)]);
            // Unchanged cells are skipped to avoid needless item updates at refresh rate.
            if (item.text() != text) item.setText(text);
        }
    // The bin width comes from channel 1's spectrum, else channel 2's, else it shows 0.
    QString state = QString("%1 Hz per bin")
                        .arg(shown->Channels[0] && shown->Channels[0]->spectrum
                                 ? shown->Channels[0]->spectrum->BinHz()
                             : shown->Channels[1] && shown->Channels[1]->spectrum
                                 ? shown->Channels[1]->spectrum->BinHz()
                                 : 0.0);
    if (shown->Options.Average.mode != AveragingMode::None)
        state += QString(", %1 records averaged").arg(shown->Averaged);
    lbState->setText(state);
}

// Returns a null image when nothing is shown, which SavePictureTo treats as failure. The painter's
// scope closes before the image is passed on, so painting has ended by then.
QImage TSpectrumWindow::CurrentPicture() const {
    if (!View->Shown()) return {};
    QImage plot(View->size(), QImage::Format_RGB32);
    {
        QPainter painter(&plot);
        View->Render(painter, plot.size());
    }
    PictureCaption caption = CaptionOf(mainWindow_.Shown(), LocalTimeNow());
    for (std::string& line : SpectrumCaptionLines(*View->Shown(), settings_.Unit, View->Axis()))
        caption.Lines.push_back(std::move(line));
    // "ordelLab plot, <device>" becomes "ordelLab spectrum, <device>".
    const std::string_view plotWord = "plot";
    // Only the first "plot" is replaced; a title without that word stays as it is.
    if (const std::size_t at = caption.Title.find(plotWord); at != std::string::npos)
        caption.Title.replace(at, plotWord.size(), "spectrum");
    return ComposeCaptionedPicture(plot, caption, 1);
}

// With nothing shown it returns false without writing a file or reporting anything.
bool TSpectrumWindow::SavePictureTo(const QString& path) {
    const QImage picture = CurrentPicture();
    if (picture.isNull()) return false;
    const std::string file = path.toStdString();
    return ReportFileWrite(*mainWindow_.Prog.Window, SavePicture(picture, file), file);
}

// Only channels that have a spectrum are written, numbered 1 and 2 by their index, each with its
// full-scale volts.
bool TSpectrumWindow::ExportCsvTo(const QString& path) {
    const auto& shown = View->Shown();
    if (!shown) return false;
    SpectrumCsv csv;
    csv.source = std::string(NameOf(shown->Options.Source));
    csv.unit = settings_.Unit;
    csv.averaging = shown->Options.Average;
    for (std::size_t index = 0; index < 2; ++index) {
        const auto& channel = shown->Channels[index];
        if (channel && channel->spectrum)
            csv.channels.push_back(
                {int(index) + 1, *channel->spectrum, shown->FullScaleVolts[index]});
    }
    csv.notes = CaptionOf(mainWindow_.Shown(), LocalTimeNow()).Lines;
    for (std::string& line : SpectrumCaptionLines(*shown, settings_.Unit, View->Axis()))
        csv.notes.push_back(std::move(line));
    const std::string file = path.toStdString();
    return ReportFileWrite(*mainWindow_.Prog.Window, WriteSpectrumCsv(file, csv), file);
}

// The dialog is made on first use and the same dialog is reused afterwards.
QFileDialog& TSpectrumWindow::ExportDialog() {
    if (exportDialog_ == nullptr)
        exportDialog_ = MakeSaveDialog(*this, "Export Spectrum CSV", "ExportSpectrumDialog", "csv",
                                       {"CSV file (*.csv)", "All files (*)"});
    return *exportDialog_;
}

QFileDialog& TSpectrumWindow::PictureDialog() {
    if (pictureDialog_ == nullptr)
        pictureDialog_ = MakeSaveDialog(
            *this, "Save spectrum picture", "SpectrumPictureDialog", "png",
            {"PNG picture (*.png)", "JPEG picture (*.jpg *.jpeg)", "PDF document (*.pdf)"});
    return *pictureDialog_;
}

// An empty path means no file was chosen, so nothing is written.
void TSpectrumWindow::btnExportCsvClick() {
    const QString path = mainWindow_.ChosenFile(ExportDialog());
    if (!path.isEmpty()) ExportCsvTo(path);
}

void TSpectrumWindow::btnSavePictureClick() {
    const QString path = mainWindow_.ChosenFile(PictureDialog());
    if (!path.isEmpty()) SavePictureTo(path);
}

// The window is made once and kept. Showing it again triggers showEvent, which restarts the
// analysis after a close, and raise brings it to the front.
void TOrdelscope::SpectrumClick() {
    if (SpectrumWindow == nullptr) SpectrumWindow = new TSpectrumWindow(*this);
    SpectrumWindow->show();
    SpectrumWindow->raise();
}
