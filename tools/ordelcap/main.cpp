// ordelcap: captures records from a serial-port oscilloscope without a window. See
// `ordelcap --help` and ordelcap(1).

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "tools/ordelcap/CaptureOptions.h"
#include "tools/ordelcap/CaptureSession.h"
#include "tools/ordelcap/HistoryMeasure.h"

#ifdef ORDELCAP_PICTURES
#include "picture/OffscreenGui.h"
#include "picture/PlotPicture.h"
#endif

namespace {

std::atomic<bool> stopRequested{false};

#ifdef ORDELCAP_PICTURES
// Qt's notes about its surroundings (no XDG_RUNTIME_DIR, for one) are no concern of a picture
// file; only its errors are shown. The tool's own messages do not go through Qt.
void QtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "ordelcap: " << message.toLocal8Bit().constData() << '\n';
}

// The window's picture, drawn offscreen: no display is needed.
FileWriteResult WritePicture(const Raster& plot, const PictureCaption& caption,
                             const std::string& path) {
    qInstallMessageHandler(QtErrorsOnly);
    const auto gui = MakeOffscreenGui();
    return SavePicture(ComposePlotPicture(plot, caption, PictureStyle{}), path);
}
const PictureWriter Pictures = WritePicture;

// The same picture as the bytes of a PNG file, for a remote client.
const PictureEncoder PictureBytes = PlotPicturePng;
#else
const PictureWriter Pictures;
const PictureEncoder PictureBytes;
#endif

void RequestStop(int) {
    stopRequested.store(true);
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedCapture parsed =
        ParseCaptureArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Error.empty()) {
        std::cerr << "ordelcap: " << parsed.Error << " (see ordelcap --help)\n";
        return ExitUsage;
    }
    if (!parsed.Options.Png.empty() && !Pictures) {
        std::cerr << "ordelcap: --png needs the Qt picture library, which this build leaves out\n";
        return ExitUsage;
    }
    if (parsed.Options.Help) {
        std::cout << CaptureHelpText();
        return ExitDone;
    }
    if (parsed.Options.ListPorts) {
        PrintPorts(std::cout);
        return ExitDone;
    }
    if (!parsed.Options.HistoryIn.empty())
        return MeasureHistoryFile(parsed.Options, std::cout, std::cerr);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#ifdef ORDELCAP_PICTURES
    // A served capture draws pictures on the server's thread for as long as it runs: the
    // application they need is made here, on the main thread, first.
    std::unique_ptr<QGuiApplication> gui;
    if (parsed.Options.Serve) {
        qInstallMessageHandler(QtErrorsOnly);
        gui = MakeOffscreenGui();
    }
#endif
    return RunCapture(parsed.Options, std::cout, std::cerr, stopRequested, Pictures, PictureBytes);
}
