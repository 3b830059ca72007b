#pragma once
// SubBench1 and SubBench2 on the candidate they are given. Each measures its timed
// block BenchRuns times, each run under a fault guard of its own (so the time
// limit applies to one run), publishes the results of its last calls and
// scores the fastest run. Results are never checked.

#include "GlyphtraceCandidates.h"
#include "IntervalTiming.h"
#include "TimedBlocks.h"
#include "Workloads.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glyphtrace {

inline constexpr std::uint32_t SubBench1Loops = 100000;
inline constexpr std::uint32_t SubBench2Loops = 90000;
// The candidate's calls in one timed run: per pass every pair with start positions 1, 2 and 3, and
// every group's four strings.
inline constexpr std::int64_t kSubBench1CallsPerRun = std::int64_t{SubBench1Loops} * kSubBench1Pairs * 3;
inline constexpr std::int64_t kSubBench2CallsPerRun = std::int64_t{SubBench2Loops} * SubBench2Groups * 4;

// What the sub-benchmarks need from the window that runs them.
class TBenchmarkHost {
public:
    virtual ~TBenchmarkHost() = default;
    // Writes one result, as decimal text, into the hidden result field (each write replaces the last).
    virtual void ShowResult(const std::string& text) = 0;
};

// A timed block's inputs made from the workloads: SubBench1's calls, SubBench2's strings.
std::vector<TSubBench1Call> SubBench1Calls(const std::vector<TSubBench1Entry>& table);
std::vector<const std::uint8_t*> SubBench2StringPointers(const std::vector<TCandidateString>& strings);
// Hands the results of a block's last calls to the host, so that the calls cannot be left out.
void ShowBlockResults(TBenchmarkHost& host, std::span<const std::int32_t> results);

class TSubBenchmarks {
public:
    TSubBenchmarks(TBenchmarkHost& host, TCounter& counter, const std::int64_t& counterFrequency,
                   std::vector<std::int64_t>& benchTimings, const std::vector<TSubBench1Entry>& subBench1Table,
                   const std::vector<TCandidateString>& subBench2Strings);

    // The scores; a timing error, a fault inside the candidate or a run past the time limit raises.
    // SubBench2's draws come from the process's generator (RandomBelow.h).
    double SubBench1(TGlyphtraceFunction candidate);
    double SubBench2(TGlyphtraceFunction candidate);

private:
    TBenchmarkHost& host_;
    TCounter& counter_;
    const std::int64_t& counterFrequency_;
    std::vector<std::int64_t>& benchTimings_;
    const std::vector<TSubBench1Entry>& subBench1Table_;
    const std::vector<TCandidateString>& subBench2Strings_;
};

} // namespace glyphtrace
