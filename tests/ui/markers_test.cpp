// The markers around the plot under a simulated mouse: dragging cursors, the trigger level, the
// channel positions, the trigger position and the HPos bar; the step buttons; double-clicks that
// latch marker lines; and the vertical-position alignment with its questions. What the device
// receives is read from the bytes the program writes.

#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <vector>

#include "link/Commands.h"
#include "model/Oscilloscope.h"
#include "support/FakePort.h"
#include "support/StartedWindow.h"
#include "support/WireFrames.h"
#include "ui/MouseImage.h"

namespace {

using Frames = std::vector<uint8_t>;
const Frames Nothing{};
const Frames SettingsCommand{Model3SettingsId};

// A drag with the left button. The pointer's place is kept in window coordinates; each event
// reaches the pressed picture in its own coordinates, wherever the refreshes have moved it.
class Drag {
public:
    explicit Drag(MouseImage* image, QPoint grab = QPoint(3, 3))
        : image_(image), pointer_(image->pos() + grab) {
        QTest::mousePress(image_, Qt::LeftButton, {}, grab);
        QCoreApplication::processEvents();
    }
    // The pointer moves by (dx, dy) on the screen.
    void By(int dx, int dy) {
        pointer_ += QPoint(dx, dy);
        QTest::mouseMove(image_, pointer_ - image_->pos());
        QCoreApplication::processEvents();  // markers placed by the renderer
    }
    void Release() {
        QTest::mouseRelease(image_, Qt::LeftButton, {}, pointer_ - image_->pos());
        QCoreApplication::processEvents();
    }

private:
    MouseImage* image_;
    QPoint pointer_;
};

// Press, release, then the second press that the window system reports as a double-click.
void DoubleClick(MouseImage* image) {
    QTest::mouseClick(image, Qt::LeftButton);
    QTest::mouseDClick(image, Qt::LeftButton);
    QTest::mouseRelease(image, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Pixels of the trigger-line colour on the plot now shown.
int TriggerLinePixels(const TOrdelscope& window) {
    const QImage plot = window.PlotImage->pixmap().toImage();
    int count = 0;
    for (int y = 0; y < plot.height(); ++y)
        for (int x = 0; x < plot.width(); ++x) count += (plot.pixel(x, y) & 0xFFFFFF) == 0xFF99FF;
    return count;
}

struct Question {
    QMessageBox::Icon Icon;
    QString Caption;
    QString Text;
    QMessageBox::StandardButtons Buttons;
};

// The window on screen with a 750-sample record at its start, for a model-4 device: the
// settings command goes out as 0xE4, the full settings as the model's 0xC0 frame. Questions are
// recorded and answered with `answer`.
struct Markers {
    Markers() : port(started->Link) {
        Oscilloscope& s = scope();
        s.DeviceModel = 4;
        s.SetRecLen(750);
        s.HPos = 0;
        started->show();
        started->AskUser = [this](QMessageBox::Icon icon, const QString& caption,
                                  const QString& text, QMessageBox::StandardButtons buttons) {
            questions.push_back({icon, caption, text, buttons});
            return answer;
        };
        Refresh();
    }
    Oscilloscope& scope() const { return started->Shown(); }
    Frames Sent() { return FrameIdsIn(port.TakeWritten()); }
    // Settings written straight into the scope reach the panel.
    void Refresh() {
        started->RefreshAll();
        QCoreApplication::processEvents();
        Sent();
    }

    StartedWindow started;
    FakePort port;
    std::vector<Question> questions;
    QMessageBox::StandardButton answer = QMessageBox::No;
};

}  // namespace

class MarkersTest : public QObject {
    Q_OBJECT
private slots:
    void timeCursorFollowsThePointerAndStopsAtTheRecordEnd() {
        Markers m;
        m.scope().CursorT1 = 100;
        m.scope().CursorT2 = 200;
        QTest::mouseClick(m.started->dT, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(m.scope().Flags & TimeCursorsOn);
        MouseImage* handle = m.started->CursorT1top;
        QVERIFY(handle->isVisible());
        const int left = handle->x();

        Drag drag(handle);
        drag.By(30, 4);  // up and down plays no part
        QCOMPARE(m.scope().CursorT1, int16_t(130));
        QCOMPARE(handle->x(), left + 30);
        drag.Release();

        m.scope().CursorT1 = 740;
        m.Refresh();
        Drag toEnd(m.started->CursorT1bottom);
        toEnd.By(30, 0);
        toEnd.By(30, 0);
        QCOMPARE(m.scope().CursorT1, int16_t(749));
        toEnd.Release();
        QCOMPARE(m.scope().CursorT2, int16_t(200));  // not linked
        QCOMPARE(m.Sent(), Nothing);
        QVERIFY(!m.started->Markers.DragActive());
    }

    void linkedTimeCursorsMoveTogetherUntilTheToggleUnlinksThem() {
        Markers m;
        m.scope().CursorT1 = 100;
        m.scope().CursorT2 = 740;
        m.scope().Flags = TimeCursorsOn | TimeCursorsLinked;
        m.Refresh();

        Drag linked(m.started->CursorT1top);
        linked.By(20, 0);
        linked.Release();
        QCOMPARE(m.scope().CursorT1, int16_t(120));
        QCOMPARE(m.scope().CursorT2, int16_t(749));  // each clamped on its own

        Drag second(m.started->CursorT2bottom);
        second.By(-30, 0);
        second.Release();
        QCOMPARE(m.scope().CursorT1, int16_t(90));
        QCOMPARE(m.scope().CursorT2, int16_t(719));

        QTest::mouseClick(m.started->lbdT, Qt::LeftButton);  // off
        QTest::mouseClick(m.started->dT, Qt::LeftButton);    // on again, unlinked
        QCOMPARE(m.scope().Flags & (TimeCursorsOn | TimeCursorsLinked), int(TimeCursorsOn));
        QCoreApplication::processEvents();
        Drag alone(m.started->CursorT1top);
        alone.By(10, 0);
        alone.Release();
        QCOMPARE(m.scope().CursorT1, int16_t(100));
        QCOMPARE(m.scope().CursorT2, int16_t(719));
    }

    void voltageCursorMovesDownWithThePointer() {
        Markers m;
        QTest::mouseClick(m.started->lbdV1, Qt::LeftButton);
        QTest::mouseClick(m.started->dV_2, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(m.scope().Flags & (Ch1VcursorsOn | Ch2VcursorsOn),
                 int(Ch1VcursorsOn | Ch2VcursorsOn));

        MouseImage* handle = m.started->Ch1Vcursor1left;
        const int top = handle->y();
        Drag down(handle);
        down.By(0, 10);
        QCOMPARE(m.scope().Ch1Vcursor1, int16_t(-40));
        QCOMPARE(handle->y(), top + 10);
        down.Release();

        m.scope().Ch2Vcursor2 = 250;
        m.Refresh();
        Drag past(m.started->Ch2Vcursor2right);
        past.By(0, 20);
        past.Release();
        QCOMPARE(m.scope().Ch2Vcursor2, int16_t(256));
        QCOMPARE(m.scope().Ch1Vcursor1, int16_t(-40));
        QCOMPARE(m.Sent(), Nothing);
    }

    void levelAndPositionDragsSendAsTheirMarkersDo() {
        Markers m;
        const int16_t level = m.scope().TrigLvl;
        const int16_t vpos1 = m.scope().Ch[0].Vpos;
        const int16_t vpos2 = m.scope().Ch[1].Vpos;

        Drag lvl(m.started->TrigLvlCh1);
        QVERIFY(m.scope().Flags & TrigLvlLineTemp);
        lvl.By(0, -5);
        lvl.By(0, -5);
        QCOMPARE(m.scope().TrigLvl, int16_t(level + 10));
        QCOMPARE(m.Sent(), Nothing);
        lvl.Release();
        QVERIFY(!(m.scope().Flags & TrigLvlLineTemp));
        QCOMPARE(m.Sent(), (Frames{Model3SettingsId, Model4FrameId}));

        // Channel 1's position goes out on every move and at the release...
        Drag ch1(m.started->Ch1Pos);
        ch1.By(0, -5);
        ch1.By(0, -5);
        QCOMPARE(m.Sent(), (Frames{Model3SettingsId, Model3SettingsId}));
        ch1.Release();
        QCOMPARE(m.Sent(), SettingsCommand);
        QCOMPARE(m.scope().Ch[0].Vpos, int16_t(vpos1 + 10));

        // ...channel 2's only at the release.
        Drag ch2(m.started->Ch2Pos);
        ch2.By(0, -5);
        ch2.By(0, -5);
        QCOMPARE(m.Sent(), Nothing);
        ch2.Release();
        QCOMPARE(m.Sent(), SettingsCommand);
        QCOMPARE(m.scope().Ch[1].Vpos, int16_t(vpos2 + 10));
    }

    void triggerPositionMovesInWholePercentsOf2Point4Pixels() {
        Markers m;
        m.scope().TrigPos = 50;
        m.Refresh();
        MouseImage* marker = m.started->TrigPos;
        const int left = marker->x();

        Drag drag(marker);
        drag.By(2, 0);
        QCOMPARE(m.scope().TrigPos, int16_t(50));
        QCOMPARE(m.Sent(), SettingsCommand);  // sent on every move, changed or not
        drag.By(10, 0);                       // 12 pixels from the grab point
        QCOMPARE(m.scope().TrigPos, int16_t(55));
        QCOMPARE(marker->x(), left + 12);
        QCOMPARE(m.started->edTrigPos->text(), QString("55"));
        drag.By(-24, 0);  // 24 pixels left of the grab point on the marker that followed
        QCOMPARE(m.scope().TrigPos, int16_t(45));
        QCOMPARE(marker->x(), left - 12);
        m.Sent();
        drag.Release();
        QCOMPARE(m.Sent(), (Frames{Model3SettingsId, Model4FrameId}));
    }

    void hposBarKeepsScrollingWhileThePointerIsAwayFromItsGrabPoint() {
        Markers m;
        m.scope().SetRecLen(24000);
        m.scope().HPos = 1000;
        m.Refresh();

        Drag drag(m.started->HPosBar, QPoint(2, 4));
        drag.By(20, 0);
        QCOMPARE(int(m.scope().HPos), 1020);
        drag.By(0, 1);  // the pointer wanders but stays 20 pixels right of the grab point
        drag.By(0, -1);
        QCOMPARE(int(m.scope().HPos), 1060);
        QCOMPARE(m.started->edHPosReadout->text(), QString("1060"));
        QCOMPARE(m.Sent(), Nothing);
        drag.Release();
        QCOMPARE(m.Sent(), SettingsCommand);
    }

    void stepButtonsMoveOneUnitPerPress() {
        Markers m;
        Oscilloscope& s = m.scope();
        s.HPos = 10;
        m.Refresh();
        const int16_t level = s.TrigLvl;
        const int16_t vpos1 = s.Ch[0].Vpos;
        const int16_t vpos2 = s.Ch[1].Vpos;

        QTest::mousePress(m.started->TrigLvlUp, Qt::LeftButton);
        QCOMPARE(s.TrigLvl, int16_t(level + 1));
        QVERIFY(s.Flags & TrigLvlLineTemp);  // the line shows while the button is held
        QCOMPARE(m.Sent(), (Frames{Model3SettingsId, Model4FrameId}));
        QTest::mouseRelease(m.started->TrigLvlUp, Qt::LeftButton);
        QVERIFY(!(s.Flags & TrigLvlLineTemp));
        QTest::mouseClick(m.started->TrigLvlDown, Qt::LeftButton);
        QTest::mouseClick(m.started->TrigLvlDown, Qt::LeftButton);
        QCOMPARE(s.TrigLvl, int16_t(level - 1));
        m.Sent();

        QTest::mouseClick(m.started->Ch1PosDown, Qt::LeftButton);
        QTest::mouseClick(m.started->Ch2PosUp, Qt::LeftButton);
        QTest::mouseClick(m.started->HPosRight, Qt::LeftButton);
        QTest::mouseClick(m.started->HPosLeft, Qt::LeftButton);
        QTest::mouseClick(m.started->HPosLeft, Qt::LeftButton);
        QCOMPARE(s.Ch[0].Vpos, int16_t(vpos1 - 1));
        QCOMPARE(s.Ch[1].Vpos, int16_t(vpos2 + 1));
        QCOMPARE(int(s.HPos), 9);
        QCOMPARE(m.Sent(), Frames(5, Model3SettingsId));
    }

    void doubleClicksLatchTheMarkerLines() {
        Markers m;
        Oscilloscope& s = m.scope();
        s.Flags = 0;

        DoubleClick(m.started->TrigLvlCh1);
        QCOMPARE(s.Flags, uint16_t(TrigLvlLineOn));
        QVERIFY(TriggerLinePixels(*m.started) > 0);  // the release redrew with the line latched
        DoubleClick(m.started->TrigLvlCh1);
        QCOMPARE(s.Flags, uint16_t(0));
        QCOMPARE(TriggerLinePixels(*m.started), 0);

        QTest::mousePress(m.started->TrigPoint, Qt::LeftButton);
        QCOMPARE(s.Flags, uint16_t(TrigPointLineTemp));
        QTest::mouseRelease(m.started->TrigPoint, Qt::LeftButton);
        QCOMPARE(s.Flags, uint16_t(0));
        DoubleClick(m.started->TrigPoint);
        QCOMPARE(s.Flags, uint16_t(TrigPointLineOn));
    }

    void alignmentAsksFirstAndTakesTheTraceMeanAsGround() {
        struct Case {
            const char* Name;
            int Channel;
            bool Running;
            QMessageBox::StandardButton Answer;
            bool Aligned;
        };
        const Case cases[] = {
            {"stopped, No", 1, false, QMessageBox::No, false},
            {"stopped, Yes", 1, false, QMessageBox::Yes, true},
            {"running, OK", 2, true, QMessageBox::Ok, true},
            {"running, closed", 2, true, QMessageBox::Cancel, false},
        };
        for (const Case& c : cases) {
            Markers m;
            Oscilloscope& s = m.scope();
            ChannelState& ch = s.Ch[c.Channel - 1];
            s.RunState = c.Running ? Running : Stopped;
            ch.Average = 300;  // the mean of the trace last drawn
            ch.VposOfs = 7;
            ch.Ref = 384;
            m.answer = c.Answer;

            DoubleClick(c.Channel == 1 ? m.started->Ch1Pos : m.started->Ch2Pos);

            QVERIFY2(m.questions.size() == 1, c.Name);
            const Question& q = m.questions.front();
            const QString n = QString::number(c.Channel);
            if (c.Running) {
                QCOMPARE(q.Icon, QMessageBox::Information);
                QCOMPARE(q.Caption, "VPos alignment - Ch " + n);
                QCOMPARE(q.Text, "Set Ch " + n + " couple to GND and click OK");
                QCOMPARE(q.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            } else {
                QCOMPARE(q.Icon, QMessageBox::Warning);
                QCOMPARE(q.Caption, QString("Warning"));
                QCOMPARE(q.Text, QString("This is offline waveform. VPos calibration may cause the "
                                         "amplitude \ndifferent from its correct value. Proceed?"));
                QCOMPARE(q.Buttons, QMessageBox::Yes | QMessageBox::No);
            }
            QVERIFY2(ch.VposOfs == (c.Aligned ? 84 : 7), c.Name);
            QVERIFY2(ch.Ref == (c.Aligned ? 300 : 384), c.Name);
        }
    }
};

QTEST_MAIN(MarkersTest)
#include "markers_test.moc"
