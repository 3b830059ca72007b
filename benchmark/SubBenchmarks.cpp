#include "SubBenchmarks.h"

#include "FaultGuard.h"
#include "RandomBelow.h"
#include "TimedBlocks.h"
#include "X87Control.h"

namespace glyphtrace {

TSubBenchmarks::TSubBenchmarks(TBenchmarkHost& host, TCounter& counter, const std::int64_t& counterFrequency,
                               std::vector<std::int64_t>& benchTimings,
                               const std::vector<TSubBench1Entry>& subBench1Table,
                               const std::vector<CandidateString>& subBench2Strings)
    : host_(host), counter_(counter), counterFrequency_(counterFrequency), benchTimings_(benchTimings),
      subBench1Table_(subBench1Table), subBench2Strings_(subBench2Strings) {}

double TSubBenchmarks::SubBench1(TGlyphtraceFunction candidate) {
    std::vector<TSubBench1Call> calls;
    for (const auto& entry : subBench1Table_)
        calls.push_back({entry.S.Data(), entry.SearchChar});
    TSubBench1Block block{calls.data(), calls.size(), SubBench1Loops, &candidate, ProcessMxcsr(), {}};
    // One guard per repetition, none per call: a fault, or a block that outruns the time limit,
    // jumps out of the block and the measurement at once.
    MeasureBlock(counter_, benchTimings_, [&block] { Guarded([&block] { RunSubBench1Block(&block); }); });
    for (const std::int32_t result : block.Results)
        host_.ShowResult(std::to_string(result));
    return ScoreFromTimings(benchTimings_, counterFrequency_, SubBench1Scale);
}

double TSubBenchmarks::SubBench2(TGlyphtraceFunction candidate) {
    std::vector<const std::uint8_t*> strings;
    for (const auto& string : subBench2Strings_)
        strings.push_back(string.Data());
    TSubBench2Block block{strings.data(), strings.size() / 4,  SubBench2Loops, &candidate,
                          ProcessMxcsr(), SubBench2SearchChar, &RandomBelow,   {}};
    MeasureBlock(counter_, benchTimings_, [&block] { Guarded([&block] { RunSubBench2Block(&block); }); });
    for (const std::int32_t result : block.Results)
        host_.ShowResult(std::to_string(result));
    return ScoreFromTimings(benchTimings_, counterFrequency_, SubBench2Scale);
}

} // namespace glyphtrace
