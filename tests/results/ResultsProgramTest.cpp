// glyphtrace-results as a user runs it: on logs and exports that the program itself wrote, on a
// damaged file among good ones, and twice at once on one database.

#include "ChildProgram.h"
#include "LogBlock.h"
#include "ReportRows.h"
#include "ResultFileNames.h"
#include "TempFolder.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

using namespace glyphtrace;

namespace {

// Starts `program` in `folder` with its standard output and error into files there, its settings
// in config/ and its data (the default results library) in data/.
pid_t Start(const std::string& folder, const char* program, const std::vector<std::string>& arguments,
            const std::string& outputName = "out.txt", const std::string& errorName = "err.txt") {
    // Returns as soon as the program is started. The caller has to pass the process id to
    // WaitForProgram before it reads the output files, and can start a second program in between.
    return StartProgram(
        program, arguments,
        {folder, folder + "/config", folder + "/data", folder + "/" + outputName, folder + "/" + errorName, {}});
}

// Runs glyphtrace-results to its end and returns its exit code. The output goes to out.txt and
// err.txt each time, so a test has to read them before its next call.
int Results(const TempFolder& folder, const std::vector<std::string>& arguments) {
    return WaitForProgram(Start(folder.Path(), GLYPHTRACE_RESULTS_PROGRAM, arguments));
}

// The few-copies program and the deliberately broken example library, Benchmark All with switch J
// and Validate All: real logs with failed rows, and an export. The watchdog's limit cuts the copy
// that never returns; the program counts a call's own running, of which a correct copy's timed
// block takes far less however busy the machine.
class ResultsProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = new TempFolder; // here, not at start-up: each of this program's processes runs one test of ctest's
        ASSERT_EQ(mkdir((work_->Path() + "/config").c_str(), 0755), 0);
        work_->Write("config/GlyphtraceBV.Ini", "[Watchdog]\r\nCallLimitSeconds=5\r\n");
        const std::string broken = "--candidates=" + std::string(GLYPHTRACE_EXAMPLE_BROKEN);
        ASSERT_EQ(WaitForProgram(Start(work_->Path(), GLYPHTRACE_FEW_COPIES_PROGRAM, {broken, "/B", "/J"})), 0);
        ASSERT_EQ(WaitForProgram(Start(work_->Path(), GLYPHTRACE_FEW_COPIES_PROGRAM, {broken, "/V"})), 0);
        // The logs first, then the export.
        for (const std::string& name : work_->Names())
            if (name.starts_with("Glyphtrace_") && name.ends_with(".txt"))
                written_.push_back(name);
        for (const std::string& name : work_->Names())
            if (name.starts_with("Glyphtrace_") && name.ends_with(".json"))
                written_.push_back(name);
    }
    static void TearDownTestSuite() {
        delete work_;
        work_ = nullptr;
    }

    static inline TempFolder* work_ = nullptr;
    static inline std::vector<std::string> written_;
};

TEST_F(ResultsProgramTest, ImportsTheProgramsOwnLogsAndExportAndRanksThem) {
    ASSERT_EQ(written_.size(), 3u) << "benchmark log, validation log, the benchmark log's export";
    std::vector<std::string> import{"import"};
    import.insert(import.end(), written_.begin(), written_.end());
    ASSERT_EQ(Results(*work_, import), 0) << work_->Read("err.txt");
    const std::string imported = work_->Read("out.txt");
    // The export holds the benchmark block's rows: the same run, stored once.
    EXPECT_TRUE(
        std::regex_search(imported, std::regex(R"(_Benchmark_.*\.json: 0 runs added \(0 rows\), 1 already stored)")))
        << imported;
    EXPECT_TRUE(std::regex_search(imported, std::regex(R"(_Validation_.*\.txt: 1 run added \(6 rows\))"))) << imported;

    ASSERT_EQ(Results(*work_, import), 0);
    EXPECT_EQ(work_->Read("out.txt").find(" 1 run added"), std::string::npos) << "nothing twice";

    ASSERT_EQ(Results(*work_, {"machines"}), 0);
    EXPECT_TRUE(std::regex_search(
        work_->Read("out.txt"),
        std::regex(R"(: 2 runs \(1 benchmark log block, 1 validation log block, 0 exports\), 12 rows)")))
        << work_->Read("out.txt");

    ASSERT_EQ(Results(*work_, {"rank"}), 0) << work_->Read("err.txt");
    const std::string text = work_->Read("out.txt");
    // The families without a failure are ranked 1, 2, 3 (in an order the machine's speed decides: the
    // library's plain copy named like a built-in one can beat a vector copy on a busy machine); the
    // broken library's are marked and carry no rank.
    std::map<std::string, std::string> ranked; // rank -> family
    const std::regex rankedRow(R"(\n  (\d+) +(Glyphtrace_\S+) +[\d.]+ )");
    for (auto row = std::sregex_iterator(text.begin(), text.end(), rankedRow); row != std::sregex_iterator(); ++row)
        ranked[(*row)[1]] = (*row)[2];
    std::set<std::string> families;
    for (const auto& [rank, family] : ranked)
        families.insert(family);
    EXPECT_EQ(ranked.size(), 3u) << text;
    EXPECT_EQ(families,
              (std::set<std::string>{"Glyphtrace_QRV_Pas_10", "Glyphtrace_QRV_SSE2_7", "Glyphtrace_QRV_SSE2_9"}))
        << text;
    EXPECT_TRUE(ranked.contains("1") && ranked.contains("2") && ranked.contains("3")) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\n  - +Glyphtrace_XBK_Pas_1 .*FAILED\n)"))) << text;
    EXPECT_NE(text.find("Glyphtrace_XBK_Pas_2_a (validation)"), std::string::npos) << text;
    EXPECT_NE(text.find("Glyphtrace_XBK_Pas_2_a (benchmark)"), std::string::npos) << text;

    ASSERT_EQ(Results(*work_, {"rank", "--format", "html", "--output", "rank.html"}), 0);
    const std::string html = work_->Read("rank.html");
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(html.find("Families by Processor"), std::string::npos);
    ASSERT_EQ(Results(*work_, {"rank", "--format", "json"}), 0);
    const auto json = nlohmann::json::parse(work_->Read("out.txt"));
    ASSERT_EQ(json["rankings"][0]["processors"].size(), 1u);
    EXPECT_EQ(json["rankings"][0]["processors"][0]["copies"].size(), 6u)
        << "three built-in copies, three of the library";
}

// A Validate All's real log, and a copy of it with one damaged row.
TEST(ResultsProgram, ADamagedFileIsOneLineOnStandardErrorAndTheOthersGoOn) {
    TempFolder folder;
    ASSERT_EQ(WaitForProgram(Start(folder.Path(), GLYPHTRACE_FEW_COPIES_PROGRAM, {"/V"})), 0) << folder.Read("err.txt");
    std::string log;
    for (const std::string& name : folder.Names())
        if (name.starts_with("Glyphtrace_"))
            log = name;
    ASSERT_EQ(mkdir((folder.Path() + "/damaged").c_str(), 0755), 0);
    std::string damaged = folder.Read(log);
    // The header lines do not begin with "Glyphtrace_", so the search lands on the first row, and
    // the inner find on the tab behind its name. "name, 0, Passed" becomes "name, x, 0, Passed".
    damaged.insert(damaged.find('\t', damaged.find("\r\nGlyphtrace_")), "\tx"); // the first row: four fields
    // The damaged copy keeps the log's name in a folder of its own, so that its row is what gets
    // it refused and not its name.
    folder.Write("damaged/" + log, damaged);
    // The damaged file comes first, so the good one is stored only if the import goes on after a
    // refusal. The exit code 1 tells that a file was refused.
    ASSERT_EQ(Results(folder, {"--db", "my.sqlite", "import", "damaged/" + log, log}), 1);
    const std::string errors = folder.Read("err.txt");
    // regex_match has to cover the whole text, and a dot does not match a line break, so anything
    // beyond this one line fails the test.
    EXPECT_TRUE(std::regex_match(errors, std::regex("damaged/" + log + R"(: line 3: a row of 4 fields .*\n)")))
        << errors;
    EXPECT_TRUE(std::regex_search(folder.Read("out.txt"), std::regex("^" + log + ": 1 run added")));
    // Here --db stands behind the command, above it stood before it: both orders are accepted.
    ASSERT_EQ(Results(folder, {"runs", "--db", "my.sqlite"}), 0);
    const std::string runs = folder.Read("out.txt");
    // Each run is listed on a line of its own, so one line break means one stored run.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 1) << runs;
}

TEST(ResultsProgram, SwitchRAddsAnUnattendedRunToTheDefaultLibrary) {
    TempFolder folder;
    // /V writes the validation log, and /L adds the run to the library under data/, where the next
    // call finds it without --db.
    ASSERT_EQ(WaitForProgram(Start(folder.Path(), GLYPHTRACE_FEW_COPIES_PROGRAM, {"/V", "/L"})), 0)
        << folder.Read("err.txt");
    ASSERT_EQ(Results(folder, {"runs"}), 0) << folder.Read("err.txt");
    const std::string runs = folder.Read("out.txt");
    // The whole output has to match, so exactly one run is stored. The 1 behind the file's name is
    // the line at which its block starts.
    EXPECT_TRUE(std::regex_match(runs, std::regex(R"(#1  \S+  validation log  \[.+\]  version 1\.0\.4  3 rows  )"
                                                  R"(Glyphtrace_1\.0\.4_Validation_\S+\.txt:1\n)")))
        << runs;
    std::string log;
    for (const std::string& name : folder.Names())
        if (name.starts_with("Glyphtrace_"))
            log = name;
    ASSERT_EQ(Results(folder, {"import", log}), 0);
    // The run stored by the program and the one read from its log are the same, so importing the
    // log by hand adds nothing.
    EXPECT_EQ(folder.Read("out.txt"), log + ": 0 runs added (0 rows), 1 already stored\n");
}

// A log of `blocks` benchmark blocks of version `version` on processor `identity`, dated a day apart
// from December 1st, each with two copies whose Bench is `bench` and twice that.
std::string WriteLog(const TempFolder& folder, const std::string& version, const std::string& identity, int blocks,
                     double bench) {
    std::string content;
    for (int block = 0; block < blocks; ++block) {
        std::vector<std::string> lines =
            LogHeaderLines(TLogKind::Benchmark, {"12/" + std::to_string(block + 1) + "/26", "04:05:06", "GlyphtraceBV",
                                                 version, "R- Q- O+", "OS", "CPU", "x"});
        const double pace = bench + block; // no two blocks alike
        lines.push_back(BenchmarkRow("Glyphtrace_QRV_SSE2_7_a", '0', pace, pace, 2 * pace, "."));
        lines.push_back(BenchmarkRow("Glyphtrace_RSK_Pas_3_a", '0', 2 * pace, 2 * pace, 4 * pace, "."));
        lines.emplace_back();
        content += JoinCrLfLines(lines);
    }
    const std::string log = ResultFileName(TResultFile::Benchmark, version, identity);
    folder.Write(log, content);
    return log;
}

// A log of one benchmark block in `folder`, imported into db.sqlite there.
std::string ImportOneBlock(const TempFolder& folder) {
    std::vector<std::string> lines = LogHeaderLines(
        TLogKind::Benchmark, {"12/22/26", "04:05:06", "GlyphtraceBV", "1.0.4", "R- Q- O+", "OS", "CPU", "x"});
    lines.push_back(BenchmarkRow("Glyphtrace_QRV_SSE2_7_a", '0', 10, 20, 30, "."));
    lines.emplace_back();
    const std::string log = ResultFileName(TResultFile::Benchmark, "1.0.4", "Blended_SSE2_Intel_F6_M1");
    folder.Write(log, JoinCrLfLines(lines));
    EXPECT_EQ(Results(folder, {"--db", "db.sqlite", "import", log}), 0) << folder.Read("err.txt");
    return log;
}

// The database itself, by its own path or another, and a file that is no output of this program are
// never replaced; an output of an earlier rank is.
TEST(ResultsProgram, AnOutputNeverReplacesTheDatabaseOrAFileThatIsNoOutput) {
    TempFolder folder;
    const std::string log = ImportOneBlock(folder);
    ASSERT_EQ(symlink("db.sqlite", (folder.Path() + "/link.sqlite").c_str()), 0);
    folder.Write("notes.txt", "my notes\n");
    const std::string database = folder.Read("db.sqlite");
    for (const std::string& output :
         std::vector<std::string>{"db.sqlite", "./db.sqlite", "link.sqlite", "notes.txt", log})
        for (const std::string format : {"text", "html"}) {
            EXPECT_EQ(Results(folder, {"--db", "db.sqlite", "rank", "--format", format, "--output", output}), 2)
                << output;
            EXPECT_TRUE(folder.Read("err.txt").starts_with("glyphtrace-results: " + output + ": not replaced: "))
                << folder.Read("err.txt");
        }
    EXPECT_EQ(folder.Read("db.sqlite"), database);
    EXPECT_EQ(folder.Read("notes.txt"), "my notes\n");
    for (const std::string format : {"text", "csv", "json", "html"}) {
        ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "rank", "--format", format, "--output", "rank.out"}), 0)
            << folder.Read("err.txt");
        EXPECT_NE(folder.Read("rank.out").find("Glyphtrace_QRV_SSE2_7"), std::string::npos) << format;
    }
}

// Switch L appends the second block of the log (two header lines, three rows, an empty line before it):
// the library names the line it starts on, as an import does.
TEST(ResultsProgram, ARunAddedBySwitchLRecordsTheLineItsBlockStartsOn) {
    TempFolder folder;
    ASSERT_EQ(WaitForProgram(Start(folder.Path(), GLYPHTRACE_FEW_COPIES_PROGRAM, {"/V"})), 0) << folder.Read("err.txt");
    ASSERT_EQ(WaitForProgram(Start(folder.Path(), GLYPHTRACE_FEW_COPIES_PROGRAM, {"/V", "/L"})), 0)
        << folder.Read("err.txt");
    ASSERT_EQ(Results(folder, {"runs"}), 0) << folder.Read("err.txt");
    const std::string added = folder.Read("out.txt");
    EXPECT_TRUE(std::regex_search(added, std::regex(R"(_Validation_\S+\.txt:7\n$)"))) << added;
}

TEST(ResultsProgram, HelpAndVersionGoToStandardOutputAndSucceed) {
    TempFolder folder;
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"rank", "--help"}, {"--db", "x.sqlite", "-h"}}) {
        EXPECT_EQ(Results(folder, arguments), 0) << arguments[0];
        EXPECT_TRUE(folder.Read("out.txt").starts_with("Usage: glyphtrace-results")) << folder.Read("out.txt");
        EXPECT_EQ(folder.Read("err.txt"), "");
    }
    EXPECT_EQ(Results(folder, {"--version"}), 0);
    EXPECT_TRUE(std::regex_match(folder.Read("out.txt"), std::regex(R"(glyphtrace-results \d+\.\d+\.\d+\n)")))
        << folder.Read("out.txt");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"err.txt", "out.txt"})) << "no database made";
}

// An empty database, or a processor of none of its runs: rank says so as runs does, and both succeed.
TEST(ResultsProgram, NothingToRankIsSaidAsRunsSaysItAndCountsReadInTheirSingular) {
    TempFolder folder;
    folder.Write("Glyphtrace_1.0.4_Benchmark_X.txt", "\r\n");
    EXPECT_EQ(Results(folder, {"--db", "db.sqlite", "import", "Glyphtrace_1.0.4_Benchmark_X.txt"}), 1);
    for (const std::string command : {"runs", "rank", "machines"}) {
        EXPECT_EQ(Results(folder, {"--db", "db.sqlite", command}), 0) << command;
        EXPECT_EQ(folder.Read("out.txt"), "No runs stored.\n") << command;
    }
    const std::string log = ImportOneBlock(folder);
    EXPECT_EQ(folder.Read("out.txt"), log + ": 1 run added (1 row), 0 already stored\n");
    for (const std::string command : {"runs", "rank"}) {
        EXPECT_EQ(Results(folder, {"--db", "db.sqlite", command, "--processor", "nope"}), 0) << command;
        EXPECT_EQ(folder.Read("out.txt"), "No runs of processor nope stored.\n") << command;
    }
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "machines"}), 0);
    EXPECT_EQ(folder.Read("out.txt"), "Blended_SSE2_Intel_F6_M1: 1 run (1 benchmark log block, 0 validation log "
                                      "blocks, 0 exports), 1 row\n    CPU / x\n");
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "runs"}), 0);
    EXPECT_NE(folder.Read("out.txt").find("  1 row  "), std::string::npos) << folder.Read("out.txt");
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "rank"}), 0);
    EXPECT_NE(folder.Read("out.txt").find("(1 run)"), std::string::npos) << folder.Read("out.txt");
}

// The dates of each line of runs' output, in order.
std::vector<std::string> RunDates(const std::string& runs) {
    std::vector<std::string> dates;
    const std::regex date(R"(\[([^\]]*)\])");
    for (auto at = std::sregex_iterator(runs.begin(), runs.end(), date); at != std::sregex_iterator(); ++at)
        dates.push_back((*at)[1]);
    return dates;
}

// Two processors' logs of three days each, imported the later one first.
TEST(ResultsProgram, RunsAreListedByDateAndChosenBySinceUntilAndLast) {
    TempFolder folder;
    const std::string p = WriteLog(folder, "1.0.4", "P", 3, 100);
    const std::string q = WriteLog(folder, "1.0.4", "Q", 3, 120);
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "import", q, p}), 0) << folder.Read("err.txt");
    using TDates = std::vector<std::string>;
    const auto dates = [&](const std::vector<std::string>& options) {
        std::vector<std::string> line{"--db", "db.sqlite", "runs"};
        line.insert(line.end(), options.begin(), options.end());
        EXPECT_EQ(Results(folder, line), 0) << folder.Read("err.txt");
        return RunDates(folder.Read("out.txt"));
    };
    EXPECT_EQ(dates({}), (TDates{"2026-12-01T04:05:06", "2026-12-01T04:05:06", "2026-12-02T04:05:06",
                                 "2026-12-02T04:05:06", "2026-12-03T04:05:06", "2026-12-03T04:05:06"}));
    EXPECT_EQ(dates({"--since", "2026-12-02", "--until", "2026-12-02"}),
              (TDates{"2026-12-02T04:05:06", "2026-12-02T04:05:06"}));
    EXPECT_EQ(dates({"--date", "2026-12-03", "--processor", "Q"}), (TDates{"2026-12-03T04:05:06"}));
    EXPECT_EQ(dates({"--last", "1", "--processor", "P"}), (TDates{"2026-12-03T04:05:06"}));
    EXPECT_EQ(dates({"--processor", "P", "--processor", "[Q]", "--last", "2"}),
              (TDates{"2026-12-03T04:05:06", "2026-12-03T04:05:06"}))
        << "a repeated option adds";
    EXPECT_EQ(dates({"--until", "2026-12-01T04:05"}), (TDates{"2026-12-01T04:05:06", "2026-12-01T04:05:06"}));

    // The history: each family's Bench over time per processor, drawn in the page itself.
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "rank", "--format", "html", "--output", "rank.html"}), 0);
    const std::string html = folder.Read("rank.html");
    const std::size_t chart = html.find("<figcaption>Glyphtrace_QRV_SSE2_7</figcaption><svg");
    ASSERT_NE(chart, std::string::npos) << html;
    const std::string svg = html.substr(chart, html.find("</svg>", chart) - chart);
    EXPECT_TRUE(std::regex_search(svg, std::regex(R"(<polyline style="stroke:#000000" points="(\S+ ){3}"><title>P)")))
        << svg;
    EXPECT_NE(svg.find("<title>Q</title>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">2026-12-01<"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">2026-12-03<"), std::string::npos) << svg;
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "rank", "--since", "2026-12-03"}), 0);
    EXPECT_NE(folder.Read("out.txt").find("(2 runs) =="), std::string::npos) << folder.Read("out.txt");
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "rank", "--families-only", "--by", "class"}), 0);
    EXPECT_EQ(folder.Read("out.txt").find("Copies, fastest first"), std::string::npos) << folder.Read("out.txt");
    EXPECT_NE(folder.Read("out.txt").find("Target class P (3 runs)"), std::string::npos) << folder.Read("out.txt");
}

// A family failed in one run only: excluding that run clears the mark, including it brings it back,
// deleting it takes its rows; a processor merged into another adds its runs to it.
TEST(ResultsProgram, RunsAreDeletedExcludedIncludedAndProcessorsMerged) {
    TempFolder folder;
    const std::string p = WriteLog(folder, "1.0.4", "P", 2, 100);
    std::vector<std::string> failed = LogHeaderLines(
        TLogKind::Benchmark, {"12/9/26", "04:05:06", "GlyphtraceBV", "1.0.4", "R- Q- O+", "OS", "CPU", "x"});
    failed.push_back(FailedBenchmarkRow("Glyphtrace_RSK_Pas_3_b"));
    failed.emplace_back();
    const std::string q = ResultFileName(TResultFile::Benchmark, "1.0.4", "Q");
    folder.Write(q, JoinCrLfLines(failed));
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "import", p, q}), 0) << folder.Read("err.txt");
    const auto run = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> line{"--db", "db.sqlite"};
        line.insert(line.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(Results(folder, line), 0) << folder.Read("err.txt");
        return folder.Read("out.txt");
    };
    EXPECT_NE(run({"rank"}).find("Q: Glyphtrace_RSK_Pas_3_b (benchmark) in run #3 [2026-12-09T04:05:06] " + q + ":1"),
              std::string::npos)
        << folder.Read("out.txt");
    EXPECT_EQ(run({"exclude", "--file", q}), "1 run excluded\n");
    EXPECT_EQ(run({"exclude", "--file", q}), "0 runs excluded\n");
    EXPECT_NE(run({"runs"}).find(q + ":1  excluded\n"), std::string::npos) << folder.Read("out.txt");
    EXPECT_EQ(run({"rank"}).find("FAILED"), std::string::npos) << "only included runs mark: " << folder.Read("out.txt");
    EXPECT_EQ(run({"include", "--run", "3"}), "1 run included\n");
    EXPECT_NE(run({"rank"}).find("FAILED"), std::string::npos);
    EXPECT_EQ(run({"delete", "--date", "2026-12-09"}), "1 run deleted\n");
    EXPECT_EQ(run({"rank"}).find("FAILED"), std::string::npos);
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "import", q}), 0) << "a deleted run can come back";
    EXPECT_EQ(folder.Read("out.txt"), q + ": 1 run added (1 row), 0 already stored\n");

    EXPECT_EQ(run({"merge-processors", "Q", "P"}), "Q: 1 run now of processor P\n");
    EXPECT_EQ(run({"machines"}).find("Q:"), std::string::npos) << folder.Read("out.txt");
    EXPECT_NE(folder.Read("out.txt").find("P: 3 runs"), std::string::npos) << folder.Read("out.txt");
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "import", q}), 0);
    EXPECT_EQ(folder.Read("out.txt"), q + ": 0 runs added (0 rows), 1 already stored\n") << "merged, not new";
    EXPECT_EQ(run({"merge-processors", "P", "R"}), "P: 3 runs now of processor R\n") << "a new name";

    EXPECT_EQ(Results(folder, {"--db", "db.sqlite", "delete"}), 2) << "never everything by default";
    EXPECT_TRUE(folder.Read("err.txt").starts_with("glyphtrace-results: delete needs a choice of runs"));
    EXPECT_EQ(Results(folder, {"--db", "db.sqlite", "merge-processors", "nope", "R"}), 2);
    EXPECT_EQ(folder.Read("err.txt"), "glyphtrace-results: db.sqlite: holds no run of processor nope\n");
}

TEST(ResultsProgram, CompareTakesTwoSidesAndWritesEveryFormat) {
    TempFolder folder;
    const std::string before = WriteLog(folder, "1.0.3", "P", 4, 100);
    const std::string after = WriteLog(folder, "1.0.4", "P", 4, 50);
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "import", before, after}), 0) << folder.Read("err.txt");
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "compare", "version=1.0.3", "version=1.0.4"}), 0)
        << folder.Read("err.txt");
    const std::string text = folder.Read("out.txt");
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(Glyphtrace_QRV_SSE2_7 .* 0\.507 +faster)"))) << text;
    EXPECT_NE(text.find("Geometric mean of the families' ratios: 0.507 over 2 families"), std::string::npos) << text;
    const std::vector<std::pair<std::string, std::string>> formats{{"csv", "table,processor,name,first_runs"},
                                                                   {"json", "{\n  \"glyphtrace_results\": \"compare\""},
                                                                   {"html", "<!DOCTYPE html>"}};
    for (const auto& [format, start] : formats) {
        ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "compare", "processor=P,version=1.0.3",
                                   "processor=P,version=1.0.4,last=2", "--family", "*_QRV_*", "--format", format,
                                   "--output", "compare.out"}),
                  0)
            << folder.Read("err.txt");
        EXPECT_TRUE(folder.Read("compare.out").starts_with(start)) << format;
        EXPECT_EQ(folder.Read("compare.out").find("RSK"), std::string::npos) << "the family pattern";
    }
    const std::vector<std::pair<std::vector<std::string>, std::string>> wrong{
        {{"compare", "version=1.0.3"}, "compare needs two sides, such as version=1.0.3 version=1.0.4"},
        {{"compare", "version=1.0.3", "colour=red"}, "a compare side is KEY=VALUE"},
        {{"compare", "run=x", "run=2"}, "--run takes a whole number above 0, not \"x\""},
    };
    for (const auto& [arguments, message] : wrong) {
        std::vector<std::string> line{"--db", "db.sqlite"};
        line.insert(line.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(Results(folder, line), 2);
        EXPECT_TRUE(folder.Read("err.txt").starts_with("glyphtrace-results: " + message)) << folder.Read("err.txt");
    }
    EXPECT_EQ(Results(folder, {"--db", "db.sqlite", "compare", "version=1.0.3", "version=9"}), 2);
    EXPECT_EQ(folder.Read("err.txt"), "glyphtrace-results: the second side (version=9) chooses no benchmark run\n");
}

TEST(ResultsProgram, WrongCommandLinesAndMissingDatabasesAreRefusedWithTheirReason) {
    TempFolder folder;
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "glyphtrace-results: no command given\nUsage:"},
        {{"sort"}, "glyphtrace-results: no command \"sort\"\n"},
        {{"import"}, "glyphtrace-results: import needs at least one file\n"},
        {{"rank", "--format", "pdf"}, "glyphtrace-results: --format takes text, csv, json or html, not \"pdf\"\n"},
        {{"rank", "--db"}, "glyphtrace-results: --db needs a value\n"},
        {{"push"}, "glyphtrace-results: push needs the store to copy to, such as postgresql://host/results\n"},
        {{"pull", "--run", "1"},
         "glyphtrace-results: pull needs the store to copy from, such as "
         "postgresql://host/results\n"},
        {{"machines", "--output", "x"}, "glyphtrace-results: \"--output\" does not belong to machines\n"},
        {{"rank"},
         "glyphtrace-results: " + folder.Path() +
             "/data/GlyphtraceBV/results.sqlite: no results database there (import runs into it first)\n"},
    };
    for (const auto& [arguments, message] : cases) {
        EXPECT_EQ(Results(folder, arguments), 2);
        EXPECT_TRUE(folder.Read("err.txt").starts_with(message)) << folder.Read("err.txt");
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"err.txt", "out.txt"})) << "no database made";
}

// Without --db the store is GLYPHTRACE_RESULTS_DB's, without that the default; push and pull copy between
// two files as between a file and a server.
TEST(ResultsProgram, TheStoreComesFromDbThenTheVariableThenTheDefault) {
    TempFolder folder;
    const std::string log = ImportOneBlock(folder); // into db.sqlite
    const auto withVariable = [&](const std::vector<std::string>& arguments) {
        return WaitForProgram(
            StartProgram(GLYPHTRACE_RESULTS_PROGRAM, arguments,
                         {folder.Path(), folder.Path() + "/config", folder.Path() + "/data", folder.Path() + "/out.txt",
                          folder.Path() + "/err.txt", [] { setenv("GLYPHTRACE_RESULTS_DB", "variable.sqlite", 1); }}));
    };
    ASSERT_EQ(withVariable({"push", "variable.sqlite", "--db", "db.sqlite"}), 0) << folder.Read("err.txt");
    EXPECT_EQ(folder.Read("out.txt"), "variable.sqlite: 1 run pushed (1 row), 0 already there\n");
    ASSERT_EQ(withVariable({"import", log}), 0);
    EXPECT_EQ(folder.Read("out.txt"), log + ": 0 runs added (0 rows), 1 already stored\n") << "the variable's store";
    ASSERT_EQ(withVariable({"--db", "other.sqlite", "pull", "db.sqlite"}), 0);
    EXPECT_EQ(folder.Read("out.txt"), "db.sqlite: 1 run pulled (1 row), 0 already here\n") << "--db first";
    ASSERT_EQ(Results(folder, {"runs"}), 2) << "without either, the default, which holds nothing";
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/data/GlyphtraceBV/results.sqlite"));
}

// Under a file size limit the kernel would end the program with SIGXFSZ in the middle of its write;
// the write fails instead, with a line naming the file, and a plain failure's exit code.
TEST(ResultsProgram, AWritePastTheFileSizeLimitFailsWithALineInsteadOfEndingTheProgram) {
    TempFolder folder;
    ImportOneBlock(folder);
    const auto underALimit = [] {
        std::signal(SIGXFSZ, SIG_DFL); // as a shell leaves it
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const int status = WaitForProgram(StartProgram(
        GLYPHTRACE_RESULTS_PROGRAM, {"--db", "db.sqlite", "rank", "--format", "html", "--output", "r.html"},
        {folder.Path(), folder.Path() + "/config", folder.Path() + "/data", folder.Path() + "/out.txt",
         folder.Path() + "/err.txt", underALimit}));
    EXPECT_EQ(status, 2) << folder.Read("err.txt");
    EXPECT_EQ(folder.Read("err.txt"), "glyphtrace-results: Cannot write file \"r.html\". File too large\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/r.html"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/.r.html.lock"));
}

// Neither waits for a writer: the test holds the FIFOs open itself, so that a program that did open
// one would read nothing from it rather than hang.
TEST(ResultsProgram, AFifoAsTheDatabaseOrAsAFileToImportIsRefusedAtOnce) {
    TempFolder folder;
    const std::string log = "Glyphtrace_1.0.4_Benchmark_X.txt";
    std::vector<int> held;
    for (const std::string& name : {std::string("fifo.sqlite"), log}) {
        ASSERT_EQ(mkfifo((folder.Path() + "/" + name).c_str(), 0644), 0);
        held.push_back(open((folder.Path() + "/" + name).c_str(), O_RDWR | O_NONBLOCK));
        ASSERT_GE(held.back(), 0);
    }
    for (const std::string command : {"rank", "runs", "machines", "import"}) {
        std::vector<std::string> arguments{"--db", "fifo.sqlite", command};
        if (command == "import")
            arguments.push_back("db.sqlite");
        EXPECT_EQ(Results(folder, arguments), 2) << command;
        EXPECT_EQ(folder.Read("err.txt"),
                  "glyphtrace-results: fifo.sqlite: cannot be opened as a results database. It is a FIFO\n")
            << command;
    }
    EXPECT_EQ(Results(folder, {"--db", "db.sqlite", "import", log}), 1);
    EXPECT_EQ(folder.Read("err.txt"), log + ": cannot be read: It is a FIFO\n");
    for (const int fd : held)
        close(fd);
}

// Two logs of many blocks, imported by two programs at once into one fresh database.
TEST(ResultsProgram, TwoImportsAtOnceIntoOneDatabaseBothComplete) {
    TempFolder folder;
    constexpr int kBlocks = 300;
    std::vector<std::string> files;
    for (const std::string identity : {"Blended_SSE2_Intel_F6_M1", "Blended_SSE2_AMD_F23_M1"}) {
        std::string content;
        for (int block = 0; block < kBlocks; ++block) {
            std::vector<std::string> lines = LogHeaderLines(
                TLogKind::Benchmark, {"12/22/26", "04:05:06", "GlyphtraceBV", "1.0.4", "R- Q- O+", "OS", "CPU", "x"});
            for (int copy = 0; copy < 124; ++copy)
                lines.push_back(BenchmarkRow("Glyphtrace_QRV_SSE2_" + std::to_string(copy / 4) + "_" + "abcd"[copy % 4],
                                             '0', block + copy + 1, 2 * copy + 1, block + 3 * copy + 2, "."));
            lines.emplace_back();
            content += JoinCrLfLines(lines);
        }
        files.push_back(ResultFileName(TResultFile::Benchmark, "1.0.4", identity));
        folder.Write(files.back(), content);
    }
    const pid_t first = Start(folder.Path(), GLYPHTRACE_RESULTS_PROGRAM, {"--db", "db.sqlite", "import", files[0]},
                              "out1.txt", "err1.txt");
    const pid_t second = Start(folder.Path(), GLYPHTRACE_RESULTS_PROGRAM, {"--db", "db.sqlite", "import", files[1]},
                               "out2.txt", "err2.txt");
    EXPECT_EQ(WaitForProgram(first), 0) << folder.Read("err1.txt");
    EXPECT_EQ(WaitForProgram(second), 0) << folder.Read("err2.txt");
    EXPECT_EQ(folder.Read("out1.txt"), files[0] + ": 300 runs added (37200 rows), 0 already stored\n");
    EXPECT_EQ(folder.Read("out2.txt"), files[1] + ": 300 runs added (37200 rows), 0 already stored\n");
    ASSERT_EQ(Results(folder, {"--db", "db.sqlite", "machines"}), 0);
    const std::string machines = folder.Read("out.txt");
    for (const char* identity : {"Blended_SSE2_Intel_F6_M1", "Blended_SSE2_AMD_F23_M1"})
        EXPECT_NE(machines.find(std::string(identity) + ": 300 runs (300 benchmark log blocks, 0 validation log "
                                                        "blocks, 0 exports), 37200 rows"),
                  std::string::npos)
            << machines;
}

} // namespace
