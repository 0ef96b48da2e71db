#pragma once
// The command line of ordelsim-device.

#include <string>
#include <vector>

#include "tools/simulator/SimulatorOptions.h"

namespace ordelsim {

struct CommandLine {
    SimulatorOptions Options;
    bool ShowHelp = false;
    std::string Error;  // empty when the line was understood
};

// The link of port n: /tmp/ttyVn.
std::string PortLinkPath(int port);

// Reads the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string HelpText();

}  // namespace ordelsim
