// ordelcap: captures records from a serial-port oscilloscope without a window. See
// `ordelcap --help` and ordelcap(1).

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "tools/ordelcap/CaptureOptions.h"
#include "tools/ordelcap/CaptureSession.h"

namespace {

std::atomic<bool> stopRequested{false};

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
    if (parsed.Options.Help) {
        std::cout << CaptureHelpText();
        return ExitDone;
    }
    if (parsed.Options.ListPorts) {
        PrintPorts(std::cout);
        return ExitDone;
    }
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return RunCapture(parsed.Options, std::cout, std::cerr, stopRequested);
}
