// Options > Remote Control... in the window: off until turned on, serving at the address and
// port given, a line in the log for each client that connects and leaves, and the panel
// following the volts/div a client sets.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QtTest>

#include "support/ScpiClient.h"
#include "support/StartedWindow.h"
#include "ui/MouseImage.h"
#include "ui/RemoteControlDialog.h"

namespace {

constexpr int Patience = 10000;  // ms; a safety net for what must arrive

// Splits the log into whole lines, so contains() matches a complete line only and filter() can
// count how many times one was logged.
QStringList MemoLines(const TOrdelscope& window) {
    return window.Memo1->toPlainText().split('\n');
}

}  // namespace

class RemoteControlTest : public QObject {
    Q_OBJECT
private slots:
    void isOffUntilTurnedOnAndThePanelFollowsAClient() {
        StartedWindow started;
        TOrdelscope& window = *started;
        RemoteControlDialog& dialog = *window.RemoteControl;
        auto* menuAction = window.findChild<QAction*>("actRemoteControl");
        QVERIFY(menuAction);
        QCOMPARE(menuAction->text(), QString("&Remote Control..."));
        menuAction->trigger();
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.cbServe->isChecked());
        QVERIFY(!dialog.Serving());
        QCOMPARE(dialog.edAddress->text(), QString("127.0.0.1"));
        QCOMPARE(dialog.edPort->value(), 5025);

        // Port 0 lets the system pick a free port when serving starts; ServedPort() then gives the
        // real one, and the spin box is disabled while serving.
        dialog.edPort->setValue(0);  // any free port
        dialog.cbServe->setChecked(true);
        QVERIFY(dialog.Serving());
        QVERIFY(!dialog.edPort->isEnabled());
        const QString where = "127.0.0.1:" + QString::number(dialog.ServedPort());
        QCOMPARE(dialog.lbState->text(), "Serving on " + where);
        QTRY_VERIFY_WITH_TIMEOUT(
            MemoLines(window).contains("Remote control: serving SCPI on " + where), Patience);

        {
            // The client lives only in this block, so its lifetime ends before the check below for
            // a "left" line.
            ScpiClient client(static_cast<uint16_t>(dialog.ServedPort()));
            QVERIFY(client.Connected());
            // Two commands on one line, joined by ';': the scale is set and then queried, with a
            // single answer. The panel label is checked with QTRY because it may be updated later.
            QCOMPARE(client.Ask(":CHAN1:SCAL 0.5;SCAL?\n"), std::string("0.5\n"));
            QTRY_COMPARE_WITH_TIMEOUT(window.lbCh1Sen->text(), QString("0.5V/DIV"), Patience);
            // The regex accepts any client port but needs exactly one "connected" line, so a
            // client that is logged twice fails.
            QTRY_VERIFY_WITH_TIMEOUT(
                MemoLines(window)
                        .filter(
                            QRegularExpression("^Remote control: 127\\.0\\.0\\.1:\\d+ connected$"))
                        .size() == 1,
                Patience);
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            MemoLines(window)
                    .filter(QRegularExpression("^Remote control: 127\\.0\\.0\\.1:\\d+ left$"))
                    .size() == 1,
            Patience);

        dialog.cbServe->setChecked(false);
        QVERIFY(!dialog.Serving());
        QCOMPARE(dialog.lbState->text(), QString("Off"));
        QTRY_VERIFY_WITH_TIMEOUT(MemoLines(window).contains("Remote control: off"), Patience);
    }

    void anAddressThatCannotBeServedIsSaidAndLeftOff() {
        StartedWindow started;
        RemoteControlDialog& dialog = *started->RemoteControl;
        // "localhost" is a name rather than a dotted IPv4 address, so serving must fail: the box
        // unchecks itself and the label gives the reason.
        dialog.edAddress->setText("localhost");
        dialog.cbServe->setChecked(true);
        QVERIFY(!dialog.Serving());
        QVERIFY(!dialog.cbServe->isChecked());
        QCOMPARE(dialog.lbState->text(), QString("Cannot serve on not an IPv4 address: localhost"));
    }

    void theWindowClosesWhileItServes() {
        StartedWindow started;
        RemoteControlDialog& dialog = *started->RemoteControl;
        dialog.edPort->setValue(0);
        dialog.cbServe->setChecked(true);
        // A client is connected while the window closes, and its "*OPC?" answer shows the link
        // works before FormClose() must stop serving.
        ScpiClient client(static_cast<uint16_t>(dialog.ServedPort()));
        QCOMPARE(client.Ask("*OPC?\n"), std::string("1\n"));
        started->FormClose();
        QVERIFY(!dialog.Serving());
    }
};

QTEST_MAIN(RemoteControlTest)
#include "remote_control_test.moc"
