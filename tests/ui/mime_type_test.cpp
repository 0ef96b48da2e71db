// The waveform file type as desktop programs see it once the package is installed: the system's
// MIME types and the program's in one database, made by update-mime-database as the package's
// trigger makes it, and read by Qt's MIME database.

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include "support/ChildProcess.h"
#include "support/FileFixtures.h"

class MimeTypeTest : public QObject {
    Q_OBJECT
private slots:
    // Before the first look-up: Qt reads the folders of the MIME database once.
    void initTestCase() {
        const QString packages = data_.path() + "/mime/packages";
        QVERIFY(QDir().mkpath(packages));
        QVERIFY(QFile::copy("/usr/share/mime/packages/freedesktop.org.xml",
                            packages + "/freedesktop.org.xml"));
        QVERIFY(QFile::copy(qEnvironmentVariable("ORDEL_SOURCE_DIR") +
                                "/assets/linux/ordelLab-waveform.xml",
                            packages + "/ordelLab-waveform.xml"));
        const ChildRun update =
            RunChild({"/usr/bin/update-mime-database", (data_.path() + "/mime").toStdString()});
        QVERIFY2(update.exitCode == 0, update.err.c_str());
        qputenv("XDG_DATA_DIRS", data_.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (data_.path() + "/nothing").toLocal8Bit());
    }

    void fileTypeByNameAndFirstLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("type");
        const QString waveform = "OLWF,Waveform,2\nVersion,1\n";
        QTest::newRow("waveform named .csv") << "last.csv" << waveform
                                             << "application/x-ordellab-waveform";
        QTest::newRow("waveform without extension") << "last" << waveform
                                                    << "application/x-ordellab-waveform";
        QTest::newRow("spreadsheet") << "table.csv" << "time,volts\n0,1.5\n" << "text/csv";
        QTest::newRow("other OLWF file") << "other.csv" << "OLWF,Settings\n" << "text/csv";
    }
    void fileTypeByNameAndFirstLine() {
        QFETCH(QString, name);
        QFETCH(QString, content);
        QFETCH(QString, type);
        const QString path = files_.filePath(name);
        WriteWholeFile(path.toStdString(), content.toStdString());
        QCOMPARE(QMimeDatabase().mimeTypeForFile(path).name(), type);
    }

    void aWaveformIsACsvFile() {
        const QMimeType waveform =
            QMimeDatabase().mimeTypeForName("application/x-ordellab-waveform");
        QVERIFY(waveform.isValid());
        QVERIFY(waveform.inherits("text/csv"));
    }

private:
    QTemporaryDir data_;
    QTemporaryDir files_;
};

QTEST_GUILESS_MAIN(MimeTypeTest)
#include "mime_type_test.moc"
