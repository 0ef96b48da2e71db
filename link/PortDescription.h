#pragma once
// What stands behind a serial port, as the kernel describes it in sysfs: for a USB serial
// adapter the maker, the product, the USB vendor and product IDs and the serial number.

#include <optional>
#include <string>

#include "link/PortList.h"

struct PortDescription {
    std::string Manufacturer;
    std::string Product;
    std::string VendorId;   // four hex digits, as the device reports them
    std::string ProductId;  // four hex digits
    std::string Serial;
};

// The USB device behind `portPath` (a device path such as /dev/ttyUSB0; the last path element
// names the sysfs entry), found by walking up from roots.SysTtyDir/<name>/device to the first
// folder that holds idVendor and idProduct. None for a port without a USB device behind it.
std::optional<PortDescription> DescribePort(const std::string& portPath,
                                            const PortRoots& roots = {});

// One line for a person: "FTDI FT232R USB UART (0403:6001, serial A600ABCD)"; the parts that
// the device does not report are left out.
std::string DescriptionText(const PortDescription& description);

// DescriptionText of the port, or "" when nothing is known about it.
std::string PortDescriptionText(const std::string& portPath, const PortRoots& roots = {});
