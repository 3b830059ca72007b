#pragma once
// SubBench1 and SubBench2 on the candidate they are given. Each measures its timed
// block BenchRuns times, each run under a fault guard of its own (so the time
// limit applies to one run), publishes the results of its last calls and
// scores the fastest run. Results are never checked.

#include "GlyphtraceCandidates.h"
#include "IntervalTiming.h"
#include "Workloads.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyphtrace {

inline constexpr std::uint32_t SubBench1Loops = 100000;
inline constexpr std::uint32_t SubBench2Loops = 90000;

// What the sub-benchmarks need from the window that runs them.
class TBenchmarkHost {
public:
    virtual ~TBenchmarkHost() = default;
    // Writes one result, as decimal text, into the hidden result field (each write replaces the last).
    virtual void ShowResult(const std::string& text) = 0;
};

class TSubBenchmarks {
public:
    TSubBenchmarks(TBenchmarkHost& host, TCounter& counter, const std::int64_t& counterFrequency,
                   std::vector<std::int64_t>& benchTimings, const std::vector<TSubBench1Entry>& subBench1Table,
                   const std::vector<CandidateString>& subBench2Strings);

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
    const std::vector<CandidateString>& subBench2Strings_;
};

} // namespace glyphtrace
