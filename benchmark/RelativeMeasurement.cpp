#include "RelativeMeasurement.h"

#include "FaultGuard.h"
#include "InterleavedPairs.h"
#include "RandomBelow.h"
#include "ThreadAffinity.h"
#include "TimedBlocks.h"
#include "TimingReference.h"
#include "X87Control.h"

#include <algorithm>
#include <string>

namespace glyphtrace {

namespace {

const TGlyphtraceFunction kReferenceEntry = &GlyphtraceTimingReference;

TSubBench1Block SubBench1Block(const std::vector<TSubBench1Call>& calls, std::uint64_t passes,
                               const TGlyphtraceFunction* entryPoint) {
    return {calls.data(), calls.size(), passes, entryPoint, ProcessMxcsr(), {}};
}

void RunPairs(TBlockRoutine routine, void* copyBlock, void* referenceBlock, TPairStretch& stretch) {
    TInterleavedPairs pairs{routine, copyBlock, referenceBlock, stretch.size(), stretch.data()};
    Guarded([&pairs] { RunInterleavedPairs(&pairs); });
}

template <class Block>
TBlockRoutine RoutineOf(void (*routine)(Block*)) {
    // Called only from the assembly loop, which passes the block it was given.
    return reinterpret_cast<TBlockRoutine>(routine);
}

} // namespace

TRelativeBenchmarks::TRelativeBenchmarks(TBenchmarkHost& host, const std::vector<TSubBench1Entry>& subBench1Table,
                                         const std::vector<TCandidateString>& subBench2Strings)
    : host_(host), subBench1Table_(subBench1Table), subBench2Strings_(subBench2Strings) {}

TRelativeMeasurement TRelativeBenchmarks::Measure(TGlyphtraceFunction candidate, const TRelativePlan& plan,
                                                  const std::function<std::optional<unsigned>()>& chooseProcessor) {
    const TGlyphtraceFunction copyEntry = candidate;
    const std::vector<TSubBench1Call> calls = SubBench1Calls(subBench1Table_);
    TSubBench1Block copy1 = SubBench1Block(calls, plan.SubBench1BlockPasses, &copyEntry);
    TSubBench1Block reference1 = SubBench1Block(calls, plan.SubBench1BlockPasses, &kReferenceEntry);
    const std::vector<const std::uint8_t*> strings = SubBench2StringPointers(subBench2Strings_);
    // Copy and reference draw their own start positions: the same calls in distribution, not draw for draw.
    TSubBench2Block copy2{strings.data(),
                          strings.size() / 4,
                          plan.SubBench2BlockPasses,
                          &copyEntry,
                          ProcessMxcsr(),
                          SubBench2SearchChar,
                          &RandomBelow,
                          {}};
    TSubBench2Block reference2 = copy2;
    reference2.EntryPoint = &kReferenceEntry;

    TRelativeMeasurement measurement;
    for (int s = 0; s < plan.Stretches; ++s)
        for (std::vector<TPairStretch>* stretches : {&measurement.SubBench1, &measurement.SubBench2}) {
            measurement.LastProcessor = chooseProcessor();
            std::optional<TPinnedCallingThread> pinned;
            if (measurement.LastProcessor)
                pinned.emplace(*measurement.LastProcessor);
            TPairStretch& stretch = stretches->emplace_back(plan.PairsPerStretch);
            if (stretches == &measurement.SubBench1)
                RunPairs(RoutineOf(&RunSubBench1Block), &copy1, &reference1, stretch);
            else
                RunPairs(RoutineOf(&RunSubBench2Block), &copy2, &reference2, stretch);
        }
    ShowBlockResults(host_, copy1.Results);
    ShowBlockResults(host_, copy2.Results);
    return measurement;
}

std::uint64_t TRelativeBenchmarks::TimeReferenceBlock(std::uint64_t passes) {
    const std::vector<TSubBench1Call> calls = SubBench1Calls(subBench1Table_);
    TSubBench1Block block = SubBench1Block(calls, passes, &kReferenceEntry);
    TPairStretch stretch(1);
    RunPairs(RoutineOf(&RunSubBench1Block), &block, &block, stretch);
    return std::min(stretch[0].Copy, stretch[0].Reference);
}

} // namespace glyphtrace
