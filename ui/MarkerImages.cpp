// What start-up adds to the window at run time: the four black strips around the plot, the plot
// picture, the marker and indicator pictures, and the placing of the readouts that follow them.

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>

#include "ui/CursorMarkerImages.h"
#include "ui/MouseImage.h"
#include "ui/OrdelscopeMain.h"
#include "ui/Pictures.h"
#include "ui/StepButtons.h"

namespace {

MouseImage* MakeImage(QWidget* parent, const char* name, const char* file, QRect geometry,
                      QPoint key, bool visible) {
    auto* image = new MouseImage(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setGeometry(geometry);
    if (file != nullptr) image->setPixmap(LoadPicture(QString::fromLatin1(file), key));
    image->setVisible(visible);
    return image;
}

QPixmap BlackStrip(int width, int height) {
    QPixmap strip(width, height);
    strip.fill(Qt::black);
    return strip;
}

// The step buttons of `target`, made beside the marker they move.
void BuildStepButtons(TOrdelscope& window, StepTarget target) {
    for (const StepButton& button : StepButtonTable) {
        if (button.Target != target) continue;
        window.*button.Control =
            MakeImage(&window, button.Name, button.Picture, button.Geometry, button.Key, true);
    }
}

// Right edge of a control at the moment of placing.
int RightEdge(const QWidget* widget) {
    return widget->x() + widget->width();
}

}  // namespace

void TOrdelscope::BuildStrips() {
    LeftStrip = BlackStrip(50, 380);
    RightStrip = BlackStrip(50, 380);

    // The record bracket: the bar of HPosBar slides along its middle line.
    TopStrip = BlackStrip(661, 40);
    {
        QPainter painter(&TopStrip);
        painter.setPen(QPen(QColor(0x33, 0xCC, 0xFF), 2));
        painter.drawPolyline(QPolygon({{209, 20}, {205, 20}, {205, 35}, {209, 35}}));
        painter.drawPolyline(QPolygon({{451, 20}, {455, 20}, {455, 35}, {451, 35}}));
        painter.drawLine(210, 27, 450, 27);
    }

    // Legend boxes: channel 1, channel 2, timebase, trigger.
    BottomStrip = BlackStrip(661, 40);
    {
        QPainter painter(&BottomStrip);
        struct Box {
            int x1, x2;
            QColor colour;
        };
        const Box boxes[] = {{5, 139, QColor(0xFF, 0xFF, 0x00)},
                             {150, 284, QColor(0x00, 0xFF, 0xFF)},
                             {295, 394, QColor(0x00, 0xFF, 0x00)},
                             {405, 659, QColor(0xFF, 0x99, 0xFF)}};
        for (const Box& box : boxes) {
            painter.setPen(box.colour);
            painter.setBrush(box.colour);
            painter.drawRoundedRect(QRect(box.x1, 10, box.x2 - box.x1 - 1, 24 - 1), 3, 3);
        }
    }
}

// The readout row on the legend boxes: each label follows the right edge of the one before it;
// lbCh2, lbTB and lbTrigModeCurr start their groups at fixed lefts.
void TOrdelscope::PlaceReadoutRow() {
    const int top = 386;
    struct Step {
        QWidget* control;
        int width;
        int fixedLeft;  // -1: right edge of the previous control plus `gap`
        int gap;
    };
    const Step row[] = {
        {lbCh1, 33, 60, 0},
        {lbCh1Sen, 65, -1, 0},
        {lbCh1CplCurr, 30, -1, 0},
        {lbCh2, 33, 205, 0},
        {lbCh2Sen, 65, -1, 0},
        {lbCh2CplCurr, 30, -1, 0},
        {lbTB, 20, 352, 0},
        {lbTimebase, 65, -1, 0},
        {lbTrigModeCurr, 58, 467, 0},
        {lbSrc, 25, -1, 30},
        {lbTrigSrcCurr, 30, -1, 0},
        {lbTL, 20, -1, 0},
        {edTrigLvlReadout, 45, -1, 0},
        {lbTrigLvlUnit, 20, -1, 3},
    };
    const QWidget* previous = nullptr;
    for (const Step& step : row) {
        const int left = step.fixedLeft >= 0 ? step.fixedLeft : RightEdge(previous) + step.gap;
        const bool isEdit = step.control == edTrigLvlReadout;
        step.control->setGeometry(left, isEdit ? top - 2 : top, step.width, 15);
        previous = step.control;
    }
}

void TOrdelscope::BuildMarkerImages() {
    PlotImage = MakeImage(this, "PlotImage", nullptr, {52, 70, 662, 302}, OpaquePicture, true);
    PlaceReadoutRow();

    const QPoint topLeft(0, 0);
    Ch1Pos = MakeImage(this, "Ch1Pos", "Ch1PosIndicator.bmp", {15, 183, 37, 17}, topLeft, true);
    BuildStepButtons(*this, StepTarget::Ch1Position);
    Ch2Pos = MakeImage(this, "Ch2Pos", "Ch2PosIndicator.bmp", {15, 243, 37, 17}, topLeft, true);
    BuildStepButtons(*this, StepTarget::Ch2Position);
    TrigLvlCh1 = MakeImage(this, "TrigLvlCh1", "TriggerLevelIndicator_Ch1.bmp", {714, 120, 37, 17},
                           OpaquePicture, true);
    TrigLvlCh2 = MakeImage(this, "TrigLvlCh2", "TriggerLevelIndicator_Ch2.bmp", {714, 120, 38, 17},
                           OpaquePicture, false);
    BuildStepButtons(*this, StepTarget::TrigLvl);

    // The two slope pictures only lend their picture to TrigSlope; the menu bar covers them.
    const QPoint bottomLeft(0, 16);
    PosSlope = MakeImage(this, "PosSlope", "PosSlope.bmp", {0, 0, 17, 17}, bottomLeft, true);
    NegSlope = MakeImage(this, "NegSlope", "NegSlope.bmp", {0, 0, 17, 17}, bottomLeft, true);
    TrigSlope = MakeImage(this, "TrigSlope", nullptr, {528, 384, 17, 17}, OpaquePicture, true);
    TrigSlope->setPixmap(PosSlope->pixmap());

    HPosBar = MakeImage(this, "HPosBar", nullptr, {262, 53, 240, 9}, OpaquePicture, true);
    BuildStepButtons(*this, StepTarget::HPos);

    dT = MakeImage(this, "dT", "dT.bmp", {60, 38, 20, 13}, topLeft, true);
    dV_1 = MakeImage(this, "dV_1", "dV1_Yellow.bmp", {dT->x(), 54, 27, 13}, topLeft, true);
    dV_2 = MakeImage(this, "dV_2", "dV2_Aqua.bmp", {dV_1->x() + 90, 54, 27, 13}, topLeft, true);

    for (const CursorMarkerImage& marker : CursorMarkerTable) {
        this->*marker.Control =
            MakeImage(this, marker.Name, marker.Picture, marker.Geometry, marker.Key, false);
    }

    // Readouts placed beside their pictures.
    lbOscState->move(edHPosReadout->x() + 85, 53);
    lbdT->move(dT->x() + 23, dT->y());
    lbdV1->move(dV_1->x() + 30, dV_1->y());
    lbdV2->move(dV_2->x() + 30, dV_2->y());

    HPosBarBitmap = QPixmap();
    hposBarWidth_ = 0;
}

void TOrdelscope::BuildStateImages() {
    UnitStateConnected = MakeImage(this, "UnitStateConnected", "UnitState_Connected.bmp",
                                   {0, 0, 16, 16}, OpaquePicture, true);
    UnitStateDisconnected = MakeImage(this, "UnitStateDisconnected", "UnitState_Disconnected.bmp",
                                      {0, 0, 16, 16}, OpaquePicture, true);
    DeviceConnectionInd->setPixmap(UnitStateDisconnected->pixmap());

    TrigPos = MakeImage(this, "TrigPos", "TriggerPosInd.bmp", {378, 45, 9, 11}, QPoint(0, 9), true);
    TrigPoint =
        MakeImage(this, "TrigPoint", "TrigPointInd.bmp", {379, 372, 7, 7}, QPoint(0, 0), true);
    OutLeft = MakeImage(this, "OutLeft", "OutLeft.bmp", {49, 372, 7, 7}, QPoint(0, 0), false);
    OutRight = MakeImage(this, "OutRight", "OutRight.bmp", {710, 372, 7, 7}, QPoint(0, 0), false);

    // The menu bar lies over the picture holders at the window origin.
    mnMain->raise();
}
