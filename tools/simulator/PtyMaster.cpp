/*
 * Opens a raw, non-blocking pseudo-terminal master and keeps its slave's path, reports when the
 * slave side has been closed, flushes unread bytes through the slave, and points or removes a
 * symbolic link to that path. Open must succeed before MasterFd, PeerHungUp or DiscardUnread mean
 * anything. Close sets master_ back to -1, so calling it twice, or from the destructor after
 * Close, does nothing.
 */
#include "tools/simulator/PtyMaster.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/ErrorText.h"

namespace ordelsim {

namespace {

// Reads errno at the moment of the call, so each caller builds its message before close() can
// overwrite errno.
std::string SystemError(const char* what) {
    return std::string(what) + ": " + ErrorText(errno);
}

}  // namespace

bool PtyMaster::Open(std::string& error) {
    // A second Open releases the previous master first instead of leaking it.
    Close();
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0) {
        error = SystemError("posix_openpt");
        return false;
    }
    char name[PATH_MAX] = {};
    termios line{};
    if (grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0) {
        error = SystemError("pseudo-terminal slave");
        close(master);
        return false;
    }
    // Raw: no echo of what the program writes, no line editing, no CR/LF translation. The
    // master's settings are the slave's.
    if (tcgetattr(master, &line) != 0) {
        error = SystemError("raw mode");
        close(master);
        return false;
    }
    cfmakeraw(&line);
    if (tcsetattr(master, TCSANOW, &line) != 0) {
        error = SystemError("raw mode");
        close(master);
        return false;
    }
    master_ = master;
    slavePath_ = name;
    return true;
}

void PtyMaster::Close() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

bool PtyMaster::PeerHungUp() const {
    // POLLHUP and POLLERR are reported even though no events are asked for; the zero timeout makes
    // this a check that never waits.
    pollfd check{master_, 0, 0};
    return poll(&check, 1, 0) == 1 && (check.revents & (POLLHUP | POLLERR)) != 0;
}

void PtyMaster::DiscardUnread() const {
    const int slave = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) return;  // the program has the port again, exclusively
    // TCIFLUSH on the slave discards what the master wrote and nobody read.
    tcflush(slave, TCIFLUSH);
    close(slave);
}

bool PointLink(const std::string& linkPath, const std::string& target, std::string& error) {
    struct stat existing {};
    // lstat failing, with nothing at the path, is accepted; lstat does not follow a link.
    if (lstat(linkPath.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        error = linkPath + " exists and is not a symbolic link";
        return false;
    }
    // A new link under a temporary name, renamed over the old one: the path is never missing
    // or half made.
    const std::string temporary = linkPath + ".new" + std::to_string(getpid());
    if (symlink(target.c_str(), temporary.c_str()) != 0) {
        error = SystemError(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), linkPath.c_str()) != 0) {
        error = SystemError(linkPath.c_str());
        // The temporary link would otherwise be left beside the path.
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

void RemoveLinkTo(const std::string& linkPath, const std::string& target) {
    char pointsTo[PATH_MAX] = {};
    // readlink does not add a terminator, so the text is built from the returned size; on a
    // missing path or a non-link it returns -1 and nothing is removed.
    const ssize_t size = readlink(linkPath.c_str(), pointsTo, sizeof pointsTo - 1);
    if (size >= 0 && target == std::string(pointsTo, static_cast<size_t>(size))) {
        unlink(linkPath.c_str());
    }
}

}  // namespace ordelsim
