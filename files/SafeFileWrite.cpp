#include "files/SafeFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The file that is really replaced: a symbolic link keeps pointing at its (new) target.
std::string ResolvedTarget(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) &&
        realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A fresh file beside `target`, created exclusively so that no other file is ever opened.
int CreateTemporary(const std::string& target, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Where no temporary file can be made beside it (a folder that may not be written, a name too
// long for another suffix), the file is rewritten where it stands, as a plain save would, and
// still flushed to the disk.
FileWriteResult WriteInPlace(const std::string& target, std::string_view content) {
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return FileWriteResult::CannotCreate;
    bool ok = WriteAll(fd, content) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    return ok ? FileWriteResult::Written : FileWriteResult::CannotWrite;
}

}  // namespace

FileWriteResult SafeFileWrite(const std::string& path, std::string_view content) {
    const std::string target = ResolvedTarget(path);

    // An existing file that may not be written is not replaced either, and a replaced file keeps
    // its permissions.
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0))
        return FileWriteResult::CannotCreate;

    std::string tempPath;
    const int fd = CreateTemporary(target, tempPath);
    if (fd < 0) return WriteInPlace(target, content);

    bool ok = WriteAll(fd, content);
    if (ok && exists) ok = fchmod(fd, old.st_mode & 07777) == 0;
    if (ok) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(tempPath.c_str());
        return FileWriteResult::CannotWrite;
    }
    SyncFolder(FolderOf(target));
    return FileWriteResult::Written;
}
