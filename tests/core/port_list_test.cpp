#include "link/PortList.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "link/PortDescription.h"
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

// Opens and closes of device files, as the kernel reports them to whoever watches those files.
class DeviceOpenWatch {
public:
    DeviceOpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~DeviceOpenWatch() {
        if (fd_ >= 0) close(fd_);
    }
    bool Watch(const std::string& path) {
        return fd_ >= 0 && inotify_add_watch(fd_, fs::canonical(path).c_str(),
                                             IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) >= 0;
    }
    // The opens and closes reported since the last call.
    int EventsSoFar() {
        alignas(inotify_event) char buffer[4096];
        int events = 0;
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                ++events;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    int fd_;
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

    // The sysfs entry of a tty with a device behind it, as a driver makes it.
    void DescribeDevice(const std::string& name) {
        fs::create_directories(fs::path(roots_.SysTtyDir) / name / "device");
    }

    // A driver's port: its sysfs entry and its device node, backed by a live pseudo-terminal.
    std::string PlugDriverPort(const std::string& name) {
        DescribeDevice(name);
        return LinkToTerminal(roots_.DeviceDir, name);
    }

    // What the kernel shows for a ttyS node: a device entry and the UART type (0 = none).
    void DescribeUart(const std::string& name, int type) {
        DescribeDevice(name);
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
        {plainFile.string(), false},                                 // no device at all
        {"/dev/null", false},  // a device, but no terminal
    };
    for (const auto& c : cases) {
        const auto found = ProbePort(c.name, roots_);
        EXPECT_EQ(found.has_value(), c.present) << c.name;
        EXPECT_EQ(found.value_or(""), c.present ? c.name : "");
    }

    // A device the kernel lists among its ttys is one, whatever its major number.
    DescribeDevice("null");
    EXPECT_EQ(ProbePort("/dev/null", roots_), "/dev/null");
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

    EXPECT_EQ(ProbePort(held, roots_), held);
    EXPECT_EQ(ProbePort(lockedLink.string(), roots_), lockedLink.string());
    close(holder);
}

TEST_F(PortListTest, ListsPresentPortsByKindThenNumber) {
    const std::string usb10 = PlugDriverPort("ttyUSB10");
    const std::string usb2 = PlugDriverPort("ttyUSB2");
    const std::string acm0 = PlugDriverPort("ttyACM0");
    LinkToTerminal(roots_.DeviceDir, "ttyUSB3");  // a node the kernel does not list
    DescribeDevice("ttyUSB4");                    // listed, but its node is not made yet
    fs::create_directories(fs::path(roots_.SysTtyDir) / "ttyACM1");  // no device behind it
    LinkToTerminal(roots_.DeviceDir, "ttyACM1");
    const std::string uart = LinkToTerminal(roots_.DeviceDir, "ttyS1");
    DescribeUart("ttyS1", 4);
    LinkToTerminal(roots_.DeviceDir, "ttyS0");  // a legacy placeholder: no UART behind it
    DescribeUart("ttyS0", 0);
    LinkToTerminal(roots_.DeviceDir, "ttyS2");  // no sysfs entry at all
    PlugDriverPort("ttyUSB");
    PlugDriverPort("ttyUSB1x");
    PlugDriverPort("tty5");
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

// Listing looks at names and sysfs only: neither a driver's port nor the simulator's sees its
// device opened, which would raise the modem lines and reset a board.
TEST_F(PortListTest, ListingOpensNoDevice) {
    const std::string usb = PlugDriverPort("ttyUSB0");
    ordelsim::SimulatorOptions options;
    options.LinkPath = (fs::path(roots_.VirtualDir) / "ttyV1").string();
    ordelsim::DeviceSimulator device(options);
    ASSERT_TRUE(device.Start()) << device.LastError();

    DeviceOpenWatch watch;
    ASSERT_TRUE(watch.Watch(usb));
    ASSERT_TRUE(watch.Watch(options.LinkPath));
    // The watch sees an open and a close of a port, as a probe that opens would make them. (Not
    // the simulator's: a close of its port has it open the port itself to drop what is unread.)
    const int opened = open(usb.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(opened, 0);
    close(opened);
    ASSERT_EQ(watch.EventsSoFar(), 2);

    EXPECT_EQ(ListPorts(roots_), (std::vector<std::string>{usb, options.LinkPath}));
    EXPECT_EQ(ProbePort(usb, roots_), usb);
    EXPECT_EQ(ProbePort(options.LinkPath, roots_), options.LinkPath);
    PortDescriptionText(usb, roots_);
    EXPECT_EQ(watch.EventsSoFar(), 0);
    EXPECT_EQ(device.Stats().PeerCloses, 0u);  // nor did the simulator see its port closed
    device.Stop();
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
