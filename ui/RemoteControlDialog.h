#pragma once
// Options > "Remote Control...": the scope as a SCPI instrument on a TCP port, off until the
// user turns it on, at the address and port the user gives (127.0.0.1:5025 unless changed).
// Each client that connects, is refused or leaves gets a line in the log. Commands reach the
// live scope from the server's own threads; the panel follows each change.

#include <QDialog>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class RemoteInstrument;
class ScpiServer;
class TOrdelscope;

class RemoteControlDialog : public QDialog {
public:
    explicit RemoteControlDialog(TOrdelscope& window);
    ~RemoteControlDialog() override;

    bool Serving() const { return server_ != nullptr; }
    // The port served on (the one asked for, or the one taken for port 0); 0 while off.
    int ServedPort() const;
    // Ends the server before the session it drives: the window calls it as it closes.
    void StopServing();

    QCheckBox* cbServe;  // "Serve SCPI on TCP"; Alt+S, Alt+A and Alt+P reach the three controls
    QLineEdit* edAddress;
    QSpinBox* edPort;
    QLabel* lbState;

private:
    void ServeChanged(bool on);
    // The plot on screen with its caption, as a PNG file's bytes (:DISPlay:DATA?).
    std::string PlotPicturePng() const;

    TOrdelscope& window_;
    std::unique_ptr<RemoteInstrument> instrument_;
    std::unique_ptr<ScpiServer> server_;
};
