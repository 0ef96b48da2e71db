#pragma once
// The plot of the Spectrum window: the spectrum of each shown channel in its colour over a grid
// with labelled frequency and level axes, the peaks, the harmonic markers and the two free
// markers. The mouse wheel zooms the frequency axis around the pointer, a drag pans it, a
// double-click fits the whole spectrum; while the markers are on, a click places marker 1 (left
// button) or marker 2 (right button) at the nearest bin.

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "analysis/SpectrumUnits.h"
#include "spectrum/ScopeSpectrum.h"
#include "spectrum/SpectrumAxes.h"

class QPainter;

struct SpectrumMarks {
    bool Peaks = true;
    bool Harmonics = false;
    bool Markers = false;
};

class SpectrumView : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumView(QWidget* parent = nullptr);

    // The spectra to draw from now on; the frequency axis is fitted again when their range
    // changes.
    void Show(ScopeSpectrumResult result);
    const std::optional<ScopeSpectrumResult>& Shown() const { return result_; }
    void SetUnit(SpectrumUnit unit);
    void SetLogarithmic(bool logarithmic);
    void SetMarks(const SpectrumMarks& marks);

    const FrequencyAxis& Axis() const { return axis_; }
    // The whole spectrum.
    void Fit();
    // The frequencies of the free markers, where placed.
    std::array<std::optional<double>, 2> MarkerHz() const { return markerHz_; }
    void PlaceMarker(int index, double hz);
    // "M1 1 kHz: CH1 -20.00 dBV, CH2 -31.50 dBV | M2 ... | M2-M1 500 Hz: CH1 3.00 dB, ...";
    // empty while the markers are off.
    QString MarkerText() const;

    // The whole view drawn into `painter` at `size`: the window draws itself with it, and a
    // picture or a benchmark draws it anywhere.
    void Render(QPainter& painter, QSize size) const;
    // The area of the traces in a view of `size`.
    static QRect PlotArea(QSize size);

signals:
    // The markers moved.
    void markersChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The levels of each shown channel in the unit, made again when the result or unit changes.
    void MakeLevels();
    FrequencyRange Range() const;
    // The level of channel index `channel` (0 or 1) at the bin nearest `hz`.
    std::optional<double> LevelAt(std::size_t channel, double hz) const;
    void DrawMarks(QPainter& painter, const QRect& area) const;

    std::optional<ScopeSpectrumResult> result_;
    std::array<std::vector<double>, 2> levels_;
    LevelAxis levelAxis_;
    FrequencyAxis axis_;
    std::optional<FrequencyRange> range_;
    SpectrumUnit unit_ = SpectrumUnit::dBV;
    SpectrumMarks marks_;
    std::array<std::optional<double>, 2> markerHz_;
    std::optional<QPoint> pressedAt_;
    int pressedX_ = 0;  // where the last drag step ended
    bool dragged_ = false;
};
