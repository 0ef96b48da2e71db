#pragma once
// The serial ports present on this machine, by device path: ports that a driver backs
// (/dev/ttyS*, ttyUSB*, ttyACM*, ttyAMA*, rfcomm*), as the kernel lists them in sysfs, and the
// virtual-port links /tmp/ttyV0 to /tmp/ttyV9. A port that another program holds counts as
// present. Nothing here opens a device: opening a serial port raises its modem lines, which
// resets many boards, so a port is opened only to connect.

#include <optional>
#include <string>
#include <vector>

// Where the names are looked for; tests point these at a folder of their own.
struct PortRoots {
    std::string DeviceDir = "/dev";
    std::string SysTtyDir = "/sys/class/tty";
    std::string VirtualDir = "/tmp";
};

// The name itself when it leads, through any links, to a terminal device: the slave side of a
// pseudo-terminal, or a device that has an entry in roots.SysTtyDir. None otherwise. The device
// is only looked at, never opened.
std::optional<std::string> ProbePort(const std::string& name, const PortRoots& roots = {});

// Every candidate name, in list order: each kind in the order above, by number within a kind.
// A driver's port is a candidate when its sysfs entry has a device behind it and its device
// node exists; ttyS names only when a UART stands behind them (the kernel makes an entry for
// every possible legacy port). The ten virtual names are always candidates.
std::vector<std::string> CandidatePortNames(const PortRoots& roots = {});

// The candidates that ProbePort finds, in list order.
std::vector<std::string> ListPorts(const PortRoots& roots = {});
