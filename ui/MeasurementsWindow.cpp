/*
 * Builds the Measurements window's table, switches and log buttons, and runs the measuring while
 * the window is shown. showEvent starts a MeasureWorker whose results are posted to the UI thread,
 * where TakePicture feeds the statistics and the log and then arms the single-shot refresh_ timer
 * that calls ShowValues. closeEvent stops the worker and the log and keeps the window's position
 * in settings_. The constructor must build and size the table before WantedSize, because that size
 * is summed from the visible column widths. The main window makes the window once and shows it
 * again on each Measurement click.
 */
#include "ui/MeasurementsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "measure/MeasureFormat.h"
#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"
#include "ui/PlainTextDelegate.h"
#include "ui/QtWindowPort.h"
#include "ui/WidgetKit.h"
#include "ui/WindowPlacement.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString CountText(uint64_t count) {
    return QString::number(count);
}

// The widest text each kind of column is made for; a wider one is cut short with "...".
constexpr const char* WidestValue = "-888.888 KHz";
constexpr const char* WidestCount = "8888888";

// A channel's value column is headed "CH1", or "CH1 (clipped)" while its record reaches an end
// of the device's range and its volts are not to be trusted.
QString ChannelHeading(int ch, bool clipped) {
    // For example, ChannelHeading(2, true) gives "CH2 (clipped)".
    return QString("CH%1").arg(ch) + (clipped ? " (clipped)" : "");
}

void SetText(QTableWidgetItem& item, const QString& text) {
    if (item.text() != text) item.setText(text);  // an unchanged cell is not drawn again
}

// The per-channel statistics columns in table order, used alike for sizing, hiding and filling
// them.
constexpr TMeasurementsWindow::Column StatisticsColumns[] = {
    TMeasurementsWindow::MinColumn, TMeasurementsWindow::MaxColumn, TMeasurementsWindow::MeanColumn,
    TMeasurementsWindow::StdDevColumn, TMeasurementsWindow::CountColumn};

// The table is refreshed at most this often (ms): faster the figures cannot be read, and every
// refresh draws most of the window again.
constexpr qint64 RefreshInterval = 200;

// Shorter than this the window is not made to fit a small screen.
constexpr int MinimumHeight = 200;

}  // namespace

// settings_ is loaded in the initializer list, so BuildTable can read which measurements are
// shown, and the check box can read the Statistics switch.
TMeasurementsWindow::TMeasurementsWindow(TOrdelscope& mainWindow)
    : QWidget(&mainWindow, Qt::Window),
      mainWindow_(mainWindow),
      settings_(LoadMeasureWindowSettings(mainWindow.SettingsFile)) {
    setObjectName("MeasurementsWindow");
    setWindowTitle("Measurements");
    BuildTable();
    refresh_ = new QTimer(this);
    // Single-shot, and started only when it is not already running, so at most one refresh waits
    // at a time.
    refresh_->setSingleShot(true);
    connect(refresh_, &QTimer::timeout, this, &TMeasurementsWindow::ShowValues);

    cbGateToCursors = Place<QCheckBox>(this, "cbGateToCursors", "Gate to cursors", 0, 0);
    // Never user-editable; ShowValues only mirrors last_.Settings.Gated into it.
    cbGateToCursors->setEnabled(false);
    cbStatistics = Place<QCheckBox>(this, "cbStatistics", "Statistics", 0, 0);
    cbStatistics->setChecked(settings_.Statistics);
    btnReset = Place<QPushButton>(this, "btnReset", "&Reset", 0, 0);
    btnLogToFile = Place<QPushButton>(this, "btnLogToFile", "&Log to file...", 0, 0);
    btnStopLog = Place<QPushButton>(this, "btnStopLog", "&Stop log", 0, 0);
    lbLogState = Place<QLabel>(this, "lbLogState", {}, 0, 0);
    // Ignored horizontally, so a long path cannot widen the layout's size hint and with it
    // WantedSize.
    lbLogState->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long path

    auto* switches = new QHBoxLayout;
    switches->addWidget(cbGateToCursors);
    switches->addWidget(cbStatistics);
    switches->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnReset, btnLogToFile, btnStopLog}) buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table, 1);
    layout->addLayout(switches);
    layout->addLayout(buttons);
    layout->addWidget(lbLogState);

    connect(cbStatistics, &QCheckBox::clicked, this, &TMeasurementsWindow::cbStatisticsClick);
    connect(btnReset, &QPushButton::clicked, this, &TMeasurementsWindow::btnResetClick);
    connect(btnLogToFile, &QPushButton::clicked, this, &TMeasurementsWindow::btnLogToFileClick);
    connect(btnStopLog, &QPushButton::clicked, this, &TMeasurementsWindow::btnStopLogClick);
    ShowLogState();
    SizeColumns();
    ShowStatisticsColumns();
    resize(WantedSize());
    // Without a saved position PlaceWindowBeside is given no wish and picks the place itself.
    PlaceOnScreen(settings_.Position
                      ? std::optional(QPoint(settings_.Position->Left, settings_.Position->Top))
                      : std::nullopt);
}

void TMeasurementsWindow::BuildTable() {
    // 1 + 2 * 6 = 13 columns; each measurement's row is its Kind cast to int.
    Table = new QTableWidget(int(MeasurementCount), 1 + 2 * ChannelColumns, this);
    Table->setObjectName("Table");
    QStringList headers{"Measurement"};
    // Gives "Measurement", "CH1", "min" … "count", "CH2", "min" … "count", matching ColumnOf: for
    // example, ColumnOf(2, ValueColumn) = 1 + 6 = 7.
    for (int ch = 1; ch <= 2; ++ch)
        headers << ChannelHeading(ch, false)
                << QStringList{"min", "max", "mean", "std dev", "count"};
    Table->setHorizontalHeaderLabels(headers);
    Table->verticalHeader()->hide();
    // A minimum of 1 keeps the style's minimum from overriding the font-based default height set
    // next.
    Table->verticalHeader()->setMinimumSectionSize(1);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionMode(QAbstractItemView::NoSelection);
    auto* values = new PlainTextDelegate(Table);
    for (int column = NameColumn + 1; column < Table->columnCount(); ++column)
        Table->setItemDelegateForColumn(column, values);
    for (const MeasurementInfo& info : Measurements) {
        const int row = int(info.Kind);
        auto* name = new QTableWidgetItem(Text(std::string(info.Name)));
        // Name cells can be ticked but neither edited nor selected.
        name->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        name->setCheckState(Shown(info.Kind) ? Qt::Checked : Qt::Unchecked);
        Table->setItem(row, NameColumn, name);
        for (int column = 1; column < Table->columnCount(); ++column)
            Table->setItem(row, column, new QTableWidgetItem);
    }
    // Connected after the items are filled, so the initial check states are not written back.
    // itemChanged also fires for ShowValues' setText on value cells, hence the column filter.
    connect(Table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != NameColumn) return;
        settings_.Shown[std::size_t(item->row())] = item->checkState() == Qt::Checked;
        ShowValues();
    });
}

void TMeasurementsWindow::SizeColumns() {
    Table->resizeColumnToContents(NameColumn);
    // A cell's text has the focus frame's margin and a pixel on either side, and the grid line.
    const int margins =
        2 * (Table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Table) + 1) + 1;
    const auto fit = [&](int column, const QString& widest) {
        Table->setColumnWidth(column,
                              std::max(Table->fontMetrics().horizontalAdvance(widest) + margins,
                                       Table->horizontalHeader()->sectionSizeHint(column)));
    };
    // The clipped heading is set only while its column is sized, so the width also fits "CHn
    // (clipped)"; the plain heading is then restored.
    for (int ch = 1; ch <= 2; ++ch) {
        QTableWidgetItem& heading = *Table->horizontalHeaderItem(ColumnOf(ch, ValueColumn));
        heading.setText(ChannelHeading(ch, true));
        fit(ColumnOf(ch, ValueColumn), WidestValue);
        heading.setText(ChannelHeading(ch, false));
        for (const Column column : StatisticsColumns)
            fit(ColumnOf(ch, column), column == CountColumn ? WidestCount : WidestValue);
    }
}

void TMeasurementsWindow::ShowStatisticsColumns() {
    for (int ch = 1; ch <= 2; ++ch)
        for (const Column column : StatisticsColumns)
            Table->setColumnHidden(ColumnOf(ch, column), !settings_.Statistics);
}

QSize TMeasurementsWindow::WantedSize() const {
    const int frame = 2 * Table->frameWidth();
    // The vertical scroll bar's width is included so the columns still fit if it appears.
    int width = frame + Table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Table);
    for (int column = 0; column < Table->columnCount(); ++column)
        if (!Table->isColumnHidden(column)) width += Table->columnWidth(column);
    const int height = frame + Table->horizontalHeader()->sizeHint().height() +
                       Table->rowCount() * Table->verticalHeader()->defaultSectionSize();
    // What the layout puts around the table and below it.
    const QSize around = layout()->sizeHint() - Table->sizeHint();
    return {width + around.width(), height + around.height()};
}

void TMeasurementsWindow::PlaceOnScreen(std::optional<QPoint> wanted) {
    PlaceWindowBeside(*this, mainWindow_, *mainWindow_.PlotImage, wanted, MinimumHeight);
}

TMeasurementsWindow::~TMeasurementsWindow() = default;

bool TMeasurementsWindow::Shown(Measurement kind) const {
    return settings_.Shown[static_cast<std::size_t>(kind)];
}

std::vector<Measurement> TMeasurementsWindow::ShownKinds() const {
    std::vector<Measurement> kinds;
    for (const MeasurementInfo& info : Measurements)
        if (Shown(info.Kind)) kinds.push_back(info.Kind);
    return kinds;
}

void TMeasurementsWindow::SaveSettings() {
    SaveMeasureWindowSettings(mainWindow_.SettingsFile, settings_);
}

void TMeasurementsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window shown again without having been closed keeps its running worker; after a close,
    // worker_ is empty and a new one starts here.
    if (worker_) return;
    // The QPointer drops results still queued when the window is destroyed. The port is captured
    // by reference, so it must outlive the worker.
    QPointer<TMeasurementsWindow> self(this);
    worker_ = std::make_unique<MeasureWorker>(
        mainWindow_.DeviceSession.Observers(),
        [self, &port = *mainWindow_.Port](MeasuredPicture picture) {
            port.Post([self, picture] {
                if (self) self->TakePicture(picture);
            });
        });
    mainWindow_.Redraw();  // a first picture to measure
}

void TMeasurementsWindow::closeEvent(QCloseEvent* event) {
    // The worker goes first; results already posted then fail TakePicture's worker_ check. The
    // position is only written to the file by SaveSettings.
    worker_.reset();
    btnStopLogClick();
    settings_.Position = MeasureWindowSettings::Point{x(), y()};
    event->accept();
}

void TMeasurementsWindow::TakePicture(const MeasuredPicture& picture) {
    if (!worker_) return;  // measured before the window closed
    statistics_.Take(picture);
    // Only new records after the log started are written, numbered from there: with
    // recordsBeforeLog_ 40, record 43 is logged as 3. A failed write only reports it and disables
    // the Stop button.
    if (log_.Active() && picture.NewRecord && picture.Record > recordsBeforeLog_ &&
        !log_.Write(picture.Values, picture.Record - recordsBeforeLog_, MeasureLog::Clock::now())) {
        lbLogState->setText("Log stopped: unable to write to " + logPath_);
        btnStopLog->setEnabled(false);
    }
    last_ = picture;
    // While a refresh waits, only last_ changes. Otherwise the wait is what is left of 200 ms: 150
    // ms since the last refresh gives 50 ms, 300 ms gives 0. Before the first refresh, since
    // counts as 200, so there is no wait.
    if (refresh_->isActive()) return;
    const qint64 since = sinceRefresh_.isValid() ? sinceRefresh_.elapsed() : RefreshInterval;
    refresh_->start(static_cast<int>(std::max<qint64>(0, RefreshInterval - since)));
}

void TMeasurementsWindow::ShowValues() {
    // Restarted on direct calls too (ticks, Reset, Statistics), so the throttle counts from any
    // refresh.
    sinceRefresh_.start();
    cbGateToCursors->setChecked(last_.Settings.Gated);
    for (int ch = 1; ch <= 2; ++ch) {
        // An empty channel blanks its value column and shows its heading without "(clipped)".
        const auto& channel = last_.Values.Channels[std::size_t(ch - 1)];
        SetText(*Table->horizontalHeaderItem(ColumnOf(ch, ValueColumn)),
                ChannelHeading(ch, channel && channel->Clipped));
        for (const MeasurementInfo& info : Measurements) {
            const int row = int(info.Kind);
            const bool shown = Shown(info.Kind);
            const auto cell = [&](Column column) -> QTableWidgetItem& {
                return *Table->item(row, ColumnOf(ch, column));
            };
            const auto shownValue = [&](std::optional<double> value) {
                // Unticked measurements show blank cells, though their statistics keep gathering.
                return shown ? Text(ShownValue(info.Unit, value)) : QString();
            };
            SetText(cell(ValueColumn), channel ? shownValue((*channel)[info.Kind]) : QString());
            // With statistics off those cells keep stale text in hidden columns; cbStatisticsClick
            // refreshes them when they are shown again.
            if (!settings_.Statistics) continue;
            const RunningStatistics& stats = statistics_.Of(ch, info.Kind);
            const auto statistic = [&](double number) {
                // Min, max and mean are blank until at least one value is counted; StdDev supplies
                // its own optional.
                return shownValue(stats.Count > 0 ? std::optional(number) : std::nullopt);
            };
            SetText(cell(MinColumn), statistic(stats.Min));
            SetText(cell(MaxColumn), statistic(stats.Max));
            SetText(cell(MeanColumn), statistic(stats.Mean));
            SetText(cell(StdDevColumn), shownValue(stats.StdDev()));
            SetText(cell(CountColumn), shown ? CountText(stats.Count) : QString());
        }
    }
}

void TMeasurementsWindow::cbStatisticsClick() {
    settings_.Statistics = cbStatistics->isChecked();
    ShowStatisticsColumns();
    // Only the width follows the columns; the user's height is kept, and the new width may call
    // for a new place.
    resize(WantedSize().width(), height());
    PlaceOnScreen(pos());
    ShowValues();
}

void TMeasurementsWindow::btnResetClick() {
    statistics_.Reset(MeasuredPicture::Clock::now());
    ShowValues();
}

QFileDialog& TMeasurementsWindow::LogDialog() {
    // Made on first use, then reused.
    if (logDialog_ == nullptr)
        logDialog_ = MakeSaveDialog(*this, "Log to file", "LogDialog", "csv",
                                    {"CSV file (*.csv)", "All file (*)"});
    return *logDialog_;
}

void TMeasurementsWindow::btnLogToFileClick() {
    const QString path = mainWindow_.ChosenFile(LogDialog());
    if (path.isEmpty()) return;
    // The log numbers records from 1 with the next new record; with no worker (window never shown)
    // the count starts from 0.
    recordsBeforeLog_ = worker_ ? worker_->RecordsTaken() : 0;
    logPath_ = path;
    if (!log_.Start(path.toStdString(), ShownKinds(), MeasureLog::Clock::now()))
        mainWindow_.ShowMessage("Unable to write to " + path);
    ShowLogState();
}

void TMeasurementsWindow::btnStopLogClick() {
    log_.Stop();
    ShowLogState();
}

void TMeasurementsWindow::ShowLogState() {
    btnStopLog->setEnabled(log_.Active());
    lbLogState->setText(log_.Active() ? "Logging to " + logPath_ : QString());
}

void TOrdelscope::MeasurementClick() {
    // Made on first use and kept; later clicks show and raise the same window, and its showEvent
    // restarts the measuring after a close.
    if (MeasurementsWindow == nullptr) MeasurementsWindow = new TMeasurementsWindow(*this);
    MeasurementsWindow->show();
    MeasurementsWindow->raise();
}
