/*
 * Shows one record of the shared history at a time, with channel, cursor, mode and history
 * controls around a plot, an overview, a strip and a table of measurements. A repeating timer
 * compares the history's change count, and ReadHistory then reads its size and pins again, follows
 * the newest record when asked, and updates the strip, slider and caption. Show makes a record
 * current and redraws. Redraw either asks the picture worker for both pictures or invalidates the
 * canvases so that they paint here, and it starts the figures timer. Worker results are shown only
 * if their ticket is the last one asked for. TakeChoices copies the controls into settings_ and
 * view_, which drawing and measuring read.
 */
#include "ui/ViewerWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/MarkerMath.h"
#include "app/ReadoutValues.h"
#include "history/HistoryFile.h"
#include "measure/MeasureFormat.h"
#include "model/SampleUnits.h"
#include "model/ScaleTables.h"
#include "ui/CanvasView.h"
#include "ui/HistoryStripView.h"
#include "ui/LatestResultHandover.h"
#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"
#include "ui/PlainTextDelegate.h"
#include "ui/ViewerModesPanel.h"
#include "ui/ViewerPlot.h"
#include "ui/WidgetKit.h"
#include "ui/WindowPlacement.h"
#include "viewer/FiguresWorker.h"
#include "viewer/PictureWorker.h"
#include "viewer/SpanMeasurements.h"
#include "viewer/TimeZoom.h"

namespace {

// The history is looked at this often (ms) while the window is open; the figures are measured
// again at most every FiguresInterval, as measuring a long record takes a few milliseconds.
constexpr int PollInterval = 40;
// The figures and caption timers are single-shot and only restarted when idle, so they fire at
// most once per interval however often a redraw asks.
constexpr int FiguresInterval = 200;
constexpr QSize DefaultSize(1000, 760);
constexpr int MinimumHeight = 480;
constexpr int OverviewHeight = 48;
constexpr int StripHeight = 20;
// Only the width of this text is used, to size lbRecord.
constexpr const char* TypicalRecordCaption =
    "Record 123456 (2800 of 2800), 2026-12-31 23:59:59.999, CH1 0.2V/DIV, CH2 0.2V/DIV";
// The "&" marks each checkbox's keyboard mnemonic.
constexpr std::array<const char*, ViewerChannels> ChannelCaptions = {"CH&1", "CH&2", "M&ath"};
constexpr std::array<const char*, ViewerChannels> ShownNames = {"cbCh1Shown", "cbCh2Shown",
                                                                "cbMathShown"};
constexpr std::array<const char*, ViewerChannels> ZoomNames = {"edCh1Zoom", "edCh2Zoom",
                                                               "edMathZoom"};
constexpr std::array<const char*, ViewerChannels> OffsetNames = {"edCh1Offset", "edCh2Offset",
                                                                 "edMathOffset"};

// The length is passed explicitly, so a view that is not null-terminated converts correctly.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Every spin box made here shows two decimals and, with keyboard tracking off, reports a value
// only when editing ends.
QDoubleSpinBox* Spin(QWidget* parent, const char* name, double low, double high, double step,
                     const QString& suffix, const QString& tip) {
    auto* box = Place<QDoubleSpinBox>(parent, name, {}, 0, 0);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setDecimals(2);
    box->setSuffix(suffix);
    box->setToolTip(tip);
    box->setKeyboardTracking(false);
    return box;
}

// "CH1 1V/DIV, CH2 0.5V/DIV" of the channels the record kept.
QString ScalesText(const HistoryRecord& record) {
    QStringList parts;
    // Only CH1 and CH2 are listed, and a channel with no samples is left out; with only CH2 kept,
    // the text is "CH2 0.5V/DIV".
    for (size_t k = 0; k < 2; ++k)
        if (!record.Samples[k].empty())
            parts << QString("CH%1 %2").arg(k + 1).arg(
                Text(VsenLabel(record.Settings.Channels[k].Vsen)).trimmed());
    return parts.join(", ");
}

}  // namespace

// settings_ is loaded in the initializer list because every control built in the body takes its
// starting state from it.
TViewerWindow::TViewerWindow(TOrdelscope& mainWindow)
    : QWidget(&mainWindow, Qt::Window),
      mainWindow_(mainWindow),
      history_(*mainWindow.History),
      settings_(LoadViewerSettings(mainWindow.SettingsFile)) {
    setObjectName("ViewerWindow");
    setWindowTitle("Record Viewer");
    Plot = new ViewerPlot(this);
    Plot->setObjectName("ViewerPlot");
    Plot->setMinimumSize(200, 120);
    Overview = new CanvasView(this);
    Overview->setObjectName("ViewerOverview");
    Overview->setFixedHeight(OverviewHeight);
    // The overview is given the plot's width in columns, not its own.
    Overview->Draw = [this](Canvas& canvas) {
        DrawOverview(canvas, shown_, view_, Plot->DeviceColumns());
    };
    // The panel must exist before TakeChoices runs at the end, because TakeChoices reads the mode
    // choices from it.
    Modes = new ViewerModesPanel(this, mainWindow, settings_);
    connect(Modes, &ViewerModesPanel::changed, this, &TViewerWindow::TakeChoices);
    Plot->Draw = [this](Canvas& canvas) {
        // Before each paint, Modes is given the current view and this canvas's size, so its layers
        // match what is being painted.
        Modes->Modes.ViewIs(PersistenceViewOf(view_, canvas.Columns(), canvas.Rows()));
        DrawRecordView(canvas, shown_, view_, Modes->Modes.Layers());
    };
    // These create the widgets that the layouts below place; BindPlot then connects the plot's
    // mouse signals.
    BuildChannelControls();
    BuildHistoryControls();
    BuildFigures();
    BindPlot();

    auto* channels = new QHBoxLayout;
    for (size_t k = 0; k < ViewerChannels; ++k) {
        // The math operation box is placed just before the math channel's controls.
        if (k == MathIndex) channels->addWidget(cbMath);
        for (QWidget* widget : {static_cast<QWidget*>(cbShown[k]), static_cast<QWidget*>(edZoom[k]),
                                static_cast<QWidget*>(edOffset[k])})
            channels->addWidget(widget);
        channels->addSpacing(8);
    }
    channels->addStretch();
    channels->addWidget(btnScales);
    auto* cursors = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{cbTimeCursors, lbViewerdT, cbCh1Cursors,
                                                           lbViewerdV1, cbCh2Cursors, lbViewerdV2})
        cursors->addWidget(widget);
    cursors->addStretch();
    auto* record = new QHBoxLayout;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{cbFollowNewest, cbPinned, edLabel, lbRecord})
        record->addWidget(widget);
    record->addStretch();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{btnSaveHistory, btnOpenHistory, btnExportRecord})
        record->addWidget(widget);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(channels);
    layout->addLayout(cursors);
    layout->addWidget(Modes);
    layout->addWidget(Plot, 1);
    layout->addWidget(Overview);
    layout->addWidget(Strip);
    layout->addWidget(slHistory);
    layout->addLayout(record);
    layout->addWidget(cbMeasureSpan);
    layout->addWidget(Figures);

    // poll_ repeats. It is started in showEvent and stopped in closeEvent, so a hidden window does
    // not read the history.
    poll_ = new QTimer(this);
    poll_->setInterval(PollInterval);
    connect(poll_, &QTimer::timeout, this, &TViewerWindow::Refresh);
    figuresLater_ = new QTimer(this);
    figuresLater_->setSingleShot(true);
    figuresLater_->setInterval(FiguresInterval);
    connect(figuresLater_, &QTimer::timeout, this, &TViewerWindow::ShowFigures);
    captionLater_ = new QTimer(this);
    captionLater_->setSingleShot(true);
    captionLater_->setInterval(FiguresInterval);
    connect(captionLater_, &QTimer::timeout, this, &TViewerWindow::ShowCaption);
    // The workers' results come to the window's thread under locks of our own.
    figuresArrived_ = std::make_unique<LatestResultHandover<ViewerFigures>>(
        [this](ViewerFigures figures) { ShowMeasured(figures); });
    // Each handover is made before the worker whose callback uses it, so a result can never arrive
    // at a handover that does not exist yet.
    figuresWorker_ = std::make_unique<FiguresWorker>(
        [this](const ViewerFigures& figures) { figuresArrived_->Put(figures); });
    picturesArrived_ = std::make_unique<LatestResultHandover<ViewerPictures>>(
        [this](ViewerPictures pictures) { ShowDrawn(std::move(pictures)); });
    pictureWorker_ = std::make_unique<PictureWorker>(
        [this](ViewerPictures pictures) { picturesArrived_->Put(std::move(pictures)); });

    // Fills view_ from the controls and draws the first time, before the window is placed.
    TakeChoices();
    PlaceKeptWindow(*this, mainWindow_, *mainWindow_.PlotImage, settings_.Geometry, DefaultSize,
                    MinimumHeight);
}

void TViewerWindow::BuildChannelControls() {
    cbMath = Place<QComboBox>(this, "cbMath", {}, 0, 0);
    cbMath->setToolTip("Math channel");
    cbMath->addItem("No math");
    for (const MathOperationInfo& info : MathOperations) cbMath->addItem(Text(info.Name));
    // Index 0 is "No math". This round trip with TakeChoices holds only while each operation's
    // value equals its position in MathOperations.
    cbMath->setCurrentIndex(settings_.Math ? int(*settings_.Math) + 1 : 0);
    for (size_t k = 0; k < ViewerChannels; ++k) {
        const ChannelView& channel = settings_.Channels[k];
        cbShown[k] = Place<QCheckBox>(this, ShownNames[k], ChannelCaptions[k], 0, 0);
        // Controls are given their saved values before being connected, so building them does not
        // run TakeChoices.
        cbShown[k]->setChecked(channel.Shown);
        edZoom[k] =
            Spin(this, ZoomNames[k], LeastViewerZoom, MostViewerZoom, 0.25, " x", "Vertical zoom");
        edZoom[k]->setValue(channel.Zoom);
        edOffset[k] = Spin(this, OffsetNames[k], -MostViewerOffset, MostViewerOffset, 0.25, " div",
                           "Vertical offset");
        edOffset[k]->setValue(channel.Offset);
        connect(cbShown[k], &QCheckBox::toggled, this, &TViewerWindow::TakeChoices);
        for (QDoubleSpinBox* box : {edZoom[k], edOffset[k]})
            connect(box, &QDoubleSpinBox::valueChanged, this, &TViewerWindow::TakeChoices);
    }
    connect(cbMath, &QComboBox::currentIndexChanged, this, [this] {
        TakeChoices();
        // A new math choice views the record again with the new operation and takes its scales
        // again, so the math channel is drawn at a scale that fits it.
        if (shown_.Record) shown_ = ViewRecord(shown_.Record, settings_.Math);
        TakeScales();
        Redraw();
    });
    btnScales = Place<QPushButton>(this, "btnScales", "Scales from &record", 0, 0);
    // Replaces the scales with those of the shown record; with no record shown, TakeScales leaves
    // them as they were.
    connect(btnScales, &QPushButton::clicked, this, [this] {
        TakeScales();
        Redraw();
    });

    cbTimeCursors = Place<QCheckBox>(this, "cbTimeCursors", "&Time cursors", 0, 0);
    cbCh1Cursors = Place<QCheckBox>(this, "cbCh1Cursors", "CH1 c&ursors", 0, 0);
    cbCh2Cursors = Place<QCheckBox>(this, "cbCh2Cursors", "CH2 cu&rsors", 0, 0);
    cbTimeCursors->setChecked(settings_.TimeCursors);
    cbCh1Cursors->setChecked(settings_.VoltCursors[0]);
    cbCh2Cursors->setChecked(settings_.VoltCursors[1]);
    lbViewerdT = Place<QLabel>(this, "lbViewerdT", ReadoutOff, 0, 0);
    lbViewerdV1 = Place<QLabel>(this, "lbViewerdV1", ReadoutOff, 0, 0);
    lbViewerdV2 = Place<QLabel>(this, "lbViewerdV2", ReadoutOff, 0, 0);
    for (QCheckBox* box : {cbTimeCursors, cbCh1Cursors, cbCh2Cursors})
        connect(box, &QCheckBox::toggled, this, &TViewerWindow::TakeChoices);
}

void TViewerWindow::BuildHistoryControls() {
    Strip = new HistoryStripView(this);
    Strip->setObjectName("HistoryStrip");
    Strip->setFixedHeight(StripHeight);
    slHistory = Place<QSlider>(this, "slHistory", {}, 0, 0);
    slHistory->setOrientation(Qt::Horizontal);
    slHistory->setRange(0, 0);
    cbFollowNewest = Place<QCheckBox>(this, "cbFollowNewest", "&Follow newest", 0, 0);
    cbFollowNewest->setChecked(settings_.FollowNewest);
    cbPinned = Place<QCheckBox>(this, "cbPinned", "Pi&nned", 0, 0);
    edLabel = Place<QLineEdit>(this, "edLabel", {}, 0, 0);
    edLabel->setPlaceholderText("Label");
    // If LabelMaxBytes were 64, the box would take 16 characters.
    edLabel->setMaxLength(int(RecordHistory::LabelMaxBytes) / 4);  // four bytes a character at most
    lbRecord = Place<QLabel>(this, "lbRecord", "No record", 0, 0);
    // Of one size: its text changes with every record followed, and a label that changes its
    // size has the whole window laid out again each time. A longer caption is cut short.
    lbRecord->setFixedSize(lbRecord->fontMetrics().horizontalAdvance(TypicalRecordCaption) + 8,
                           lbRecord->sizeHint().height());
    btnSaveHistory = Place<QPushButton>(this, "btnSaveHistory", "&Save History...", 0, 0);
    btnOpenHistory = Place<QPushButton>(this, "btnOpenHistory", "&Open History...", 0, 0);
    btnExportRecord = Place<QPushButton>(this, "btnExportRecord", "&Export Record...", 0, 0);

    connect(Strip, &HistoryStripView::recordPicked, this, &TViewerWindow::ShowEntry);
    connect(slHistory, &QSlider::valueChanged, this,
            [this](int value) { ShowEntry(size_t(std::max(value, 0))); });
    connect(cbFollowNewest, &QCheckBox::toggled, this, [this] {
        TakeChoices();
        Refresh();
    });
    connect(cbPinned, &QCheckBox::toggled, this, [this](bool pinned) {
        // The history is read again only when Pin reports a change.
        if (shown_.Record && history_.Pin(shown_.Record->Number, pinned)) ReadHistory();
    });
    connect(edLabel, &QLineEdit::editingFinished, this, [this] {
        // The label is written when editing ends. The history is read again even with no record
        // shown.
        if (shown_.Record) history_.Label(shown_.Record->Number, edLabel->text().toStdString());
        ReadHistory();
    });
    // All three buttons share this helper; the dialogs it receives are made on first use and kept.
    const auto chosen = [this](QFileDialog& dialog) { return mainWindow_.ChosenFile(dialog); };
    connect(btnSaveHistory, &QPushButton::clicked, this, [this, chosen] {
        // An empty path ends the action without saving.
        if (const QString path = chosen(HistoryDialog(true)); !path.isEmpty()) SaveHistoryTo(path);
    });
    connect(btnOpenHistory, &QPushButton::clicked, this, [this, chosen] {
        if (const QString path = chosen(HistoryDialog(false)); !path.isEmpty())
            OpenHistoryFrom(path);
    });
    connect(btnExportRecord, &QPushButton::clicked, this, [this, chosen] {
        if (const QString path = chosen(ExportDialog()); !path.isEmpty()) ExportRecordTo(path);
    });
}

void TViewerWindow::BuildFigures() {
    cbMeasureSpan = Place<QCheckBox>(this, "cbMeasureSpan", "&Measure the span in view only", 0, 0);
    cbMeasureSpan->setChecked(settings_.MeasureSpan);
    connect(cbMeasureSpan, &QCheckBox::toggled, this, [this] {
        TakeChoices();
        ShowFigures();
    });
    const std::vector<Measurement> kinds = AllMeasurements();
    // One row per measurement kind; column 0 holds its name and each viewer channel has its own
    // value column.
    Figures = new QTableWidget(int(kinds.size()), 1 + int(ViewerChannels), this);
    Figures->setObjectName("ViewerFigures");
    Figures->setHorizontalHeaderLabels({"Measurement", "CH1", "CH2", "Math"});
    Figures->verticalHeader()->hide();
    Figures->verticalHeader()->setDefaultSectionSize(Figures->fontMetrics().height() + 4);
    Figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Figures->setSelectionMode(QAbstractItemView::NoSelection);
    auto* values = new PlainTextDelegate(Figures);
    for (int row = 0; row < int(kinds.size()); ++row) {
        Figures->setItem(row, 0, new QTableWidgetItem(Text(InfoOf(kinds[size_t(row)]).Name)));
        for (int column = 1; column <= int(ViewerChannels); ++column) {
            Figures->setItemDelegateForColumn(column, values);
            Figures->setItem(row, column, new QTableWidgetItem);
        }
    }
    Figures->resizeColumnToContents(0);
    // Every value column gets the width of a wide sample value plus padding.
    const int valueWidth = Figures->fontMetrics().horizontalAdvance("-888.888 mV") + 16;
    for (int column = 1; column <= int(ViewerChannels); ++column)
        Figures->setColumnWidth(column, valueWidth);
    // The table is six rows tall; any further measurements scroll.
    Figures->setFixedHeight(Figures->horizontalHeader()->sizeHint().height() +
                            6 * Figures->verticalHeader()->defaultSectionSize() +
                            2 * Figures->frameWidth());
}

void TViewerWindow::BindPlot() {
    connect(Plot, &ViewerPlot::zoomAt, this, [this](double column, double factor) {
        // Each mouse action builds a new TimeWindow from the current span, the record's length and
        // the plot's width, and ShowSpan then redraws.
        ShowSpan(ZoomedWindow(view_.Span, Length(), Plot->DeviceColumns(), column, factor));
    });
    connect(Plot, &ViewerPlot::panBy, this, [this](double columns) {
        ShowSpan(PannedWindow(view_.Span, Length(), Plot->DeviceColumns(), columns));
    });
    connect(Plot, &ViewerPlot::boxZoom, this, [this](double from, double to) {
        ShowSpan(BoxWindow(view_.Span, Length(), Plot->DeviceColumns(), from, to));
    });
    connect(Plot, &ViewerPlot::fit, this,
            [this] { ShowSpan(FittedWindow(Length(), Plot->DeviceColumns())); });
    // A wider or narrower plot shows the same samples.
    connect(Plot, &ViewerPlot::widthChanged, this, [this](int before, int now) {
        ShowSpan(ResizedWindow(view_.Span, Length(), before, now));
    });
    connect(Plot, &ViewerPlot::placeCursor, this, [this](int cursor, double column, double row) {
        ViewerCursors& cursors = view_.Cursors;
        // Cursor 0 moves T1 and V1, cursor 1 moves T2 and V2; only the kinds of cursor that are on
        // are moved.
        if (cursors.TimeOn)
            (cursor == 0 ? cursors.T1 : cursors.T2) = SampleAtColumn(view_.Span, column);
        for (size_t k = 0; k < 2; ++k)
            if (cursors.VoltsOn[k]) {
                // Rows grow downward, so a row above zero gives a positive value. With RowOfZero
                // 200, row 150 and RowsPerUnit 50, the cursor goes to 1.0.
                const RowMapping rows = VoltRows(view_, k, Plot->DeviceRows());
                (cursor == 0 ? cursors.V1 : cursors.V2)[k] =
                    (rows.RowOfZero - row) / rows.RowsPerUnit;
            }
        Redraw();
    });
}

void TViewerWindow::TakeChoices() {
    const int math = cbMath->currentIndex();
    // Combo index n above 0 selects operation n-1.
    settings_.Math =
        math > 0 ? std::optional(MathOperations[size_t(math - 1)].Operation) : std::nullopt;
    for (size_t k = 0; k < ViewerChannels; ++k)
        settings_.Channels[k] = {cbShown[k]->isChecked(), edZoom[k]->value(), edOffset[k]->value()};
    settings_.FollowNewest = cbFollowNewest->isChecked();
    settings_.MeasureSpan = cbMeasureSpan->isChecked();
    view_.Channels = settings_.Channels;
    Modes->TakeChoices(settings_);
    view_.Mode = settings_.Mode;
    view_.XyVoltsPerDivision = VoltsPerDivision(settings_.XyVsen);
    for (size_t k = 0; k < ViewerChannels; ++k) {
        // CH1 and CH2 are always enabled; the math channel's controls are enabled only while a
        // math operation is chosen.
        const bool used = k != MathIndex || settings_.Math.has_value();
        cbShown[k]->setEnabled(used);
        edZoom[k]->setEnabled(used);
        edOffset[k]->setEnabled(used);
    }

    // Cursors turned on start a quarter of the view from either side, or a division about 0 V.
    ViewerCursors& cursors = view_.Cursors;
    settings_.TimeCursors = cbTimeCursors->isChecked();
    // Positions are set only when a kind of cursor turns on, so cursors left on keep their places.
    // On an 800-column plot, T1 goes to column 200 and T2 to column 600; max keeps the width at
    // least 1 before the plot has a size.
    if (settings_.TimeCursors && !cursors.TimeOn) {
        const int columns = std::max(Plot->DeviceColumns(), 1);
        cursors.T1 = SampleAtColumn(view_.Span, columns / 4.0);
        cursors.T2 = SampleAtColumn(view_.Span, columns * 3 / 4.0);
    }
    cursors.TimeOn = settings_.TimeCursors;
    const std::array<QCheckBox*, 2> voltBoxes = {cbCh1Cursors, cbCh2Cursors};
    for (size_t k = 0; k < 2; ++k) {
        settings_.VoltCursors[k] = voltBoxes[k]->isChecked();
        if (settings_.VoltCursors[k] && !cursors.VoltsOn[k]) {
            // At 1 V a division and zoom 2, the cursors start at +0.5 and -0.5.
            const double division = view_.Scales[k].VoltsPerDivision / view_.Channels[k].Zoom;
            cursors.V1[k] = division;
            cursors.V2[k] = -division;
        }
        cursors.VoltsOn[k] = settings_.VoltCursors[k];
    }
    Redraw();
}

void TViewerWindow::SaveSettings() {
    SaveViewerSettings(mainWindow_.SettingsFile, settings_);
}

void TViewerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Polling starts only while the window is shown. The newest record is shown if nothing was
    // shown before.
    poll_->start();
    Refresh();
    if (!shown_.Record && count_ > 0) ShowEntry(count_ - 1);
    // The keys step through the records from the start, not through a control's choices.
    if (focusWidget() == nullptr) Plot->setFocus();
}

void TViewerWindow::closeEvent(QCloseEvent* event) {
    poll_->stop();
    // Only settings_ takes the geometry here; SaveSettings writes it to the settings file.
    settings_.Geometry = ViewerSettings::Place{x(), y(), width(), height()};
    event->accept();
}

void TViewerWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // Left and Right step one record, Home goes to the oldest record and End to the newest.
        // Any other key goes to QWidget, and only the handled keys are accepted.
        case Qt::Key_Left:
            StepBy(-1);
            break;
        case Qt::Key_Right:
            StepBy(1);
            break;
        case Qt::Key_Home:
            ShowEntry(0);
            break;
        case Qt::Key_End:
            if (count_ > 0) ShowEntry(count_ - 1);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

std::optional<size_t> TViewerWindow::ShownIndex() const {
    if (!shown_.Record) return std::nullopt;
    // Returns nullopt when the shown record has since been dropped from the history.
    return history_.IndexOf(shown_.Record->Number);
}

void TViewerWindow::Refresh() {
    // The history is read again only when its change count differs from the one last read.
    if (history_.Changes() != seen_) ReadHistory();
}

void TViewerWindow::ReadHistory() {
    // Read before the rest: a change while they are read is seen at the next look.
    seen_ = history_.Changes();
    count_ = history_.Size();
    pinned_ = history_.PinnedIndices();
    if (settings_.FollowNewest && count_ > 0) {
        const std::optional<HistoryEntry> newest = history_.At(count_ - 1);
        // Following shows the newest record only when it is not already the one shown.
        if (newest && (!shown_.Record || shown_.Record->Number != newest->Record->Number)) {
            // The records between the one shown and the newest go into persistence first, so
            // records that arrive between looks still leave traces.
            PersistRecordsBefore(count_ - 1);
            Show(*newest, true);
        }
    }
    ShowStrip(false);
}

void TViewerWindow::PersistRecordsBefore(size_t index) {
    const int depth = Modes->Modes.Depth();
    // A depth of 1 or less keeps no earlier records.
    if (depth <= 1) return;
    const uint64_t shown = shown_.Record ? shown_.Record->Number : 0;
    std::vector<std::shared_ptr<const HistoryRecord>> passed;
    // Walks back from index-1 and collects at most depth-1 records, stopping at a missing entry or
    // at the shown record or older. At depth 4, with record 10 shown and newest 15, it collects
    // 14, 13 and 12.
    for (size_t i = index; i-- > 0 && int(passed.size()) + 1 < depth;) {
        const std::optional<HistoryEntry> entry = history_.At(i);
        if (!entry || entry->Record->Number <= shown) break;
        passed.push_back(entry->Record);
    }
    const PersistenceView view =
        PersistenceViewOf(view_, Plot->DeviceColumns(), Plot->DeviceRows());
    // The records are fed oldest first, in the order they arrived.
    for (auto record = passed.rbegin(); record != passed.rend(); ++record)
        Modes->Modes.RecordShown(*record, view);
}

void TViewerWindow::ShowEntry(size_t index) {
    if (count_ == 0) return;
    // With 40 records, an index of 50 shows index 39.
    index = std::min(index, count_ - 1);
    // Looking back leaves the newest records to come unshown.
    if (index + 1 < count_ && cbFollowNewest->isChecked()) cbFollowNewest->setChecked(false);
    if (const std::optional<HistoryEntry> entry = history_.At(index)) Show(*entry);
    ShowStrip(true);
}

void TViewerWindow::StepBy(int records) {
    const std::optional<size_t> index = ShownIndex();
    if (!index) {
        // A record shown and dropped since was older than every record kept.
        if (count_ > 0) ShowEntry(shown_.Record ? 0 : count_ - 1);
        return;
    }
    // Signed arithmetic keeps index 0 minus 1 from wrapping; the clamp holds it at the first or
    // last record.
    const int64_t wanted = std::clamp<int64_t>(int64_t(*index) + records, 0, int64_t(count_) - 1);
    ShowEntry(size_t(wanted));
}

void TViewerWindow::Show(const HistoryEntry& entry, bool followed) {
    // The span is fitted again only when the length changes, so a zoom stays in place across
    // records of the same length.
    const size_t before = Length();
    shown_ = ViewRecord(entry.Record, settings_.Math);
    // Scales are taken automatically only from the first record shown. After that, only "Scales
    // from record" or a math change takes them again.
    if (!scalesTaken_) TakeScales();
    if (Length() != before) view_.Span = FittedWindow(Length(), Plot->DeviceColumns());
    // With signals blocked, setting the pinned state does not call Pin back.
    const bool blocked = cbPinned->blockSignals(true);
    cbPinned->setChecked(entry.Pinned);
    cbPinned->blockSignals(blocked);
    // The label is not overwritten while the user is typing in it.
    if (!edLabel->hasFocus()) edLabel->setText(QString::fromStdString(entry.Label));
    Modes->RecordShown(entry.Record,
                       PersistenceViewOf(view_, Plot->DeviceColumns(), Plot->DeviceRows()));
    // A record reached by following is drawn through the picture worker when persistence is off.
    Redraw(followed);
}

void TViewerWindow::TakeScales() {
    if (!shown_.Record) return;
    view_.Scales = ScalesOfRecord(*shown_.Record, settings_.Math);
    scalesTaken_ = true;
}

void TViewerWindow::ShowSpan(TimeWindow span) {
    view_.Span = span;
    Redraw();
}

size_t TViewerWindow::Length() const {
    return shown_.Record ? RecordLength(*shown_.Record) : 0;
}

void TViewerWindow::Redraw(bool drawnAway) {
    // Persistence is drawn on this thread: its records change with every record shown.
    if (drawnAway && Modes->Modes.Depth() <= 1) {
        const auto& reference = Modes->Modes.References.Current();
        // The request's ticket is kept, so that ShowDrawn shows only the result of this request.
        picturesAskedFor_ =
            pictureWorker_->Request(shown_, reference ? reference->Record : nullptr, view_,
                                    {Plot->DeviceColumns(), Plot->DeviceRows()},
                                    {Overview->DeviceColumns(), Overview->DeviceRows()});
    } else {
        // Otherwise both canvases are invalidated and painted by their Draw callbacks on this
        // thread.
        picturesAskedFor_ = 0;
        Plot->Invalidate();
        Overview->Invalidate();
    }
    ShowReadouts();
    // If the timer is already running, the pending measurement will cover this redraw too.
    if (!figuresLater_->isActive()) figuresLater_->start();
}

void TViewerWindow::ShowStrip(bool captionNow) {
    const std::optional<size_t> index = ShownIndex();
    // A dropped record is given index count_, one past the last entry.
    Strip->Show(count_, pinned_, index.value_or(count_));
    const bool blocked = slHistory->blockSignals(true);
    // The range is at least 0 to 0, even with an empty history.
    slHistory->setRange(0, int(std::max<size_t>(count_, 1) - 1));
    // With signals blocked, moving the slider here does not call ShowEntry.
    if (index) slHistory->setValue(int(*index));
    slHistory->blockSignals(blocked);
    // The caption changes with every record followed: while records come it is written a few
    // times a second, not at every look.
    if (captionNow) {
        captionLater_->stop();
        ShowCaption();
    } else if (!captionLater_->isActive()) {
        captionLater_->start();
    }
    // binary_search needs pinned_ in ascending order.
    const bool pinned = index && std::binary_search(pinned_.begin(), pinned_.end(), *index);
    const bool pinBlocked = cbPinned->blockSignals(true);
    cbPinned->setChecked(pinned);
    cbPinned->blockSignals(pinBlocked);
}

void TViewerWindow::ShowCaption() {
    const std::optional<size_t> index = ShownIndex();
    if (shown_.Record) {
        // "Record 17 (3 of 40), <time of arrival>, CH1 1V/DIV, CH2 0.5V/DIV"; a record the ring has
        // dropped since has no place.
        const HistoryRecord& record = *shown_.Record;
        const QString place = index ? QString(" (%1 of %2)").arg(*index + 1).arg(count_) : "";
        const QString caption =
            QString("Record %1%2, %3, %4")
                .arg(record.Number)
                .arg(place)
                .arg(QDateTime::fromMSecsSinceEpoch(record.ArrivedNs / 1'000'000)
                         .toString("yyyy-MM-dd hh:mm:ss.zzz"))
                .arg(ScalesText(record));
        lbRecord->setText(
            lbRecord->fontMetrics().elidedText(caption, Qt::ElideRight, lbRecord->width() - 4));
    }
}

void TViewerWindow::ShowReadouts() {
    const ViewerCursors& cursors = view_.Cursors;
    std::unique_ptr<Oscilloscope> scope;
    // A scope is built only while some cursor is on; otherwise every readout shows ReadoutOff.
    if (shown_.Record && (cursors.TimeOn || cursors.VoltsOn[0] || cursors.VoltsOn[1]))
        scope = ScopeOfRecord(*shown_.Record);
    if (!scope) {
        for (QLabel* label : {lbViewerdT, lbViewerdV1, lbViewerdV2}) label->setText(ReadoutOff);
        return;
    }
    // The readouts of the main plot, of the record's own scope with the viewer's cursors: times
    // in samples, voltages in the record's sample units.
    scope->Flags = 0;
    if (cursors.TimeOn) {
        scope->Flags |= TimeCursorsOn;
        // Sample positions are rounded and clamped to int16 to fit the scope's cursor fields.
        scope->CursorT1 = ClampToInt16(std::llround(cursors.T1));
        scope->CursorT2 = ClampToInt16(std::llround(cursors.T2));
    }
    const std::array<uint16_t, 2> bits = {Ch1VcursorsOn, Ch2VcursorsOn};
    for (size_t k = 0; k < 2; ++k) {
        const double perUnit = Divisions(VoltsPerDivision(scope->Ch[k].Vsen));
        // A channel whose scale is not above 0, including NaN, gives no readout.
        if (!cursors.VoltsOn[k] || !(perUnit > 0)) continue;
        scope->Flags |= bits[k];
        // Cursor volts divided by perUnit become the scope's own units, rounded and clamped to
        // int16.
        const int16_t v1 = ClampToInt16(std::llround(cursors.V1[k] / perUnit));
        const int16_t v2 = ClampToInt16(std::llround(cursors.V2[k] / perUnit));
        (k == 0 ? scope->Ch1Vcursor1 : scope->Ch2Vcursor1) = v1;
        (k == 0 ? scope->Ch1Vcursor2 : scope->Ch2Vcursor2) = v2;
    }
    lbViewerdT->setText(QString::fromStdString(TimeCursorReadout(*scope)));
    lbViewerdV1->setText(QString::fromStdString(VoltCursorReadout(*scope, 1)));
    lbViewerdV2->setText(QString::fromStdString(VoltCursorReadout(*scope, 2)));
}

TViewerWindow::~TViewerWindow() {
    // The workers are destroyed in the body, before any member is destroyed, including the
    // handovers their callbacks use.
    figuresWorker_.reset();
    pictureWorker_.reset();
}

void TViewerWindow::ShowDrawn(ViewerPictures pictures) {
    // Pictures that a newer request, or a picture drawn here since, has overtaken are not shown;
    // nor are those of a size the views no longer have: they are drawn again at their new size.
    if (pictures.Ticket != picturesAskedFor_) return;
    Plot->ShowPicture(std::move(pictures.Plot));
    Overview->ShowPicture(std::move(pictures.Overview));
}

void TViewerWindow::ShowFigures() {
    if (!shown_.Record) return;
    const size_t length = Length();
    // With span-only measuring, just the samples in view are measured; otherwise the whole record
    // is.
    const SampleRange range = settings_.MeasureSpan
                                  ? SamplesInView(view_.Span, Plot->DeviceColumns(), length)
                                  : SampleRange{0, length};
    // The ticket is kept so that ShowMeasured ignores older results.
    figuresAskedFor_ = figuresWorker_->Request(shown_.Record, settings_.Math, range);
}

void TViewerWindow::ShowMeasured(const ViewerFigures& figures) {
    // Figures that a newer request has overtaken are not shown.
    if (figures.Ticket != figuresAskedFor_) return;
    const std::vector<Measurement> kinds = AllMeasurements();
    for (int row = 0; row < int(kinds.size()); ++row) {
        const Measurement kind = kinds[size_t(row)];
        for (size_t k = 0; k < ViewerChannels; ++k) {
            const auto& measured = figures.Channels[k];
            const QString text =
                measured ? QString::fromStdString(ShownValue(InfoOf(kind).Unit, (*measured)[kind]))
                         : QString();
            QTableWidgetItem& item = *Figures->item(row, int(k) + 1);
            // A cell's text is set only when it differs, so unchanged cells are not repainted.
            if (item.text() != text) item.setText(text);
        }
    }
}

bool TViewerWindow::SaveHistoryTo(const QString& path) {
    std::string problem;
    // On failure, the problem text from SaveHistoryFile is shown.
    if (SaveHistoryFile(history_, path.toStdString(), problem)) return true;
    mainWindow_.ShowMessage(QString::fromStdString(problem));
    return false;
}

bool TViewerWindow::OpenHistoryFrom(const QString& path) {
    std::string problem;
    const bool opened = OpenHistoryFile(history_, path.toStdString(), problem);
    // Any problem text is shown, even when the history did open.
    if (!problem.empty()) mainWindow_.ShowMessage(QString::fromStdString(problem));
    if (!opened) return false;
    // A history opened is looked at, not followed; its newest record first.
    cbFollowNewest->setChecked(false);
    ReadHistory();
    if (count_ > 0) ShowEntry(count_ - 1);
    return true;
}

bool TViewerWindow::ExportRecordTo(const QString& path) {
    if (!shown_.Record) return false;
    std::string problem;
    if (ExportHistoryRecord(*shown_.Record, path.toStdString(), problem)) return true;
    mainWindow_.ShowMessage(QString::fromStdString(problem));
    return false;
}

QFileDialog& TViewerWindow::HistoryDialog(bool save) {
    const QStringList filters = {"History file (*.orh)", "All files (*)"};
    if (save) {
        // Each dialog is made on first use and kept for later calls.
        if (saveHistoryDialog_ == nullptr)
            saveHistoryDialog_ =
                MakeSaveDialog(*this, "Save history", "SaveHistoryDialog", "orh", filters);
        return *saveHistoryDialog_;
    }
    if (openHistoryDialog_ == nullptr) {
        openHistoryDialog_ = new QFileDialog(this, "Open history");
        openHistoryDialog_->setObjectName("OpenHistoryDialog");
        openHistoryDialog_->setAcceptMode(QFileDialog::AcceptOpen);
        openHistoryDialog_->setFileMode(QFileDialog::ExistingFile);
        openHistoryDialog_->setNameFilters(filters);
    }
    return *openHistoryDialog_;
}

QFileDialog& TViewerWindow::ExportDialog() {
    if (exportDialog_ == nullptr)
        exportDialog_ = MakeSaveDialog(*this, "Export record", "ExportRecordDialog", "csv",
                                       {"CSV file (*.csv)", "All files (*)"});
    return *exportDialog_;
}

void TOrdelscope::ViewerClick() {
    // The viewer is made on the first click; later clicks show, raise and activate the same
    // window.
    if (ViewerWindow == nullptr) ViewerWindow = new TViewerWindow(*this);
    ViewerWindow->show();
    ViewerWindow->raise();
    ViewerWindow->activateWindow();
}
