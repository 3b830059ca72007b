#include "TextFiles.h"

#include "FileSizeLimit.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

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
