/*
 * Builds the port setup dialog at fixed coordinates and keeps its port list in step with the
 * program. ScanPorts fills the list from ListPorts, SelectPort and cbPortListChange hand the
 * chosen name to Prog.SetPortName, and TakeBaudRate stores the text of the rate box in
 * Prog.BaudRate. While the dialog is shown, a file-system watcher on the device and virtual
 * folders calls FollowPlugging. FollowPlugging rebuilds the list only when the set of existing
 * candidate names differs from the one seen last. Each port found and each selection is written to
 * the main window's log through AddLine.
 */
#include "ui/PortSetup.h"

#include <QComboBox>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QPushButton>

#include <filesystem>

#include "core/IntegerText.h"
#include "core/Program.h"
#include "link/PortDescription.h"
#include "ui/OrdelscopeMain.h"
#include "ui/WidgetKit.h"

namespace {

// Places a combo box 21 pixels high and fills it with `items`; an empty list leaves it for a later
// scan to fill.
QComboBox* MakeCombo(QWidget* parent, const char* name, int left, int top, int width,
                     const QStringList& items) {
    auto* combo = Place<QComboBox>(parent, name, {}, left, top, width, 21);
    combo->addItems(items);
    return combo;
}

// The candidate names that stand for a file or link at the moment.
std::vector<std::string> ExistingCandidates(const PortRoots& roots) {
    std::vector<std::string> names = CandidatePortNames(roots);
    std::erase_if(names, [](const std::string& name) {
        std::error_code error;
        // symlink_status looks at a link itself, so a dangling link still counts; the error_code
        // form keeps a failed check from throwing, and such a name reads as absent.
        return !std::filesystem::exists(std::filesystem::symlink_status(name, error));
    });
    return names;
}

}  // namespace

TfmPortSetup::TfmPortSetup(TOrdelscope& mainWindow, PortRoots roots)
    : QDialog(&mainWindow, Qt::Dialog), mainWindow_(mainWindow), roots_(std::move(roots)) {
    setObjectName("fmPortSetup");
    setWindowTitle("Port setup");
    setFixedSize(280, 280);
    move(789, 363);
    setFont(PanelFont(11, false));

    lbPortNameTag = Place<QLabel>(this, "lbPortNameTag", "Port: ", 32, 16);
    // Device paths are longer than the classic port names: the box reaches to the ReScan button.
    cbPortList = MakeCombo(this, "cbPortList", 96, 16, 84, {});
    btnPortScan = Place<QPushButton>(this, "btnPortScan", "ReScan", 184, 16, 57, 21);

    lbBaudrate = Place<QLabel>(this, "lbBaudrate", "Baudrate", 32, 48);
    cbBaudrate = MakeCombo(this, "cbBaudrate", 96, 48, 81,
                           {"Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400",
                            "19200", "38400", "56000", "57600", "115200", "128000", ""});
    cbBaudrate->setEditable(true);
    // The box is editable, so a rate that is not listed can be typed; NoInsert keeps typed rates
    // out of the item list.
    cbBaudrate->setInsertPolicy(QComboBox::NoInsert);
    // This is only the starting value: FormCreate then replaces it with the program's rate.
    cbBaudrate->setCurrentText("38400");

    lbDataBits = Place<QLabel>(this, "lbDataBits", "Data bits", 32, 80);
    cbDataBits = MakeCombo(this, "cbDataBits", 96, 80, 49, {"5", "6", "7", "8"});
    cbDataBits->setCurrentIndex(3);
    lbStopBits = Place<QLabel>(this, "lbStopBits", "Stop bits", 32, 112);
    cbStopBits = MakeCombo(this, "cbStopBits", 96, 112, 49, {"1", "1.5", "2"});
    cbStopBits->setCurrentIndex(0);
    lbParity = Place<QLabel>(this, "lbParity", "Parity", 32, 144);
    cbParity = MakeCombo(this, "cbParity", 96, 144, 73, {"None", "Odd", "Even", "Mark", "Space"});
    cbParity->setCurrentIndex(0);
    lbFlowCtrl = Place<QLabel>(this, "lbFlowCtrl", "Flow Contral", 32, 176);
    cbFlowCtrl =
        MakeCombo(this, "cbFlowCtrl", 96, 176, 81, {"Hardware", "Software", "None", "Custom"});
    cbFlowCtrl->setCurrentIndex(2);
    // These four boxes are disabled, so they can show the fixed line settings but cannot change
    // them.
    for (QComboBox* shownOnly : {cbDataBits, cbStopBits, cbParity, cbFlowCtrl})
        shownOnly->setEnabled(false);

    btnOK = Place<QPushButton>(this, "btnOK", "OK", 104, 216, 57, 25);
    lbPortInfo = Place<QLabel>(this, "lbPortInfo", "", 8, 250, 264, 21);
    lbPortInfo->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lbPortInfo->setFont(PanelFont(8, false));

    // activated fires only on a user's choice, so only that writes the program's port;
    // currentIndexChanged also fires on changes made in code, and it only refreshes the info
    // label.
    connect(cbPortList, &QComboBox::activated, this, &TfmPortSetup::cbPortListChange);
    connect(cbPortList, &QComboBox::currentIndexChanged, this, &TfmPortSetup::ShowPortInfo);
    connect(btnPortScan, &QPushButton::clicked, this, &TfmPortSetup::btnPortScanClick);
    connect(cbBaudrate, &QComboBox::activated, this, &TfmPortSetup::cbBaudrateChange);
    connect(btnOK, &QPushButton::clicked, this, &TfmPortSetup::btnOKClick);

    // Runs last, because it selects items and fires signals that need every widget and connection
    // in place.
    FormCreate();
}

void TfmPortSetup::AddPortItem(const std::string& name) {
    cbPortList->addItem(QString::fromStdString(name));
    // The description is kept as the item's tooltip, and ShowPortInfo reads it back from there for
    // lbPortInfo.
    cbPortList->setItemData(cbPortList->count() - 1,
                            QString::fromStdString(PortDescriptionText(name, roots_)),
                            Qt::ToolTipRole);
    ShowPortInfo();  // the first item became the current one before its description was set
    mainWindow_.AddLine(QString::fromStdString(name) + " found");
}

void TfmPortSetup::ScanPorts() {
    cbPortList->clear();
    // The candidate snapshot is taken together with the scan, so FollowPlugging's first comparison
    // starts from what this scan saw.
    candidates_ = ExistingCandidates(roots_);
    for (const std::string& name : ListPorts(roots_)) AddPortItem(name);
}

bool TfmPortSetup::ChoosePort(const QString& name) {
    int index = cbPortList->findText(name, Qt::MatchExactly);
    // A name that is not in the list is probed; only a port that passes the probe is appended, so
    // its index is count minus one.
    if (index < 0 && ProbePort(name.toStdString(), roots_)) {
        AddPortItem(name.toStdString());
        index = cbPortList->count() - 1;
    }
    if (index < 0) return false;
    SelectPort(index);
    return true;
}

void TfmPortSetup::ShowPortInfo() {
    const int index = cbPortList->currentIndex();
    lbPortInfo->setText(index >= 0 ? cbPortList->itemData(index, Qt::ToolTipRole).toString()
                                   : QString());
}

void TfmPortSetup::FollowPlugging() {
    std::vector<std::string> candidates = ExistingCandidates(roots_);
    if (candidates == candidates_) return;  // files that are no ports came or went
    candidates_ = std::move(candidates);
    // The present ports are listed before any removal, so the adding loop below works from one
    // consistent look.
    const std::vector<std::string> present = ListPorts(roots_);
    // The text is remembered only when an item is current; an empty string stands for no
    // selection.
    const QString selected = cbPortList->currentIndex() >= 0 ? cbPortList->currentText() : "";
    // Walks backwards so that removing an item does not shift the indices still to be visited.
    for (int i = cbPortList->count() - 1; i >= 0; --i)
        if (!ProbePort(cbPortList->itemText(i).toStdString(), roots_)) cbPortList->removeItem(i);
    for (const std::string& name : present)
        if (cbPortList->findText(QString::fromStdString(name), Qt::MatchExactly) < 0)
            AddPortItem(name);
    // Removing items moves the selection; it stays on its port, or on none when that is gone.
    cbPortList->setCurrentIndex(
        selected.isEmpty() ? -1 : cbPortList->findText(selected, Qt::MatchExactly));
}

void TfmPortSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A watcher that already exists means the dialog was shown again without being hidden;
    // returning keeps directoryChanged from being connected twice.
    if (plugWatch_ != nullptr) return;
    plugWatch_ = new QFileSystemWatcher(this);
    for (const std::string& dir : {roots_.DeviceDir, roots_.VirtualDir})
        plugWatch_->addPath(QString::fromStdString(dir));
    connect(plugWatch_, &QFileSystemWatcher::directoryChanged, this, &TfmPortSetup::FollowPlugging);
    FollowPlugging();  // what changed while the dialog was hidden
}

void TfmPortSetup::hideEvent(QHideEvent* event) {
    // Deleting the watcher stops the directory events; the next show makes a new one and catches
    // up through FollowPlugging.
    delete plugWatch_;
    plugWatch_ = nullptr;
    QDialog::hideEvent(event);
}

void TfmPortSetup::SelectPort(int index) {
    cbPortList->setCurrentIndex(index);
    // The current item is read back rather than `index`: with index -1 nothing is current, and the
    // program gets an empty port name.
    const QString name = cbPortList->currentIndex() >= 0 ? cbPortList->currentText() : QString();
    mainWindow_.Prog.SetPortName(name.toStdString());
    mainWindow_.AddLine(name + " selected");
}

void TfmPortSetup::FormCreate() {
    ScanPorts();
    // When the saved port is not among the scanned ones, findText gives -1, so the program's port
    // name becomes empty.
    SelectPort(cbPortList->findText(QString::fromStdString(mainWindow_.Prog.SelectedPortName()),
                                    Qt::MatchExactly));
    // A rate that no item names selects none; the box still shows it, so OK keeps it.
    const QString rate = QString::number(mainWindow_.Prog.BaudRate.load());
    cbBaudrate->setCurrentIndex(cbBaudrate->findText(rate, Qt::MatchExactly));
    if (cbBaudrate->currentIndex() < 0) cbBaudrate->setEditText(rate);
}

void TfmPortSetup::cbPortListChange() {
    if (cbPortList->currentIndex() < 0) return;
    mainWindow_.AddLine(cbPortList->currentText() + " selected");
    mainWindow_.Prog.SetPortName(cbPortList->currentText().toStdString());
}

void TfmPortSetup::btnPortScanClick() {
    ScanPorts();
    // After a rescan the first port is selected; when the scan found nothing, none is selected and
    // the port name is empty.
    SelectPort(cbPortList->count() > 0 ? 0 : -1);
}

bool TfmPortSetup::TakeBaudRate() {
    // The chosen item, or the rate typed into the box.
    const std::string text = cbBaudrate->currentText().toStdString();
    const std::optional<int32_t> rate = StrToInt(text);
    // When the text does not convert, only the message is shown; the program's rate stays as it
    // was.
    if (!rate) {
        mainWindow_.ShowMessage(QString::fromStdString(InvalidIntegerMessage(text)));
        return false;
    }
    mainWindow_.Prog.BaudRate.store(static_cast<uint32_t>(*rate));
    mainWindow_.AddLine("Baudrate set to " + QString::number(mainWindow_.Prog.BaudRate.load()) +
                        " bps");
    return true;
}

void TfmPortSetup::cbBaudrateChange() {
    // A choice in the list takes effect at once; the result is not used because the dialog stays
    // open either way.
    TakeBaudRate();
}

void TfmPortSetup::btnOKClick() {
    // The dialog closes only on a rate that converts, so a bad typed rate keeps it open behind the
    // message.
    if (TakeBaudRate()) hide();
}
