#pragma once
// The Measurements window: every automatic measurement of the shown channels, with statistics
// over successive records, and the measurement log. Non-modal, made on first use and kept for
// the run; it remembers its place, the measurements it shows and whether their statistics show in
// the settings file.
//
// While it is open the pictures of the plot are measured on a thread of their own; the results
// come to the UI thread queued. Every record goes into the statistics and the log; the table
// shows the latest values and statistics, refreshed at most five times a second.
//
// The table has a row per measurement and a value column per channel; the Statistics switch adds
// each value's min, max, mean, standard deviation and count beside it. The window opens beside
// the main window, never over the plot, as wide as its columns need.

#include <QElapsedTimer>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "measure/MeasureLog.h"
#include "measure/MeasureStatistics.h"
#include "measure/MeasureWindowSettings.h"
#include "measure/MeasureWorker.h"

class QCheckBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class TOrdelscope;

class TMeasurementsWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own, owned by the main window, with the settings of its settings file.
    explicit TMeasurementsWindow(TOrdelscope& mainWindow);
    ~TMeasurementsWindow() override;

    // Writes its place when last closed and the shown measurements into the main window's
    // settings file.
    void SaveSettings();
    const MeasureStatistics& Statistics() const { return statistics_; }
    // The picture last measured.
    const MeasuredPicture& Last() const { return last_; }
    // The measurements ticked to be shown, in the table's order.
    std::vector<Measurement> ShownKinds() const;
    bool Logging() const { return log_.Active(); }

    // A measured picture: added to the statistics and the log; the table shows it once the UI
    // thread is free, or once a fifth of a second has passed since the table's last refresh.
    void TakePicture(const MeasuredPicture& picture);
    // The table as the last picture and the statistics make it.
    void ShowValues();

    // Columns of Table: the show box with the name, then per channel the value and its
    // statistics.
    enum Column {
        NameColumn = 0,
        ValueColumn = 1,
        MinColumn,
        MaxColumn,
        MeanColumn,
        StdDevColumn,
        CountColumn,
        ChannelColumns = 6
    };
    static int ColumnOf(int ch, Column column) { return column + (ch - 1) * ChannelColumns; }

    QTableWidget* Table;
    QCheckBox* cbGateToCursors;  // follows the time cursors
    QCheckBox* cbStatistics;     // shows the statistics columns
    QPushButton *btnReset, *btnLogToFile, *btnStopLog;
    QLabel* lbLogState;

public slots:
    void btnResetClick();
    void btnLogToFileClick();
    void btnStopLogClick();
    void cbStatisticsClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing ends the log and the measuring; the window is kept.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildTable();
    // Every column as wide as the widest text it can show.
    void SizeColumns();
    // The statistics columns shown or hidden as the switch says.
    void ShowStatisticsColumns();
    QSize WantedSize() const;
    // The window at `wanted` when it lies there on screen and clear of the plot, else beside the
    // main window.
    void PlaceOnScreen(std::optional<QPoint> wanted);
    void ShowLogState();
    bool Shown(Measurement kind) const;
    QFileDialog& LogDialog();

    TOrdelscope& mainWindow_;
    MeasureWindowSettings settings_;
    std::unique_ptr<MeasureWorker> worker_;  // while the window is open
    MeasureStatistics statistics_;
    MeasuredPicture last_;
    QTimer* refresh_ = nullptr;   // runs while a refresh of the table waits
    QElapsedTimer sinceRefresh_;  // since the table was last refreshed
    MeasureLog log_;
    uint64_t recordsBeforeLog_ = 0;  // the log numbers the records taken after these
    QString logPath_;
    QFileDialog* logDialog_ = nullptr;
};
