// glyphtrace-results on a real PostgreSQL server: the same commands give the same output as on an
// SQLite file, also for many runs read by the table's blocks; pushes at once, a push killed midway, the
// two roles; and what is refused: a server that cannot be reached, a wrong password, a password in the
// URI, another layout, another program's tables.

#include "ChildProgram.h"
#include "LogBlock.h"
#include "PostgresTestServer.h"
#include "ReportRows.h"
#include "ResultFileNames.h"
#include "TempFolder.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <regex>
#include <thread>

using namespace glyphtrace;

namespace {

struct TOutcome {
    int Code = -1;
    std::string Out;
    std::string Err;
};

pid_t StartResults(const TempFolder& folder, const std::vector<std::string>& arguments, const std::string& name,
                   std::function<void()> inChild = {}) {
    return StartProgram(GLYPHTRACE_RESULTS_PROGRAM, arguments,
                        {folder.Path(), folder.Path(), folder.Path() + "/data", folder.Path() + "/" + name + ".out",
                         folder.Path() + "/" + name + ".err", std::move(inChild)});
}

TOutcome Results(const TempFolder& folder, const std::vector<std::string>& arguments,
                 std::function<void()> inChild = {}) {
    TOutcome outcome;
    outcome.Code = WaitForProgram(StartResults(folder, arguments, "results", std::move(inChild)));
    outcome.Out = folder.Read("results.out");
    outcome.Err = folder.Read("results.err");
    return outcome;
}

// Run numbers are each store's own.
std::string WithoutRunNumbers(const std::string& text) {
    return std::regex_replace(text, std::regex("run #\\d+"), "run #");
}

std::vector<std::string> With(std::vector<std::string> front, const std::vector<std::string>& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

// A benchmark log of `blocks` blocks from `first` on, dated an hour apart, each of three families of two
// copies and unlike every other block; with `failing`, a failed row in every fifth block.
std::string WriteLog(const TempFolder& folder, const std::string& version, const std::string& identity, int first,
                     int blocks, bool failing = false) {
    const std::vector<std::string> copies{"Glyphtrace_QRV_SSE2_7_a", "Glyphtrace_QRV_SSE2_7_b",
                                          "Glyphtrace_RSK_Pas_3_a",  "Glyphtrace_RSK_Pas_3_b",
                                          "Glyphtrace_QRV_Pas_10_a", "Glyphtrace_QRV_Pas_10_b"};
    std::string content;
    for (int block = first; block < first + blocks; ++block) {
        std::vector<std::string> lines =
            LogHeaderLines(TLogKind::Benchmark,
                           {"12/" + std::to_string(1 + block / 24 % 28) + "/26", std::to_string(block % 24) + ":05:06",
                            "GlyphtraceBV", version, "R- Q- O+", "OS", "CPU " + identity, "x"});
        for (std::size_t copy = 0; copy < copies.size(); ++copy) {
            if (failing && block % 5 == 0 && copy == 4) {
                lines.push_back(FailedBenchmarkRow(copies[copy]));
                continue;
            }
            const double sub = 100 + 37.0 * static_cast<double>(copy) + block;
            lines.push_back(BenchmarkRow(copies[copy], "048C"[copy % 4], sub, 2 * sub, 3 * sub, "."));
        }
        lines.emplace_back();
        content += JoinCrLfLines(lines);
    }
    const std::string log = ResultFileName(TResultFile::Benchmark, version, identity);
    folder.Write(log, content);
    return log;
}

std::string WriteValidationLog(const TempFolder& folder, const std::string& identity) {
    std::vector<std::string> lines = LogHeaderLines(
        TLogKind::Validation, {"12/2/26", "01:02:03", "GlyphtraceBV", "1.0.4", "R- Q- O+", "OS", "CPU", "x"});
    lines.push_back(ValidationRow("Glyphtrace_QRV_SSE2_7_a", '0', true));
    lines.push_back(ValidationRow("Glyphtrace_RSK_Pas_3_b", '4', false));
    lines.emplace_back();
    const std::string log = ResultFileName(TResultFile::Validation, "1.0.4", identity);
    folder.Write(log, JoinCrLfLines(lines));
    return log;
}

// An export of a relative run of the copies with their Bench, whose rows carry their 95 % intervals.
std::string WriteRelativeExport(const TempFolder& folder, const std::string& identity,
                                const std::vector<std::pair<std::string, double>>& copies) {
    const nlohmann::json context{{"program", "Glyphtrace B & V"},
                                 {"export_format", 1},
                                 {"processor_identity", identity},
                                 {"benchmark_method", "relative"}};
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& [copy, bench] : copies)
        for (const std::string half : {"SubBench1", "SubBench2"})
            entries.push_back({{"name", copy + "/" + half},
                               {"row_kind", "benchmark"},
                               {"repetition_index", 0},
                               {"bench", bench},
                               {"score", bench / 2},
                               {"bench_low", bench - 10},
                               {"bench_high", bench + 15},
                               {"benchmark_method", "relative"}});
    static int exports = 0;
    const std::string name = "relative-" + std::to_string(++exports) + ".json";
    folder.Write(name, nlohmann::json{{"context", context}, {"benchmarks", entries}}.dump());
    return name;
}

// Of two copies of two families: the second's Bench half as much again as the first's.
std::string WriteRelativeExport(const TempFolder& folder, const std::string& identity, double bench) {
    return WriteRelativeExport(folder, identity,
                               {{"Glyphtrace_QRV_SSE2_7_a", bench}, {"Glyphtrace_RSK_Pas_3_a", bench * 1.5}});
}

constexpr const char* kIntel = "Blended_SSE2_Intel_F6_M85";
constexpr const char* kAmd = "Blended_SSE3_AMD_F23_M1";

class ResultsServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = TPostgresTestServer::Get();
        if (server_ == nullptr) {
            const std::string& problem = TPostgresTestServer::Problem();
            if (problem.starts_with("PostgreSQL server programs missing"))
                GTEST_SKIP() << problem;
            FAIL() << problem;
        }
    }

    // A fresh database laid out by init; its URI.
    std::string NewStore() {
        const std::string uri = server_->Uri(server_->NewDatabase());
        const TOutcome init = Results(folder_, {"--db", uri, "init"});
        EXPECT_EQ(init.Code, 0) << init.Err;
        return uri;
    }

    std::int64_t Count(const std::string& uri, const std::string& sql) { return std::stoll(Sql(uri, sql)); }
    std::string Sql(const std::string& uri, const std::string& sql) {
        return server_->Sql(uri.substr(uri.find("///") + 3, uri.find('?') - uri.find("///") - 3), sql);
    }

    // Each command in turn on both stores, with the same outcome.
    void ExpectTheSameOutput(const std::string& file, const std::string& server,
                             const std::vector<std::vector<std::string>>& commands) {
        for (const std::vector<std::string>& command : commands) {
            const TOutcome onFile = Results(folder_, With({"--db", file}, command));
            const TOutcome onServer = Results(folder_, With({"--db", server}, command));
            const std::string shown = command.front() + (command.size() > 1 ? " " + command[1] : "");
            EXPECT_EQ(onServer.Code, onFile.Code) << shown << ": " << onServer.Err;
            EXPECT_EQ(onServer.Out, onFile.Out) << shown;
            // An error names its store; what it says of it is the same.
            EXPECT_EQ(onServer.Err.empty(), onFile.Err.empty()) << shown << ": " << onServer.Err << onFile.Err;
        }
    }

    const TPostgresTestServer* server_ = nullptr;
    TempFolder folder_;
};

TEST_F(ResultsServerTest, TheSameCommandsGiveTheSameOutputOnBothStores) {
    const std::vector<std::string> files{
        WriteLog(folder_, "1.0.3", kIntel, 0, 4),  WriteLog(folder_, "1.0.4", kIntel, 10, 5, true),
        WriteLog(folder_, "1.0.4", kAmd, 30, 4),   WriteValidationLog(folder_, kIntel),
        WriteRelativeExport(folder_, kIntel, 200), WriteRelativeExport(folder_, kAmd, 300)};
    const std::string file = folder_.Path() + "/results.sqlite";
    const std::string server = NewStore();
    // Each command in turn on both, the changes among them; the second import adds nothing.
    const std::vector<std::vector<std::string>> commands{
        With({"import"}, files),
        With({"import"}, files),
        {"machines"},
        {"runs"},
        {"runs", "--processor", "*_M85", "--since", "2026-12-01T12"},
        {"rank"},
        {"rank", "--every-version", "--families-only"},
        {"rank", "--method", "relative", "--format", "json"},
        {"rank", "--by", "class", "--format", "csv"},
        {"rank", "--format", "json"},
        {"rank", "--format", "html"},
        {"rank", "--family", "*SSE2*", "--last", "3"},
        {"compare", "version=1.0.3", "version=1.0.4,processor=*_M85"},
        {"compare", "version=1.0.3", "version=1.0.4,processor=*_M85", "--format", "json"},
        {"exclude", "--run", "2"},
        {"rank", "--version", "1.0.3"},
        {"runs", "--version", "1.0.3"},
        {"include", "--run", "2"},
        {"merge-processors", kAmd, "Blended_SSE3_AMD_F23_M2"},
        {"machines"},
        {"delete", "--version", "1.0.3"},
        {"runs"},
        {"rank", "--every-version"},
        {"merge-processors", "nope", kIntel},
        {"exclude", "--run", "oops"},
    };
    ExpectTheSameOutput(file, server, commands);
    // Pulled into a file of its own, the server's runs rank as they do there.
    const std::string pulled = folder_.Path() + "/pulled.sqlite";
    const TOutcome pull = Results(folder_, {"--db", pulled, "pull", server});
    ASSERT_EQ(pull.Code, 0) << pull.Err;
    EXPECT_EQ(pull.Out, server + ": 12 runs pulled (60 rows), 0 already here\n");
    EXPECT_EQ(WithoutRunNumbers(Results(folder_, {"--db", pulled, "rank", "--every-version"}).Out),
              WithoutRunNumbers(Results(folder_, {"--db", server, "rank", "--every-version"}).Out));
    EXPECT_EQ(Results(folder_, {"--db", pulled, "pull", server}).Out,
              server + ": 0 runs pulled (0 rows), 12 already here\n");
}

// Where most of many runs are ranked, the server's table is read range by range of its blocks on several
// connections at once, and a run's rows may lie in several ranges: every run still counts once, with
// its families' scores from all its rows. So too where new runs filled the room that deleted runs left.
TEST_F(ResultsServerTest, ManyRunsReadByTheTablesBlocksRankAsOnTheFile) {
    const std::string file = folder_.Path() + "/results.sqlite";
    const std::string server = NewStore();
    const std::vector<std::string> ranks[]{{"rank", "--format", "json"},
                                           {"rank", "--by", "class", "--format", "csv"},
                                           {"rank", "--format", "html"},
                                           {"rank", "--last", "40", "--format", "json"}};
    ExpectTheSameOutput(
        file, server,
        {{"import", WriteLog(folder_, "1.0.4", kIntel, 0, 300, true), WriteLog(folder_, "1.0.4", kAmd, 1000, 100)},
         ranks[0],
         ranks[1],
         ranks[2],
         ranks[3],
         {"delete", "--until", "2026-12-05"}});
    // The room of the deleted runs made free for the next ones.
    Sql(server, "VACUUM results");
    const std::string earlier = std::to_string(Count(server, "SELECT max(id) FROM runs"));
    ExpectTheSameOutput(file, server,
                        {{"import", WriteLog(folder_, "1.0.4", "Blended_SSE2_Intel_F6_M86", 2000, 200, true)},
                         ranks[0],
                         ranks[1],
                         ranks[2],
                         ranks[3]});
    EXPECT_GT(Count(server, "SELECT count(*) FROM results WHERE run_id > " + earlier +
                                " AND ctid < (SELECT max(ctid) FROM results WHERE run_id <= " + earlier + ")"),
              0)
        << "no new run's rows lie among the earlier ones'";
}

// A run whose rows the server holds out of the order of their positions gets its families' means from
// them in that order, as on the file: 0.1 + 0.2 + 0.3 rounds otherwise than 0.3 + 0.2 + 0.1.
TEST_F(ResultsServerTest, ARunWhoseRowsLieOutOfTheirOrderScoresAsOnTheFile) {
    const std::string file = folder_.Path() + "/results.sqlite";
    const std::string server = NewStore();
    std::vector<std::string> import{"import"};
    for (int run = 0; run < 300; ++run)
        import.push_back(WriteRelativeExport(folder_, kIntel,
                                             {{"Glyphtrace_QRV_SSE2_7_a", 0.1 + run},
                                              {"Glyphtrace_QRV_SSE2_7_b", 0.2 + run},
                                              { "Glyphtrace_QRV_SSE2_7_c",
                                                0.3 + run }}));
    ExpectTheSameOutput(file, server, {import});
    Sql(server, "CREATE TABLE moved AS SELECT * FROM results WHERE run_id = 1; DELETE FROM results WHERE run_id = "
                "1; INSERT INTO results SELECT * FROM moved ORDER BY position DESC; DROP TABLE moved");
    ExpectTheSameOutput(file, server, {{"rank", "--format", "json"}});
}

TEST_F(ResultsServerTest, TwentyPushesAtOnceOfOverlappingRunsStoreEachRunOnce) {
    constexpr int kPushes = 20;
    constexpr int kBlocksEach = 10;
    const std::string server = NewStore();
    std::vector<std::string> libraries;
    for (int push = 0; push < kPushes; ++push) {
        // Library i holds blocks i to i + 9 of one processor's log.
        TempFolder logs;
        const std::string log = WriteLog(logs, "1.0.4", kIntel, push, kBlocksEach, true);
        libraries.push_back(folder_.Path() + "/library" + std::to_string(push) + ".sqlite");
        ASSERT_EQ(Results(folder_, {"--db", libraries.back(), "import", logs.Path() + "/" + log}).Code, 0);
    }
    std::vector<pid_t> pushes;
    for (int push = 0; push < kPushes; ++push)
        pushes.push_back(
            StartResults(folder_, {"--db", libraries[push], "push", server}, "push" + std::to_string(push)));
    int pushed = 0;
    for (int push = 0; push < kPushes; ++push) {
        EXPECT_EQ(WaitForProgram(pushes[push]), 0) << folder_.Read("push" + std::to_string(push) + ".err");
        pushed += std::atoi(folder_.Read("push" + std::to_string(push) + ".out").substr(server.size() + 2).c_str());
    }
    constexpr int kRuns = kPushes + kBlocksEach - 1;
    EXPECT_EQ(pushed, kRuns) << "each run pushed by one push only";
    EXPECT_EQ(Count(server, "SELECT count(*) FROM runs"), kRuns);
    EXPECT_EQ(Count(server, "SELECT count(DISTINCT content_key) FROM runs"), kRuns);
    EXPECT_EQ(Count(server, "SELECT count(*) FROM results"), 6 * kRuns);
    EXPECT_EQ(Count(server, "SELECT count(*) FROM machines"), 1);
    EXPECT_EQ(Count(server, "SELECT count(*) FROM candidates"), 6);
    // Blocks 0, 5, ..., 25 each hold one failed row.
    EXPECT_EQ(Count(server, "SELECT count(*) FROM failed_results"), 6);
}

TEST_F(ResultsServerTest, APushKilledMidwayLeavesWholeRunsOnlyAndTheNextOneGoesOn) {
    constexpr int kRuns = 1500;
    const std::string server = NewStore();
    const std::string library = folder_.Path() + "/library.sqlite";
    const std::string log = WriteLog(folder_, "1.0.4", kIntel, 0, kRuns);
    ASSERT_EQ(Results(folder_, {"--db", library, "import", log}).Code, 0);

    const pid_t push = StartResults(folder_, {"--db", library, "push", server}, "killed");
    std::int64_t stored = 0;
    for (int wait = 0; wait < 20'000 && stored == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stored = Count(server, "SELECT count(*) FROM runs");
    }
    kill(push, SIGKILL);
    EXPECT_EQ(WaitForProgram(push), 128 + SIGKILL);
    stored = Count(server, "SELECT count(*) FROM runs");
    ASSERT_GT(stored, 0);
    ASSERT_LT(stored, kRuns) << "the push ended before it could be killed";
    EXPECT_EQ(Count(server, "SELECT count(*) FROM runs r WHERE (SELECT count(*) FROM results x WHERE x.run_id = r.id) "
                            "<> 6"),
              0)
        << "every run stored whole";
    EXPECT_EQ(Count(server, "SELECT count(*) FROM results"), 6 * stored);

    const TOutcome again = Results(folder_, {"--db", library, "push", server});
    ASSERT_EQ(again.Code, 0) << again.Err;
    EXPECT_EQ(again.Out, server + ": " + std::to_string(kRuns - stored) + " runs pushed (" +
                             std::to_string(6 * (kRuns - stored)) + " rows), " + std::to_string(stored) +
                             " already there\n");
    EXPECT_EQ(Count(server, "SELECT count(*) FROM results"), 6 * kRuns);
    // Many runs are read on several connections at once; they rank as the file's do.
    EXPECT_EQ(Results(folder_, {"--db", server, "rank"}).Out, Results(folder_, {"--db", library, "rank"}).Out);
}

TEST_F(ResultsServerTest, TheSubmittingRoleAddsRunsButOnlyTheCuratorDeletesOrExcludesThem) {
    const std::string database = server_->NewDatabase();
    const std::string owner = server_->Uri(database);
    ASSERT_EQ(Results(folder_, {"--db", owner, "init"}).Code, 0);
    server_->Sql(database, "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'alice') THEN "
                           "CREATE ROLE alice LOGIN; CREATE ROLE carol LOGIN; END IF; END $$; "
                           "GRANT glyphtrace_submitter TO alice; GRANT glyphtrace_curator TO carol");
    const std::string alice = server_->Uri(database, "alice");
    const std::string carol = server_->Uri(database, "carol");
    const std::string log = WriteLog(folder_, "1.0.4", kIntel, 0, 3);
    const TOutcome added = Results(folder_, {"--db", alice, "import", log});
    ASSERT_EQ(added.Code, 0) << added.Err;
    EXPECT_EQ(Count(owner, "SELECT count(*) FROM runs WHERE submitted_by = 'alice' AND imported_at <> ''"), 3)
        << "a run records who submitted it and when";

    for (const std::vector<std::string>& change : {std::vector<std::string>{"delete", "--run", "1"},
                                                   {"exclude", "--run", "1"},
                                                   {"merge-processors", kIntel, kAmd}}) {
        const TOutcome refused = Results(folder_, With({"--db", alice}, change));
        EXPECT_EQ(refused.Code, 2) << change[0];
        EXPECT_NE(refused.Err.find("permission denied"), std::string::npos) << refused.Err;
        EXPECT_EQ(std::count(refused.Err.begin(), refused.Err.end(), '\n'), 1) << refused.Err;
    }
    EXPECT_EQ(Count(owner, "SELECT count(*) FROM runs WHERE excluded = 0"), 3) << "nothing changed";
    EXPECT_EQ(Results(folder_, {"--db", carol, "exclude", "--run", "1"}).Out, "1 run excluded\n");
    EXPECT_EQ(Results(folder_, {"--db", carol, "delete", "--run", "2"}).Out, "1 run deleted\n");
    EXPECT_EQ(Count(owner, "SELECT count(*) FROM results"), 12);
    EXPECT_EQ(Results(folder_, {"--db", carol, "merge-processors", kIntel, kAmd}).Code, 0);
}

// Starts listening on a port of the loopback address and never answers: a server that hangs.
class TSilentServer {
public:
    TSilentServer() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(socket_, 8) != 0 ||
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no silent server";
        port_ = ntohs(address.sin_port);
    }
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;
    ~TSilentServer() { close(socket_); }
    int Port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

TEST_F(ResultsServerTest, WhatCannotBeReachedOrReadIsOneLineNamingItAndLeftAsItIs) {
    const TSilentServer silent;
    const std::string silentUri = "postgresql://127.0.0.1:" + std::to_string(silent.Port()) + "/results";
    const std::string other = server_->NewDatabase();
    server_->Sql(other, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')");
    const std::string newer = server_->NewDatabase();
    ASSERT_EQ(Results(folder_, {"--db", server_->Uri(newer), "init"}).Code, 0);
    server_->Sql(newer, "UPDATE glyphtrace_layout SET version = 4");
    const std::string empty = server_->NewDatabase();
    server_->Sql("postgres", std::string("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '") +
                                 TPostgresTestServer::kPasswordRole + "') THEN CREATE ROLE " +
                                 TPostgresTestServer::kPasswordRole + " LOGIN PASSWORD 'right'; END IF; END $$");
    const std::string withPassword = server_->Uri(empty, TPostgresTestServer::kPasswordRole);
    folder_.Write("pgpass", "*:*:*:" + std::string(TPostgresTestServer::kPasswordRole) + ":right\n");
    chmod((folder_.Path() + "/pgpass").c_str(), 0600);

    struct TCase {
        const char* What;
        std::vector<std::string> Arguments;
        std::vector<std::pair<const char*, std::string>> Environment;
        std::string Says;  // in the one line on standard error
        std::string Never; // nor this
    };
    const std::string absent = folder_.Path() + "/no-server";
    const std::vector<TCase> cases{
        {"no server at the socket",
         {"--db", "postgresql:///results?host=" + absent, "runs"},
         {},
         "cannot connect: connection to server on socket \"" + absent + "/.s.PGSQL.5432\" failed: No such file",
         ""},
        {"a server that never answers",
         {"--db", silentUri + "?connect_timeout=2", "rank"},
         {},
         "cannot connect: connection to server at \"127.0.0.1\", port " + std::to_string(silent.Port()) +
             " failed: timeout expired",
         ""},
        {"the default timeout", {"--db", silentUri, "runs"}, {}, "failed: timeout expired", ""},
        {"a wrong password",
         {"--db", withPassword, "runs"},
         {{"PGPASSWORD", "wrong"}},
         "password authentication failed for user \"" + std::string(TPostgresTestServer::kPasswordRole) + "\"",
         ""},
        {"a password in the URI",
         {"--db", "postgresql://" + std::string(TPostgresTestServer::kPasswordRole) + ":right@/x?host=" + absent,
          "runs"},
         {},
         "the store's connection URI holds a password, which glyphtrace-results never takes on its command line or "
         "in GLYPHTRACE_RESULTS_DB: put it in ~/.pgpass",
         "right"},
        {"a password as a parameter",
         {"push", "postgresql:///x?password=right&host=" + absent},
         {},
         "holds a password",
         "right"},
        {"a password in the variable",
         {"runs"},
         {{"GLYPHTRACE_RESULTS_DB", "postgresql:///x?password=right"}},
         "holds a password",
         "right"},
        {"another layout",
         {"--db", server_->Uri(newer), "import", "none.txt"},
         {},
         "holds layout version 4, newer than version 3 that this glyphtrace-results reads; it is left as it is",
         ""},
        {"another program's tables",
         {"--db", server_->Uri(other), "runs"},
         {},
         "is no results database of glyphtrace-results (it holds another program's tables); it is left as it is",
         ""},
        {"init over another program's tables",
         {"--db", server_->Uri(other), "init"},
         {},
         "another program's tables",
         ""},
        {"no library laid out",
         {"--db", server_->Uri(empty), "rank"},
         {},
         "holds no results library yet: lay one out with glyphtrace-results --db URI init",
         ""},
        {"a URI libpq cannot read", {"--db", "postgresql://[x/", "runs"}, {}, "is no connection URI libpq reads", ""},
    };
    for (const TCase& test : cases) {
        const auto start = std::chrono::steady_clock::now();
        const TOutcome outcome = Results(folder_, test.Arguments, [&test] {
            for (const auto& [name, value] : test.Environment)
                setenv(name, value.c_str(), 1);
        });
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << test.What << ": no hang";
        EXPECT_EQ(outcome.Code, 2) << test.What << ": " << outcome.Err;
        EXPECT_TRUE(outcome.Err.starts_with("glyphtrace-results: ")) << test.What << ": " << outcome.Err;
        EXPECT_NE(outcome.Err.find(test.Says), std::string::npos) << test.What << ": " << outcome.Err;
        EXPECT_EQ(std::count(outcome.Err.begin(), outcome.Err.end(), '\n'), 1) << test.What << ": " << outcome.Err;
        if (!test.Never.empty()) {
            EXPECT_EQ(outcome.Err.find(test.Never), std::string::npos) << test.What << ": " << outcome.Err;
        }
    }
    EXPECT_EQ(server_->Sql(other, "SELECT string_agg(text, ',') FROM notes"), "mine");
    EXPECT_EQ(server_->Sql(other, "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "1");
    EXPECT_EQ(server_->Sql(newer, "SELECT version FROM glyphtrace_layout"), "4");
    EXPECT_EQ(server_->Sql(empty, "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "0");
    // The right password from libpq's password file: in, and nothing stored yet.
    const TOutcome passwordFile = Results(folder_, {"--db", withPassword, "init"},
                                          [this] { setenv("PGPASSFILE", (folder_.Path() + "/pgpass").c_str(), 1); });
    EXPECT_EQ(passwordFile.Code, 2) << "a role that may not create tables: " << passwordFile.Out;
    EXPECT_NE(passwordFile.Err.find("permission denied for schema public"), std::string::npos) << passwordFile.Err;
}

TEST_F(ResultsServerTest, InitLaysOutOnceAndMakesBothRoles) {
    const std::string uri = NewStore();
    const TOutcome again = Results(folder_, {"--db", uri, "init"});
    EXPECT_EQ(again.Code, 0);
    EXPECT_EQ(again.Out, uri + ": holds a results library of layout version 3 already; left as it is\n");
    EXPECT_EQ(Count(uri, "SELECT count(*) FROM pg_roles WHERE rolname IN ('glyphtrace_submitter', "
                         "'glyphtrace_curator')"),
              2);
    EXPECT_EQ(Results(folder_, {"--db", uri, "runs"}).Out, "No runs stored.\n");
}

} // namespace
