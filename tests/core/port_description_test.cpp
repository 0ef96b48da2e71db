// What the port list says about a port: the USB device found above the tty's sysfs entry, in a
// fake sysfs tree laid out as the kernel lays out USB serial adapters, ACM modems and UARTs.

#include "link/PortDescription.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ordel-sysfs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        roots_.SysTtyDir = (root_ / "class" / "tty").string();
        fs::create_directories(roots_.SysTtyDir);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A USB device folder with the given attributes (those left empty are missing).
    fs::path UsbDevice(const std::string& path, const std::map<std::string, std::string>& attrs) {
        const fs::path folder = root_ / "devices" / path;
        fs::create_directories(folder);
        for (const auto& [name, value] : attrs)
            if (!value.empty()) std::ofstream(folder / name) << value << "\n";
        return folder;
    }
    // The tty entry `name` whose device link points at `target`.
    void TtyEntry(const std::string& name, const fs::path& target) {
        fs::create_directories(target);
        fs::create_directories(fs::path(roots_.SysTtyDir) / name);
        fs::create_directory_symlink(target, fs::path(roots_.SysTtyDir) / name / "device");
    }

    fs::path root_;
    PortRoots roots_;
};

TEST_F(FakeSysfs, UsbAdaptersAreDescribedFromTheirDeviceFolder) {
    // usb-serial: tty -> interface/ttyUSB0, two levels below the device.
    const fs::path ftdi = UsbDevice("usb1/1-1", {{"manufacturer", "FTDI"},
                                                 {"product", "FT232R USB UART"},
                                                 {"idVendor", "0403"},
                                                 {"idProduct", "6001"},
                                                 {"serial", "A600ABCD"}});
    TtyEntry("ttyUSB0", ftdi / "1-1:1.0" / "ttyUSB0");
    // cdc-acm: tty -> interface, one level below; no serial number reported.
    const fs::path acm = UsbDevice("usb2/2-3", {{"manufacturer", "Arduino (www.arduino.cc)"},
                                                {"product", "Uno"},
                                                {"idVendor", "2341"},
                                                {"idProduct", "0043"}});
    TtyEntry("ttyACM0", acm / "2-3:1.0");
    // A cheap adapter that reports IDs only.
    const fs::path bare =
        UsbDevice("usb1/1-2", {{"idVendor", "1a86"}, {"idProduct", "7523"}, {"serial", " 42 "}});
    TtyEntry("ttyUSB1", bare / "1-2:1.0" / "ttyUSB1");

    struct Case {
        std::string port;
        std::string text;
    };
    const Case cases[] = {
        {"/dev/ttyUSB0", "FTDI FT232R USB UART (0403:6001, serial A600ABCD)"},
        {"/dev/ttyACM0", "Arduino (www.arduino.cc) Uno (2341:0043)"},
        {"/dev/ttyUSB1", "1a86:7523, serial  42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(PortDescriptionText(c.port, roots_), c.text);
    }
    const auto ftdiDescription = DescribePort("/dev/ttyUSB0", roots_);
    ASSERT_TRUE(ftdiDescription.has_value());
    EXPECT_EQ(ftdiDescription->VendorId, "0403");
    EXPECT_EQ(ftdiDescription->ProductId, "6001");
    EXPECT_EQ(ftdiDescription->Serial, "A600ABCD");
}

TEST_F(FakeSysfs, PortsWithoutUsbDeviceHaveNoDescription) {
    // A UART on the platform bus: a device link, but no USB IDs anywhere above it.
    TtyEntry("ttyS0", root_ / "devices" / "platform" / "serial8250" / "tty" / "ttyS0");
    // A tty entry without a device link (a pseudo-terminal, a virtual console).
    fs::create_directories(fs::path(roots_.SysTtyDir) / "ttyV0");
    // A USB folder whose idProduct is missing does not count.
    const fs::path half = UsbDevice("usb3/3-1", {{"idVendor", "0403"}});
    TtyEntry("ttyUSB7", half / "3-1:1.0" / "ttyUSB7");

    for (const std::string port :
         {"/dev/ttyS0", "/tmp/ttyV0", "/dev/ttyUSB7", "/dev/ttyUSB9", "", "/"}) {
        SCOPED_TRACE(port);
        EXPECT_FALSE(DescribePort(port, roots_).has_value());
        EXPECT_EQ(PortDescriptionText(port, roots_), "");
    }
}

}  // namespace
