#pragma once
// The port setup dialog: the serial ports present, the bit rate, and (for information only) the
// line settings the engine always uses. Made once at start-up after the main window and shown
// without blocking it. Every choice is echoed in Memo1.

#include <QDialog>
#include <QStringList>

#include "link/PortList.h"

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QPushButton;
class TOrdelscope;

class TfmPortSetup : public QDialog {
    Q_OBJECT
public:
    // `roots` tells where ports are looked for.
    explicit TfmPortSetup(TOrdelscope& mainWindow, PortRoots roots = {});

    QLabel *lbPortNameTag, *lbBaudrate, *lbDataBits, *lbStopBits, *lbParity, *lbFlowCtrl;
    QComboBox *cbPortList, *cbBaudrate, *cbDataBits, *cbStopBits, *cbParity, *cbFlowCtrl;
    QPushButton *btnPortScan, *btnOK;
    // What stands behind the selected port (maker, product, USB IDs, serial number).
    QLabel* lbPortInfo;

    // Refills cbPortList with the ports present, logging each one with " found".
    void ScanPorts();
    // Selects the port `name` as a choice in the list does, adding it (" found") when it is
    // present but not among the names the scan looks at. False when it is not present.
    bool ChoosePort(const QString& name);

public slots:
    void FormCreate();
    void cbPortListChange();
    void btnPortScanClick();
    void cbBaudrateChange();
    void btnOKClick();

protected:
    // While the dialog is shown it follows ports that come and go.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The bit rate typed or chosen into the program's BaudRate; false (after the conversion
    // message) when the text is not a whole number.
    bool TakeBaudRate();
    void SelectPort(int index);
    void AddPortItem(const std::string& name);
    void ShowPortInfo();
    // A folder where ports appear changed: new ports are added (logged with " found"), ports
    // gone are removed; the selection stays on its port while that port is there.
    void FollowPlugging();

    TOrdelscope& mainWindow_;
    const PortRoots roots_;
    QFileSystemWatcher* plugWatch_ = nullptr;
    std::vector<std::string> candidates_;  // the candidate names at the last look
};
