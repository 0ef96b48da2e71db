#pragma once
// The Spectrum window: the spectrum of each shown channel (SpectrumView) under the controls of
// the analysis (source, window and its Kaiser beta, unit, averaging, peaks, harmonic and free
// markers, frequency scale) and over a table of each channel's figures. Non-modal, made on first
// use and kept for the run; it opens beside the main window and keeps its place, size and
// choices in the settings file. "Export Spectrum CSV..." writes the spectrum as a spreadsheet,
// "Save Picture..." the plot with the caption strip of the plot's pictures.
//
// While it is open, a SpectrumWorker analyses the newest record on a thread of its own; the
// results come to the UI thread queued, and the plot shows the latest at most 25 times a second,
// the table at most five times a second.

#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "spectrum/SpectrumWindowSettings.h"
#include "spectrum/SpectrumWorker.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class SpectrumView;
class TOrdelscope;

class TSpectrumWindow : public QWidget {
    Q_OBJECT
public:
    explicit TSpectrumWindow(TOrdelscope& mainWindow);
    ~TSpectrumWindow() override;

    // Writes its place, size and choices into the main window's settings file.
    void SaveSettings();
    const SpectrumWindowSettings& Settings() const { return settings_; }

    // A result of the worker: shown once the refresh interval allows.
    void TakeResult(const ScopeSpectrumResult& result);
    // The latest result shown by the plot and the table now.
    void ShowLatest();

    // Writes the spectrum shown to `path` as a spreadsheet; tells the user as other files do.
    bool ExportCsvTo(const QString& path);
    // Writes the spectrum picture with its caption to `path`, as its extension asks.
    bool SavePictureTo(const QString& path);
    // The plot as drawn now with the caption strip.
    QImage CurrentPicture() const;

    SpectrumView* View;
    QComboBox *cbSource, *cbWindow, *cbUnit, *cbAveraging;
    QDoubleSpinBox* edKaiserBeta;
    QSpinBox *edAveragedRecords, *edPeakCount;
    QCheckBox *cbPeaks, *cbHarmonics, *cbMarkers, *cbLogFrequency;
    QPushButton *btnRestart, *btnExportCsv, *btnSavePicture;
    QLabel *lbMarkers, *lbState;
    QTableWidget* Figures;

public slots:
    void btnExportCsvClick();
    void btnSavePictureClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing ends the analysis; the window is kept.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildFigures();
    // The controls' choices into the settings, the worker and the view.
    void TakeChoices();
    void ShowFigures();
    void StopWorker();
    QFileDialog& ExportDialog();
    QFileDialog& PictureDialog();

    TOrdelscope& mainWindow_;
    SpectrumWindowSettings settings_;
    std::unique_ptr<SpectrumWorker> worker_;  // while the window is open
    std::optional<ScopeSpectrumResult> latest_;
    bool latestShown_ = true;
    QTimer* plotRefresh_ = nullptr;
    QElapsedTimer sincePlot_;
    QElapsedTimer sinceFigures_;
    QFileDialog* exportDialog_ = nullptr;
    QFileDialog* pictureDialog_ = nullptr;
};
