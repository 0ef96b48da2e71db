/*
 * Builds the hint shown when opening a port is refused for permission, from the group that owns
 * the device node and the name of the current user. Both are looked up with the reentrant database
 * calls.
 */
#include "link/PortAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

std::string OwningGroup(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
    // A fixed 16384-byte scratch buffer holds the entry's strings. A lookup that needs more fails,
    // and the numeric group ID is returned instead.
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr)
        return found->gr_name;
    return std::to_string(info.st_gid);
}

std::string PermissionHint(const std::string& path, const std::string& userName) {
    std::string group = OwningGroup(path);
    if (group.empty()) group = "dialout";  // what Debian and Fedora use for serial ports
    return "Access to " + path + " was refused: it belongs to the group " + group +
           ". Add yourself to that group with: sudo usermod -aG " + group + " " + userName +
           " - then log out and in again, as the new group counts only after a new login.";
}

std::string CurrentUserName() {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    // The literal text "$USER" goes into the hint, so the shell fills in the name when the command
    // is run.
    return "$USER";
}
