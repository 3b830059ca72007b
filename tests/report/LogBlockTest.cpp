/*
 * Checks the text that AppendLogBlock and SaveReport put on disk and the header lines that
 * LogHeaderLines composes. A log block is its header lines, its rows and one empty line, each
 * ended with CR LF, and the files are compared byte for byte. Further tests append through a
 * symbolic link, under a file size limit, and from two processes at once; in each of them the
 * earlier contents have to survive.
 */
#include "FileSizeLimit.h"
#include "LogBlock.h"
#include "ReportFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace glyphtrace;

namespace {

// The texts are matched to the members by position, so a change in the order of those members
// moves a text to another place in the header.
TLogHeaderTexts SampleTexts() {
    return {"12/22/26",
            "3:04:05 AM",
            "GlyphtraceBV",
            "1.0.4",
            "-O2 -fno-pie",
            "Debian GNU/Linux 12 (bookworm) Linux 6.1",
            "GenuineIntel Family 6 Model 85",
            "MMX SSE SSE2"};
}

TEST(LogBlock, HeaderLinesInTheirFormats) {
    EXPECT_EQ(LogHeaderLines(TLogKind::Validation, SampleTexts()),
              (std::vector<std::string>{
                  "[12/22/26 3:04:05 AM] Running \"GlyphtraceBV\" validation version 1.0.4 with compiler settings: "
                  "\"-O2 -fno-pie\".",
                  "OS: \"Debian GNU/Linux 12 (bookworm) Linux 6.1\". CPU :\"GenuineIntel Family 6 Model 85 / MMX SSE "
                  "SSE2\"."}));
    // The kind changes only one word of the first line, "validation" or "benchmark".
    EXPECT_EQ(LogHeaderLines(TLogKind::Benchmark, SampleTexts())[0],
              "[12/22/26 3:04:05 AM] Running \"GlyphtraceBV\" benchmark version 1.0.4 with compiler settings: "
              "\"-O2 -fno-pie\".");
}

TEST(LogBlock, EachAppendAddsHeaderRowsAndAnEmptyLineWithCrLf) {
    TempFolder folder;
    const std::string log = folder.Path() + "/log.txt";
    // The buffer starts with a leftover line to show that the call discards old contents: "stale"
    // must not reach the file.
    std::vector<std::string> buffer{"stale"};
    AppendLogBlock(log, buffer, {"H1", "H2"}, {"a\t1\tPassed"});
    EXPECT_EQ(folder.Read("log.txt"), "H1\r\nH2\r\na\t1\tPassed\r\n\r\n");
    AppendLogBlock(log, buffer, {"H1", "H2"}, {"a\t1\tPassed", "b\t2\tFailed"});
    EXPECT_EQ(folder.Read("log.txt"),
              "H1\r\nH2\r\na\t1\tPassed\r\n\r\nH1\r\nH2\r\na\t1\tPassed\r\nb\t2\tFailed\r\n\r\n");
    // After a call the buffer holds the whole log, not just the new block: 4 lines from the first
    // block (two headers, one row, the empty line) and 5 from the second.
    EXPECT_EQ(buffer.size(), 9u);
}

TEST(LogBlock, ALinkedLogGetsTheBlockInTheFileItNames) {
    TempFolder folder;
    ASSERT_EQ(mkdir((folder.Path() + "/shared").c_str(), 0755), 0);
    folder.Write("shared/log.txt", "earlier\r\n");
    // The link's target is relative, so it is resolved from the folder that holds the link.
    ASSERT_EQ(symlink("shared/log.txt", (folder.Path() + "/log.txt").c_str()), 0);
    std::vector<std::string> buffer;
    AppendLogBlock(folder.Path() + "/log.txt", buffer, {"H1", "H2"}, {"a\t1\tPassed"});
    // Renaming a new file over the link's own path would leave a regular file here and the shared
    // log without the block.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() + "/log.txt"));
    EXPECT_EQ(folder.Read("shared/log.txt"), "earlier\r\nH1\r\nH2\r\na\t1\tPassed\r\n\r\n");
}

TEST(LogBlock, AFailedWriteRaisesAndKeepsTheEarlierLog) {
    TempFolder folder;
    const std::string log = folder.Path() + "/log.txt";
    std::vector<std::string> buffer;
    AppendLogBlock(log, buffer, {"H1", "H2"}, {});
    const std::string before = folder.Read("log.txt");
    {
        // The log holds 10 bytes so far and the new block needs 15 more, but the limit leaves room
        // for 4, so the write can't complete. The braces end the limit's lifetime before the log
        // is read back.
        FileSizeLimit limit(before.size() + 4);
        EXPECT_THROW(AppendLogBlock(log, buffer, {"H1", "H2"}, {"row"}), std::runtime_error);
    }
    EXPECT_EQ(folder.Read("log.txt"), before);
}

// Two unattended runs in one folder: each process appends its blocks while the other one does.
TEST(LogBlock, TwoProcessesAppendingAtOnceKeepEveryBlockWhole) {
    constexpr int kProcesses = 2;
    constexpr int kBlocks = 150;
    TempFolder folder;
    const std::string log = folder.Path() + "/log.txt";
    // The pipe is a starting gate: nothing is ever written to it, and the children wait in read
    // until its last write end is closed.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t children[kProcesses];
    for (int p = 0; p < kProcesses; ++p) {
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            // Each child has inherited a copy of the write end. If it kept that open, its own read
            // would never see the end of the pipe.
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) < 0) // returns at the parent's close, for both children at once
                _exit(2);
            // A child must leave through _exit on every path; otherwise it would go on to run the
            // rest of the test program as a second copy. The exit code tells the parent what
            // failed: 1 for an exception, 2 for the read.
            try {
                std::vector<std::string> buffer;
                for (int b = 0; b < kBlocks; ++b) {
                    const std::string id = std::to_string(p) + " " + std::to_string(b);
                    AppendLogBlock(log, buffer, {"H1 " + id, "H2 " + id}, {id + "\t1", id + "\t2", id + "\t3"});
                }
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
    }
    close(start[0]);
    close(start[1]);
    // Both children must have ended before the log is read, or the count of blocks would depend on
    // timing.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // Every block once, in its own order, with its two header lines, its three rows and the empty line.
    std::istringstream lines(folder.Read("log.txt"));
    std::map<std::string, int> blocks;
    int next[kProcesses] = {};
    for (std::string line; std::getline(lines, line);) {
        ASSERT_TRUE(line.starts_with("H1 ")) << line;
        // getline leaves the CR at the end of the line. "H1 0 12" with its CR is 8 characters, so
        // 4 are taken from position 3: "0 12".
        const std::string id = line.substr(3, line.size() - 4);
        // stoi stops at the space, which leaves the process number.
        const int p = std::stoi(id);
        // The blocks of the two processes may alternate in any way, but those of one process must
        // be numbered 0, 1, 2 and so on without a gap.
        EXPECT_EQ(id, std::to_string(p) + " " + std::to_string(next[p]++));
        // These lines must follow the first header line directly, so a line of the other process
        // in between fails the test.
        for (const std::string& expected : {"H2 " + id, id + "\t1", id + "\t2", id + "\t3", std::string()}) {
            ASSERT_TRUE(std::getline(lines, line));
            ASSERT_EQ(line, expected + "\r");
        }
        ++blocks[id];
    }
    EXPECT_EQ(blocks.size(), std::size_t{kProcesses * kBlocks});
    // No temporary or lock file may be left beside the log.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"log.txt"}));
}

TEST(ReportFiles, SaveWritesEveryRowWithCrLfAndAnEmptyViewAsAnEmptyFile) {
    TempFolder folder;
    SaveReport(folder.Path() + "/r.txt", {"a\t1", "b\t2"});
    EXPECT_EQ(folder.Read("r.txt"), "a\t1\r\nb\t2\r\n");
    // The second call saves to a file that already has two rows, so it must replace the contents
    // even when it has nothing to write.
    SaveReport(folder.Path() + "/r.txt", {});
    EXPECT_EQ(folder.Read("r.txt"), "");
}

} // namespace
