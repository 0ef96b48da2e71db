/*
 * Builds the Remote Control dialog and runs its SCPI server. Ticking the box makes a
 * RemoteInstrument over the window's device session and a ScpiServer over that instrument, then
 * starts the server at the edited address and port; unticking stops and drops both. The server is
 * built over the instrument by reference, so it is reset first each time. The start result goes to
 * the state label and the window's log, and the server's own log lines go to the log as well.
 * Address and port can be edited only while nothing is served, and the destructor stops serving.
 */
#include "ui/RemoteControlDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/PictureCaption.h"
#include "core/Program.h"
#include "model/ShownScope.h"
#include "picture/PlotPicture.h"
#include "remote/RemoteInstrument.h"
#include "remote/ScpiServer.h"
#include "ui/OrdelscopeMain.h"
#include "ui/QtWindowPort.h"

namespace {

constexpr int ScpiSocketPort = 5025;  // the raw SCPI socket port of LXI instruments

}  // namespace

RemoteControlDialog::RemoteControlDialog(TOrdelscope& window) : QDialog(&window), window_(window) {
    setObjectName("RemoteControlDialog");
    setWindowTitle("Remote Control");
    cbServe = new QCheckBox("&Serve SCPI on TCP (VISA: TCPIP::address::port::SOCKET)", this);
    cbServe->setObjectName("cbServe");
    edAddress = new QLineEdit("127.0.0.1", this);
    edAddress->setObjectName("edAddress");
    edAddress->setToolTip("127.0.0.1 serves this computer only; 0.0.0.0 every network interface");
    edPort = new QSpinBox(this);
    edPort->setObjectName("edPort");
    // The full 16-bit range, so the cast to uint16_t when starting cannot wrap.
    edPort->setRange(0, 65535);
    edPort->setValue(ScpiSocketPort);
    edPort->setToolTip("0 takes any free port");
    lbState = new QLabel("Off", this);
    lbState->setObjectName("lbState");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto* form = new QFormLayout;
    form->addRow("&Address:", edAddress);
    form->addRow("&Port:", edPort);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbServe);
    layout->addLayout(form);
    layout->addWidget(lbState);
    layout->addWidget(buttons);

    connect(cbServe, &QCheckBox::toggled, this, &RemoteControlDialog::ServeChanged);
    // Close only hides the dialog; the server it owns keeps running until the box is unticked or
    // the dialog is destroyed.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
}

RemoteControlDialog::~RemoteControlDialog() {
    StopServing();
}

int RemoteControlDialog::ServedPort() const {
    return server_ ? server_->Port() : 0;
}

void RemoteControlDialog::StopServing() {
    if (!server_) return;
    // Stop comes before reset, and the server is dropped before the instrument it was built over.
    server_->Stop();
    server_.reset();
    instrument_.reset();
    window_.Prog.Window->AddLine("Remote control: off");
}

std::string RemoteControlDialog::PlotPicturePng() const {
    const std::shared_ptr<const Raster> plot = window_.Port->LastPlot();
    // No plot drawn yet gives an empty string.
    if (!plot) return {};
    PictureCaption caption;
    UseShownScope(window_.Prog,
                  [&caption](Oscilloscope& shown) { caption = CaptionOf(shown, LocalTimeNow()); });
    return ::PlotPicturePng(*plot, caption);
}

void RemoteControlDialog::ServeChanged(bool on) {
    if (!on) {
        StopServing();
        lbState->setText("Off");
    } else if (!server_) {
        instrument_ = std::make_unique<RemoteInstrument>(window_.DeviceSession);
        instrument_->SetPlotPicture([this] { return PlotPicturePng(); });
        server_ = std::make_unique<ScpiServer>(*instrument_);
        WindowPort& log = *window_.Prog.Window;
        server_->OnLog([&log](const std::string& line) { log.AddLine(line); });
        std::string error;
        const std::string address = edAddress->text().trimmed().toStdString();
        if (server_->Start(address, static_cast<uint16_t>(edPort->value()), error)) {
            const std::string where = address + ":" + std::to_string(server_->Port());
            lbState->setText(QString::fromStdString("Serving on " + where));
            log.AddLine("Remote control: serving SCPI on " + where);
        } else {
            // Failure drops both objects again, so Serving() stays false and the fields below are
            // enabled again.
            server_.reset();
            instrument_.reset();
            lbState->setText(QString::fromStdString("Cannot serve on " + error));
            log.AddLine("Remote control: cannot serve on " + error);
            // Unticking with signals blocked keeps ServeChanged(false) from running and replacing
            // the error text with Off.
            const QSignalBlocker quiet(cbServe);
            cbServe->setChecked(false);
        }
    }
    edAddress->setEnabled(!Serving());
    edPort->setEnabled(!Serving());
}
