// A port the user may not open: the connect sequence logs, after "open FAILED !", which group
// owns the device, the command that adds the user to it, and that a new login is needed. The
// tests run as root, whom no permission stops, so the refused open is made in a child process
// that has given up root for the user nobody.

#include "link/PortAccess.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Connection.h"
#include "core/Program.h"
#include "link/SerialEngine.h"
#include "link/SerialLink.h"
#include "support/PseudoTerminal.h"

namespace {

using namespace std::chrono_literals;

gid_t GroupId(const char* name) {
    const struct group* entry = getgrnam(name);
    return entry != nullptr ? entry->gr_gid : static_cast<gid_t>(-1);
}

// The lines ConnectDevice logs for `path` after its opening line, run as the user nobody in a
// child process.
std::vector<std::string> ConnectLogAsNobody(const std::string& path) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {"pipe failed"};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        Program program;
        SerialLink link(program);
        program.SetPortName(path);
        std::string log;
        auto makeEngine = [&link] { return std::make_unique<Tserial_event>(link); };
        std::unique_ptr<Tserial_event> engine;
        ConnectDevice(
            program, link, engine, makeEngine,
            [&log](const std::string& line) { log += line + "\n"; }, 50ms);
        const bool written =
            write(pipeEnds[1], log.data(), log.size()) == static_cast<ssize_t>(log.size());
        _exit(written ? 0 : 4);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {"child ended with status " + std::to_string(status)};
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    const std::string opening = "--- Opening " + path + " with baudrate 115200 bps";
    const auto openingLine = std::find(lines.begin(), lines.end(), opening);
    if (openingLine == lines.end()) return {"no opening line in: " + text};
    lines.erase(lines.begin(), openingLine + 1);
    return lines;
}

TEST(PortAccess, RefusedPortNamesItsGroupTheCommandAndTheNewLogin) {
    PseudoTerminal terminal;
    const std::string& path = terminal.SlavePath();
    const gid_t dialout = GroupId("dialout");
    ASSERT_NE(dialout, static_cast<gid_t>(-1)) << "the group dialout is missing";
    ASSERT_EQ(chown(path.c_str(), 0, dialout), 0);
    ASSERT_EQ(chmod(path.c_str(), 0660), 0);

    const std::vector<std::string> lines = ConnectLogAsNobody(path);
    ASSERT_EQ(lines.size(), 2u) << (lines.empty() ? "" : lines.front());
    EXPECT_EQ(lines[0], path + " open FAILED !");
    EXPECT_EQ(lines[1], "Access to " + path +
                            " was refused: it belongs to the group dialout. Add yourself to that "
                            "group with: sudo usermod -aG dialout nobody - then log out and in "
                            "again, as the new group counts only after a new login.");
}

TEST(PortAccess, OtherOpenFailuresGiveNoHint) {
    // Readable by everyone: nobody opens it, so the hint must not appear for it. A missing
    // device fails for another reason than permission.
    PseudoTerminal terminal;
    ASSERT_EQ(chmod(terminal.SlavePath().c_str(), 0666), 0);
    struct Case {
        std::string path;
        std::vector<std::string> tail;  // the lines after the opening line
    };
    const Case cases[] = {
        {"/dev/ttyUSB-none", {"/dev/ttyUSB-none open FAILED !"}},
        {terminal.SlavePath(),
         {terminal.SlavePath() + " open successful", "Connecting ...", "Re-trying ...",
          "*** No device detected ! ***", terminal.SlavePath() + " closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ConnectLogAsNobody(c.path), c.tail);
    }
}

TEST(PortAccess, OwningGroupIsReadFromTheDevice) {
    PseudoTerminal terminal;
    const std::string& path = terminal.SlavePath();
    struct Case {
        const char* group;
        gid_t id;
    };
    for (const Case& c : {Case{"dialout", GroupId("dialout")}, Case{"nogroup", 65534},
                          Case{"", static_cast<gid_t>(54321)}}) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(chown(path.c_str(), 0, c.id), 0);
        EXPECT_EQ(OwningGroup(path), *c.group ? std::string(c.group) : std::to_string(c.id));
    }
    EXPECT_EQ(OwningGroup("/dev/ttyUSB-none"), "");
    EXPECT_NE(PermissionHint("/dev/ttyUSB-none", "ann").find("usermod -aG dialout ann"),
              std::string::npos);
}

}  // namespace
