#include "files/SafeFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The name of a temporary file beside `target`: the target's name with a suffix, the name cut
// short where the whole would be too long for the folder.
std::string TemporaryName(const std::string& target, unsigned number) {
    const std::string suffix = ".tmp" + std::to_string(getpid()) + "-" + std::to_string(number);
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t nameRoom = NAME_MAX - suffix.size();
    return target.substr(0, nameStart + std::min(target.size() - nameStart, nameRoom)) + suffix;
}

// A fresh file beside `target`, created exclusively so that no other file is ever opened.
int CreateTemporary(const std::string& target, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TemporaryName(target, counter++);
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The folder refuses new files (it is read-only, or not ours to write) rather than having no
// room or no descriptor left for one.
bool FolderRefusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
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

// Where the folder refuses a temporary file beside it, a file that may be written is rewritten
// where it stands, as a plain save would, and still flushed to the disk.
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
    if (fd < 0) {
        // Only a folder that refuses new files is worth the risk of writing in place: with no
        // room on the disk the rewrite would empty the file and then fail.
        if (exists && FolderRefusesNewFiles(errno)) return WriteInPlace(target, content);
        return FileWriteResult::CannotCreate;
    }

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
