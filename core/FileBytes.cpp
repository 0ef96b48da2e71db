#include "core/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/ErrorText.h"

namespace {

// The whole of the open file `fd` at `path`, or why it is not read.
std::string ReadRegularFile(int fd, const std::string& path, std::string_view kind,
                            size_t maxBytes, std::vector<uint8_t>& bytes) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return path + " cannot be read: " + ErrorText(errno);
    const std::string what(kind);
    if (S_ISDIR(status.st_mode)) return path + " is a folder, not " + what;
    if (!S_ISREG(status.st_mode)) return path + " is not a regular file, so not " + what;
    if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        return path + " is larger than " + std::to_string(maxBytes >> 20) + " MiB, more than " +
               what + " is read";
    }
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n == 0) {
            break;  // cut short while it was read
        } else if (errno != EINTR) {
            return path + " cannot be read: " + ErrorText(errno);
        }
    }
    bytes.resize(done);
    return {};
}

}  // namespace

std::string ReadFileBytes(const std::string& path, std::string_view kind, size_t maxBytes,
                          std::vector<uint8_t>& bytes) {
    // Not held up by a pipe that nobody writes to: it is refused as no regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return path + " cannot be read: " + ErrorText(errno);
    std::string problem = ReadRegularFile(fd, path, kind, maxBytes, bytes);
    close(fd);
    return problem;
}
