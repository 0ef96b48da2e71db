#include "link/PortList.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    if (error != std::errc{} || end != last) return std::nullopt;
    return number;
}

// A ttyS node is backed by a UART when its sysfs entry has a device and a port type other than
// 0 (PORT_UNKNOWN, the placeholder of a legacy port with nothing behind it).
bool UartBehind(const PortRoots& roots, const std::string& name) {
    const fs::path entry = fs::path(roots.SysTtyDir) / name;
    std::error_code error;
    if (!fs::exists(entry / "device", error)) return false;
    std::ifstream typeFile(entry / "type");
    int type = -1;
    if (!(typeFile >> type)) return true;  // a driver without a type attribute
    return type != 0;
}

// open() failures that still mean a port stands behind the name: held by another program
// (EBUSY), not ours to open (EACCES, EPERM), or present but not answering (EIO, ETIMEDOUT).
bool ErrorMeansPresent(int error) {
    return error == EBUSY || error == EACCES || error == EPERM || error == EIO ||
           error == ETIMEDOUT;
}

}  // namespace

std::optional<std::string> ProbePort(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const int fd = open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ErrorMeansPresent(errno) ? std::optional(name) : std::nullopt;
    const bool isPort = isatty(fd) != 0;
    close(fd);
    return isPort ? std::optional(name) : std::nullopt;
}

std::vector<std::string> CandidatePortNames(const PortRoots& roots) {
    std::vector<std::string> names;
    for (const std::string prefix : DriverPortPrefixes) {
        std::vector<std::pair<unsigned, std::string>> numbered;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(roots.DeviceDir, error)) {
            const std::string leaf = entry.path().filename().string();
            const auto number = PortNumber(leaf, prefix);
            if (!number) continue;
            if (prefix == "ttyS" && !UartBehind(roots, leaf)) continue;
            numbered.emplace_back(*number, entry.path().string());
        }
        std::sort(numbered.begin(), numbered.end());
        for (auto& [number, path] : numbered) names.push_back(std::move(path));
    }
    for (int n = 0; n < VirtualPortCount; ++n)
        names.push_back((fs::path(roots.VirtualDir) / ("ttyV" + std::to_string(n))).string());
    return names;
}

std::vector<std::string> ListPorts(const PortRoots& roots) {
    std::vector<std::string> present;
    for (const std::string& name : CandidatePortNames(roots))
        if (ProbePort(name)) present.push_back(name);
    return present;
}
