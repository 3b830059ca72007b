#include "TextFiles.h"

#include "FileSizeLimit.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

using namespace glyphtrace;

namespace {

TEST(TextFiles, ReadsLinesWhateverTheirLineEnds) {
    TempFolder folder;
    folder.Write("a.txt", "one\r\ntwo\nthree\rfour\r\n\r\n");
    EXPECT_EQ(ReadTextLines(folder.Path() + "/a.txt"), (std::vector<std::string>{"one", "two", "three", "four", ""}));
    folder.Write("b.txt", "last line without a break");
    EXPECT_EQ(ReadTextLines(folder.Path() + "/b.txt"), (std::vector<std::string>{"last line without a break"}));
    folder.Write("c.txt", "");
    EXPECT_TRUE(ReadTextLines(folder.Path() + "/c.txt").empty());
}

TEST(TextFiles, WritesCrLfAndReplacesTheFileLeavingNoTemporaryBehind) {
    TempFolder folder;
    const std::string path = folder.Path() + "/log.txt";
    folder.Write("log.txt", "old content that is longer than the new one\n");
    WriteTextLines(path, {"a\tb", "", "c"});
    EXPECT_EQ(folder.Read("log.txt"), "a\tb\r\n\r\nc\r\n");
    WriteTextLines(path, {});
    EXPECT_EQ(folder.Read("log.txt"), "");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"log.txt"}));
}

TEST(TextFiles, AFailedWriteRaisesAndLeavesTheOldFileWhole) {
    TempFolder folder;
    folder.Write("log.txt", "old\r\n");
    {
        FileSizeLimit limit(8);
        try {
            WriteTextLines(folder.Path() + "/log.txt", {"a line longer than eight bytes"});
            ADD_FAILURE() << "the write past the size limit succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("Cannot write file"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(folder.Read("log.txt"), "old\r\n");
    EXPECT_THROW(WriteTextLines(folder.Path() + "/missing/log.txt", {"x"}), std::runtime_error);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"log.txt"}));
}

// A log in a shared folder, a chain through another folder, a link whose file is not there yet.
TEST(TextFiles, WritingThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink) {
    const struct {
        const char* Layout;
        bool TargetExists;
    } cases[] = {{"relative", true}, {"chain", true}, {"dangling", false}};
    for (const auto& c : cases) {
        TempFolder folder;
        ASSERT_EQ(mkdir((folder.Path() + "/shared").c_str(), 0755), 0);
        const std::string target = folder.Path() + "/shared/log.txt";
        if (c.TargetExists) {
            folder.Write("shared/log.txt", "old\r\n");
            ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        }
        if (std::string(c.Layout) == "chain") {
            ASSERT_EQ(symlink((folder.Path() + "/shared/middle.txt").c_str(), (folder.Path() + "/log.txt").c_str()), 0);
            ASSERT_EQ(symlink("log.txt", (folder.Path() + "/shared/middle.txt").c_str()), 0); // relative to its folder
        } else {
            ASSERT_EQ(symlink("shared/log.txt", (folder.Path() + "/log.txt").c_str()), 0);
        }

        WriteTextLines(folder.Path() + "/log.txt", {"new"});
        EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() + "/log.txt")) << c.Layout;
        EXPECT_EQ(folder.Read("shared/log.txt"), "new\r\n") << c.Layout;
        struct stat info {};
        ASSERT_EQ(lstat(target.c_str(), &info), 0) << c.Layout;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << c.Layout;
        if (c.TargetExists) {
            EXPECT_EQ(info.st_mode & 07777, 0640u) << c.Layout;
        }
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"log.txt", "shared"})) << c.Layout;
    }
}

TEST(TextFiles, ALoopOfLinksRaisesAndWritesNothing) {
    TempFolder folder;
    ASSERT_EQ(symlink("b.txt", (folder.Path() + "/a.txt").c_str()), 0);
    ASSERT_EQ(symlink("a.txt", (folder.Path() + "/b.txt").c_str()), 0);
    try {
        WriteTextLines(folder.Path() + "/a.txt", {"x"});
        ADD_FAILURE() << "a write through a loop of links succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Cannot create file"), std::string::npos) << error.what();
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(TextFiles, ExistenceAndDeletion) {
    TempFolder folder;
    const std::string path = folder.Path() + "/x.txt";
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(DeleteFile(path));
    folder.Write("x.txt", "x");
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(FileExists(folder.Path())); // a folder is no file
    EXPECT_TRUE(DeleteFile(path));
    EXPECT_FALSE(FileExists(path));
}

} // namespace
