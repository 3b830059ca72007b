#pragma once
// The relative method's measurement of one copy: the calls of both sub-benchmarks cut into short
// blocks, in stretches on one processor: runs of the same block of the copy, each run after a few
// blocks of the reference routine, and the reference's blocks once more after the last; before
// each stretch the processor may be chosen afresh. The reference's blocks run by block routines of
// their own: a call instruction that has called a second target calls either more slowly for tens
// of milliseconds, so reference calls from the copy's call instructions, even a single block of
// them, would slow each copy block after them by up to a fifth.

#include "GlyphtraceCandidates.h"
#include "RelativeStatistics.h"
#include "SubBenchmarks.h"
#include "Workloads.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace glyphtrace {

// How a copy's measurement is cut up.
struct TRelativePlan {
    std::uint64_t SubBench1BlockPasses;
    std::uint64_t SubBench2BlockPasses;
    std::uint64_t SubBench1CopyBlocks; // in each run of the copy
    std::uint64_t SubBench2CopyBlocks;
    std::uint64_t ReferenceBlocks; // before each run of the copy, and after the last
    std::uint64_t RunsPerStretch;
    int Stretches; // per sub-benchmark; the two sub-benchmarks' stretches take turns
    // The percentile of the blocks' times that is compared: the low end ignores the blocks that were
    // slowed down, which is most of what a busy machine adds; the lowest would follow single lucky blocks.
    double Percentile;
};

// Raises std::invalid_argument naming the first field that cuts no measurement: a count of 0, or a
// percentile outside 0 to 1. The counts divide the blocks' times, outside any fault guard.
void CheckRelativePlan(const TRelativePlan& plan);

struct TRelativeMeasurement : TRelativeVisit {
    int MovedStretches = 0;                // that ran the copy's code from a place of their own
    std::optional<unsigned> LastProcessor; // where the last stretch ran; none: anywhere
    std::set<unsigned> Processors;         // where its stretches ran; empty: anywhere
};

// Where a stretch runs: called before it with its sub-benchmark (0: SubBench1, 1: SubBench2) and
// timeCopyBlock(), which gives the ticks of the faster of two of that sub-benchmark's copy blocks on the
// calling thread, to choose by; none: anywhere, the thread's own affinity.
using TStretchPlacement = std::function<std::optional<unsigned>(std::size_t subBenchmark,
                                                                const std::function<std::int64_t()>& timeCopyBlock)>;

// The workload and where its results are shown, as for the ten-run sub-benchmarks.
class TRelativeBenchmarks {
public:
    TRelativeBenchmarks(TBenchmarkHost& host, const std::vector<TSubBench1Entry>& subBench1Table,
                        const std::vector<TCandidateString>& subBench2Strings);

    // Measures `candidate` as `plan` says, which CheckRelativePlan checks first; each stretch is pinned to the
    // processor that `placement` names before it. Stretch s runs at place firstPlace + s: the copy's
    // code moved to that place (MovedRoutines.h), or where it lies when it cannot be moved, and the
    // blocks on a stack that starts at that place's offset in its page. Where the build put a copy and
    // where the process's stack began decide its speed by more than its alignment; the places sample
    // both, the same in every process. The workloads' strings are copied where they lie the same in
    // every process too (PlacedWorkloads.h).
    // Each stretch runs under a fault guard of its own, so the time limit holds per stretch; a fault, a run past the
    // limit or a processor that cannot be used raises. The copy's last results are shown.
    TRelativeMeasurement Measure(TGlyphtraceFunction candidate, const TRelativePlan& plan,
                                 const TStretchPlacement& placement, std::size_t firstPlace = 0);

    // Time-stamp ticks of the fastest of two reference blocks of SubBench1 (`passes` passes) on the
    // calling thread, on the placed workloads: a probe of how fast a processor runs the reference now
    // (stretches choose theirs by the copy's own blocks).
    std::uint64_t TimeReferenceBlock(std::uint64_t passes);

private:
    TBenchmarkHost& host_;
    const std::vector<TSubBench1Entry>& subBench1Table_;
    const std::vector<TCandidateString>& subBench2Strings_;
};

} // namespace glyphtrace
