// How long a copy takes to reach its speed after other code ran: on one processor, 10 blocks of the
// reference, then 400 blocks of the copy in a row (SubBench1's calls, 100 passes each), 60 times
// over; prints the 25th percentile over the 60 repetitions of each block's time-stamp ticks, for
// blocks 1, 2, 5, 10, 25, 50, 100, 200, 300 and 400 of the copy's run. Twice per copy: with the
// reference's blocks run by the copies' block routine (its call instructions then see two targets)
// and by the reference's own. The reference is measured the same way, as a copy of itself. Each copy
// runs on the processor that runs a reference block fastest just before it.
// Run by hand: glyphtrace_copy_warm_up [copy ...] (default the eight copies of glyphtrace_relative_spread).

#include "ExperimentCopies.h"
#include "FunctionRegistry.h"
#include "PerfProcess.h"
#include "ProcessorChoice.h"
#include "ThreadAffinity.h"
#include "TimedBlockRuns.h"
#include "TimedBlocks.h"
#include "TimingReference.h"
#include "WindowlessForm.h"
#include "X87Control.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

constexpr std::size_t kReferenceBlocks = 10;
constexpr std::size_t kCopyBlocks = 400;
constexpr int kRepetitions = 60;
constexpr std::size_t kShownBlocks[] = {1, 2, 5, 10, 25, 50, 100, 200, 300, 400};

void RunBlocks(void (*routine)(TSubBench1Block*), TSubBench1Block& block, std::vector<std::uint64_t>& ticks) {
    TTimedBlockRun run{reinterpret_cast<TBlockRoutine>(routine), &block, ticks.size(), ticks.data(), 0};
    RunTimedBlocks(&run);
}

std::uint64_t Quartile(std::vector<std::uint64_t> values) {
    std::ranges::nth_element(values, values.begin() + static_cast<std::ptrdiff_t>(values.size() / 4));
    return values[values.size() / 4];
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names(std::begin(kExperimentCopies), std::end(kExperimentCopies));
    if (argc > 1)
        names.assign(argv + 1, argv + argc);
    char folder[] = "/tmp/glyphtrace-warm-up-XXXXXX";
    if (!StartPerfProcess(folder, 0))
        return 1;
    TWindowlessForm windowless;
    TMainForm& form = windowless.Form;
    const std::vector<TSubBench1Call> calls = SubBench1Calls(form.SubBench1Table);
    const TGlyphtraceFunction reference = &GlyphtraceTimingReference;
    TSubBench1Block referenceBlock{calls.data(), calls.size(), 100, &reference, ProcessMxcsr(), {}};
    std::printf("thousands of ticks of the copy's block n after %zu reference blocks\n%-44s", kReferenceBlocks,
                "copy (processor), reference's routine");
    for (const std::size_t block : kShownBlocks)
        std::printf(" %6zu", block);
    std::printf("\n");
    names.push_back("GlyphtraceTimingReference");
    for (const std::string& name : names) {
        TGlyphtraceFunction candidate = name == "GlyphtraceTimingReference" ? reference : nullptr;
        for (const TFunctionEntry& entry : FunctionEntries)
            if (entry.Name == name)
                candidate = entry.Address;
        if (!candidate) {
            std::fprintf(stderr, "no copy named %s\n", name.c_str());
            return 2;
        }
        for (const bool ownRoutine : {false, true}) {
            const unsigned processor =
                FastestProcessor(TimeEachProcessor(CallingThreadProcessors(), [&form](unsigned) {
                    return static_cast<std::int64_t>(form.RelativeBenchmark.TimeReferenceBlock(100));
                })).Processor;
            const TPinnedCallingThread pinned(processor);
            TSubBench1Block copyBlock{calls.data(), calls.size(), 100, &candidate, ProcessMxcsr(), {}};
            std::vector<std::vector<std::uint64_t>> byPosition(kCopyBlocks);
            std::vector<std::uint64_t> referenceTicks(kReferenceBlocks), copyTicks(kCopyBlocks);
            for (int repetition = 0; repetition < kRepetitions; ++repetition) {
                RunBlocks(ownRoutine ? &RunSubBench1ReferenceBlock : &RunSubBench1Block, referenceBlock,
                          referenceTicks);
                RunBlocks(&RunSubBench1Block, copyBlock, copyTicks);
                for (std::size_t i = 0; i < kCopyBlocks; ++i)
                    byPosition[i].push_back(copyTicks[i]);
            }
            std::printf("%-44s",
                        (name + " (" + std::to_string(processor) + "), " + (ownRoutine ? "own" : "copies'")).c_str());
            for (const std::size_t block : kShownBlocks)
                std::printf(" %6.0f", static_cast<double>(Quartile(byPosition[block - 1])) / 1000);
            std::printf("\n");
        }
    }
    FinaliseUnits();
    return 0;
}
