// The front panel as the user works it: every volts/div and timebase radio button, the label
// clicks with either mouse button, the combos, the channel buttons and the edit boxes, with what
// each of them sends to the device (the port collects the bytes the program writes).

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>
#include <vector>

#include "link/Commands.h"
#include "model/Oscilloscope.h"
#include "support/FakePort.h"
#include "support/StartedWindow.h"
#include "support/WireFrames.h"
#include "ui/MouseImage.h"

namespace {

using Frames = std::vector<uint8_t>;
// What Sent() returns when the program wrote nothing since the last call.
const Frames Nothing{};
// A single model-3 settings command id, which is what several handlers send even when the device
// is a model 4.
const Frames SettingsCommand{Model3SettingsId};
// A single model-4 settings frame id, which is what a model-4 device gets after most changes.
const Frames Model4Settings{Model4FrameId};

// The user picks an item of a combo box.
void Choose(QComboBox* combo, int index) {
    // setCurrentIndex alone does not emit activated, which is Qt's signal for a user's choice, so
    // the signal is emitted by hand to reach the handler as a real pick would.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The user replaces the text of an edit box and presses Enter.
void Enter(QLineEdit* edit, const QString& text) {
    // Clearing first makes the typed text replace the old value rather than add to it; Return is
    // what makes the handler read the box.
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The window with its link on a port that keeps what the program writes, for a device of the
// given model: 3 takes the settings command after each change, 4 its own settings frame.
struct Panel {
    // The port is built from started->Link, so started must be constructed first; this holds only
    // because started is declared above port.
    explicit Panel(int16_t model) : port(started->Link) { scope().DeviceModel = model; }
    Oscilloscope& scope() const { return started->Shown(); }
    // Every test calls this once before acting to drop what earlier steps wrote, so the next call
    // holds only the frames of that one step.
    Frames Sent() { return FrameIdsIn(port.TakeWritten()); }

    // Keep this field above port; the constructor's initialisation order depends on it.
    StartedWindow started;
    FakePort port;
};

}  // namespace

class PanelHandlersTest : public QObject {
    Q_OBJECT
private slots:
    void everyRadioButtonSetsItsValue() {
        Panel panel(4);
        struct Row {
            const char* Button;
            int Value;
        };
        // Smaller volts/div gets the higher code: 10mV is 13 and 5V is 5.
        const Row vsenRows[] = {{"10mV", 13}, {"20mV", 12}, {"50mV", 11}, {"01V", 10}, {"02V", 9},
                                {"05V", 8},   {"1V", 7},    {"2V", 6},    {"5V", 5}};
        for (int ch = 1; ch <= 2; ++ch) {
            for (const Row& row : vsenRows) {
                const QString name = QString("rbCh%1_%2").arg(ch).arg(row.Button);
                // The object name is built from the channel and the row, for example "rbCh1_10mV".
                auto* button = panel.started->findChild<QRadioButton*>(name);
                QVERIFY2(button != nullptr, qPrintable(name));
                button->setChecked(true);  // as a click does; the "5V" buttons are disabled
                QCOMPARE(panel.scope().GetVsen(ch), int16_t(row.Value));
            }
        }
        // Channel 1's loop ends on its 5V row, so its label must show that last value.
        QCOMPARE(panel.started->lbCh1Sen->text(), QString("5V/DIV"));

        // The codes fall by one per step, from 32 for 0.2us down to 3 for 10min.
        const Row timebaseRows[] = {
            {"02us", 32}, {"05us", 31}, {"1us", 30},  {"2us", 29},  {"5us", 28},  {"10us", 27},
            {"20us", 26}, {"50us", 25}, {"01ms", 24}, {"02ms", 23}, {"05ms", 22}, {"1ms", 21},
            {"2ms", 20},  {"5ms", 19},  {"10ms", 18}, {"20ms", 17}, {"50ms", 16}, {"01s", 15},
            {"02s", 14},  {"05s", 13},  {"1s", 12},   {"2s", 11},   {"5s", 10},   {"10s", 9},
            {"20s", 8},   {"50s", 7},   {"1min", 6},  {"2min", 5},  {"5min", 4},  {"10min", 3}};
        // Drops earlier writes so that each click is checked against exactly one model-4 frame.
        panel.Sent();
        for (const Row& row : timebaseRows) {
            const QString name = QString("rbTB") + row.Button;
            auto* button = panel.started->findChild<QRadioButton*>(name);
            QVERIFY2(button != nullptr, qPrintable(name));
            button->click();
            QCOMPARE(panel.scope().Timebase, int16_t(row.Value));
            QCOMPARE(panel.Sent(), Model4Settings);
        }
        // The last row clicked is 10min, and the label follows it.
        QCOMPARE(panel.started->lbTimebase->text(), QString("10min/DIV"));
    }

    void labelClicksStepWithEitherButtonAndAlwaysSend() {
        struct Case {
            const char* Name;
            std::function<MouseImage*(TOrdelscope&)> Label;
            std::function<Relaxed<int16_t>&(Oscilloscope&)> Field;
            int16_t Before;
            Qt::MouseButton Button;
            int16_t After;
            Frames Expected;
        };
        const auto ch1Sen = [](TOrdelscope& w) { return w.lbCh1Sen; };
        const auto ch1Vsen = [](Oscilloscope& s) -> Relaxed<int16_t>& { return s.Ch[0].Vsen; };
        const auto timebase = [](Oscilloscope& s) -> Relaxed<int16_t>& { return s.Timebase; };
        const auto trigSrc = [](Oscilloscope& s) -> Relaxed<int16_t>& { return s.TrigSrc; };
        // A left click raises the code by one, a right click lowers it, and a middle click keeps
        // it. For example, Ch1 at 9 becomes 10 or 8. At an end of the range (13 for volts/div, 3
        // for timebase, source 1) the value stays, but the frames are still sent.
        const Case cases[] = {
            {"Ch1 up", ch1Sen, ch1Vsen, 9, Qt::LeftButton, 10, SettingsCommand},
            {"Ch1 down", ch1Sen, ch1Vsen, 9, Qt::RightButton, 8, SettingsCommand},
            {"Ch1 middle", ch1Sen, ch1Vsen, 9, Qt::MiddleButton, 9, SettingsCommand},
            {"Ch1 at 10mV", ch1Sen, ch1Vsen, 13, Qt::LeftButton, 13, SettingsCommand},
            {"Ch2 down", [](TOrdelscope& w) { return w.lbCh2Sen; },
             [](Oscilloscope& s) -> Relaxed<int16_t>& { return s.Ch[1].Vsen; }, 6, Qt::RightButton,
             5, SettingsCommand},
            // The refresh selects the new radio button, whose handler sends once more.
            {"timebase up",
             [](TOrdelscope& w) { return w.lbTimebase; },
             timebase,
             27,
             Qt::LeftButton,
             28,
             {Model4FrameId, Model4FrameId}},
            {"timebase at 10min", [](TOrdelscope& w) { return w.lbTimebase; }, timebase, 3,
             Qt::RightButton, 3, Model4Settings},
            {"trigger mode up", [](TOrdelscope& w) { return w.lbTrigModeCurr; },
             [](Oscilloscope& s) -> Relaxed<int16_t>& { return s.TrigMode; }, 1, Qt::LeftButton, 2,
             Model4Settings},
            {"source up", [](TOrdelscope& w) { return w.lbTrigSrcCurr; }, trigSrc, 0,
             Qt::LeftButton, 1, SettingsCommand},
            {"source at Ch 2", [](TOrdelscope& w) { return w.lbTrigSrcCurr; }, trigSrc, 1,
             Qt::LeftButton, 1, SettingsCommand},
        };
        // One panel serves every case; each case writes its own starting value, so the order of
        // the cases does not matter.
        Panel panel(4);
        for (const Case& c : cases) {
            // The model is set first and RefreshAll makes the widgets show it; Sent then discards
            // whatever the refresh made the handlers write.
            c.Field(panel.scope()) = c.Before;
            panel.started->RefreshAll();
            panel.Sent();
            QTest::mouseClick(c.Label(*panel.started), c.Button);
            QVERIFY2(c.Field(panel.scope()) == c.After, c.Name);
            QVERIFY2(panel.Sent() == c.Expected, c.Name);
        }
        // The last case leaves the source at 1, which the label shows as "Ch 2".
        QCOMPARE(panel.started->lbTrigSrcCurr->text(), QString("Ch 2"));
    }

    void disabledCapabilitiesBlockTheirControls() {
        Panel panel(4);
        Oscilloscope& scope = panel.scope();
        // Switching off the volts/div of both channels, Ch1 coupling and the trigger source should
        // make every control for them ignore the user.
        scope.Ch1VsenEnabled = 0;
        scope.Ch2VsenEnabled = 0;
        scope.Ch1CplEnabled = 0;
        scope.TrigSrcEnabled = 0;
        scope.Ch[0].Vsen = 9;
        scope.Ch[1].Vsen = 6;
        scope.Ch[0].Cpl = 0;
        // Kept so the test can show the coupling handler returned before any refresh.
        const QString couplingShown = panel.started->lbCh1CplCurr->text();
        panel.Sent();

        // Each way in is tried: both labels, both 10mV radio buttons, the coupling combo and the
        // source label.
        QTest::mouseClick(panel.started->lbCh1Sen, Qt::LeftButton);
        QTest::mouseClick(panel.started->lbCh2Sen, Qt::LeftButton);
        panel.started->rbCh1_10mV->setChecked(true);
        panel.started->rbCh2_10mV->setChecked(true);
        Choose(panel.started->cbCh1Cpl, 2);
        QTest::mouseClick(panel.started->lbTrigSrcCurr, Qt::LeftButton);

        QCOMPARE(scope.Ch[0].Vsen, int16_t(9));
        QCOMPARE(scope.Ch[1].Vsen, int16_t(6));
        QCOMPARE(scope.Ch[0].Cpl, int16_t(0));
        QCOMPARE(panel.started->lbCh1CplCurr->text(), couplingShown);  // not even refreshed
        QCOMPARE(scope.TrigSrc, int16_t(0));
        QCOMPARE(panel.Sent(), Nothing);

        // The source combo has no such guard, and sends the settings command whatever the model.
        Choose(panel.started->cbTriggerSrc, 1);
        QCOMPARE(scope.TrigSrc, int16_t(1));
        QCOMPARE(panel.Sent(), SettingsCommand);
    }

    void slopeComboOnlyShowsWhileTheSymbolSends() {
        // A model-3 device, so the settings command is the frame to expect.
        Panel panel(3);
        Oscilloscope& scope = panel.scope();
        scope.TrigSlope = 0;
        panel.Sent();

        // The combo stores the slope but sends nothing.
        Choose(panel.started->cbTriggerSlope, 1);
        QCOMPARE(scope.TrigSlope, int16_t(1));
        QCOMPARE(panel.Sent(), Nothing);
        const QImage rising = panel.started->TrigSlope->pixmap().toImage();

        // Clicking the symbol toggles the slope from 1 to 0, moves the combo to match, redraws the
        // symbol and sends.
        QTest::mouseClick(panel.started->TrigSlope, Qt::LeftButton);
        QCOMPARE(scope.TrigSlope, int16_t(0));
        QCOMPARE(panel.started->cbTriggerSlope->currentIndex(), 0);
        QVERIFY(panel.started->TrigSlope->pixmap().toImage() != rising);
        QCOMPARE(panel.Sent(), SettingsCommand);
    }

    void combosStoreTheChoiceAndSendTheirSettings() {
        Panel panel(4);
        Oscilloscope& scope = panel.scope();
        panel.Sent();

        // Index 2 is shown as "SINGLE", and a model-4 frame goes out.
        Choose(panel.started->cbTriggerMode, 2);
        QCOMPARE(scope.TrigMode, int16_t(2));
        QCOMPARE(panel.started->lbTrigModeCurr->text(), QString("SINGLE"));
        QCOMPARE(panel.Sent(), Model4Settings);

        // Without this the coupling guard would block the combo, as it does for Ch1.
        scope.Ch2CplEnabled = 1;
        Choose(panel.started->cbCh2Cpl, 2);
        QCOMPARE(scope.Ch[1].Cpl, int16_t(2));
        QCOMPARE(panel.started->lbCh2CplCurr->text(), QString("GND"));
        QCOMPARE(panel.Sent(), Nothing);  // coupling goes to a model-3 device only

        // HPos starts far above any limit. After the record length becomes 3000 it is cut to 3000
        // - 661 = 2339, and the readout shows the same number.
        scope.HPos = 20000;
        Choose(panel.started->cbRecordLength, 2);  // "3000"
        QCOMPARE(scope.RecLen, 3000u);
        QCOMPARE(int(scope.HPos), 3000 - 661);
        QCOMPARE(panel.started->edHPosReadout->text(), QString::number(3000 - 661));
        QCOMPARE(panel.Sent(), Model4Settings);
    }

    void editBoxesTakeWholeNumbersAtEnterAndWriteBackTheClampedValue() {
        struct Case {
            const char* Edit;
            QString Typed;
            std::function<int(const Oscilloscope&)> Field;
            int Stored;
            Frames Expected;
        };
        const auto trigPos = [](const Oscilloscope& s) { return int(s.TrigPos); };
        const auto hpos = [](const Oscilloscope& s) { return int(s.HPos); };
        // TrigPos is kept within 0..100: 150 becomes 100, -7 becomes 0 and 65531 becomes 100,
        // while " 25" with a leading space is accepted. A TrigSen of 1 is stored as 2. With RecLen
        // 750, HPos is capped at 750 - 661 = 89, so 500 becomes 89. HPos edits send nothing.
        const Case cases[] = {
            {"edTrigPos", "150", trigPos, 100, Model4Settings},
            {"edTrigPos", "-7", trigPos, 0, Model4Settings},
            {"edTrigPos", "65531", trigPos, 100, Model4Settings},  // beyond 16 bits: still the top
            {"edTrigPos", " 25", trigPos, 25, Model4Settings},
            {"edTrigSen", "1", [](const Oscilloscope& s) { return int(s.TrigSen); }, 2,
             SettingsCommand},
            {"edHPosReadout", "12", hpos, 12, Nothing},
            {"edHPosReadout", "500", hpos, 89, Nothing},
        };
        Panel panel(4);
        // This sets the HPos cap that the last two cases depend on.
        panel.scope().SetRecLen(750);
        for (const Case& c : cases) {
            auto* edit = panel.started->findChild<QLineEdit*>(c.Edit);
            QVERIFY(edit != nullptr);
            panel.Sent();
            Enter(edit, c.Typed);
            const QString what = QString("%1 <- '%2'").arg(c.Edit, c.Typed);
            QVERIFY2(c.Field(panel.scope()) == c.Stored, qPrintable(what));
            // The box is rewritten with the stored, clamped value, not with what was typed.
            QVERIFY2(edit->text() == QString::number(c.Stored), qPrintable(what));
            QVERIFY2(panel.Sent() == c.Expected, qPrintable(what));
        }
        // Clamping alone never raises a message.
        QVERIFY(panel.started.messages.isEmpty());
    }

    void textThatIsNotAWholeNumberChangesNothing() {
        Panel panel(4);
        Oscilloscope& scope = panel.scope();
        // The starting values, so the test can show that bad text leaves them alone.
        const int16_t trigPos = scope.TrigPos;
        const uint16_t hpos = scope.HPos;
        panel.Sent();

        Enter(panel.started->edTrigPos, "12a");
        Enter(panel.started->edHPosReadout, "3.5");
        // Each rejected entry adds one message, in the order the entries were made.
        QCOMPARE(panel.started.messages, QStringList({"'12a' is not a valid integer value",
                                                      "'3.5' is not a valid integer value"}));
        QCOMPARE(scope.TrigPos, trigPos);
        QCOMPARE(scope.HPos, hpos);
        QCOMPARE(panel.Sent(), Nothing);

        // The trigger-level box is a readout: Enter in it changes and says nothing.
        const int16_t level = scope.TrigLvl;
        QTest::keyClick(panel.started->edTrigLvlReadout, Qt::Key_Return);
        QCOMPARE(scope.TrigLvl, level);
        QCOMPARE(panel.started.messages.size(), 2);
        QCOMPARE(panel.Sent(), Nothing);
    }

    void channelButtonHidesAndShowsTheChannel() {
        Panel panel(4);
        TOrdelscope& window = *panel.started;
        // Qt's isVisible is true only when the window itself is shown, so the window has to be
        // shown first.
        window.show();
        QVERIFY(window.Ch2Pos->isVisible());

        // Switching channel 2 off takes ChnCfg from 3 to 1, and the button then offers "ON".
        QTest::mouseClick(window.btnCh2OnOff, Qt::LeftButton);
        QCoreApplication::processEvents();  // the new picture
        QCOMPARE(panel.scope().ChnCfg, uint16_t(1));
        QCOMPARE(window.btnCh2OnOff->text(), QString("ON"));
        QCOMPARE(window.lbCh2Sen->text(), QString(" OFF "));
        QCOMPARE(window.lbCh2CplCurr->text(), QString("  "));
        QVERIFY(!window.Ch2Pos->isVisible());
        // A deep copy: the picture shares the pixels of a plot that the next one replaces.
        const QImage withoutCh2 = window.PlotImage->pixmap().toImage().copy();

        QTest::mouseClick(window.btnCh2OnOff, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(panel.scope().ChnCfg, uint16_t(3));
        QCOMPARE(window.btnCh2OnOff->text(), QString("OFF"));
        QVERIFY(window.lbCh2Sen->text() != QString(" OFF "));
        QVERIFY(window.Ch2Pos->isVisible());
        // Only the Ch2 trace (aqua) came back.
        const QImage withCh2 = window.PlotImage->pixmap().toImage();
        // Pixels are counted as exact aqua with alpha masked off; there must be none without Ch2
        // and more than 300 with it.
        int aquaBefore = 0;
        int aquaAfter = 0;
        for (int y = 0; y < withCh2.height(); ++y) {
            for (int x = 0; x < withCh2.width(); ++x) {
                aquaBefore += (withoutCh2.pixel(x, y) & 0xFFFFFF) == 0x00FFFF;
                aquaAfter += (withCh2.pixel(x, y) & 0xFFFFFF) == 0x00FFFF;
            }
        }
        QCOMPARE(aquaBefore, 0);
        QVERIFY(aquaAfter > 300);
    }
};

QTEST_MAIN(PanelHandlersTest)
#include "panel_handlers_test.moc"
