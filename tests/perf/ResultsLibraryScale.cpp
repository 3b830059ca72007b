// The results library at scale: benchmark blocks of 124 rows (twelve processors, a date each, one row
// in a hundred failed) written as logs, imported into a fresh database, then ranked over everything and
// for one processor. Run by hand: glyphtrace_results_scale [blocks] (default 80 646, ten million rows).
// Prints the import rate, the times of the two ranks (text and HTML) and the database's size.

#include "Ranking.h"
#include "RankingFormats.h"
#include "ResultsImport.h"
#include "ResultsScaleLogs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace glyphtrace;

int main(int argc, char** argv) {
    const int blocks = argc > 1 ? std::atoi(argv[1]) : 80646;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "glyphtrace-results-scale";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    long long rows = 0;
    const std::vector<std::string> files = WriteLogs(folder.string(), blocks, rows);
    const std::string databasePath = (folder / "results.sqlite").string();

    const auto importStart = Clock::now();
    {
        TResultsDatabase database(databasePath, TDatabaseAccess::Write);
        for (const std::string& file : files)
            ImportResultFile(database, file);
    }
    const double importSeconds = SecondsSince(importStart);

    // A rank as the program runs it: the database opened, ranked, printed as text and as HTML.
    const auto timedRank = [&](const TRankOptions& options, std::size_t& printed) {
        const auto start = Clock::now();
        TResultsDatabase database(databasePath, TDatabaseAccess::Read);
        const std::vector<TRanking> rankings = RankStoredRuns(database, options);
        printed = RankingText(rankings).size() + RankingHtml(rankings).size();
        return SecondsSince(start);
    };
    std::size_t printedAll = 0;
    const double rankSeconds = timedRank({}, printedAll);
    TRankOptions oneProcessor;
    oneProcessor.Selection.Processors = {"Blended_SSE2_Intel_F6_M100"};
    std::size_t printedOne = 0;
    const double processorSeconds = timedRank(oneProcessor, printedOne);
    const auto databaseBytes = std::filesystem::file_size(databasePath);
    // 100 MB for 10 000 blocks, and so on.
    const double mostDatabaseBytes = 10'000.0 * blocks;

    const double importRate = static_cast<double>(rows) / importSeconds;
    std::printf("blocks %d, rows %lld, in %d logs\n", blocks, rows, kProcessors);
    std::printf("import: %.2f s, %.0f rows/s (goal: at least 500000)\n", importSeconds, importRate);
    std::printf("rank over all, text and HTML (%zu bytes): %.3f s (goal: at most 1 s)\n", printedAll, rankSeconds);
    std::printf("rank --processor, text and HTML (%zu bytes): %.3f s (goal: at most 1 s)\n", printedOne,
                processorSeconds);
    std::printf("database: %.1f MB (goal: under %.0f MB)\n", static_cast<double>(databaseBytes) / 1e6,
                mostDatabaseBytes / 1e6);
    std::filesystem::remove_all(folder);
    const bool met = importRate >= 500000 && rankSeconds <= 1 && processorSeconds <= 1 &&
                     static_cast<double>(databaseBytes) < mostDatabaseBytes;
    return met ? 0 : 1;
}
