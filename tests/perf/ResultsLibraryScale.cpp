// The results library at scale: benchmark blocks of 124 rows (twelve processors, a date each, one row
// in a hundred failed) written as logs, imported into a fresh database, then ranked over everything and
// for one processor. Run by hand: glyphtrace_results_scale [blocks] (default 80 646, ten million rows).
// Prints the import rate, the times of the two ranks (text and HTML) and the database's size.

#include "CandidateFamilies.h"
#include "LogBlock.h"
#include "Ranking.h"
#include "RankingFormats.h"
#include "ReportRows.h"
#include "ResultFileNames.h"
#include "ResultsImport.h"
#include "TextFiles.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kProcessors = 12;
constexpr int kFailedRowsIn = 100; // one row in so many is a failed row

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<std::string> CopyNames() {
    std::vector<std::string> names;
    for (const auto& family : CandidateFamilies())
        for (std::size_t copy = 0; copy < 4; ++copy)
            names.push_back(family.CopyName(copy));
    return names;
}

// One log per processor; block k goes to processor k % kProcessors and is dated k minutes on.
std::vector<std::string> WriteLogs(const std::string& folder, int blocks, long long& rows) {
    const std::vector<std::string> names = CopyNames();
    std::mt19937 random(20261225);
    std::vector<std::string> contents(kProcessors);
    rows = 0;
    for (int block = 0; block < blocks; ++block) {
        const int processor = block % kProcessors;
        const double speed = 1.0 + 0.15 * processor; // every processor its own pace
        TLogHeaderTexts texts{"12/" + std::to_string(1 + block / 1440 % 28) + "/26",
                              std::to_string(block / 60 % 24) + ":" + std::to_string(block % 60) + ":00",
                              "GlyphtraceBV",
                              "1.0.4",
                              "R- Q- O+",
                              "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0)",
                              "Processor " + std::to_string(processor),
                              "GenuineIntel MMX SSE SSE2 SSE3"};
        std::vector<std::string> lines = LogHeaderLines(TLogKind::Benchmark, texts);
        for (std::size_t copy = 0; copy < names.size(); ++copy) {
            if (random() % kFailedRowsIn == 0) {
                lines.push_back(FailedBenchmarkRow(names[copy]));
                continue;
            }
            const double base = speed * (60 + 3.0 * static_cast<double>(copy % 97));
            const double subBench1 = std::round(base * (1 + (random() % 1000) / 20000.0));
            const double subBench2 = std::round(1.6 * base * (1 + (random() % 1000) / 20000.0));
            lines.push_back(
                BenchmarkRow(names[copy], "048C"[copy % 4], subBench1, subBench2, subBench1 + subBench2, "."));
        }
        rows += static_cast<long long>(names.size());
        lines.emplace_back();
        contents[processor] += JoinCrLfLines(lines);
    }
    std::vector<std::string> files;
    for (int processor = 0; processor < kProcessors; ++processor) {
        files.push_back(folder + "/" +
                        ResultFileName(TResultFile::Benchmark, "1.0.4",
                                       "Blended_SSE2_Intel_F6_M" + std::to_string(100 + processor)));
        ReplaceFileContent(files.back(), contents[processor]);
    }
    return files;
}

} // namespace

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
