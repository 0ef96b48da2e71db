/*
 * Draws the spectra of up to two channels against a frequency axis and a level axis, with optional
 * peak, harmonic and marker marks. Show stores a result and recomputes each channel's per-bin
 * levels in the chosen unit, together with the shared level axis. The frequency axis is refitted
 * only when the bin width or Nyquist frequency changes, so zoom and pan survive refreshes. The
 * wheel zooms at the cursor, a drag pans, a click places marker 1 (right button marker 2) on the
 * nearest bin, and a double-click refits; markersChanged is emitted whenever the marker readout
 * could change.
 */
#include "ui/SpectrumView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NumberFormat.h"
#include "display/Renderer.h"
#include "spectrum/SpectrumFigureRows.h"
#include "spectrum/SpectrumLevels.h"
#include "spectrum/SpectrumNames.h"

namespace {

// Room around the traces for the labels.
constexpr int LeftMargin = 80, RightMargin = 24, TopMargin = 12, BottomMargin = 40;
// Wanted pixel distance between ticks, handed to FrequencyTicks and LevelTicks.
constexpr int TickSpacingX = 90, TickSpacingY = 40;
// One step of the mouse wheel zooms by this factor.
constexpr double WheelZoom = 1.25;
// A press that moves less than this is a click.
constexpr int ClickSlack = 3;

QColor Colour(Rgb rgb) {
    // The top byte is set to full alpha, so the colour is opaque.
    return QColor::fromRgb(0xFF000000u | rgb);
}

// A one-pixel line whatever the painter's scale: the raster engine draws it by its fast path.
QPen Line(Rgb rgb, Qt::PenStyle style = Qt::SolidLine) {
    return QPen(Colour(rgb), 0, style);
}

constexpr std::array<Rgb, 2> ChannelColours = {PlotColour::Channel1, PlotColour::Channel2};
constexpr Rgb MarkerColour = 0xFFFFFF;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent) {
    setObjectName("SpectrumView");
    // Margins plus room for a plot area of at least 200 by 120 pixels: 304 by 172 in all.
    setMinimumSize(LeftMargin + RightMargin + 200, TopMargin + BottomMargin + 120);
    // Render fills the whole widget first, so Qt need not clear it before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The first channel with a spectrum gives the range: its bin width and half its sample rate, e.g.
// a 500 kHz Nyquist frequency at 1 MHz. With no spectrum the range is empty. Only Show calls this,
// after result_ is set.
FrequencyRange SpectrumView::Range() const {
    for (const auto& channel : result_->Channels)
        if (channel && channel->spectrum)
            return {channel->spectrum->BinHz(), channel->spectrum->sampleRate / 2};
    return {};
}

void SpectrumView::Show(ScopeSpectrumResult result) {
    result_ = std::move(result);
    MakeLevels();
    const FrequencyRange range = Range();
    // Refitting only on a changed range keeps the user's zoom and pan across refreshes with the
    // same bins.
    if (!range_ || range_->BinHz != range.BinHz || range_->NyquistHz != range.NyquistHz) {
        range_ = range;
        Fit();
    }
    update();
}

void SpectrumView::MakeLevels() {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    // Both channels share one level axis, fitted to the lowest and highest finite level of either.
    for (std::size_t index = 0; index < 2; ++index) {
        levels_[index].clear();
        const auto& channel = result_ ? result_->Channels[index] : std::nullopt;
        if (!channel || !channel->spectrum) continue;
        levels_[index] = BinLevels(*channel->spectrum, unit_, result_->FullScaleVolts[index]);
        for (const double level : levels_[index]) {
            // Non-finite levels do not stretch the axis.
            if (!std::isfinite(level)) continue;
            lowest = std::min(lowest, level);
            highest = std::max(highest, level);
        }
    }
    levelAxis_ = FittedLevels(lowest, highest, InDecibels(unit_));
}

void SpectrumView::SetUnit(SpectrumUnit unit) {
    unit_ = unit;
    MakeLevels();
    // The readout shows levels in this unit, so it changes with it.
    emit markersChanged();
    update();
}

void SpectrumView::SetLogarithmic(bool logarithmic) {
    axis_.Logarithmic = logarithmic;
    // A changed scale refits to the whole range, dropping any zoom.
    Fit();
}

void SpectrumView::SetMarks(const SpectrumMarks& marks) {
    marks_ = marks;
    emit markersChanged();
    update();
}

void SpectrumView::Fit() {
    axis_ = FittedAxis(range_.value_or(FrequencyRange{}), axis_.Logarithmic);
    update();
}

void SpectrumView::PlaceMarker(int index, double hz) {
    // at() throws for an index other than 0 or 1.
    markerHz_.at(std::size_t(index)) = hz;
    emit markersChanged();
    update();
}

std::optional<double> SpectrumView::LevelAt(std::size_t channel, double hz) const {
    const auto& analysis = result_ ? result_->Channels[channel] : std::nullopt;
    if (!analysis || !analysis->spectrum || levels_[channel].empty()) return std::nullopt;
    // Rounds to the nearest bin: with 10 Hz bins, 1234 Hz reads bin 123. A frequency outside the
    // level table or a non-finite level gives no value.
    const double bin = std::round(hz / analysis->spectrum->BinHz());
    if (bin < 0 || bin >= double(levels_[channel].size())) return std::nullopt;
    const double level = levels_[channel][std::size_t(bin)];
    return std::isfinite(level) ? std::optional(level) : std::nullopt;
}

QString SpectrumView::MarkerText() const {
    // No readout while markers are hidden or before anything has been shown.
    if (!marks_.Markers || !result_) return {};
    // Each shown channel's text of `level`, "CH1 6.57 dBV, CH2 -20.00 dBV".
    const auto channels = [&](const auto& level) {
        QStringList texts;
        for (std::size_t index = 0; index < 2; ++index)
            if (result_->Channels[index])
                texts << QString("CH%1 %2").arg(index + 1).arg(Text(level(index)));
        return texts.join(", ");
    };
    QStringList parts;
    for (std::size_t marker = 0; marker < 2; ++marker) {
        const auto& hz = markerHz_[marker];
        if (!hz) continue;
        parts << QString("M%1 %2: %3")
                     .arg(marker + 1)
                     .arg(Text(EngineeringText(*hz, "Hz")), channels([&](std::size_t index) {
                              return LevelText(LevelAt(index, *hz), unit_);
                          }));
    }
    // The difference line needs both markers and is M2 minus M1, so it is negative when M2 sits
    // lower. In decibel units the level difference is a ratio, shown as dB with two decimals; a
    // missing level at either marker gives ---.
    if (markerHz_[0] && markerHz_[1]) {
        const auto difference = [&](std::size_t index) -> std::string {
            const auto first = LevelAt(index, *markerHz_[0]);
            const auto second = LevelAt(index, *markerHz_[1]);
            if (!first || !second) return "---";
            if (InDecibels(unit_)) return FloatToStrF(*second - *first, 6, 2) + " dB";
            return LevelText(*second - *first, unit_);
        };
        parts << QString("M2-M1 %1: %2")
                     .arg(Text(EngineeringText(*markerHz_[1] - *markerHz_[0], "Hz")),
                          channels(difference));
    }
    return parts.join(" | ");
}

// Never smaller than 1 by 1, so the axis mapping always gets a positive width and height; a 400 by
// 300 widget gives a 296 by 248 area at (80, 12).
QRect SpectrumView::PlotArea(QSize size) {
    return {LeftMargin, TopMargin, std::max(1, size.width() - LeftMargin - RightMargin),
            std::max(1, size.height() - TopMargin - BottomMargin)};
}

void SpectrumView::Render(QPainter& painter, QSize size) const {
    painter.fillRect(QRect(QPoint(0, 0), size), Colour(PlotColour::Background));
    const QRect area = PlotArea(size);
    const int width = area.width(), height = area.height();
    const QFontMetrics metrics = painter.fontMetrics();

    painter.setPen(Line(PlotColour::Grid));
    const std::vector<AxisTick> xTicks = FrequencyTicks(axis_, width, TickSpacingX);
    const std::vector<AxisTick> yTicks =
        LevelTicks(levelAxis_, height, TickSpacingY, UnitName(unit_));
    for (const AxisTick& tick : xTicks) {
        const int x = area.left() + int(std::lround(tick.Pixel));
        painter.drawLine(x, area.top(), x, area.bottom());
    }
    for (const AxisTick& tick : yTicks) {
        const int y = area.top() + int(std::lround(tick.Pixel));
        painter.drawLine(area.left(), y, area.right(), y);
    }
    painter.setPen(Line(PlotColour::Border));
    // Shrunk by one so the right and bottom edges of the one-pixel border fall inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    for (const AxisTick& tick : xTicks) {
        const QString label = Text(tick.Label);
        // Each frequency label is centred under its tick.
        const int x =
            area.left() + int(std::lround(tick.Pixel)) - metrics.horizontalAdvance(label) / 2;
        painter.drawText(x, area.bottom() + 4 + metrics.ascent(), label);
    }
    for (const AxisTick& tick : yTicks) {
        const QString label = Text(tick.Label);
        // Level labels end 6 pixels left of the area, with the baseline half an ascent below the
        // tick so the text centres on it.
        const int y = area.top() + int(std::lround(tick.Pixel)) + metrics.ascent() / 2;
        painter.drawText(area.left() - 6 - metrics.horizontalAdvance(label), y, label);
    }
    // The axis title sits one text line below the tick labels.
    painter.drawText(area.left(), area.bottom() + 6 + metrics.ascent() + metrics.height(),
                     axis_.Logarithmic ? "Frequency (logarithmic)" : "Frequency");

    // Clip and origin move to the plot area, so traces and marks use area-relative coordinates;
    // restore undoes both.
    painter.save();
    painter.setClipRect(area);
    painter.translate(area.topLeft());
    for (std::size_t index = 0; index < 2; ++index) {
        // levels_ is filled only for a channel with a spectrum, so the dereference below relies on
        // that.
        if (levels_[index].empty()) continue;
        const double binHz = result_->Channels[index]->spectrum->BinHz();
        const std::vector<TracePoint> points =
            TracePoints(levels_[index], binHz, axis_, levelAxis_, width, height);
        // Whole pixels take the raster engine's fast path for one-pixel lines.
        std::vector<QPoint> polyline;
        polyline.reserve(points.size());
        for (const TracePoint& point : points)
            polyline.emplace_back(int(std::lround(point.X)), int(std::lround(point.Y)));
        painter.setPen(Line(ChannelColours[index]));
        painter.drawPolyline(polyline.data(), int(polyline.size()));
    }
    DrawMarks(painter, area);
    painter.restore();
}

void SpectrumView::DrawMarks(QPainter& painter, const QRect& area) const {
    if (!result_) return;
    const int width = area.width(), height = area.height();
    // Maps a frequency and RMS voltage to a point in the translated plot; a level the unit cannot
    // give falls to the bottom of the level axis.
    const auto at = [&](double hz, double vrms, std::size_t index) {
        const auto& spectrum = result_->Channels[index]->spectrum;
        const std::optional<double> level =
            InUnit(vrms, unit_, ScaleFor(*spectrum, result_->FullScaleVolts[index]));
        return QPointF(axis_.ToPixel(hz, width),
                       levelAxis_.ToPixel(level.value_or(levelAxis_.Bottom), height));
    };
    const QFontMetrics metrics = painter.fontMetrics();
    for (std::size_t index = 0; index < 2; ++index) {
        const auto& channel = result_->Channels[index];
        if (!channel || !channel->spectrum) continue;
        painter.setPen(Line(ChannelColours[index]));
        if (marks_.Peaks)
            for (const SpectrumPeak& peak : channel->peaks) {
                const QPointF point = at(peak.frequency, peak.vrms, index);
                // A small downward triangle whose tip is 3 pixels above the peak.
                const QPointF triangle[] = {point + QPointF(-4, -10), point + QPointF(4, -10),
                                            point + QPointF(0, -3)};
                painter.drawPolygon(triangle, 3);
            }
        if (marks_.Harmonics)
            for (const HarmonicMarker& harmonic : channel->harmonics) {
                const QPointF point = at(harmonic.frequency, harmonic.vrms, index);
                // Channel 2's harmonic labels sit one text line above channel 1's so the two do
                // not overlap.
                painter.drawText(point + QPointF(-6, -14 - double(index) * metrics.height()),
                                 QString("H%1").arg(harmonic.order));
            }
    }
    if (!marks_.Markers) return;
    painter.setPen(Line(MarkerColour, Qt::DashLine));
    for (std::size_t index = 0; index < 2; ++index) {
        if (!markerHz_[index]) continue;
        const double x = axis_.ToPixel(*markerHz_[index], width);
        painter.drawLine(QPointF(x, 0), QPointF(x, height));
        painter.drawText(QPointF(x + 3, metrics.ascent() + 2), QString("M%1").arg(index + 1));
    }
}

void SpectrumView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, size());
}

void SpectrumView::wheelEvent(QWheelEvent* event) {
    const QRect area = PlotArea(size());
    // One wheel notch is 120 units: one step up zooms by a factor of 1.25 and one step down by
    // 1/1.25 = 0.8, centred at the cursor's x within the area.
    const double steps = event->angleDelta().y() / 120.0;
    // Purely horizontal scrolling gives 0 steps and is ignored, as is any wheel before a spectrum
    // sets the range.
    if (steps == 0 || !range_) return;
    axis_ = Zoomed(axis_, *range_, event->position().x() - area.left(), area.width(),
                   std::pow(WheelZoom, steps));
    update();
    event->accept();
}

void SpectrumView::mousePressEvent(QMouseEvent* event) {
    // pressedAt_ keeps the press point to tell a click from a drag; pressedX_ follows the last x,
    // so each move pans only by its own step.
    pressedAt_ = event->position().toPoint();
    pressedX_ = pressedAt_->x();
    dragged_ = false;
}

void SpectrumView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !range_) return;
    const QPoint at = event->position().toPoint();
    // Moves of less than 3 pixels from the press do not start a drag; once a drag has started,
    // every move pans.
    if (!dragged_ && std::abs(at.x() - pressedAt_->x()) < ClickSlack) return;
    dragged_ = true;
    axis_ = Panned(axis_, *range_, at.x() - pressedX_, PlotArea(size()).width());
    pressedX_ = at.x();
    update();
}

void SpectrumView::mouseReleaseEvent(QMouseEvent* event) {
    // A release after a press without a drag is a click; the press state is cleared in any case.
    const bool click = pressedAt_ && !dragged_;
    pressedAt_.reset();
    if (!click || !marks_.Markers || !range_) return;
    const QRect area = PlotArea(size());
    const double hz = axis_.ToHz(event->position().x() - area.left(), area.width());
    // Snaps to the nearest bin within 0 to Nyquist: with 10 Hz bins, a click at 1234 Hz puts the
    // marker at 1230 Hz.
    const double bin =
        std::clamp(std::round(hz / range_->BinHz), 0.0, range_->NyquistHz / range_->BinHz);
    // The right button moves M2; any other button moves M1.
    PlaceMarker(event->button() == Qt::RightButton ? 1 : 0, bin * range_->BinHz);
}

void SpectrumView::mouseDoubleClickEvent(QMouseEvent*) {
    // Clearing the press means the release that follows a double-click is no click, so it places
    // no marker.
    pressedAt_.reset();
    Fit();
}
