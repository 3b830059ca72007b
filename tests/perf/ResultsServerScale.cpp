// The results library on a PostgreSQL server at scale: a push of about a million rows (8065 blocks of
// 124 rows) into a fresh store, then the rest of ten million rows pushed and the whole ranked on the
// server and from the SQLite file of the same runs. Run by hand:
//   glyphtrace_results_server_scale [push-blocks [rank-blocks [URI]]]
// (defaults 8065 and 80 646). Without a URI of an empty database it starts a server of its own, as the
// tests do but writing to the disk as a server does by default, and removes it at the end.

#include "PostgresTestServer.h"
#include "Ranking.h"
#include "RankingFormats.h"
#include "ResultsImport.h"
#include "ResultsScaleLogs.h"
#include "RunCopy.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

// A library of the first `blocks` blocks in `folder`; its path and rows.
std::string Library(const std::filesystem::path& folder, int blocks, long long& rows) {
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "results.sqlite").string();
    TResultsDatabase database(path, TDatabaseAccess::Write);
    for (const std::string& file : WriteLogs(folder.string(), blocks, rows))
        ImportResultFile(database, file);
    return path;
}

// A rank as the program runs it: the store opened, ranked, printed as text and as HTML.
double TimedRank(const std::string& store, std::size_t& printed) {
    const auto start = Clock::now();
    TResultsDatabase database(store, TDatabaseAccess::Read);
    const std::vector<TRanking> rankings = RankStoredRuns(database, {});
    printed = RankingText(rankings).size() + RankingHtml(rankings).size();
    return SecondsSince(start);
}

} // namespace

int main(int argc, char** argv) {
    const int pushBlocks = argc > 1 ? std::atoi(argv[1]) : 8065;
    const int rankBlocks = argc > 2 ? std::atoi(argv[2]) : 80646;
    std::string uri = argc > 3 ? argv[3] : "";
    if (uri.empty()) {
        const TPostgresTestServer* server = TPostgresTestServer::Get(true);
        if (server == nullptr) {
            std::fprintf(stderr, "%s\n", TPostgresTestServer::Problem().c_str());
            return 2;
        }
        uri = server->Uri(server->NewDatabase());
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "glyphtrace-results-server-scale";
    std::filesystem::remove_all(folder);
    long long pushRows = 0;
    long long rankRows = 0;
    const std::string pushed = Library(folder / "push", pushBlocks, pushRows);
    const std::string whole = Library(folder / "whole", rankBlocks, rankRows);
    std::printf("%s", InitResultsStore(uri).c_str());

    const auto pushStart = Clock::now();
    {
        TResultsDatabase from(pushed, TDatabaseAccess::Read);
        TResultsDatabase to(uri, TDatabaseAccess::Write);
        CopyRuns(from, to, {});
    }
    const double pushSeconds = SecondsSince(pushStart);
    const auto restStart = Clock::now();
    {
        TResultsDatabase from(whole, TDatabaseAccess::Read);
        TResultsDatabase to(uri, TDatabaseAccess::Write);
        CopyRuns(from, to, {});
    }
    const double restSeconds = SecondsSince(restStart);

    std::size_t printedFile = 0;
    std::size_t printedServer = 0;
    const double fileSeconds = TimedRank(whole, printedFile);
    const double serverSeconds = TimedRank(uri, printedServer);
    const double againSeconds = TimedRank(uri, printedServer); // with the server's caches warm
    const double pushRate = static_cast<double>(pushRows) / pushSeconds;
    const double ratio = serverSeconds / fileSeconds;
    std::printf("push of %d blocks, %lld rows, one transaction a run: %.2f s, %.0f rows/s (goal: at least 100000)\n",
                pushBlocks, pushRows, pushSeconds, pushRate);
    std::printf("the rest pushed, %lld rows in all: %.2f s, %.0f rows/s\n", rankRows, restSeconds,
                static_cast<double>(rankRows - pushRows) / restSeconds);
    // The pages differ a little in size: the failure marks name the runs by number, which is each store's
    // own.
    std::printf("rank over all, text and HTML: SQLite file %.3f s (%zu bytes), server %.3f s (%zu bytes; again "
                "%.3f s), %.2f times the file's (goal: at most 1.5)\n",
                fileSeconds, printedFile, serverSeconds, printedServer, againSeconds, ratio);
    std::filesystem::remove_all(folder);
    return pushRate >= 100000 && ratio <= 1.5 ? 0 : 1;
}
