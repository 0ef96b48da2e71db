// The port setup dialog as a Linux user meets it: what stands behind a USB port (tooltip of
// its item and the line under the list), and ports that come and go while the dialog is open.
// Ports are pseudo-terminals linked into folders laid out like /dev, /sys/class/tty and /tmp.

#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "support/PseudoTerminal.h"
#include "support/StartedWindow.h"
#include "ui/PortSetup.h"

namespace fs = std::filesystem;

namespace {

constexpr int Patience = 5000;  // ms; a safety net for what must arrive

QStringList MemoLines(const TOrdelscope& window) {
    return window.Memo1->toPlainText().split('\n');
}

// /dev, /sys/class/tty and /tmp of a test.
struct PortFolders {
    PortFolders() {
        for (const char* dir : {"dev", "sys", "tmp"})
            fs::create_directory(fs::path(top.Path()) / dir);
    }
    PortRoots Roots() const { return {top.File("dev"), top.File("sys"), top.File("tmp")}; }
    // `folder`/`name` made a link to a new pseudo-terminal; its path. A port in "dev" gets its
    // sysfs entry first, as the kernel makes it before the device node appears.
    QString Plug(const char* folder, const std::string& name) {
        if (std::string(folder) == "dev")
            fs::create_directories(fs::path(top.File("sys")) / name / "device");
        terminals.push_back(std::make_unique<PseudoTerminal>());
        const std::string link = top.File(folder) + "/" + name;
        fs::create_symlink(terminals.back()->SlavePath(), link);
        return QString::fromStdString(link);
    }
    // The sysfs entry of `name` below a USB device with the given attributes.
    void DescribeUsb(const std::string& name, const std::string& maker, const std::string& product,
                     const std::string& serial) {
        const fs::path device = fs::path(top.Path()) / "devices" / "usb1" / "1-1";
        const fs::path tty = device / "1-1:1.0" / name;
        fs::create_directories(tty);
        const std::pair<const char*, std::string> attrs[] = {{"manufacturer", maker},
                                                             {"product", product},
                                                             {"idVendor", "0403"},
                                                             {"idProduct", "6001"},
                                                             {"serial", serial}};
        for (const auto& [attr, value] : attrs) std::ofstream(device / attr) << value << "\n";
        fs::create_directories(fs::path(top.File("sys")) / name);
        fs::remove_all(fs::path(top.File("sys")) / name / "device");
        fs::create_directory_symlink(tty, fs::path(top.File("sys")) / name / "device");
    }

    TempFolder top;
    std::vector<std::unique_ptr<PseudoTerminal>> terminals;
};

}  // namespace

class PortSetupTest : public QObject {
    Q_OBJECT
private slots:
    void usbPortShowsWhatItIs() {
        PortFolders folders;
        const QString usb = folders.Plug("dev", "ttyUSB0");
        const QString acm = folders.Plug("dev", "ttyACM0");
        folders.DescribeUsb("ttyUSB0", "FTDI", "FT232R USB UART", "A600ABCD");
        StartedWindow started("[COMM]\nPort=" + usb.toStdString() + "\n");
        TfmPortSetup setup(*started, folders.Roots());

        const QString described = "FTDI FT232R USB UART (0403:6001, serial A600ABCD)";
        QCOMPARE(setup.cbPortList->itemData(0, Qt::ToolTipRole).toString(), described);
        QCOMPARE(setup.cbPortList->itemText(1), acm);
        QCOMPARE(setup.cbPortList->itemData(1, Qt::ToolTipRole).toString(), QString());
        QCOMPARE(setup.lbPortInfo->text(), described);
        QVERIFY(setup.lbPortInfo->geometry().top() >= setup.btnOK->geometry().bottom());
        QVERIFY(QRect(0, 0, 280, 280).contains(setup.lbPortInfo->geometry()));

        // The line follows the selection, and is empty for a port nothing is known of.
        setup.cbPortList->setCurrentIndex(1);
        setup.cbPortListChange();
        QCOMPARE(setup.lbPortInfo->text(), QString());
        setup.cbPortList->setCurrentIndex(0);
        QCOMPARE(setup.lbPortInfo->text(), described);
    }

    void portsThatComeAndGoWhileOpenAreFollowed() {
        PortFolders folders;
        const QString first = folders.Plug("tmp", "ttyV0");
        StartedWindow started("[COMM]\nPort=" + first.toStdString() + "\n");
        TfmPortSetup setup(*started, folders.Roots());
        setup.show();
        QCOMPARE(setup.cbPortList->count(), 1);

        // A virtual port and a USB adapter are plugged in: each is listed and logged once.
        const QString virtualPort = folders.Plug("tmp", "ttyV4");
        QTRY_COMPARE_WITH_TIMEOUT(setup.cbPortList->count(), 2, Patience);
        const QString usb = folders.Plug("dev", "ttyUSB3");
        QTRY_COMPARE_WITH_TIMEOUT(setup.cbPortList->count(), 3, Patience);
        QCOMPARE(setup.cbPortList->itemText(1), virtualPort);
        QCOMPARE(setup.cbPortList->itemText(2), usb);
        QCOMPARE(MemoLines(*started).filter(" found"),
                 QStringList({first + " found", virtualPort + " found", usb + " found"}));
        QCOMPARE(setup.cbPortList->currentText(), first);  // the choice stays

        // A file that is no port leaves the list alone; an unplugged port leaves it.
        std::ofstream(folders.top.File("tmp") + "/notes.txt") << "x";
        ::unlink(virtualPort.toLocal8Bit().constData());
        QTRY_COMPARE_WITH_TIMEOUT(setup.cbPortList->count(), 2, Patience);
        QCOMPARE(setup.cbPortList->findText(virtualPort), -1);
        QCOMPARE(setup.cbPortList->currentText(), first);

        // The chosen port unplugged: nothing is selected, so Connect asks for a port.
        ::unlink(first.toLocal8Bit().constData());
        QTRY_COMPARE_WITH_TIMEOUT(setup.cbPortList->count(), 1, Patience);
        QCOMPARE(setup.cbPortList->currentIndex(), -1);

        // Hidden, the dialog stops watching; shown again, it catches up with what happened.
        setup.hide();
        const QString later = folders.Plug("tmp", "ttyV7");
        QTest::qWait(200);
        QCOMPARE(setup.cbPortList->count(), 1);
        setup.show();
        QCOMPARE(setup.cbPortList->count(), 2);
        QCOMPARE(setup.cbPortList->itemText(1), later);
        QCOMPARE(MemoLines(*started).filter(" found").last(), later + " found");
    }
};

QTEST_MAIN(PortSetupTest)
#include "port_setup_test.moc"
