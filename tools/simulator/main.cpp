// ordelsim-device: a simulated scope or generator on a pseudo-terminal, for trying the program
// without hardware. Runs until SIGINT, SIGTERM or SIGHUP and then removes its link.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/simulator/CommandLine.h"
#include "tools/simulator/DeviceSimulator.h"

using namespace ordelsim;

int main(int argc, char** argv) {
    CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.Error.empty()) {
        std::fprintf(stderr, "ordelsim-device: %s\n\n%s", line.Error.c_str(), HelpText().c_str());
        return 2;
    }
    if (line.ShowHelp) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }

    // The signals are taken by sigwait below; every thread started from here keeps them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);  // the terminal it runs in was closed
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    line.Options.Log = [](const std::string& text) {
        std::printf("ordelsim-device: %s\n", text.c_str());
        std::fflush(stdout);
    };
    const std::string model(DeviceKindName(line.Options.Device));
    const std::string fault(FaultModeName(line.Options.Fault));
    DeviceSimulator device(line.Options);
    if (!device.Start()) {
        std::fprintf(stderr, "ordelsim-device: %s\n", device.LastError().c_str());
        return 1;
    }
    std::printf("%s\n", device.PortPath().c_str());
    if (line.Options.ReplayFile.empty()) {
        std::printf("ordelsim-device: model %s, fault %s, %g records/s; Ctrl+C stops it\n",
                    model.c_str(), fault.c_str(), line.Options.RecordsPerSecond);
    } else {
        std::printf("ordelsim-device: replay at speed %g; Ctrl+C stops it\n",
                    line.Options.ReplaySpeed);
    }
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    device.Stop();
    return 0;
}
