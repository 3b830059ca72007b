/*
 * Tests reading and writing whole text files, above all what a write leaves behind when it
 * succeeds, fails, waits for another writer or is killed. Tests work in temporary folders, and
 * most compare the folder's list of names at the end, which shows any temporary or lock file left
 * over. Two tests fork a child that takes on a size limit or another user, and the parent judges
 * the result by the child's exit status and the files it finds.
 */
#include "TextFiles.h"

#include "FileSizeLimit.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

using namespace glyphtrace;

namespace {

TEST(TextFiles, ReadsLinesWhateverTheirLineEnds) {
    TempFolder folder;
    // A lone CR ends a line just as LF and CRLF do. Of the last two breaks the first ends "four"
    // and the second ends an empty line; the end of the file adds no further line.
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
    // The new text is shorter than the old one, so any old bytes left after it would show. Each
    // line gets its CRLF, the last one included.
    WriteTextLines(path, {"a\tb", "", "c"});
    EXPECT_EQ(folder.Read("log.txt"), "a\tb\r\n\r\nc\r\n");
    // No lines give an empty file, not a file with a single break.
    WriteTextLines(path, {});
    EXPECT_EQ(folder.Read("log.txt"), "");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"log.txt"}));
}

TEST(TextFiles, AFailedWriteRaisesAndLeavesTheOldFileWhole) {
    TempFolder folder;
    folder.Write("log.txt", "old\r\n");
    {
        // The line and its CRLF make 32 bytes, so the limit of 8 is met during the write.
        FileSizeLimit limit(8);
        try {
            WriteTextLines(folder.Path() + "/log.txt", {"a line longer than eight bytes"});
            ADD_FAILURE() << "the write past the size limit succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("Cannot write file"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(folder.Read("log.txt"), "old\r\n");
    // A missing folder is not created; the write raises instead.
    EXPECT_THROW(WriteTextLines(folder.Path() + "/missing/log.txt", {"x"}), std::runtime_error);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"log.txt"}));
}

// A log in a shared folder, a chain through another folder, a link whose file is not there yet.
TEST(TextFiles, WritingThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink) {
    // In "relative" log.txt leads to shared/log.txt, in "chain" it goes there by way of
    // shared/middle.txt, and in "dangling" the link is the same as in the first case but nothing
    // exists at its end.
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
            // 0640 is not what a new file gets under the common umask of 022, so finding it again
            // below shows that the mode was carried over.
            ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        }
        if (std::string(c.Layout) == "chain") {
            ASSERT_EQ(symlink((folder.Path() + "/shared/middle.txt").c_str(), (folder.Path() + "/log.txt").c_str()), 0);
            // Resolved from the top folder instead, this name would lead back to the first link
            // and the chain would be a loop.
            ASSERT_EQ(symlink("log.txt", (folder.Path() + "/shared/middle.txt").c_str()), 0); // relative to its folder
        } else {
            ASSERT_EQ(symlink("shared/log.txt", (folder.Path() + "/log.txt").c_str()), 0);
        }

        WriteTextLines(folder.Path() + "/log.txt", {"new"});
        EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() + "/log.txt")) << c.Layout;
        EXPECT_EQ(folder.Read("shared/log.txt"), "new\r\n") << c.Layout;
        struct stat info {};
        // lstat does not follow links, so this looks at the target itself and would notice a link
        // in its place.
        ASSERT_EQ(lstat(target.c_str(), &info), 0) << c.Layout;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << c.Layout;
        if (c.TargetExists) {
            EXPECT_EQ(info.st_mode & 07777, 0640u) << c.Layout;
        }
        // The list covers the top folder only, so middle.txt does not appear in the chain case.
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
    // Both links are still there and no temporary file has joined them.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(TextFiles, AWriteWaitsForTheLockAndAWriterThatCannotGetItSaysSo) {
    using namespace std::chrono_literals;
    TempFolder folder;
    const std::string path = folder.Path() + "/log.txt";
    folder.Write("log.txt", "old\r\n");
    std::thread writer;
    {
        const TFileLock held(path);
        try {
            // The lock is refused even to the thread that already holds it, so no second process
            // is needed to test the time-out.
            const TFileLock second(path, 50ms);
            ADD_FAILURE() << "a second writer got the lock while the first held it";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot create file \"" + path + "\". Another process of this program kept it locked for 50 ms");
        }
        // The writer starts while the lock is held and has to wait. The pause gives a write that
        // ignored the lock time to show in the file.
        writer = std::thread([&] { WriteTextLines(path, {"new"}); });
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(folder.Read("log.txt"), "old\r\n");
    }
    // Joined only after the block has released the lock; joining inside it would wait for a thread
    // that needs the lock held here.
    writer.join();
    EXPECT_EQ(folder.Read("log.txt"), "new\r\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"log.txt"})); // the lock file goes with the lock
}

// The process dies of the size limit inside its write, as if killed there.
TEST(TextFiles, AWriteKilledHalfWayLeavesTheFileAndNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.Path() + "/log.txt";
    folder.Write("log.txt", "old\r\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of SIGXFSZ also dumps core, and a limit of 0 prevents the core file.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The limit is 64 KiB and the content is 1 MiB, so the signal comes part of the way
        // through.
        const rlimit small{1 << 16, 1 << 16};
        setrlimit(RLIMIT_FSIZE, &small);
        // With the signal ignored, the write would fail with EFBIG and the child would go on and
        // clean up, which is not the case wanted here.
        std::signal(SIGXFSZ, SIG_DFL);
        try {
            ReplaceFileContent(path, std::string(1 << 20, 'x'));
        } catch (...) {}
        // Reached only if the signal did not come, and the parent then fails the test. _exit runs
        // no destructors, so the child's copy of folder does nothing to the directory the parent
        // still uses.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(folder.Read("log.txt"), "old\r\n");
    // Only temporary names are ruled out here, because the killed writer may leave its lock file.
    for (const std::string& name : folder.Names())
        EXPECT_EQ(name.find(".glyphtrace-"), std::string::npos) << name;
    WriteTextLines(path, {"new"}); // and the lock file the killed writer left goes with the next write
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"log.txt"}));
}

// Where the file system has no files without a name, a killed write leaves a named one.
TEST(TextFiles, AWriteRemovesTheTemporaryFilesAKilledWriteOfTheSameFileLeft) {
    TempFolder folder;
    // A leftover of log.txt is named with a dot, the file's name, ".glyphtrace-" and six
    // characters. The last three names have another file name, none at all, or seven characters at
    // the end, so they must stay.
    for (const char* name : {".log.txt.glyphtrace-Ab12Cd", ".log.txt.glyphtrace-zzzzzz", ".other.txt.glyphtrace-Ab12Cd",
                             ".glyphtrace-Ab12Cd", ".log.txt.glyphtrace-longer1"})
        folder.Write(name, "stale");
    WriteTextLines(folder.Path() + "/log.txt", {"new"});
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{".glyphtrace-Ab12Cd", ".log.txt.glyphtrace-longer1",
                                                        ".other.txt.glyphtrace-Ab12Cd", "log.txt"}));
}

// A non-root owner made the log read-only: it stays as it is. Root may write any file, and does.
TEST(TextFiles, AReadOnlyFileIsRefusedUnlessTheProcessIsRoot) {
    constexpr uid_t kNobody = 65534;
    TempFolder folder;
    const std::string path = folder.Path() + "/log.txt";
    folder.Write("log.txt", "kept\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const bool root = geteuid() == 0;
    if (root) {
        // With folder and file owned by the child's user, the file's mode is the only thing that
        // stands in the way of the write.
        ASSERT_EQ(chown(folder.Path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, since after setuid the process no longer has the right to
        // do it. Status 3 means that the user could not be changed.
        if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(3);
        try {
            // Renaming a new file over the old one needs rights on the folder only, so the file's
            // own mode must be looked at separately or this write would succeed.
            WriteTextLines(path, {"new"});
            _exit(1);
        } catch (const std::runtime_error& error) {
            _exit(std::string(error.what()) == "Cannot create file \"" + path + "\". Permission denied" ? 0 : 2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status; // 1: written, 2: another message
    EXPECT_EQ(folder.Read("log.txt"), "kept\r\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"log.txt"}));
    if (root) {
        WriteTextLines(path, {"new"});
        EXPECT_EQ(folder.Read("log.txt"), "new\r\n");
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        // The content is new, but the file stays read-only.
        EXPECT_EQ(info.st_mode & 07777, 0444u);
    }
}

TEST(TextFiles, ExistenceAndDeletion) {
    TempFolder folder;
    const std::string path = folder.Path() + "/x.txt";
    EXPECT_FALSE(FileExists(path));
    // Deleting a file that is not there answers false and does not raise.
    EXPECT_FALSE(DeleteFile(path));
    folder.Write("x.txt", "x");
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(FileExists(folder.Path())); // a folder is no file
    EXPECT_TRUE(DeleteFile(path));
    EXPECT_FALSE(FileExists(path));
}

} // namespace
