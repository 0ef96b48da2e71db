#include "files/SafeFileWrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
