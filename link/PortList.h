#pragma once
// The serial ports present on this machine, by device path: ports that a driver backs
// (/dev/ttyS*, ttyUSB*, ttyACM*, ttyAMA*, rfcomm*) and the virtual-port links /tmp/ttyV0 to
// /tmp/ttyV9. A port that another program holds counts as present.

#include <optional>
#include <string>
#include <vector>

// Where the names are looked for; tests point these at a folder of their own.
struct PortRoots {
    std::string DeviceDir = "/dev";
    std::string SysTtyDir = "/sys/class/tty";
    std::string VirtualDir = "/tmp";
};

// The name itself when the port is present (it opens, or it exists but is busy, locked or not
// answering), none otherwise. Opening is non-blocking, without taking the port for good.
std::optional<std::string> ProbePort(const std::string& name);

// Every candidate name, in list order: each kind in the order above, by number within a kind.
// ttyS names appear only when a UART stands behind them (the kernel creates a ttyS node for
// every possible legacy port).
std::vector<std::string> CandidatePortNames(const PortRoots& roots = {});

// The candidates that ProbePort finds, in list order.
std::vector<std::string> ListPorts(const PortRoots& roots = {});
