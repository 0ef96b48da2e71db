#include "files/SafeFileWrite.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/FileFixtures.h"

namespace {

TEST(SafeFileWrite, CreatesAndReplacesAFileKeepingItsPermissions) {
    TempFolder folder;
    const std::string path = folder.File("wave.csv");
    ASSERT_EQ(SafeFileWrite(path, "first\n"), FileWriteResult::Written);
    EXPECT_EQ(ReadWholeFile(path), "first\n");

    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(SafeFileWrite(path, "second"), FileWriteResult::Written);
    EXPECT_EQ(ReadWholeFile(path), "second");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"wave.csv"});
}

TEST(SafeFileWrite, ReplacesTheTargetOfASymbolicLinkAndKeepsTheLink) {
    TempFolder folder;
    WriteWholeFile(folder.File("real.ini"), "old");
    ASSERT_EQ(symlink(folder.File("real.ini").c_str(), folder.File("link.ini").c_str()), 0);

    ASSERT_EQ(SafeFileWrite(folder.File("link.ini"), "new"), FileWriteResult::Written);
    EXPECT_EQ(ReadWholeFile(folder.File("real.ini")), "new");
    struct stat info {};
    ASSERT_EQ(lstat(folder.File("link.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(SafeFileWrite, RefusesAMissingFolderAndAFolderInPlaceOfTheFile) {
    TempFolder folder;
    EXPECT_EQ(SafeFileWrite(folder.File("missing/wave.csv"), "x"), FileWriteResult::CannotCreate);
    ASSERT_EQ(mkdir(folder.File("taken").c_str(), 0755), 0);
    EXPECT_EQ(SafeFileWrite(folder.File("taken"), "x"), FileWriteResult::CannotCreate);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"taken"});
}

TEST(SafeFileWrite, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryBehind) {
    TempFolder folder;
    const std::string path = folder.File("wave.csv");
    const std::string old(3000, 'o');
    WriteWholeFile(path, old);
    {
        FileSizeLimit diskFull(1024);
        EXPECT_EQ(SafeFileWrite(path, std::string(5000, 'n')), FileWriteResult::CannotWrite);
    }
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"wave.csv"});
}

// Runs `body` in a child process without the capabilities that let root write into any folder,
// so that folder permissions hold for it as they do for a user; the result is body's, or -1.
int WithoutOverridingPermissions(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3]{};
        if (syscall(SYS_capset, &header, capabilities) != 0) _exit(255);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A file that may be written in a folder where no temporary file can be made: it is rewritten
// in place (the same file, its permissions kept); a new file cannot be made there at all.
TEST(SafeFileWrite, WithoutRoomForATemporaryAWritableFileIsRewrittenInPlace) {
    TempFolder folder;
    const std::string readOnly = folder.File("read-only");
    ASSERT_EQ(mkdir(readOnly.c_str(), 0755), 0);
    const std::string path = readOnly + "/wave.csv";
    WriteWholeFile(path, "old content");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(readOnly.c_str(), 0555), 0);
    const ino_t before = InodeOf(path);

    const auto save = [](const std::string& target, const std::string& content) {
        return WithoutOverridingPermissions(
            [&] { return static_cast<int>(SafeFileWrite(target, content)); });
    };
    EXPECT_EQ(save(path, "new"), static_cast<int>(FileWriteResult::Written));
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_EQ(InodeOf(path), before);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    EXPECT_EQ(save(readOnly + "/other.csv", "x"), static_cast<int>(FileWriteResult::CannotCreate));

    ASSERT_EQ(chmod(readOnly.c_str(), 0755), 0);
    EXPECT_EQ(FolderEntries(readOnly), std::vector<std::string>{"wave.csv"});

}

// A name so long that the usual temporary name would not fit still gets a temporary file, with
// a shortened name, and is replaced whole.
TEST(SafeFileWrite, ALongNameIsReplacedThroughAShortenedTemporary) {
    TempFolder folder;
    const std::string name = std::string(NAME_MAX - 4, 'w') + ".csv";
    const std::string longPath = folder.File(name);
    WriteWholeFile(longPath, "old");
    const ino_t longBefore = InodeOf(longPath);
    EXPECT_EQ(SafeFileWrite(longPath, "longer content"), FileWriteResult::Written);
    EXPECT_EQ(ReadWholeFile(longPath), "longer content");
    EXPECT_NE(InodeOf(longPath), longBefore);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{name});
}

constexpr int NoFileSystemOfItsOwn = 77;

// Runs `body` in a child process that has a small file system of its own (64 KiB, 16 files)
// mounted on `folder`, seen by the child alone; the result is body's, NoFileSystemOfItsOwn when
// no file system could be mounted, or -1.
int OnASmallFileSystem(const std::string& folder, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            _exit(NoFileSystemOfItsOwn);
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("ordel-small", folder.c_str(), "tmpfs", 0, "size=64k,nr_inodes=16") != 0)
            _exit(NoFileSystemOfItsOwn);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Writes into `folder` until neither a byte nor a new file fits; false when it never fills.
bool FillUp(const std::string& folder) {
    const int filler = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (filler < 0) return false;
    const std::string block(4096, 'f');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    const bool noRoom = errno == ENOSPC;
    close(filler);
    for (int n = 0;; ++n) {
        const std::string name = folder + "/empty" + std::to_string(n);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return noRoom && errno == ENOSPC;
        close(fd);
    }
}

// On a full disk no temporary file can be made: the save fails and the file stays as it was
// (rewriting it in place would empty it and then run out of room).
TEST(SafeFileWrite, OnAFullDiskTheSaveFailsAndTheFileStaysAsItWas) {
    TempFolder folder;
    const std::string mountPoint = folder.File("small");
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
    enum Outcome { Kept, Written, Changed, NotFull, TemporaryLeft };
    const int outcome = OnASmallFileSystem(mountPoint, [&] {
        const std::string path = mountPoint + "/wave.csv";
        const std::string old(3000, 'o');
        WriteWholeFile(path, old);
        if (!FillUp(mountPoint)) return NotFull;
        const std::vector<std::string> before = FolderEntries(mountPoint);
        if (SafeFileWrite(path, std::string(20000, 'n')) == FileWriteResult::Written)
            return Written;
        if (ReadWholeFile(path) != old) return Changed;
        return FolderEntries(mountPoint) == before ? Kept : TemporaryLeft;
    });
    if (outcome == NoFileSystemOfItsOwn) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(outcome, Kept);
}

// Where the temporary can be made, the content arrives by replacing the file, never in place.
TEST(SafeFileWrite, WithRoomForATemporaryTheFileIsReplacedWhole) {
    TempFolder folder;
    const std::string path = folder.File("wave.csv");
    WriteWholeFile(path, "old");
    const ino_t before = InodeOf(path);
    ASSERT_EQ(SafeFileWrite(path, "new"), FileWriteResult::Written);
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_NE(InodeOf(path), before);
}

}  // namespace
