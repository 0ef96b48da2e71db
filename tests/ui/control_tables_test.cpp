// The volts/div and timebase tables select their buttons by value; each row must be the button
// that the scale tables name for that value, or a refresh would select another button.

#include <QString>
#include <QtTest>
#include <string_view>

#include "model/ScaleTables.h"
#include "ui/TimebaseButtons.h"
#include "ui/VoltsPerDivButtons.h"

namespace {

bool SameName(std::string_view scaleName, const char* buttonName) {
    const QString expected =
        QString::fromLatin1(scaleName.data(), static_cast<qsizetype>(scaleName.size()));
    return expected.compare(QString::fromLatin1(buttonName), Qt::CaseInsensitive) == 0;
}

}  // namespace

class ControlTablesTest : public QObject {
    Q_OBJECT
private slots:
    void eachVoltsPerDivButtonStandsForTheIndexThatNamesIt() {
        for (const ScaleButton& row : VoltsPerDivButtonTable) {
            QVERIFY2(row.Channel == 1 || row.Channel == 2, row.Name);
            QVERIFY2(SameName(VsenButton(row.Channel, row.Value), row.Name), row.Name);
        }
    }

    void eachTimebaseButtonStandsForTheIndexThatNamesIt() {
        for (const ScaleButton& row : TimebaseButtonTable) {
            QVERIFY2(row.Channel == 0, row.Name);
            QVERIFY2(SameName(TimebaseButton(row.Value), row.Name), row.Name);
        }
    }
};

QTEST_APPLESS_MAIN(ControlTablesTest)
#include "control_tables_test.moc"
