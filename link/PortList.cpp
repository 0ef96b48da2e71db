/*
 * Lists serial ports without opening them. CandidatePortNames scans the sysfs tty folder once per
 * driver prefix, keeps entries that have a device link and an existing node, sorts each kind by
 * number and appends the ten virtual names. ListPorts keeps the candidates that ProbePort accepts:
 * a pseudo-terminal slave passes on its major number alone, and any other character device must
 * resolve to a name listed in sysfs.
 */
#include "link/PortList.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* DriverPortPrefixes[] = {"ttyS", "ttyUSB", "ttyACM", "ttyAMA", "rfcomm"};
constexpr int VirtualPortCount = 10;

// The number after `prefix` when `name` is the prefix followed by decimal digits only.
std::optional<unsigned> PortNumber(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    unsigned number = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // A name with trailing characters, such as "ttyUSB1a", is rejected, and so is a number too
    // large for unsigned.
    if (error != std::errc{} || end != last) return std::nullopt;
    return number;
}

// A ttyS entry with a device behind it stands for a UART when its port type is other than 0
// (PORT_UNKNOWN, the placeholder of a legacy port with nothing behind it).
bool UartBehind(const PortRoots& roots, const std::string& name) {
    std::ifstream typeFile(fs::path(roots.SysTtyDir) / name / "type");
    int type = -1;
    if (!(typeFile >> type)) return true;  // a driver without a type attribute
    return type != 0;
}

// The slave sides of pseudo-terminals have these device majors (136 to 143).
constexpr unsigned PseudoTerminalSlaveMajor = 136;
constexpr unsigned PseudoTerminalSlaveMajors = 8;

bool PseudoTerminalSlave(dev_t device) {
    return major(device) >= PseudoTerminalSlaveMajor &&
           major(device) < PseudoTerminalSlaveMajor + PseudoTerminalSlaveMajors;
}

}  // namespace

std::optional<std::string> ProbePort(const std::string& name, const PortRoots& roots) {
    if (name.empty()) return std::nullopt;
    struct stat info {};
    // stat follows links, so a link is judged by its target, and only character devices pass.
    if (stat(name.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return std::nullopt;
    if (PseudoTerminalSlave(info.st_rdev)) return name;
    std::error_code error;
    const fs::path device = fs::canonical(name, error);
    // After links are resolved, the device's last path element must appear in sysfs. A /tmp/ttyV0
    // linked to /dev/ttyUSB0 is checked as ttyUSB0.
    if (error || !fs::exists(fs::path(roots.SysTtyDir) / device.filename(), error))
        return std::nullopt;
    return name;
}

std::vector<std::string> CandidatePortNames(const PortRoots& roots) {
    std::vector<std::string> names;
    for (const std::string prefix : DriverPortPrefixes) {
        std::vector<std::pair<unsigned, std::string>> numbered;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(roots.SysTtyDir, error)) {
            const std::string leaf = entry.path().filename().string();
            const auto number = PortNumber(leaf, prefix);
            if (!number || !fs::exists(entry.path() / "device", error)) continue;
            if (prefix == "ttyS" && !UartBehind(roots, leaf)) continue;
            const fs::path node = fs::path(roots.DeviceDir) / leaf;
            // symlink_status lets a dangling link still count as an existing node.
            if (!fs::exists(fs::symlink_status(node, error))) continue;
            numbered.emplace_back(*number, node.string());
        }
        // Sorting by number puts ttyUSB2 before ttyUSB10, which sorting by name would not.
        std::sort(numbered.begin(), numbered.end());
        for (auto& [number, path] : numbered) names.push_back(std::move(path));
    }
    // The virtual names are added unchecked; ListPorts drops the ones ProbePort rejects.
    for (int n = 0; n < VirtualPortCount; ++n)
        names.push_back((fs::path(roots.VirtualDir) / ("ttyV" + std::to_string(n))).string());
    return names;
}

std::vector<std::string> ListPorts(const PortRoots& roots) {
    std::vector<std::string> present;
    for (const std::string& name : CandidatePortNames(roots))
        if (ProbePort(name, roots)) present.push_back(name);
    return present;
}
