// Recalls as the main window shows them: the file dialogs, the recall buttons, the file actions
// and the state of the capture controls while a recall is on screen.

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "model/Oscilloscope.h"
#include "support/RecallFixtures.h"
#include "support/StartedWindow.h"
#include "ui/RecallActions.h"

namespace {

QStringList MemoLines(const TOrdelscope& window) {
    return window.Memo1->toPlainText().split('\n');
}

// The window with its file dialogs answered by a list of paths, one per dialog, and each
// dialog's title and starting folder noted.
class RecallWindow {
public:
    RecallWindow() {
        started->show();  // mouse clicks reach only controls on screen
        if (!QTest::qWaitForWindowExposed(started.window.get())) qFatal("window not shown");
        started->ChooseFile = [this](QFileDialog& dialog) {
            dialogs << dialog.windowTitle() + " in " + dialog.directory().absolutePath();
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
    }

    // A waveform file in the test folder whose channel 1 starts at `first`.
    QString File(const char* name, int first) const {
        const std::string path = started.folder.File(name);
        WriteWaveform(path, Ramp(720, first), Ramp(720, first + 1000, -1));
        return QString::fromStdString(path);
    }
    void OpenWithRecallButton(const QString& path) {
        answers << path;
        started->btnRecall->click();
        QCoreApplication::processEvents();  // the log lines and messages of the core
    }
    QRadioButton* Button(int slot) const {
        QRadioButton* const buttons[] = {started->rbRecall0, started->rbRecall1, started->rbRecall2,
                                         started->rbRecall3};
        return buttons[slot];
    }
    const Oscilloscope* ScopeIn(int slot) {
        const auto& recall = started->DeviceSession.RecallFiles().RecallSlots[slot];
        return recall ? recall->Scope.get() : nullptr;
    }
    const Oscilloscope* Shown() const { return started.program.ShownScope.load(); }
    const Oscilloscope* Live() const { return started.program.LiveScope; }
    // FileClose, btnDispCapture and CaptureDisplay together.
    bool RecallActionsEnabled() const {
        const bool close = started->FileClose->isEnabled();
        if (started->btnDispCapture->isEnabled() != close ||
            started->CaptureDisplay->isEnabled() != close)
            qFatal("the recall actions disagree");
        return close;
    }

    StartedWindow started;
    QStringList answers;
    QStringList dialogs;
};

}  // namespace

class UiRecallsTest : public QObject {
    Q_OBJECT
private slots:
    void openingFromTheRecallButtonShowsTheRecall() {
        RecallWindow w;
        QVERIFY(!w.RecallActionsEnabled());
        const QString path = w.File("first.csv", 40);
        w.OpenWithRecallButton(path);

        QCOMPARE(w.dialogs.size(), 1);
        QVERIFY(w.dialogs[0].startsWith("Open file in "));
        QCOMPARE(w.Button(0)->text(), QString("first.csv"));
        QVERIFY(w.Button(0)->isEnabled());
        QVERIFY(w.Button(0)->isChecked());
        QCOMPARE(w.Shown(), w.ScopeIn(0));
        QCOMPARE(w.started->lbOscState->text(), QString("first.csv"));
        QVERIFY(w.RecallActionsEnabled());
        QCOMPARE(w.Live()->RunState, int16_t(Stopped));
        QVERIFY(MemoLines(*w.started).contains("Filename: " + path));

        // Ctrl+O runs the same open dialog; a cancelled dialog opens nothing.
        QVERIFY(QTest::qWaitForWindowActive(w.started.window.get()));
        QTest::keyClick(w.started.window.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w.dialogs.size(), 2);
        QCOMPARE(w.ScopeIn(1), nullptr);
        QCOMPARE(w.Shown(), w.ScopeIn(0));
    }

    void fiveOpensFillFourSlotsAndClosingTheMiddleOneFreesIt() {
        RecallWindow w;
        const char* names[] = {"a.csv", "b.csv", "c.csv", "d.csv"};
        for (int slot = 0; slot < 4; ++slot) {
            w.OpenWithRecallButton(w.File(names[slot], slot));
            QCOMPARE(w.Button(slot)->text(), QString(names[slot]));
            for (int other = 0; other < 4; ++other)
                QCOMPARE(w.Button(other)->isChecked(), other == slot);
        }
        const QString fifth = w.File("e.csv", 9);
        w.OpenWithRecallButton(fifth);
        QCOMPARE(w.started.messages,
                 QStringList("No room for new recall. Close one or more opened recalls and try "
                             "again."));
        QVERIFY(!MemoLines(*w.started).contains("Filename: " + fifth));

        // A click on a recall's button shows it; Close then takes it away.
        QTest::mouseClick(w.Button(1), Qt::LeftButton, {}, QPoint(6, 8));  // on its circle
        QCOMPARE(w.Shown(), w.ScopeIn(1));
        QCOMPARE(w.started->DeviceSession.RecallFiles().CurrentRecall, uint16_t(1));
        QCOMPARE(w.started->lbOscState->text(), QString("b.csv"));
        w.started->FileClose->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(MemoLines(*w.started).last(), QString("b.csv closed"));
        QCOMPARE(w.Button(1)->text(), QString("N/A"));
        QVERIFY(!w.Button(1)->isEnabled());
        QVERIFY(!w.Button(1)->isChecked());
        QCOMPARE(w.Shown(), w.Live());
        QCOMPARE(w.started->lbOscState->text(), QString("Stopped"));
        QVERIFY(!w.RecallActionsEnabled());

        w.OpenWithRecallButton(w.File("f.csv", 7));
        QCOMPARE(w.Button(1)->text(), QString("f.csv"));
        QCOMPARE(w.Shown(), w.ScopeIn(1));
    }

    void aFileThatDoesNotLoadChangesNothingOnScreen() {
        RecallWindow w;
        w.OpenWithRecallButton(w.File("good.csv", 0));
        const QString bad = QString::fromStdString(w.started.folder.File("bad.csv"));
        WriteWholeFile(bad.toStdString(), "OLWF,Waveform,d,t,m,k\r\n14,30,30\r\nkeys\r\nx\r\n");

        // The box runs the window's events while it is open, as a modal box does; the failure
        // line follows the user's OK.
        QStringList lastLineWhileOpen;
        w.started->MessageBox = [&](const QString& text) {
            w.started.messages << text;
            QCoreApplication::processEvents();
            lastLineWhileOpen << MemoLines(*w.started).last();
        };
        w.OpenWithRecallButton(bad);
        QCOMPARE(w.started.messages, QStringList("Bad line found"));
        QCOMPARE(lastLineWhileOpen, QStringList("Bad line: 4"));
        QCOMPARE(MemoLines(*w.started).last(), QString("Load waveform failed"));
        QCOMPARE(w.Button(1)->text(), QString("N/A"));
        QVERIFY(!w.Button(1)->isEnabled());
        QVERIFY(w.Button(0)->isChecked());
        QCOMPARE(w.Shown(), w.ScopeIn(0));
        QCOMPARE(w.started->lbOscState->text(), QString("good.csv"));
        QVERIFY(w.RecallActionsEnabled());
    }

    void saveAsksForANameFirstThenWritesTheShownScope() {
        RecallWindow w;
        const QString named = QString::fromStdString(w.started.folder.File("live.csv"));
        w.answers << named;
        w.started->btnSave->click();  // no name yet: the Save As dialog
        QCoreApplication::processEvents();
        QCOMPARE(w.dialogs.size(), 1);
        QVERIFY(w.dialogs[0].startsWith("Save as in "));
        QCOMPARE(MemoLines(*w.started).last(), named + " saved");

        // The file opens again as a recall with the live record's samples.
        w.OpenWithRecallButton(named);
        const Oscilloscope& live = *w.Live();
        QCOMPARE(SamplesOf(w.ScopeIn(0)->Ch[0].BufA, live.RecLen),
                 SamplesOf(live.ReadableBuf(1), live.RecLen));

        // Save writes the scope on screen over the file named last, with no dialog; Save As
        // starts in that file's folder.
        const_cast<Oscilloscope*>(w.ScopeIn(0))->Ch[1].Vpos = -77;
        w.started->FileSave->trigger();
        QCOMPARE(w.dialogs.size(), 2);
        QVERIFY(ReadWholeFile(named.toStdString()).find(",-77,\r\n") != std::string::npos);
        w.started->FileSaveAs1->trigger();
        QCOMPARE(w.dialogs.last(), "Save as in " + QString::fromStdString(w.started.folder.Path()));
    }

    // A record no wider than the plot is shown from its stored HPos, wrapping round the record.
    void aShortRecordIsShownFromItsStoredHPos() {
        RecallWindow w;
        for (const int recLen : {300, 661}) {
            const QString path = QString::fromStdString(
                w.started.folder.File("short" + std::to_string(recLen) + ".csv"));
            const uint16_t hpos = static_cast<uint16_t>(recLen - 40);
            WriteWaveform(path.toStdString(), Ramp(recLen, 0), Ramp(recLen, 0), hpos);
            w.started->FileClose->trigger();  // the previous recall, if any
            w.OpenWithRecallButton(path);

            QCOMPARE(w.Shown(), w.ScopeIn(0));
            QCOMPARE(w.Shown()->HPos, hpos);
            QCOMPARE(w.started->edHPosReadout->text(), QString::number(hpos));
        }
    }

    void closeShowsTheLiveRecordStoppedAndDisplayCaptureLeavesTheRecallOpen() {
        RecallWindow w;
        w.OpenWithRecallButton(w.File("a.csv", 0));
        w.started->btnDispCapture->click();
        QCOMPARE(w.Shown(), w.Live());
        QVERIFY(!w.Button(0)->isChecked());
        QVERIFY(w.Button(0)->isEnabled());
        QVERIFY(!w.RecallActionsEnabled());
        QCOMPARE(w.Live()->RunState, int16_t(Stopped));
        QCOMPARE(w.started->lbOscState->text(), QString("Stopped"));

        // Checking the button again shows the recall; Close leaves the live record on screen.
        w.Button(0)->setChecked(true);
        QCOMPARE(w.Shown(), w.ScopeIn(0));
        w.started->CaptureDisplay->trigger();
        QCOMPARE(w.Shown(), w.Live());
        QCOMPARE(w.ScopeIn(0)->Title, std::string("a.csv"));
    }
};

QTEST_MAIN(UiRecallsTest)
#include "ui_recalls_test.moc"
