#include "files/SafeFileWrite.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(readOnly))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"wave.csv"});

    // A name so long that the temporary's cannot be made beside it takes the same way.
    const std::string longPath = folder.File(std::string(NAME_MAX - 4, 'w') + ".csv");
    WriteWholeFile(longPath, "old");
    const ino_t longBefore = InodeOf(longPath);
    EXPECT_EQ(SafeFileWrite(longPath, "longer content"), FileWriteResult::Written);
    EXPECT_EQ(ReadWholeFile(longPath), "longer content");
    EXPECT_EQ(InodeOf(longPath), longBefore);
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
