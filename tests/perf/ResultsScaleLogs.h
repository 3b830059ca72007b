#pragma once
// The logs the results library's perf programs store: benchmark blocks of every copy, twelve processors
// each at its own pace, a date each, one row in a hundred failed.

#include "CandidateFamilies.h"
#include "LogBlock.h"
#include "ReportRows.h"
#include "ResultFileNames.h"
#include "TextFiles.h"

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace glyphtrace {

inline constexpr int kProcessors = 12;
inline constexpr int kFailedRowsIn = 100; // one row in so many is a failed row

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline std::vector<std::string> CopyNames() {
    std::vector<std::string> names;
    for (const auto& family : CandidateFamilies())
        for (std::size_t copy = 0; copy < 4; ++copy)
            names.push_back(family.CopyName(copy));
    return names;
}

// One log per processor; block k goes to processor k % kProcessors and is dated k minutes on.
inline std::vector<std::string> WriteLogs(const std::string& folder, int blocks, long long& rows) {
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

} // namespace glyphtrace
