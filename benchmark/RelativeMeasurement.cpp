#include "RelativeMeasurement.h"

#include "FaultGuard.h"
#include "MovedRoutines.h"
#include "PlacedWorkloads.h"
#include "RandomBelow.h"
#include "ThreadAffinity.h"
#include "TimedBlockRuns.h"
#include "TimedBlocks.h"
#include "TimingReference.h"
#include "X87Control.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace glyphtrace {

namespace {

// The block keeps the raw pointers `calls.data()` and `entryPoint`, so the caller's vector and
// entry-point variable must outlive it, and the vector must not grow meanwhile.
TSubBench1Block SubBench1Block(const std::vector<TSubBench1Call>& calls, std::uint64_t passes,
                               const TGlyphtraceFunction* entryPoint) {
    return {calls.data(), calls.size(), passes, entryPoint, ProcessMxcsr(), {}};
}

// A block stores the address of a function pointer, not the function's own address, so the
// reference needs an object that outlives every block.
const TGlyphtraceFunction kReferenceEntry = &GlyphtraceTimingReference;

// A block routine and the block it runs.
struct TBlockOf {
    TBlockRoutine Routine;
    void* Block;
};

// `count` blocks on a stack that starts at `stackPlace` in its page.
void RunBlocks(const TBlockOf& block, std::uint64_t stackPlace, std::uint64_t* ticks, std::size_t count) {
    TTimedBlockRun run{block.Routine, block.Block, count, ticks, stackPlace};
    RunTimedBlocks(&run);
}

// Where place `place` starts the blocks' stack: steps of 159 × 16 bytes, near the golden share of a
// page, spread any run of successive places evenly over it and pass through all 256 16-byte places.
std::uint64_t StackPlaceOf(std::size_t place) { return place * 2544 % 4096; }

// Reference blocks and a run of the copy, `runs` times, and reference blocks: one fault guard, so
// that the time limit holds for the stretch.
void RunStretch(const TBlockOf& copy, const TBlockOf& reference, std::size_t runs, std::uint64_t stackPlace,
                TBlockStretch& stretch) {
    const std::size_t copyBlocks = stretch.Copy.size() / runs;
    const std::size_t referenceBlocks = stretch.Reference.size() / (runs + 1);
    Guarded([&] {
        for (std::size_t run = 0; run < runs; ++run) {
            RunBlocks(reference, stackPlace, stretch.Reference.data() + run * referenceBlocks, referenceBlocks);
            RunBlocks(copy, stackPlace, stretch.Copy.data() + run * copyBlocks, copyBlocks);
        }
        RunBlocks(reference, stackPlace, stretch.Reference.data() + runs * referenceBlocks, referenceBlocks);
    });
}

// The faster of two blocks, on the calling thread.
std::uint64_t FasterOfTwoBlocks(const TBlockOf& block, std::uint64_t stackPlace) {
    std::uint64_t ticks[2] = {};
    Guarded([&] { RunBlocks(block, stackPlace, ticks, 2); });
    return std::min(ticks[0], ticks[1]);
}

// The cast drops the block's type, so a routine must be paired with a block of the type it was
// declared for; the compiler no longer checks it.
template <class Block>
TBlockRoutine RoutineOf(void (*routine)(Block*)) {
    // Called only from the assembly loop, which passes the block it was given.
    return reinterpret_cast<TBlockRoutine>(routine);
}

} // namespace

void CheckRelativePlan(const TRelativePlan& plan) {
    const auto refuse = [](const std::string& what) {
        throw std::invalid_argument("The relative plan's " + what + ": it cuts no measurement");
    };
    const std::pair<const char*, std::uint64_t> counts[] = {
        {"SubBench1BlockPasses", plan.SubBench1BlockPasses}, {"SubBench2BlockPasses", plan.SubBench2BlockPasses},
        {"SubBench1CopyBlocks", plan.SubBench1CopyBlocks},   {"SubBench2CopyBlocks", plan.SubBench2CopyBlocks},
        {"ReferenceBlocks", plan.ReferenceBlocks},           {"RunsPerStretch", plan.RunsPerStretch}};
    for (const auto& [field, count] : counts)
        if (count == 0)
            refuse(std::string(field) + " is 0");
    if (plan.Stretches <= 0)
        refuse("Stretches is " + std::to_string(plan.Stretches));
    if (!(plan.Percentile >= 0 && plan.Percentile <= 1))
        refuse("Percentile " + std::to_string(plan.Percentile) + " lies outside 0 to 1");
}

TRelativeBenchmarks::TRelativeBenchmarks(TBenchmarkHost& host, const std::vector<TSubBench1Entry>& subBench1Table,
                                         const std::vector<TCandidateString>& subBench2Strings)
    : host_(host), subBench1Table_(subBench1Table), subBench2Strings_(subBench2Strings) {}

TRelativeMeasurement TRelativeBenchmarks::Measure(TGlyphtraceFunction candidate, const TRelativePlan& plan,
                                                  const TStretchPlacement& placement, std::size_t firstPlace) {
    CheckRelativePlan(plan);
    TGlyphtraceFunction copyEntry = candidate;
    const TPlacedWorkloads workloads(subBench1Table_, subBench2Strings_);
    const std::vector<TSubBench1Call>& calls = workloads.SubBench1Calls();
    TSubBench1Block copy1 = SubBench1Block(calls, plan.SubBench1BlockPasses, &copyEntry);
    TSubBench1Block reference1 = SubBench1Block(calls, plan.SubBench1BlockPasses, &kReferenceEntry);
    const std::vector<const std::uint8_t*>& strings = workloads.SubBench2Strings();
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
    // What a stretch of each sub-benchmark runs, and where its stretches go; they take turns.
    struct TSubBenchStretches {
        TBlockOf Copy;
        TBlockOf Reference;
        std::uint64_t CopyBlocks;
        std::vector<TBlockStretch>& Stretches;
    };
    const TSubBenchStretches subBenchmarks[] = {{{RoutineOf(&RunSubBench1Block), &copy1},
                                                 {RoutineOf(&RunSubBench1ReferenceBlock), &reference1},
                                                 plan.SubBench1CopyBlocks,
                                                 measurement.SubBench1},
                                                {{RoutineOf(&RunSubBench2Block), &copy2},
                                                 {RoutineOf(&RunSubBench2ReferenceBlock), &reference2},
                                                 plan.SubBench2CopyBlocks,
                                                 measurement.SubBench2}};
    TMovedRoutines& moved = TMovedRoutines::OfThisProcess();
    for (int s = 0; s < plan.Stretches; ++s) {
        // Both sub-benchmarks' stretches, and the probes that place them, run the copy's code from the same
        // place and their blocks, the reference's too, on a stack at the same place.
        copyEntry = moved.PlaceFunction(candidate, firstPlace + s);
        const std::uint64_t stackPlace = StackPlaceOf(firstPlace + s);
        measurement.MovedStretches += copyEntry != candidate ? 1 : 0;
        for (std::size_t b = 0; b < std::size(subBenchmarks); ++b) {
            const TSubBenchStretches& subBenchmark = subBenchmarks[b];
            measurement.LastProcessor = placement(b, [&subBenchmark, stackPlace] {
                return static_cast<std::int64_t>(FasterOfTwoBlocks(subBenchmark.Copy, stackPlace));
            });
            std::optional<TPinnedCallingThread> pinned;
            if (measurement.LastProcessor) {
                pinned.emplace(*measurement.LastProcessor);
                measurement.Processors.insert(*measurement.LastProcessor);
            }
            TBlockStretch& stretch = subBenchmark.Stretches.emplace_back();
            stretch.Reference.resize((plan.RunsPerStretch + 1) * plan.ReferenceBlocks);
            stretch.Copy.resize(plan.RunsPerStretch * subBenchmark.CopyBlocks);
            RunStretch(subBenchmark.Copy, subBenchmark.Reference, plan.RunsPerStretch, stackPlace, stretch);
        }
    }
    ShowBlockResults(host_, copy1.Results);
    ShowBlockResults(host_, copy2.Results);
    return measurement;
}

std::uint64_t TRelativeBenchmarks::TimeReferenceBlock(std::uint64_t passes) {
    const TPlacedWorkloads workloads(subBench1Table_, subBench2Strings_);
    TSubBench1Block block = SubBench1Block(workloads.SubBench1Calls(), passes, &kReferenceEntry);
    return FasterOfTwoBlocks({RoutineOf(&RunSubBench1ReferenceBlock), &block}, StackPlaceOf(0));
}

} // namespace glyphtrace
