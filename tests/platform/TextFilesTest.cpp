#include "TextFiles.h"

#include "FileSizeLimit.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// Two users in a folder that everybody may write, such as /tmp: one plants a link to a file of the
// other's choice. A link is followed only as the kernel's protected links would be: when it belongs to
// the writer or to the folder's owner.
class LinksInASharedFolder : public testing::Test {
protected:
    static constexpr uid_t kNobody = 65534;

    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "two users are needed, and only root can act as another";
        ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
        ASSERT_EQ(mkdir(Shared().c_str(), 01777), 0);
        ASSERT_EQ(chmod(Shared().c_str(), 01777), 0); // whatever the umask
        ASSERT_EQ(mkdir((folder.Path() + "/victim").c_str(), 0777), 0);
        ASSERT_EQ(chmod((folder.Path() + "/victim").c_str(), 0777), 0);
        folder.Write("victim/v.txt", "the victim's own\n");
        ASSERT_EQ(chmod(Victim().c_str(), 0666), 0);
    }

    std::string Shared() const { return folder.Path() + "/shared"; }
    std::string Victim() const { return folder.Path() + "/victim/v.txt"; }
    std::string Log() const { return Shared() + "/log.txt"; }

    void PlantLink(const std::string& link, const std::string& target, uid_t owner) const {
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);
    }

    // The message of a write of the log by `writer`, empty when it was written.
    static std::string WriteAs(uid_t writer, const std::string& path) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return "no pipe";
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            std::string said;
            if (setgid(writer) != 0 || setuid(writer) != 0)
                said = "cannot become the writer";
            try {
                if (said.empty())
                    WriteTextLines(path, {"written"});
            } catch (const std::runtime_error& error) {
                said = error.what();
            }
            (void)!write(pipeEnds[1], said.data(), said.size());
            _exit(0);
        }
        close(pipeEnds[1]);
        std::string said;
        char buffer[512];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(n));
        close(pipeEnds[0]);
        waitpid(child, nullptr, 0);
        return said;
    }

    TempFolder folder;
};

TEST_F(LinksInASharedFolder, AnotherUsersLinkIsRefusedAndTheFileItNamesStaysAsItWas) {
    PlantLink(Log(), Victim(), kNobody);
    for (const uid_t writer : {uid_t{0}, uid_t{1}}) { // root too: the rule holds for everybody
        EXPECT_EQ(WriteAs(writer, Log()), "Cannot create file \"" + Log() +
                                              "\". It is a link owned by another user, in a folder that everybody "
                                              "may write")
            << writer;
    }
    // A chain that passes through such a link is refused at that link.
    PlantLink(folder.Path() + "/own.txt", Log(), 0);
    EXPECT_EQ(WriteAs(0, folder.Path() + "/own.txt"), "Cannot create file \"" + folder.Path() +
                                                          "/own.txt\". It leads to \"" + Log() +
                                                          "\", a link owned by another user, in a folder that "
                                                          "everybody may write");
    EXPECT_EQ(folder.Read("victim/v.txt"), "the victim's own\n");
    EXPECT_TRUE(std::filesystem::is_symlink(Log()));
    EXPECT_FALSE(std::filesystem::exists(Shared() + "/.v.txt.lock"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/victim/.v.txt.lock"));
}

TEST_F(LinksInASharedFolder, TheWritersOwnLinkAndTheFolderOwnersLinkAreFollowed) {
    PlantLink(Log(), Victim(), kNobody);
    EXPECT_EQ(WriteAs(kNobody, Log()), "");
    EXPECT_EQ(folder.Read("victim/v.txt"), "written\r\n");
    ASSERT_EQ(unlink(Log().c_str()), 0);
    folder.Write("victim/v.txt", "old\n");
    PlantLink(Log(), Victim(), 0); // the shared folder is root's
    EXPECT_EQ(WriteAs(kNobody, Log()), "");
    EXPECT_EQ(folder.Read("victim/v.txt"), "written\r\n");
}

// A lock file that this program never makes was planted: the message names it and says why.
TEST_F(LinksInASharedFolder, APlantedLockIsRefusedNamingTheLock) {
    const std::string lock = Shared() + "/.log.txt.lock";
    PlantLink(lock, Victim(), kNobody);
    EXPECT_EQ(WriteAs(0, Log()),
              "Cannot create file \"" + lock +
                  "\". It is a symbolic link, never a lock file of this program, so it cannot lock \"" + Log() +
                  "\" for writing");
    ASSERT_EQ(unlink(lock.c_str()), 0);
    folder.Write("shared/.log.txt.lock", "");
    ASSERT_EQ(chmod(lock.c_str(), 0644), 0);
    EXPECT_EQ(WriteAs(kNobody, Log()), "Cannot create file \"" + lock +
                                           "\". It belongs to another user, so it cannot lock \"" + Log() +
                                           "\" for writing");
    EXPECT_EQ(folder.Read("victim/v.txt"), "the victim's own\n");
    EXPECT_FALSE(std::filesystem::exists(Log()));
}

// Renaming over a FIFO or a device would put a plain file in its place; reading a FIFO would wait for a
// writer. The device is a node of the test's own, never one of the system's.
TEST(TextFiles, AFifoOrADeviceInTheFilesPlaceIsRefusedAndStaysAsItWas) {
    TempFolder folder;
    ASSERT_EQ(mkfifo((folder.Path() + "/fifo.txt").c_str(), 0644), 0);
    std::vector<std::pair<std::string, std::string>> cases{{"fifo.txt", "It is a FIFO"}};
    if (geteuid() == 0) {
        ASSERT_EQ(mknod((folder.Path() + "/null.txt").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        cases.emplace_back("null.txt", "It is a device");
    }
    ASSERT_EQ(symlink("fifo.txt", (folder.Path() + "/link.txt").c_str()), 0);
    cases.emplace_back("link.txt", "It is a FIFO");
    for (const auto& [name, problem] : cases) {
        const std::string path = folder.Path() + "/" + name;
        try {
            WriteTextLines(path, {"x"});
            ADD_FAILURE() << name << " was written";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + path + "\". " + problem);
        }
        try {
            ReadTextLines(path);
            ADD_FAILURE() << name << " was read";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + path + "\". " + problem);
        }
    }
    struct stat info {};
    ASSERT_EQ(lstat((folder.Path() + "/fifo.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    if (geteuid() == 0) {
        ASSERT_EQ(lstat((folder.Path() + "/null.txt").c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    }
    const std::vector<std::string> names = folder.Names(); // no lock or temporary file left
    EXPECT_EQ(names.size(), cases.size()) << names.front();
}

} // namespace
