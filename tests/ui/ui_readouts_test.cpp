// The readout refreshes put what the scope on screen holds onto the panel: labels, selections,
// edit boxes and the indicator markers around the plot. The numbers themselves are checked in
// the core's readout tests; these check that each control shows them.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <thread>
#include <vector>

#include "link/Commands.h"
#include "model/Oscilloscope.h"
#include "support/FakePort.h"
#include "support/StartedWindow.h"
#include "ui/MouseImage.h"
#include "ui/QtWindowPort.h"

class UiReadoutsTest : public QObject {
    Q_OBJECT
private:
    // One window per test, made in init and destroyed in cleanup, so settings written by one test
    // never reach the next.
    std::unique_ptr<StartedWindow> started;
    // The scope on screen; tests write its fields directly and then call a Refresh method to push
    // them onto the controls.
    Oscilloscope& Shown() { return started->window->Shown(); }
    TOrdelscope& Window() { return **started; }

private slots:
    void init() { started = std::make_unique<StartedWindow>(); }
    void cleanup() { started.reset(); }

    void hiddenChannelReadsOffButItsCouplingComboFollows() {
        // ChnCfg 2 takes channel 1 off the screen while channel 2 stays; the coupling combo is
        // still expected to follow Cpl 2 even though the label beside it blanks.
        Shown().ChnCfg = 2;
        Shown().Ch[0].Cpl = 2;
        Window().RefreshVsen();
        Window().RefreshCpl();
        Window().RefreshPosMarkers();
        QCOMPARE(Window().lbCh1Sen->text(), QString(" OFF "));
        QCOMPARE(Window().lbCh1CplCurr->text(), QString("  "));
        QVERIFY(Window().Ch1Pos->isHidden());
        QCOMPARE(Window().cbCh1Cpl->currentIndex(), 2);
        QVERIFY(!Window().Ch2Pos->isHidden());
    }

    void positionMarkersStopAtTheirLimits() {
        // Both channels get positions that would put their markers past the ends of their travel;
        // the asserted positions are where they stop, with x fixed at 15.
        Shown().SetVpos(1, 30);
        Shown().Ch[0].Ref = 384;
        Shown().SetVpos(2, 256);
        Shown().Ch[1].Ref = 765;
        Window().RefreshPosMarkers();
        QCOMPARE(Window().Ch1Pos->pos(), QPoint(15, 183));
        QCOMPARE(Window().Ch2Pos->pos(), QPoint(15, 63));
    }

    void triggerLevelShowsTheSourceMarkerAndItsUnit() {
        // Level 45 on channel 1 at Vsen 9 reads 0.30 V; the same level on channel 2 at Vsen 11
        // reads 75.0 mV, so the readout and its unit follow the source channel's sensitivity.
        Shown().SetTrigLvl(45);
        Shown().Ch[0].Vsen = 9;
        Window().RefreshTrigLvl();
        QCOMPARE(Window().edTrigLvlReadout->text(), QString("0.30"));
        QCOMPARE(Window().lbTrigLvlUnit->text(), QString("V"));
        QVERIFY(!Window().TrigLvlCh1->isHidden());
        QVERIFY(Window().TrigLvlCh2->isHidden());
        QCOMPARE(Window().Port->TrigLvlMarkerTop(1), Window().TrigLvlCh1->y());

        Shown().TrigSrc = 1;
        Shown().Ch[1].Vsen = 11;
        // Only RefreshTrigSrc is called here, so switching the source must itself redo the level
        // readout, the unit and which level marker shows.
        Window().RefreshTrigSrc();
        QCOMPARE(Window().lbTrigSrcCurr->text(), QString("Ch 2"));
        QCOMPARE(Window().cbTriggerSrc->currentIndex(), 1);
        QCOMPARE(Window().edTrigLvlReadout->text(), QString("75.0"));
        QCOMPARE(Window().lbTrigLvlUnit->text(), QString("mV"));
        QVERIFY(Window().TrigLvlCh1->isHidden());
        QVERIFY(!Window().TrigLvlCh2->isHidden());
        // The renderer reads the edge of the source marker from any thread.
        QCOMPARE(Window().Port->TrigLvlMarkerTop(2), Window().TrigLvlCh2->y());
    }

    void hposBarTracksTheRecordAndTheWindowOnIt() {
        struct Case {
            uint32_t recLen;
            int32_t hpos;
            int width, left;
            const char* readout;
        };
        // HPos beyond the record is brought back within RecLen - 661.
        for (const Case& c : {Case{750, 89, 211, 290, "89"}, Case{750, 5000, 211, 290, "89"},
                              Case{24000, 0, 6, 262, "0"}, Case{750, 0, 211, 262, "0"}}) {
            // A 750-sample record gives a 211-pixel bar and a 24000-sample one a 6-pixel bar; HPos
            // 89 puts the left edge at 290 and HPos 0 at 262, and HPos 5000 comes back to 750 -
            // 661 = 89. The pixmap width is checked too, so the bar's picture is redrawn at each
            // width.
            Shown().RecLen = c.recLen;
            Shown().HPos = uint16_t(c.hpos);
            Window().RefreshHPos();
            QCOMPARE(Window().HPosBar->size(), QSize(c.width, 9));
            QCOMPARE(Window().HPosBar->x(), c.left);
            QCOMPARE(Window().HPosBar->pixmap().width(), c.width);
            QCOMPARE(Window().edHPosReadout->text(), QString(c.readout));
        }
    }

    void triggerPointOrTheArrowThatStandsForIt() {
        struct Case {
            uint32_t recLen;
            int16_t trigPos;
            uint16_t hpos;
            bool point, outLeft, outRight;
            int left;
        };
        for (const Case& c :
             {Case{750, 50, 0, true, false, false, 424}, Case{750, 50, 89, true, false, false, 335},
              Case{24000, 100, 0, false, false, true, 24049},
              Case{750, 0, 89, false, true, false, -40}}) {
            // With 750 samples and TrigPos 50 the point sits at 424 for HPos 0 and at 424 - 89 =
            // 335 for HPos 89; with 24000 samples it lies off the right at 24049 and OutRight
            // shows; TrigPos 0 with HPos 89 lies off the left at -40 and OutLeft shows. The x is
            // set even while the point is hidden, and the port reports the same value.
            Shown().RecLen = c.recLen;
            Shown().TrigPos = c.trigPos;
            Shown().HPos = c.hpos;
            Window().RefreshTrigPos();
            QCOMPARE(!Window().TrigPoint->isHidden(), c.point);
            QCOMPARE(!Window().OutLeft->isHidden(), c.outLeft);
            QCOMPARE(!Window().OutRight->isHidden(), c.outRight);
            QCOMPARE(Window().TrigPoint->x(), c.left);
            QCOMPARE(Window().Port->TrigPointLeft(), c.left);
        }
        // These reflect the last case, TrigPos 0, whose values the loop leaves in place.
        QCOMPARE(Window().TrigPos->x(), 258);
        QCOMPARE(Window().edTrigPos->text(), QString("0"));
    }

    void recordLengthComboFallsBackToItsFirstItem() {
        struct Case {
            uint32_t recLen;
            int item;
        };
        // 3000 and 24000 select items 2 and 5; 768 names no item, so the combo falls back to item
        // 0.
        for (const Case& c : {Case{3000, 2}, Case{768, 0}, Case{24000, 5}}) {
            Shown().RecLen = c.recLen;
            Shown().HPos = 0;
            Window().RefreshHPos();
            QCOMPARE(Window().cbRecordLength->currentIndex(), c.item);
        }
    }

    void cursorReadoutsHideTheirMarkersWhenOff() {
        // The markers are shown first so that a hidden marker afterwards proves the refresh hid
        // it.
        for (MouseImage* marker :
             {Window().CursorT1top, Window().Ch1Vcursor2right, Window().Ch2Vcursor1left})
            marker->show();
        Shown().SetTimebase(27);
        Shown().Flags = TimeCursorsOn | Ch2VcursorsOn;
        // Equal cursors give a zero interval: 0.00us with dashes in place of a frequency.
        Shown().CursorT1 = Shown().CursorT2 = 100;
        Window().RefreshTimeCursors();
        Window().RefreshVoltCursors();
        QCOMPARE(Window().lbdT->text(), QString("0.00us [ ---------- ]"));
        QCOMPARE(Window().lbdV1->text(), QString("-----------"));
        QVERIFY(!Window().CursorT1top->isHidden());
        QVERIFY(Window().Ch1Vcursor2right->isHidden());
        QVERIFY(!Window().Ch2Vcursor1left->isHidden());

        // Cursors 100 and 130 at timebase 27 read 10.00 us and so 100.000 KHz; Ch1 cursors -50 and
        // 50 at Vsen 9 read 0.67 V, while the time cursors, now off, read dashes until Flags turns
        // them on again.
        Shown().CursorT2 = 130;
        Shown().Flags = Ch1VcursorsOn;
        Shown().Ch[0].Vsen = 9;
        Shown().Ch1Vcursor1 = -50;
        Shown().Ch1Vcursor2 = 50;
        Window().RefreshTimeCursors();
        Window().RefreshVoltCursors();
        QCOMPARE(Window().lbdT->text(), QString("-----------"));
        QCOMPARE(Window().lbdV1->text(), QString("0.67 V"));
        QVERIFY(Window().CursorT1top->isHidden());
        QVERIFY(Window().Ch2Vcursor1left->isHidden());
        Shown().Flags = TimeCursorsOn;
        Window().RefreshTimeCursors();
        QCOMPARE(Window().lbdT->text(), QString("10.00 us [ 100.000 KHz ]"));
    }

    void refreshSelectsTheButtonsOfTheSettingByName() {
        Shown().Ch[1].Vsen = 12;
        Window().RefreshVsen();
        // The refresh finds the button for the setting by its object name, here the 20 mV one for
        // Vsen 12.
        QVERIFY(Window().rbCh2_20mV->isChecked());
        QCOMPARE(Window().lbCh2Sen->text(), QString("20mV/DIV"));
        // Matched without regard to case: row 0's "rbTBCustom" finds rbTBcustom.
        Shown().Timebase = 0;
        Window().RefreshTimebase();
        QVERIFY(Window().rbTBcustom->isChecked());
        QCOMPARE(Window().lbTimebase->text(), QString("Custom"));
        // No button for the row: the selection stays where it was.
        Shown().Timebase = 35;
        Window().RefreshTimebase();
        QVERIFY(Window().rbTBcustom->isChecked());
        QCOMPARE(Window().lbTimebase->text(), QString("20ns/DIV"));
    }

    void stoppedTraceFollowsTheScaleButARunningOneOnlyNotesIt() {
        Oscilloscope& scope = Shown();
        // A copy of channel 1's display samples, so the later checks can tell whether a refresh
        // rescaled the trace.
        const std::vector<Sample> before(scope.Ch[0].DispBuf, scope.Ch[0].DispBuf + scope.RecLen);
        // While running, the refresh only records the new scale in VsenCopy and leaves the samples
        // alone.
        scope.RunState = Running;
        scope.Ch[0].Vsen = 9;
        Window().RefreshVsen();
        QCOMPARE(scope.Ch[0].VsenCopy, int16_t(9));
        QVERIFY(std::equal(before.begin(), before.end(), scope.Ch[0].DispBuf));

        // With RunState Disconnected, VsenCopy 7 and Vsen 9 differ, so the refresh rewrites the
        // display samples.
        scope.RunState = Disconnected;
        scope.Ch[0].VsenCopy = 7;  // the record was taken at 1V/DIV
        Window().RefreshVsen();
        QVERIFY(!std::equal(before.begin(), before.end(), scope.Ch[0].DispBuf));
    }

    void modelThreeDevicesGetTheSettingsFromTheCouplingRefresh() {
        // FakePort captures what the window's link writes; the second TakeWritten is expected to
        // hold only bytes from the model 2 refresh.
        FakePort port(Window().Link);
        Shown().DeviceModel = 3;
        Window().RefreshCpl();
        const std::vector<uint8_t> sent = port.TakeWritten();
        QVERIFY(sent.size() > 3);
        QCOMPARE(int(sent[2]), int(Model3SettingsId));

        Shown().DeviceModel = 2;
        Window().RefreshCpl();
        QVERIFY(port.TakeWritten().empty());
    }

    void trigSlopeTakesThePictureOfItsSlope() {
        Shown().TrigSlope = 1;
        Window().RefreshTrigSlope();
        // Pixmaps are compared as images, so their pixels must match.
        QCOMPARE(Window().TrigSlope->pixmap().toImage(), Window().PosSlope->pixmap().toImage());
        QCOMPARE(Window().cbTriggerSlope->currentIndex(), 1);
        Shown().TrigSlope = 0;
        Window().RefreshTrigSlope();
        QCOMPARE(Window().TrigSlope->pixmap().toImage(), Window().NegSlope->pixmap().toImage());
    }

    void coreCallsFromOtherThreadsArriveInOrderWithoutWaiting() {
        // The caller runs while the UI thread is blocked in join: a call that waited for the UI
        // thread would never return.
        std::thread ioThread([&] {
            // 200 lines plus an append on the last one, all queued from the I/O thread; their
            // order on screen must match the call order.
            for (int i = 0; i < 200; ++i) Window().Port->AddLine("line " + std::to_string(i));
            Window().Port->AppendToLastLine(" end");
            Window().Port->SetUnitName("DSO-2");
        });
        ioThread.join();
        // Nothing queued from the thread is on screen until the UI thread runs its events here.
        QCoreApplication::processEvents();
        const QStringList lines = Window().Memo1->toPlainText().split('\n');
        QVERIFY(lines.size() >= 200);
        // The memo may already hold earlier lines, so only its last 200 are checked.
        const QStringList last = lines.mid(lines.size() - 200);
        for (int i = 0; i < 199; ++i) QCOMPARE(last[i], "line " + QString::number(i));
        QCOMPARE(last[199], QString("line 199 end"));
        QCOMPARE(Window().UnitName->text(), QString("DSO-2"));
    }

    void messagesFromOtherThreadsReachTheMessageBox() {
        std::thread ioThread([&] { Window().Port->ShowMessage("Load waveform failed"); });
        ioThread.join();
        // Right after the join the box has not yet appeared; the message is shown only when the UI
        // thread processes its events.
        QVERIFY(started->messages.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(started->messages, QStringList("Load waveform failed"));
    }

    // A message box holds back what its own thread queued after it until it is closed; the
    // calls of other threads go on meanwhile, as they do beside a modal box.
    void aMessageBoxHoldsBackOnlyTheLaterCallsOfItsOwnThread() {
        QStringList linesWhileOpen;
        started->window->MessageBox = [&](const QString& text) {
            started->messages << text;
            std::thread ioThread([&] { Window().Port->AddLine("from the I/O thread"); });
            ioThread.join();
            QCoreApplication::processEvents();  // the box's own event loop
            linesWhileOpen = Window().Memo1->toPlainText().split('\n');
        };
        Window().Port->AddLine("before the box");
        Window().Port->ShowMessage("Bad line found");
        Window().Port->AddLine("after the box");
        QCoreApplication::processEvents();

        QCOMPARE(started->messages, QStringList("Bad line found"));
        // While the box was open the memo ended with the line queued before it and the I/O
        // thread's line; the UI thread's later line arrives only after the box returns.
        QCOMPARE(linesWhileOpen.mid(linesWhileOpen.size() - 2),
                 QStringList({"before the box", "from the I/O thread"}));
        QCOMPARE(Window().Memo1->toPlainText().split('\n').last(), QString("after the box"));
    }
};

QTEST_MAIN(UiReadoutsTest)
#include "ui_readouts_test.moc"
