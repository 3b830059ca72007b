// Runs the real program without a display, unattended or with its window, and reads what it left behind.

#include "BrennlarCPUID.h"
#include "CandidateFamilies.h"
#include "ChildProgram.h"
#include "FewCopies.h"
#include "FilePaths.h"
#include "FunctionRegistry.h"
#include "HangBound.h"
#include "MainUnit.h"
#include "ReportRows.h"
#include "ResultFileNames.h"
#include "ResultsJson.h"
#include "SortFunctionEntries.h"
#include "StartupSequence.h"
#include "SystemInfoUnit.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

using namespace glyphtrace;

namespace {

// Runs `program` in `folder` with its settings in `configFolder`, its standard error into
// `errorFile` when one is given, and `inChild` just before it starts; the exit status.
int RunProgram(const std::string& folder, const std::string& configFolder, const std::vector<std::string>& arguments,
               const char* program = GLYPHTRACE_PROGRAM, const std::string& errorFile = {},
               const std::function<void()>& inChild = {}) {
    return WaitForProgram(
        StartProgram(program, arguments, {folder, configFolder, configFolder + "/data", {}, errorFile, inChild}));
}

// Every copy's alignment digit, as its placement gives it.
std::map<std::string, char> PlacedDigits() {
    std::map<std::string, char> digits;
    for (const auto& family : CandidateFamilies())
        for (std::size_t copy = 0; copy < 4; ++copy)
            digits[family.CopyName(copy)] = "0123456789ABCDEF"[family.EntryOffsets[copy]];
    return digits;
}

// The rows Validate All must write: every registered copy in list order, with its alignment digit.
std::vector<std::string> ExpectedPassedRows() {
    const auto digits = PlacedDigits();
    InitialiseUnits();
    SortFunctionEntries();
    std::vector<std::string> rows;
    for (const auto& entry : FunctionEntries)
        rows.push_back(entry.Name + "\t" + digits.at(entry.Name) + "\tPassed");
    FinaliseUnits();
    return rows;
}

// The one validation log in `folder` ("Glyphtrace_old_..." is another processor's).
std::string ValidationLogName(const TempFolder& folder) {
    std::vector<std::string> logs;
    for (const auto& name : folder.Names())
        if (name.find("_Validation_") != std::string::npos && name != "Glyphtrace_old_Validation_marker.txt")
            logs.push_back(name);
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_TRUE(!logs.empty() && logs[0].starts_with("Glyphtrace_1.0.4_"));
    return logs.empty() ? std::string() : logs[0];
}

std::vector<std::string> SplitCrLf(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(content.substr(start, end - start));
    return lines;
}

TEST(UnattendedProgram, ClearThenValidateAllWritesOneBlockAndLeavesTheSettingsAlone) {
    TempFolder work;
    ASSERT_EQ(mkdir((work.Path() + "/config").c_str(), 0755), 0);
    const std::string settings = "[Other]\r\nKey=value\r\n[Settings]\r\nSelectedFunction=3\r\n";
    work.Write("config/GlyphtraceBV.Ini", settings);
    work.Write("Glyphtrace_old_Validation_marker.txt", "not touched\r\n"); // another processor's log

    ASSERT_EQ(RunProgram(work.Path(), work.Path() + "/config", {"/C", "/V"}), 0);
    ASSERT_EQ(RunProgram(work.Path(), work.Path() + "/config", {"-c", "-v"}), 0); // C removes the first run's log

    const std::string content = work.Read(ValidationLogName(work));

    std::size_t lineFeeds = 0;
    for (std::size_t at = content.find('\n'); at != std::string::npos; at = content.find('\n', at + 1)) {
        ++lineFeeds;
        EXPECT_TRUE(at > 0 && content[at - 1] == '\r') << "a line feed without carriage return at " << at;
    }
    const auto lines = SplitCrLf(content);
    EXPECT_EQ(lines.size(), lineFeeds);
    const auto rows = ExpectedPassedRows();
    ASSERT_EQ(lines.size(), rows.size() + 3);
    EXPECT_TRUE(std::regex_match(
        lines[0],
        std::regex(R"(\[.+ .+\] Running "GlyphtraceBV" validation version 1\.0\.4 with compiler settings: ".*"\.)")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(OS: ".+"\. CPU :".+ / .*"\.)"))) << lines[1];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end() - 1), rows);
    EXPECT_EQ(lines.back(), "");
    EXPECT_TRUE(content.ends_with("Passed\r\n\r\n"));

    EXPECT_EQ(work.Read("config/GlyphtraceBV.Ini"), settings);
    EXPECT_EQ(work.Read("Glyphtrace_old_Validation_marker.txt"), "not touched\r\n");
}

TEST(UnattendedProgram, ClearThenBenchmarkAllWritesOneBlockOrderedByBench) {
    TempFolder work;
    ASSERT_EQ(mkdir((work.Path() + "/config").c_str(), 0755), 0);
    // This processor's logs, as the program names them.
    BrennlarCPUIDInitialization();
    const std::string identity = ProcessorIdentity();
    const std::string benchmarkLog = ResultFileName(TResultFile::Benchmark, ProgramVersionText(), identity);
    const std::string validationLog = ResultFileName(TResultFile::Validation, ProgramVersionText(), identity);
    work.Write(benchmarkLog, "old block\r\n");
    work.Write(validationLog, "old block\r\n");

    ASSERT_EQ(RunProgram(work.Path(), work.Path() + "/config", {"/C", "/B"}, GLYPHTRACE_FEW_COPIES_PROGRAM,
                         work.Path() + "/progress.txt"),
              0);

    EXPECT_EQ(work.Names(), (std::vector<std::string>{benchmarkLog, "config", "progress.txt"}));
    const std::string content = work.Read(benchmarkLog);
    for (std::size_t at = content.find('\n'); at != std::string::npos; at = content.find('\n', at + 1))
        EXPECT_TRUE(at > 0 && content[at - 1] == '\r') << "a line feed without carriage return at " << at;
    EXPECT_TRUE(content.ends_with("\r\n\r\n"));
    const auto lines = SplitCrLf(content);
    const std::size_t copies = std::size(kFewCopies);
    ASSERT_EQ(lines.size(), copies + 3); // C removed the old block
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\[.+ .+\] Running "glyphtrace_few_copies" benchmark)"
                                                      R"( version 1\.0\.4 with compiler settings: ".*"\.)")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(OS: ".+"\. CPU :".+ / .*"\.)"))) << lines[1];
    EXPECT_EQ(lines.back(), "");

    const auto digits = PlacedDigits();
    std::vector<std::string> names;
    long long previousBench = -1;
    for (std::size_t i = 2; i < lines.size() - 1; ++i) {
        std::smatch row;
        ASSERT_TRUE(std::regex_match(lines[i], row, std::regex(R"(([^\t]+)\t([0-9A-F])\t(\d+)\t(\d+)\t(\d+))")))
            << lines[i];
        names.push_back(row[1]);
        EXPECT_EQ(row[2], std::string(1, digits.at(row[1]))) << lines[i];
        const long long bench = std::stoll(row[5]);
        EXPECT_EQ(bench, std::stoll(row[3]) + std::stoll(row[4])) << lines[i];
        EXPECT_GE(bench, previousBench) << "ordered by Bench";
        previousBench = bench;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>(std::begin(kFewCopies), std::end(kFewCopies)));

    // One progress line per copy on standard error, in list order.
    const std::string progress = work.Read("progress.txt");
    for (std::size_t k = 1; k <= copies; ++k) {
        const std::string line =
            std::to_string(k) + " of " + std::to_string(copies) + ": " + std::string(kFewCopies[k - 1]) + "\t";
        EXPECT_NE(progress.find(line), std::string::npos) << progress;
    }
}

// Both example libraries loaded beside the built-in copies, with a short watchdog limit of a call's
// own running: the built-in rows as before, then the loaded rows in their ordered place, each
// refused row told.
TEST(UnattendedProgram, ValidateAllJudgesTheExampleLibrariesRowsInTheirOrderedPlace) {
    TempFolder work;
    ASSERT_EQ(mkdir((work.Path() + "/config").c_str(), 0755), 0);
    work.Write("config/GlyphtraceBV.Ini", "[Watchdog]\r\nCallLimitSeconds=0.3\r\n");
    const std::string avx2 = GLYPHTRACE_EXAMPLE_AVX2;
    const std::string broken = GLYPHTRACE_EXAMPLE_BROKEN;
    ASSERT_EQ(RunProgram(work.Path(), work.Path() + "/config", {"--candidates=" + avx2, "/V", "--candidates=" + broken},
                         GLYPHTRACE_ALL_COPIES_PROGRAM, work.Path() + "/errors.txt"),
              0);

    const auto lines = SplitCrLf(work.Read(ValidationLogName(work)));
    const auto builtIn = ExpectedPassedRows();
    ASSERT_EQ(lines.size(), 2 + builtIn.size() + 6 + 1);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 2 + builtIn.size()), builtIn);
    // XBK and XMP sort after TMW; the never-returning and the faulting row fail.
    const std::string avx2Verdict = __builtin_cpu_supports("avx2") ? "Passed" : "Failed";
    const std::vector<std::string> loadedRows(lines.begin() + 2 + builtIn.size(), lines.end() - 1);
    const std::string anyDigit = "[0-9A-F]";
    const std::vector<std::string> expected{
        "Glyphtrace_XBK_Pas_1_a\t" + anyDigit + "\tFailed", "Glyphtrace_XBK_Pas_2_a\t" + anyDigit + "\tFailed",
        "Glyphtrace_XMP_AVX2_1_a\t0\t" + avx2Verdict,       "Glyphtrace_XMP_AVX2_1_b\t4\t" + avx2Verdict,
        "Glyphtrace_XMP_AVX2_1_c\t8\t" + avx2Verdict,       "Glyphtrace_XMP_AVX2_1_d\tC\t" + avx2Verdict,
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(std::regex_match(loadedRows[i], std::regex(expected[i]))) << loadedRows[i];
    EXPECT_EQ(lines.back(), "");

    // The two refused rows, told once on standard error.
    const std::string errors = work.Read("errors.txt");
    for (const std::string& refusal :
         {broken + ": row 1 refused: 'Glyphtrace_XBK_Pas_one_a': the variant number 'one' is not a decimal integer",
          broken + ": row 2 refused: 'Glyphtrace_QRV_Pas_10_a': the name is already registered"}) {
        const std::size_t at = errors.find(refusal + "\n");
        EXPECT_NE(at, std::string::npos) << errors;
        EXPECT_EQ(errors.find(refusal, at + 1), std::string::npos) << "told twice: " << errors;
    }
}

TEST(UnattendedProgram, SwitchJWritesTheBenchmarkRowsAsJsonBesideTheLog) {
    TempFolder work;
    ASSERT_EQ(mkdir((work.Path() + "/config").c_str(), 0755), 0);
    BrennlarCPUIDInitialization();
    const std::string benchmarkLog = ResultFileName(TResultFile::Benchmark, ProgramVersionText(), ProcessorIdentity());
    const std::string json = ChangeFileExt(benchmarkLog, ".json");
    work.Write(json, "an older export");

    ASSERT_EQ(RunProgram(work.Path(), work.Path() + "/config", {"/j", "-B"}, GLYPHTRACE_FEW_COPIES_PROGRAM,
                         work.Path() + "/progress.txt"),
              0);

    EXPECT_EQ(work.Names(), (std::vector<std::string>{json, benchmarkLog, "config", "progress.txt"})); // sorted
    const auto lines = SplitCrLf(work.Read(benchmarkLog));
    ASSERT_EQ(lines.size(), std::size(kFewCopies) + 3);
    const TResultsExport results = ReadResultsExport(work.Path() + "/" + json);
    EXPECT_EQ(results.ProcessorIdentity, ProcessorIdentity());
    EXPECT_EQ(results.ProgramVersion, "1.0.4");
    EXPECT_FALSE(results.PinnedProcessor) << "no processor setting, no switch P";
    // The rows of the log, in its order, with their scores.
    ASSERT_EQ(results.Scores.size(), std::size(kFewCopies));
    for (std::size_t i = 0; i < results.Scores.size(); ++i) {
        const TExportedScore& score = results.Scores[i];
        ASSERT_TRUE(score.SubBench1 && score.SubBench2 && score.Bench) << lines[i + 2];
        const std::string row = score.Name + "\t" + score.AlignmentDigit + "\t" + ScoreText(*score.SubBench1, ".") +
                                "\t" + ScoreText(*score.SubBench2, ".") + "\t" + ScoreText(*score.Bench, ".");
        EXPECT_EQ(row, lines[i + 2]);
        EXPECT_EQ(score.Kind, "benchmark");
    }
}

// A log that cannot be written ends an unattended run at once with one line naming it and an exit
// code, never in a box that nobody sees.
class UnattendedLogNotWritten : public testing::Test {
protected:
    void SetUp() override {
        BrennlarCPUIDInitialization();
        validationLog = ResultFileName(TResultFile::Validation, ProgramVersionText(), ProcessorIdentity());
    }
    // Runs Validate All in a folder that `prepare` made unwritable, `inChild` just before the program
    // starts; the status when the program could not even start (126, 127), else checks what it said.
    int ExpectTheLogNamedAndItsExitCode(const char* what, const std::function<void(const TempFolder&)>& prepare,
                                        const std::function<void()>& inChild = {}) {
        TempFolder work;
        EXPECT_EQ(mkdir((work.Path() + "/config").c_str(), 0755), 0);
        prepare(work);
        const std::string errors = TempFolder().Path() + "-errors.txt"; // outside the folder it may not write
        const int status =
            RunProgram(work.Path(), work.Path() + "/config", {"/V"}, GLYPHTRACE_FEW_COPIES_PROGRAM, errors, inChild);
        std::string said;
        if (FILE* file = fopen(errors.c_str(), "rb")) {
            for (int ch; (ch = fgetc(file)) != EOF;)
                said += static_cast<char>(ch);
            fclose(file);
        }
        unlink(errors.c_str());
        chmod(work.Path().c_str(), 0755);
        chmod((work.Path() + "/config").c_str(), 0755);
        if (inChild && (status == 126 || status == 127)) // as root, in a checkout that user cannot reach
            return status;
        EXPECT_EQ(status, kExitLogNotWritten) << what << "\n" << said;
        EXPECT_NE(said.find(validationLog), std::string::npos) << what << "\n" << said;
        EXPECT_NE(said.find("3 of 3: "), std::string::npos) << "the copies were validated: " << said;
        if (!keptLog.empty()) {
            EXPECT_EQ(work.Read(validationLog), keptLog) << "a failed write never loses the old log";
        }
        return status;
    }

    std::string validationLog;
    std::string keptLog; // the old log that must stay whole, when there is one
};

TEST_F(UnattendedLogNotWritten, AFolderInTheLogsPlace) {
    ExpectTheLogNamedAndItsExitCode("a folder in the log's place", [&](const TempFolder& work) {
        ASSERT_EQ(mkdir((work.Path() + "/" + validationLog).c_str(), 0755), 0);
    });
}

// Renaming over the FIFO would replace it with a plain file, and reading it would wait for a writer.
TEST_F(UnattendedLogNotWritten, AFifoInTheLogsPlace) {
    ExpectTheLogNamedAndItsExitCode("a FIFO in the log's place", [&](const TempFolder& work) {
        ASSERT_EQ(mkfifo((work.Path() + "/" + validationLog).c_str(), 0644), 0);
    });
}

// In a folder that everybody may write, another user's link named like the log leads to a file of their
// choice; the log is not written through it, and that file stays as it was.
TEST_F(UnattendedLogNotWritten, ALinkAnotherUserPlantedInASharedFolder) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    TempFolder victim;
    victim.Write("v.txt", "the victim's own\n");
    ExpectTheLogNamedAndItsExitCode("another user's link in a shared folder", [&](const TempFolder& work) {
        const std::string link = work.Path() + "/" + validationLog;
        ASSERT_EQ(chmod(work.Path().c_str(), 01777), 0);
        ASSERT_EQ(symlink((victim.Path() + "/v.txt").c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
    });
    EXPECT_EQ(victim.Read("v.txt"), "the victim's own\n");
}

// The disk is full once the old log is copied: the block no longer fits. A file size limit fails the
// write at the same point as a full disk would.
TEST_F(UnattendedLogNotWritten, AFullDiskKeepsTheOldLog) {
    keptLog = std::string(10000, 'x');
    const auto onAFullDisk = [this] {
        signal(SIGXFSZ, SIG_DFL); // the program itself lets a write past the limit fail instead of ending it
        const rlimit limit{keptLog.size(), keptLog.size()};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    ExpectTheLogNamedAndItsExitCode(
        "a full disk", [&](const TempFolder& work) { work.Write(validationLog, keptLog); }, onAFullDisk);
}

TEST_F(UnattendedLogNotWritten, AFolderThisUserMayNotWrite) {
    const auto asAnotherUser = [] {
        if (geteuid() != 0)
            return; // the folder's mode alone keeps this user out
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(124);
    };
    const int status = ExpectTheLogNamedAndItsExitCode(
        "a folder this user may not write",
        [](const TempFolder& work) {
            for (const std::string& folder : {work.Path() + "/config", work.Path()})
                ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        },
        asAnotherUser);
    if (status == 126 || status == 127)
        GTEST_SKIP() << "user 65534 cannot reach the program or the checkout";
}

// The stored time limit holds from the start: a library's list function that never returns is cut
// after it, not after the default.
TEST(UnattendedProgram, TheStoredTimeLimitCutsALibrarysListFunctionToo) {
    TempFolder work;
    ASSERT_EQ(mkdir((work.Path() + "/config").c_str(), 0755), 0);
    work.Write("config/GlyphtraceBV.Ini", "[Watchdog]\r\nCallLimitSeconds=0.5\r\n");
    const std::string looping = GLYPHTRACE_LOOPING_LIST_FIXTURE;
    ASSERT_EQ(RunProgram(work.Path(), work.Path() + "/config", {"--candidates=" + looping, "/V"},
                         GLYPHTRACE_FEW_COPIES_PROGRAM, work.Path() + "/errors.txt"),
              0);
    const std::string errors = work.Read("errors.txt");
    EXPECT_NE(errors.find(looping + ": refused: GlyphtraceCandidateList failed: Time limit of 0.5 s exceeded"),
              std::string::npos)
        << errors;
    EXPECT_EQ(SplitCrLf(work.Read(ValidationLogName(work))).size(), std::size(kFewCopies) + 3);
}

// The first signal stops the run after the copy in hand, as Stop does: no block, a failure's exit code.
TEST(UnattendedProgram, SigintOrSigtermStopsBenchmarkAllAfterTheCopyInHandWithoutALogBlock) {
    for (const int signal : {SIGINT, SIGTERM}) {
        TempFolder work;
        ASSERT_EQ(mkdir((work.Path() + "/config").c_str(), 0755), 0);
        const std::string errors = work.Path() + "/errors.txt";
        const std::string config = work.Path() + "/config";
        const pid_t child = StartProgram(GLYPHTRACE_FEW_COPIES_PROGRAM, {"/B", "/J"},
                                         {work.Path(), config, config + "/data", {}, errors, {}});
        // Once the first copy's line is out, the second copy is being measured.
        EXPECT_TRUE(WaitUntil([&] { return work.Read("errors.txt").find("1 of 3: ") != std::string::npos; }));
        kill(child, signal);
        EXPECT_EQ(WaitForProgram(child), 128 + signal) << signal;
        const std::string said = work.Read("errors.txt");
        EXPECT_TRUE(std::regex_search(said, std::regex("\nBenchmark All stopped after [12] of 3\n"))) << said;
        for (const std::string& name : work.Names())
            EXPECT_TRUE(name == "errors.txt" || name == "config") << name << ": no log block, no JSON";
    }
}

// Whether `child` catches `signal` yet, as the kernel tells: before that, the signal would end it at once.
bool Catches(pid_t child, int signal) {
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    return false;
}

// A desktop sends SIGTERM at log-out: the window closes as if the user had closed it, saving the selection.
TEST(WindowProgram, SigintOrSigtermClosesTheWindowCleanlyAndSavesTheSelection) {
    for (const int signal : {SIGINT, SIGTERM}) {
        TempFolder work;
        ASSERT_EQ(mkdir((work.Path() + "/config").c_str(), 0755), 0);
        const std::string config = work.Path() + "/config";
        work.Write("config/GlyphtraceBV.Ini", "[Settings]\nSelectedFunction=2\n");
        const pid_t child =
            StartProgram(GLYPHTRACE_FEW_COPIES_PROGRAM, {}, {work.Path(), config, config + "/data", {}, {}, {}});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Catches(child, signal) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(unlink((config + "/GlyphtraceBV.Ini").c_str()), 0); // read at start; closing writes it anew
        kill(child, signal);
        EXPECT_EQ(WaitForProgram(child), 0) << signal;
        EXPECT_NE(work.Read("config/GlyphtraceBV.Ini").find("SelectedFunction=2"), std::string::npos) << signal;
    }
}

} // namespace
