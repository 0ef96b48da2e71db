#pragma once
// The Record Viewer window: any record of the history (TOrdelscope::History) drawn at any size,
// zoomed and panned in time (ViewerPlot), each channel and the math channel with its own
// vertical zoom and offset, with an overview strip of the whole record, time and voltage cursors
// with the main plot's readouts, and the measurements of the record over the span in view or
// over the whole record. Under the plot the history strip and a slider pick the record; the
// arrow keys step through the records (Left older, Right newer, Home the oldest, End the newest)
// and "Follow newest" shows each record as it comes. The shown record can be pinned, labelled and
// exported as a waveform file; the whole history saved to and opened from a history file.
// Non-modal, made on first use and kept for the run; it opens beside the main window and keeps
// its place, size and choices in the settings file. The history fills while it is closed too.

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "history/RecordHistory.h"
#include "viewer/RecordView.h"
#include "viewer/ViewerSettings.h"

class CanvasView;
class FiguresWorker;
struct ViewerFigures;
class PictureWorker;
struct ViewerPictures;
class HistoryStripView;
template <typename Result>
class LatestResultHandover;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class QTimer;
class TOrdelscope;
class ViewerModesPanel;
class ViewerPlot;

class TViewerWindow : public QWidget {
    Q_OBJECT
public:
    explicit TViewerWindow(TOrdelscope& mainWindow);
    // Ends the measuring and drawing threads first: nothing arrives for a window being taken down.
    ~TViewerWindow() override;

    // Writes its place, size and choices into the main window's settings file.
    void SaveSettings();
    const ViewerSettings& Settings() const { return settings_; }
    const RecordView& View() const { return view_; }
    // The record shown, null before the history holds one.
    const HistoryRecord* ShownRecord() const { return shown_.Record.get(); }
    // Its place among the history's records, oldest first.
    std::optional<size_t> ShownIndex() const;
    size_t RecordCount() const { return count_; }

    // Reads the history again when it changed, and follows its newest record when asked.
    void Refresh();
    // Shows record `index` of the history, oldest first (clamped to the records there are).
    void ShowEntry(size_t index);
    // Steps `records` records newer (negative: older).
    void StepBy(int records);

    // The history file and the waveform file of the shown record; tell the user as other files do.
    bool SaveHistoryTo(const QString& path);
    bool OpenHistoryFrom(const QString& path);
    bool ExportRecordTo(const QString& path);

    ViewerPlot* Plot;
    ViewerModesPanel* Modes;  // Time or XY, persistence, the reference
    CanvasView* Overview;
    HistoryStripView* Strip;
    QSlider* slHistory;
    QComboBox* cbMath;
    std::array<QCheckBox*, ViewerChannels> cbShown;
    std::array<QDoubleSpinBox*, ViewerChannels> edZoom, edOffset;
    QPushButton* btnScales;
    QCheckBox *cbTimeCursors, *cbCh1Cursors, *cbCh2Cursors, *cbFollowNewest, *cbPinned,
        *cbMeasureSpan;
    QLabel *lbViewerdT, *lbViewerdV1, *lbViewerdV2, *lbRecord;
    QLineEdit* edLabel;
    QPushButton *btnSaveHistory, *btnOpenHistory, *btnExportRecord;
    QTableWidget* Figures;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildChannelControls();
    void BuildHistoryControls();
    void BuildFigures();
    void BindPlot();
    // Reads the history's records, pins and labels.
    void ReadHistory();
    // The records after the one shown and before record `index`, as many as persistence draws,
    // drawn over the others although they are skipped.
    void PersistRecordsBefore(size_t index);
    // The controls' choices into the settings and the view.
    void TakeChoices();
    // `record` shown from now on, its span kept when it is as long as the last one; a record
    // followed as it comes is drawn on the drawing thread.
    void Show(const HistoryEntry& entry, bool followed = false);
    // Each channel's scale taken from the shown record.
    void TakeScales();
    void ShowSpan(TimeWindow span);
    // Everything that depends on the record or the view: pictures, readouts, figures. The
    // pictures are drawn at once, or on the drawing thread and shown when they come (ShowDrawn).
    void Redraw(bool drawnAway = false);
    void ShowDrawn(ViewerPictures pictures);
    // The strip, the slider and the pin; the record's caption at once or a moment later.
    void ShowStrip(bool captionNow);
    void ShowCaption();
    void ShowReadouts();
    // Asks for the shown record's figures; they come to ShowMeasured.
    void ShowFigures();
    void ShowMeasured(const ViewerFigures& figures);
    size_t Length() const;
    QFileDialog& HistoryDialog(bool save);
    QFileDialog& ExportDialog();

    TOrdelscope& mainWindow_;
    RecordHistory& history_;
    ViewerSettings settings_;
    RecordView view_;
    ViewedRecord shown_;
    bool scalesTaken_ = false;
    // The history as last read: its changes, its records and the places of the pinned ones.
    uint64_t seen_ = 0;
    size_t count_ = 0;
    std::vector<size_t> pinned_;
    QTimer* poll_ = nullptr;
    QTimer* figuresLater_ = nullptr;
    QTimer* captionLater_ = nullptr;
    std::unique_ptr<LatestResultHandover<ViewerFigures>> figuresArrived_;
    std::unique_ptr<FiguresWorker> figuresWorker_;
    uint64_t figuresAskedFor_ = 0;  // the ticket of the newest request
    std::unique_ptr<LatestResultHandover<ViewerPictures>> picturesArrived_;
    std::unique_ptr<PictureWorker> pictureWorker_;
    // The ticket of the pictures awaited; 0 when the window drew its pictures itself since.
    uint64_t picturesAskedFor_ = 0;
    QFileDialog *saveHistoryDialog_ = nullptr, *openHistoryDialog_ = nullptr,
                *exportDialog_ = nullptr;
};
