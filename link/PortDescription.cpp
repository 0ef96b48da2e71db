/*
 * Finds the USB device behind a tty by resolving its sysfs device link and climbing parent
 * folders, then reads the device's string attributes and joins them into one line. DescribePort
 * does the search, DescriptionText the formatting, and PortDescriptionText combines the two.
 */
#include "link/PortDescription.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The USB device folder sits a few levels above the tty's device link (interface, then device).
constexpr int UsbSearchDepth = 6;

// The first line of a sysfs attribute, without trailing white space; "" when it is missing.
std::string Attribute(const fs::path& folder, const char* name) {
    std::ifstream file(folder / name);
    std::string value;
    std::getline(file, value);
    // getline already drops the newline; this also strips trailing spaces, tabs and carriage
    // returns.
    while (!value.empty() && (value.back() == ' ' || value.back() == '\n' || value.back() == '\r' ||
                              value.back() == '\t'))
        value.pop_back();
    return value;
}

}  // namespace

std::optional<PortDescription> DescribePort(const std::string& portPath, const PortRoots& roots) {
    const std::string name = fs::path(portPath).filename().string();
    if (name.empty()) return std::nullopt;
    std::error_code error;
    // canonical resolves the device link to the real sysfs folder. Any error, such as a tty
    // without a device link, gives none.
    fs::path folder = fs::canonical(fs::path(roots.SysTtyDir) / name / "device", error);
    if (error) return std::nullopt;
    // At most six folders are tried, and has_relative_path stops the climb at the filesystem root.
    for (int level = 0; level < UsbSearchDepth && folder.has_relative_path(); ++level) {
        if (fs::exists(folder / "idVendor", error) && fs::exists(folder / "idProduct", error)) {
            return PortDescription{Attribute(folder, "manufacturer"), Attribute(folder, "product"),
                                   Attribute(folder, "idVendor"), Attribute(folder, "idProduct"),
                                   Attribute(folder, "serial")};
        }
        folder = folder.parent_path();
    }
    return std::nullopt;
}

std::string DescriptionText(const PortDescription& description) {
    std::string text = description.Manufacturer;
    if (!description.Product.empty()) text += (text.empty() ? "" : " ") + description.Product;
    std::string ids = description.VendorId + ":" + description.ProductId;
    if (!description.Serial.empty()) ids += ", serial " + description.Serial;
    // With no manufacturer, product "X", IDs 0403 and 6001 and no serial, this gives "X
    // (0403:6001)"; with neither name it gives only "0403:6001".
    return text.empty() ? ids : text + " (" + ids + ")";
}

std::string PortDescriptionText(const std::string& portPath, const PortRoots& roots) {
    const auto description = DescribePort(portPath, roots);
    return description ? DescriptionText(*description) : std::string();
}
