// The readout refreshes: every label, selection, edit box and indicator marker of the front
// panel brought up to date from ShownScope. The texts and positions come from ReadoutValues.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <mutex>
#include <span>

#include "app/ReadoutValues.h"
#include "core/Program.h"
#include "link/Commands.h"
#include "model/Oscilloscope.h"
#include "model/ScaleTables.h"
#include "ui/CursorMarkerImages.h"
#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"
#include "ui/Pictures.h"
#include "ui/QtWindowPort.h"
#include "ui/TimebaseButtons.h"
#include "ui/VoltsPerDivButtons.h"

namespace {

// A stopped record is rescaled under DisplayMutex, so that neither a render nor the frame
// handler meets a half-rescaled display copy.
void RescaleShown(Program& program, Oscilloscope& scope, int16_t mode) {
    std::lock_guard lock(program.DisplayMutex);
    scope.Rescale(mode);
}

QString Text(std::string_view text) {
    // The explicit size is passed because a string_view need not end in a null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Selects the button of `table` that stands for `value` on `channel`, if there is one. A button
// that was not selected yet runs its click handler.
void SelectScaleButton(TOrdelscope& window, std::span<const ScaleButton> table, int channel,
                       int value) {
    // A value that matches no row leaves the buttons as they are.
    if (const ScaleButton* row = ScaleButtonFor(table, channel, value))
        (window.*row->Control)->setChecked(true);
}

// Hides the cursor markers that `flag` shows while `flags` has it off.
void HideCursorMarkersOff(TOrdelscope& window, uint16_t flags, uint16_t flag) {
    if (flags & flag) return;
    // Only the markers whose ShowingFlag equals `flag` are hidden; nothing is shown here when the
    // flag is on.
    for (const CursorMarkerImage& marker : CursorMarkerTable)
        if (ShowingFlag(marker) == flag) (window.*marker.Control)->hide();
}

// The rounded black bar with a white outline; its black inside shows the strip through.
QPixmap HPosBarPicture(int width) {
    QImage bar(width, 9, QImage::Format_ARGB32);
    // A transparent fill keeps the corners outside the rounded rectangle see-through; the
    // rectangle is drawn width-1 by 8 so that its one-pixel pen fits in the width-by-9 image.
    bar.fill(Qt::transparent);
    {
        QPainter painter(&bar);
        painter.setPen(Qt::white);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRect(0, 0, width - 1, 8), 2, 2);
    }
    // Pixel (3,3) lies in the black fill, so every black pixel turns transparent and only the
    // white outline is left.
    return QPixmap::fromImage(WithTransparentKey(bar, QPoint(3, 3)));
}

}  // namespace

void TOrdelscope::MoveTrigLvlMarker(MouseImage* marker, int top) {
    marker->move(marker->x(), top);
    // Any marker other than TrigLvlCh2 is noted as channel 1; the port's atomic lets render
    // threads read the new edge.
    Port->NoteTrigLvlMarkerTop(marker == TrigLvlCh2 ? 2 : 1, top);
}

void TOrdelscope::MoveTrigPointMarker(int left) {
    TrigPoint->move(left, TrigPoint->y());
    Port->NoteTrigPointLeft(left);
}

void TOrdelscope::RefreshVsen() {
    Oscilloscope& scope = Shown();
    lbCh1Sen->setText(Text(VsenReadout(scope, 1)));
    lbCh2Sen->setText(Text(VsenReadout(scope, 2)));
    // A button that becomes selected runs its handler, which refreshes once more, nested.
    SelectScaleButton(*this, VoltsPerDivButtonTable, 1, scope.Ch[0].Vsen);
    SelectScaleButton(*this, VoltsPerDivButtonTable, 2, scope.Ch[1].Vsen);
    // While running, the new scale is copied into VsenCopy for the frames to come; a stopped
    // record is rescaled at once in mode 1 and redrawn.
    if (scope.RunState == Running) {
        for (ChannelState& channel : scope.Ch) channel.VsenCopy = channel.Vsen;
    } else {
        RescaleShown(Prog, scope, 1);
        Redraw();
    }
    // For DeviceModel 3, Model3SettingsId is sent on the link after each volts refresh.
    if (scope.DeviceModel == 3) SendCommand(Link, Model3SettingsId);
    RefreshTrigLvl();
    RefreshVoltCursors();
}

void TOrdelscope::RefreshPosMarkers() {
    const Oscilloscope& scope = Shown();
    MouseImage* const markers[2] = {Ch1Pos, Ch2Pos};
    for (int ch = 1; ch <= 2; ++ch) {
        MouseImage* marker = markers[ch - 1];
        // A channel that is off has its marker hidden, not moved.
        if (scope.ChannelOn(ch)) {
            marker->move(marker->x(), PosMarkerTop(scope, ch));
            marker->show();
        } else {
            marker->hide();
        }
    }
    RefreshTrigLvl();
}

void TOrdelscope::RefreshCpl() {
    const Oscilloscope& scope = Shown();
    lbCh1CplCurr->setText(Text(CplReadout(scope, 1)));
    lbCh2CplCurr->setText(Text(CplReadout(scope, 2)));
    cbCh1Cpl->setCurrentIndex(scope.Ch[0].Cpl);
    cbCh2Cpl->setCurrentIndex(scope.Ch[1].Cpl);
    if (scope.DeviceModel == 3) SendCommand(Link, Model3SettingsId);
}

void TOrdelscope::RefreshTimebase() {
    Oscilloscope& scope = Shown();
    lbTimebase->setText(Text(TimebaseLabel(scope.Timebase)));
    SelectScaleButton(*this, TimebaseButtonTable, 0, scope.Timebase);
    // The same split as the volts refresh: TBcopy follows while running, and a stopped record is
    // rescaled in mode 2.
    if (scope.RunState == Running) {
        scope.TBcopy = scope.Timebase;
    } else {
        RescaleShown(Prog, scope, 2);
        Redraw();
    }
    RefreshTimeCursors();
}

void TOrdelscope::RefreshHPos() {
    Oscilloscope& scope = Shown();
    const uint16_t width = HPosBarWidth(scope.RecLen);
    // The bar picture is rebuilt only when its width changes; a width of 0 gives a null pixmap.
    if (width != hposBarWidth_) {
        HPosBarBitmap = width > 0 ? HPosBarPicture(width) : QPixmap();
        hposBarWidth_ = width;
        HPosBar->resize(width, 9);
    }
    // A record no wider than the plot is drawn round its ring from any HPos inside it.
    if (scope.RecLen > PlotWidthSamples && scope.HPos + uint32_t{PlotWidthSamples} > scope.RecLen)
        scope.SetHPos(static_cast<int32_t>(scope.RecLen - PlotWidthSamples));
    HPosBar->move(HPosBarLeft(scope.HPos, scope.RecLen), HPosBar->y());
    HPosBar->setPixmap(HPosBarBitmap);
    edHPosReadout->setText(QString::number(scope.HPos));
    RefreshTrigPoint();

    const int item = cbRecordLength->findText(QString::number(scope.RecLen), Qt::MatchExactly);
    // A record length that no item names falls back to the first item.
    cbRecordLength->setCurrentIndex(item >= 0 ? item : 0);
}

void TOrdelscope::RefreshTrigPoint() {
    const TrigPointPlace place = TrigPointPlacement(Shown());
    MoveTrigPointMarker(place.Left);
    // Each of the three markers is shown only for its own placement value.
    TrigPoint->setVisible(place.Shown == TrigPointShown::Marker);
    OutLeft->setVisible(place.Shown == TrigPointShown::OutLeft);
    OutRight->setVisible(place.Shown == TrigPointShown::OutRight);
}

void TOrdelscope::RefreshTrigMode() {
    const Oscilloscope& scope = Shown();
    lbTrigModeCurr->setText(Text(TrigModeLabel(scope.TrigMode)));
    cbTriggerMode->setCurrentIndex(scope.TrigMode);
}

void TOrdelscope::RefreshTrigSlope() {
    const Oscilloscope& scope = Shown();
    // Slope values other than 0 and 1 leave the picture unchanged.
    if (scope.TrigSlope == 1) TrigSlope->setPixmap(PosSlope->pixmap());
    if (scope.TrigSlope == 0) TrigSlope->setPixmap(NegSlope->pixmap());
    cbTriggerSlope->setCurrentIndex(scope.TrigSlope);
}

void TOrdelscope::RefreshTrigSrc() {
    const Oscilloscope& scope = Shown();
    lbTrigSrcCurr->setText(Text(TrigSrcLabel(scope.TrigSrc)));
    cbTriggerSrc->setCurrentIndex(scope.TrigSrc);
    RefreshTrigLvl();
    Redraw();
}

void TOrdelscope::RefreshTrigLvl() {
    const TrigLvlReadout readout = TrigLvlReadoutOf(Shown());
    // Source 2 uses channel 2's marker; any other source uses channel 1's.
    MouseImage* shown = readout.SourceChannel == 2 ? TrigLvlCh2 : TrigLvlCh1;
    MouseImage* other = readout.SourceChannel == 2 ? TrigLvlCh1 : TrigLvlCh2;
    MoveTrigLvlMarker(shown, readout.MarkerTop);
    shown->show();
    // Only the source's marker stays visible, so the two level markers never show together.
    other->hide();
    lbTrigLvlUnit->setText(Text(readout.Unit));
    edTrigLvlReadout->setText(Text(readout.Text));
}

void TOrdelscope::RefreshTrigPos() {
    const Oscilloscope& scope = Shown();
    TrigPos->move(TrigPosMarkerLeft(scope.TrigPos), TrigPos->y());
    edTrigPos->setText(QString::number(scope.TrigPos));
    RefreshTrigPoint();
}

void TOrdelscope::RefreshTrigSen() {
    edTrigSen->setText(QString::number(Shown().TrigSen));
}

void TOrdelscope::RefreshTimeCursors() {
    const Oscilloscope& scope = Shown();
    lbdT->setText(Text(TimeCursorReadout(scope)));
    HideCursorMarkersOff(*this, scope.Flags, TimeCursorsOn);
}

void TOrdelscope::RefreshVoltCursors() {
    const Oscilloscope& scope = Shown();
    lbdV1->setText(Text(VoltCursorReadout(scope, 1)));
    HideCursorMarkersOff(*this, scope.Flags, Ch1VcursorsOn);
    lbdV2->setText(Text(VoltCursorReadout(scope, 2)));
    HideCursorMarkersOff(*this, scope.Flags, Ch2VcursorsOn);
}
