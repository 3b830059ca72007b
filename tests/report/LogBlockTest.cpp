#include "FileSizeLimit.h"
#include "LogBlock.h"
#include "ReportFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

using namespace glyphtrace;

namespace {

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
    EXPECT_EQ(LogHeaderLines(TLogKind::Benchmark, SampleTexts())[0],
              "[12/22/26 3:04:05 AM] Running \"GlyphtraceBV\" benchmark version 1.0.4 with compiler settings: "
              "\"-O2 -fno-pie\".");
}

TEST(LogBlock, EachAppendAddsHeaderRowsAndAnEmptyLineWithCrLf) {
    TempFolder folder;
    const std::string log = folder.Path() + "/log.txt";
    std::vector<std::string> buffer{"stale"};
    AppendLogBlock(log, buffer, {"H1", "H2"}, {"a\t1\tPassed"});
    EXPECT_EQ(folder.Read("log.txt"), "H1\r\nH2\r\na\t1\tPassed\r\n\r\n");
    AppendLogBlock(log, buffer, {"H1", "H2"}, {"a\t1\tPassed", "b\t2\tFailed"});
    EXPECT_EQ(folder.Read("log.txt"),
              "H1\r\nH2\r\na\t1\tPassed\r\n\r\nH1\r\nH2\r\na\t1\tPassed\r\nb\t2\tFailed\r\n\r\n");
    EXPECT_EQ(buffer.size(), 9u);
}

TEST(LogBlock, ALinkedLogGetsTheBlockInTheFileItNames) {
    TempFolder folder;
    ASSERT_EQ(mkdir((folder.Path() + "/shared").c_str(), 0755), 0);
    folder.Write("shared/log.txt", "earlier\r\n");
    ASSERT_EQ(symlink("shared/log.txt", (folder.Path() + "/log.txt").c_str()), 0);
    std::vector<std::string> buffer;
    AppendLogBlock(folder.Path() + "/log.txt", buffer, {"H1", "H2"}, {"a\t1\tPassed"});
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
        FileSizeLimit limit(before.size() + 4);
        EXPECT_THROW(AppendLogBlock(log, buffer, {"H1", "H2"}, {"row"}), std::runtime_error);
    }
    EXPECT_EQ(folder.Read("log.txt"), before);
}

TEST(ReportFiles, SaveWritesEveryRowWithCrLfAndAnEmptyViewAsAnEmptyFile) {
    TempFolder folder;
    SaveReport(folder.Path() + "/r.txt", {"a\t1", "b\t2"});
    EXPECT_EQ(folder.Read("r.txt"), "a\t1\r\nb\t2\r\n");
    SaveReport(folder.Path() + "/r.txt", {});
    EXPECT_EQ(folder.Read("r.txt"), "");
}

} // namespace
