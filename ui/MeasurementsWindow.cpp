#include "ui/MeasurementsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "measure/MeasureFormat.h"
#include "ui/OrdelscopeMain.h"
#include "ui/QtWindowPort.h"
#include "ui/WidgetKit.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString CountText(uint64_t count) {
    return QString::number(count);
}

}  // namespace

TMeasurementsWindow::TMeasurementsWindow(TOrdelscope& mainWindow)
    : QWidget(&mainWindow, Qt::Window),
      mainWindow_(mainWindow),
      settings_(LoadMeasureWindowSettings(mainWindow.SettingsFile)) {
    setObjectName("MeasurementsWindow");
    setWindowTitle("Measurements");
    resize(900, 560);
    if (settings_.Position) move(settings_.Position->Left, settings_.Position->Top);

    Table = Place<QTableWidget>(this, "Table", {}, 8, 8, 884, 500);
    Table->setRowCount(int(MeasurementCount));
    Table->setColumnCount(1 + 2 * ChannelColumns);
    QStringList headers{"Measurement"};
    for (const QString ch : {"CH1", "CH2"})
        headers << ch << ch + " min" << ch + " max" << ch + " mean" << ch + " std dev"
                << ch + " count";
    Table->setHorizontalHeaderLabels(headers);
    Table->verticalHeader()->hide();
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const MeasurementInfo& info : Measurements) {
        const int row = int(info.Kind);
        auto* name = new QTableWidgetItem(Text(std::string(info.Name)));
        name->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        name->setCheckState(Shown(info.Kind) ? Qt::Checked : Qt::Unchecked);
        Table->setItem(row, NameColumn, name);
        for (int column = 1; column < Table->columnCount(); ++column)
            Table->setItem(row, column, new QTableWidgetItem);
    }
    connect(Table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != NameColumn) return;
        settings_.Shown[std::size_t(item->row())] = item->checkState() == Qt::Checked;
        ShowValues();
    });

    cbGateToCursors = Place<QCheckBox>(this, "cbGateToCursors", "Gate to cursors", 8, 520);
    cbGateToCursors->setEnabled(false);
    btnReset = Place<QPushButton>(this, "btnReset", "Reset", 200, 516, 89, 25);
    btnLogToFile = Place<QPushButton>(this, "btnLogToFile", "Log to file...", 300, 516, 100, 25);
    btnStopLog = Place<QPushButton>(this, "btnStopLog", "Stop log", 410, 516, 89, 25);
    lbLogState = Place<QLabel>(this, "lbLogState", {}, 510, 520, 380, 17);
    connect(btnReset, &QPushButton::clicked, this, &TMeasurementsWindow::btnResetClick);
    connect(btnLogToFile, &QPushButton::clicked, this, &TMeasurementsWindow::btnLogToFileClick);
    connect(btnStopLog, &QPushButton::clicked, this, &TMeasurementsWindow::btnStopLogClick);
    ShowLogState();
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
    if (worker_) return;
    QPointer<TMeasurementsWindow> self(this);
    worker_ = std::make_unique<MeasureWorker>(
        mainWindow_.Prog, [self, &port = *mainWindow_.Port](MeasuredPicture picture) {
            port.Post([self, picture = std::move(picture)] {
                if (self) self->TakePicture(picture);
            });
        });
    mainWindow_.Redraw();  // a first picture to measure
}

void TMeasurementsWindow::closeEvent(QCloseEvent* event) {
    worker_.reset();
    btnStopLogClick();
    settings_.Position = MeasureWindowSettings::Point{x(), y()};
    event->accept();
}

void TMeasurementsWindow::TakePicture(const MeasuredPicture& picture) {
    if (!worker_) return;  // measured before the window closed
    // Statistics are over records: a picture adds only the record shown after they start again
    // (a recall, a stopped scope), not the redraws of a record already counted.
    if (picture.NewRecord || !statistics_.Holds(picture.Settings))
        statistics_.Add(picture.Settings, picture.Values);
    if (log_.Active() && picture.NewRecord &&
        !log_.Write(picture.Values, ++loggedRecords_, MeasureLog::Clock::now())) {
        lbLogState->setText("Log stopped: unable to write to " + logPath_);
        btnStopLog->setEnabled(false);
    }
    last_ = picture;
    if (refreshPosted_) return;
    refreshPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshPosted_ = false;
            ShowValues();
        },
        Qt::QueuedConnection);
}

void TMeasurementsWindow::ShowValues() {
    cbGateToCursors->setChecked(last_.Settings.Gated);
    for (const MeasurementInfo& info : Measurements) {
        const int row = int(info.Kind);
        const bool shown = Shown(info.Kind);
        for (int ch = 1; ch <= 2; ++ch) {
            const auto& channel = last_.Values.Channels[std::size_t(ch - 1)];
            const RunningStatistics& stats = statistics_.Of(ch, info.Kind);
            const auto shownValue = [&](std::optional<double> value) {
                return shown ? Text(ShownValue(info.Unit, value)) : QString();
            };
            QString value = channel ? shownValue((*channel)[info.Kind]) : QString();
            if (shown && channel && channel->Clipped && info.Unit == MeasureUnit::Volt)
                value += " (clipped)";
            const auto statistic = [&](bool any, double number) {
                return shownValue(any ? std::optional(number) : std::nullopt);
            };
            const bool any = stats.Count > 0;
            Table->item(row, ColumnOf(ch, ValueColumn))->setText(value);
            Table->item(row, ColumnOf(ch, MinColumn))->setText(statistic(any, stats.Min));
            Table->item(row, ColumnOf(ch, MaxColumn))->setText(statistic(any, stats.Max));
            Table->item(row, ColumnOf(ch, MeanColumn))->setText(statistic(any, stats.Mean));
            Table->item(row, ColumnOf(ch, StdDevColumn))->setText(shownValue(stats.StdDev()));
            Table->item(row, ColumnOf(ch, CountColumn))
                ->setText(shown ? CountText(stats.Count) : QString());
        }
    }
}

void TMeasurementsWindow::btnResetClick() {
    statistics_.Reset();
    ShowValues();
}

QFileDialog& TMeasurementsWindow::LogDialog() {
    if (logDialog_ == nullptr)
        logDialog_ = MakeSaveDialog(*this, "Log to file", "LogDialog", "csv",
                                    {"CSV file (*.csv)", "All file (*)"});
    return *logDialog_;
}

void TMeasurementsWindow::btnLogToFileClick() {
    const QString path = mainWindow_.ChosenFile(LogDialog());
    if (path.isEmpty()) return;
    loggedRecords_ = 0;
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
    if (MeasurementsWindow == nullptr) MeasurementsWindow = new TMeasurementsWindow(*this);
    MeasurementsWindow->show();
    MeasurementsWindow->raise();
}
