#include "link/PortList.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "support/PseudoTerminal.h"
#include "tools/simulator/DeviceSimulator.h"

namespace fs = std::filesystem;

namespace {

// A pseudo-terminal slave that cannot be opened yet: the device exists but answers EIO.
class LockedPseudoTerminal {
public:
    LockedPseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0) grantpt(master_);  // and no unlockpt
    }
    ~LockedPseudoTerminal() {
        if (master_ >= 0) close(master_);
    }
    std::string SlavePath() const { return master_ >= 0 ? ptsname(master_) : ""; }

private:
    int master_ = -1;
};

// A folder laid out like /dev, /sys/class/tty and /tmp, filled with links to pseudo-terminals.
class PortListTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ordel-ports-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        roots_ = {(root_ / "dev").string(), (root_ / "sys").string(), (root_ / "tmp").string()};
        for (const auto& dir : {roots_.DeviceDir, roots_.SysTtyDir, roots_.VirtualDir})
            fs::create_directory(dir);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A device node name backed by a live pseudo-terminal.
    std::string LinkToTerminal(const std::string& dir, const std::string& name) {
        terminals_.push_back(std::make_unique<PseudoTerminal>());
        const fs::path link = fs::path(dir) / name;
        fs::create_symlink(terminals_.back()->SlavePath(), link);
        return link.string();
    }

    // What the kernel shows for a ttyS node: a device entry and the UART type (0 = none).
    void DescribeUart(const std::string& name, int type) {
        fs::create_directories(fs::path(roots_.SysTtyDir) / name / "device");
        std::ofstream(fs::path(roots_.SysTtyDir) / name / "type") << type << "\n";
    }

    fs::path root_;
    PortRoots roots_;
    std::vector<std::unique_ptr<PseudoTerminal>> terminals_;
};

TEST_F(PortListTest, ProbeFindsOnlyTerminalsThatExist) {
    const std::string terminal = LinkToTerminal(roots_.DeviceDir, "ttyUSB0");
    const fs::path plainFile = root_ / "plain";
    std::ofstream(plainFile) << "not a port";
    fs::create_symlink("/nonexistent/ttyUSB9", fs::path(roots_.DeviceDir) / "ttyUSB9");

    struct Case {
        std::string name;
        bool present;
    };
    const Case cases[] = {
        {terminal, true},
        {"", false},
        {(fs::path(roots_.DeviceDir) / "ttyUSB9").string(), false},  // dangling link
        {(fs::path(roots_.DeviceDir) / "ttyUSB5").string(), false},  // no such node
        {plainFile.string(), false},                                 // opens, but no terminal
    };
    for (const auto& c : cases) {
        const auto found = ProbePort(c.name);
        EXPECT_EQ(found.has_value(), c.present) << c.name;
        EXPECT_EQ(found.value_or(""), c.present ? c.name : "");
    }
}

TEST_F(PortListTest, BusyAndUnansweringPortsCountAsPresent) {
    const std::string held = LinkToTerminal(roots_.VirtualDir, "ttyV0");
    const int holder = open(held.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);

    LockedPseudoTerminal locked;
    ASSERT_FALSE(locked.SlavePath().empty());
    const fs::path lockedLink = fs::path(roots_.VirtualDir) / "ttyV3";
    fs::create_symlink(locked.SlavePath(), lockedLink);

    EXPECT_EQ(ProbePort(held), held);
    EXPECT_EQ(ProbePort(lockedLink.string()), lockedLink.string());
    close(holder);
}

TEST_F(PortListTest, ListsPresentPortsByKindThenNumber) {
    const std::string usb10 = LinkToTerminal(roots_.DeviceDir, "ttyUSB10");
    const std::string usb2 = LinkToTerminal(roots_.DeviceDir, "ttyUSB2");
    const std::string acm0 = LinkToTerminal(roots_.DeviceDir, "ttyACM0");
    const std::string uart = LinkToTerminal(roots_.DeviceDir, "ttyS1");
    DescribeUart("ttyS1", 4);
    LinkToTerminal(roots_.DeviceDir, "ttyS0");  // a legacy placeholder: no UART behind it
    DescribeUart("ttyS0", 0);
    LinkToTerminal(roots_.DeviceDir, "ttyS2");  // no sysfs entry at all
    LinkToTerminal(roots_.DeviceDir, "ttyUSB");
    LinkToTerminal(roots_.DeviceDir, "ttyUSB1x");
    LinkToTerminal(roots_.DeviceDir, "tty5");
    const std::string virtual7 = LinkToTerminal(roots_.VirtualDir, "ttyV7");
    const std::string virtual2 = LinkToTerminal(roots_.VirtualDir, "ttyV2");
    LinkToTerminal(roots_.VirtualDir, "ttyV10");  // only ttyV0 to ttyV9 are looked at
    fs::create_symlink("/nonexistent", fs::path(roots_.VirtualDir) / "ttyV4");

    const std::vector<std::string> expected = {uart, usb2, usb10, acm0, virtual2, virtual7};
    EXPECT_EQ(ListPorts(roots_), expected);
}

TEST_F(PortListTest, FindsTheSimulatorsPortWhileItRuns) {
    ordelsim::SimulatorOptions options;
    options.LinkPath = (fs::path(roots_.VirtualDir) / "ttyV1").string();
    ordelsim::DeviceSimulator device(options);
    ASSERT_TRUE(device.Start()) << device.LastError();
    EXPECT_EQ(ListPorts(roots_), std::vector<std::string>{options.LinkPath});
    device.Stop();
    EXPECT_TRUE(ListPorts(roots_).empty());
}

TEST_F(PortListTest, MissingFoldersLeaveOnlyTheVirtualCandidates) {
    const PortRoots nowhere{"/nonexistent/dev", "/nonexistent/sys", "/nonexistent/tmp"};
    const auto candidates = CandidatePortNames(nowhere);
    ASSERT_EQ(candidates.size(), 10u);
    EXPECT_EQ(candidates.front(), "/nonexistent/tmp/ttyV0");
    EXPECT_EQ(candidates.back(), "/nonexistent/tmp/ttyV9");
    EXPECT_TRUE(ListPorts(nowhere).empty());
}

}  // namespace
