#include "SubBenchmarks.h"

#include "FaultGuard.h"
#include "RandomBelow.h"
#include "TimedBlocks.h"
#include "X87Control.h"

namespace glyphtrace {

std::vector<TSubBench1Call> SubBench1Calls(const std::vector<TSubBench1Entry>& table) {
    std::vector<TSubBench1Call> calls;
    calls.reserve(table.size());
    for (const auto& entry : table)
        calls.push_back({entry.S.Data(), entry.SearchChar});
    return calls;
}

std::vector<const std::uint8_t*> SubBench2StringPointers(const std::vector<TCandidateString>& strings) {
    std::vector<const std::uint8_t*> pointers;
    pointers.reserve(strings.size());
    for (const auto& string : strings)
        pointers.push_back(string.Data());
    return pointers;
}

void ShowBlockResults(TBenchmarkHost& host, std::span<const std::int32_t> results) {
    for (const std::int32_t result : results)
        host.ShowResult(std::to_string(result));
}

// References are stored, not values: the counter frequency is read when a score is computed, and
// all the arguments must outlive this object.
TSubBenchmarks::TSubBenchmarks(TBenchmarkHost& host, TCounter& counter, const std::int64_t& counterFrequency,
                               std::vector<std::int64_t>& benchTimings,
                               const std::vector<TSubBench1Entry>& subBench1Table,
                               const std::vector<TCandidateString>& subBench2Strings)
    : host_(host), counter_(counter), counterFrequency_(counterFrequency), benchTimings_(benchTimings),
      subBench1Table_(subBench1Table), subBench2Strings_(subBench2Strings) {}

double TSubBenchmarks::SubBench1(TGlyphtraceFunction candidate) {
    const std::vector<TSubBench1Call> calls = SubBench1Calls(subBench1Table_);
    // The block points at the parameter `candidate` itself, which is valid because the block does
    // not outlive this call.
    TSubBench1Block block{calls.data(), calls.size(), SubBench1Loops, &candidate, ProcessMxcsr(), {}};
    // One guard per repetition, none per call: a fault, or a block that outruns the time limit,
    // jumps out of the block and the measurement at once.
    MeasureBlock(counter_, benchTimings_, [&block] { Guarded([&block] { RunSubBench1Block(&block); }); });
    ShowBlockResults(host_, block.Results);
    // Both sub-benchmarks use the same timings vector, so the score is computed before the other
    // one can run.
    return ScoreFromTimings(benchTimings_, counterFrequency_, SubBench1Scale);
}

double TSubBenchmarks::SubBench2(TGlyphtraceFunction candidate) {
    const std::vector<const std::uint8_t*> strings = SubBench2StringPointers(subBench2Strings_);
    // The strings come in groups of four, so 40 pointers make 10 groups; the division would drop
    // an incomplete last group.
    TSubBench2Block block{strings.data(), strings.size() / 4,  SubBench2Loops, &candidate,
                          ProcessMxcsr(), SubBench2SearchChar, &RandomBelow,   {}};
    MeasureBlock(counter_, benchTimings_, [&block] { Guarded([&block] { RunSubBench2Block(&block); }); });
    ShowBlockResults(host_, block.Results);
    return ScoreFromTimings(benchTimings_, counterFrequency_, SubBench2Scale);
}

} // namespace glyphtrace
