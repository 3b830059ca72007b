#include "ProcessorChoice.h"

#include "ThreadAffinity.h"

namespace glyphtrace {

namespace {
// About a millisecond per run on a current processor; the fastest of a few
// runs rides out one interruption.
constexpr std::uint32_t kProbeSteps = 1'000'000;
constexpr int kProbeRuns = 3;
} // namespace

unsigned FastestProcessor(std::span<const TProcessorTiming> timings) {
    TProcessorTiming fastest = timings[0];
    for (const TProcessorTiming& timing : timings.subspan(1))
        if (timing.Ticks < fastest.Ticks || (timing.Ticks == fastest.Ticks && timing.Processor < fastest.Processor))
            fastest = timing;
    return fastest.Processor;
}

std::int64_t TimeProbeLoop(TCounter& counter) {
    std::int64_t fastest = 0;
    for (int run = 0; run < kProbeRuns; ++run) {
        const std::int64_t start = ReadCounter(counter);
        // A chain of dependent multiplies and shifts that the compiler cannot shorten.
        volatile std::uint32_t sink = 0;
        std::uint32_t state = 1;
        for (std::uint32_t step = 0; step < kProbeSteps; ++step)
            state = state * 134775813u + (state >> 7) + 1u;
        sink = state;
        static_cast<void>(sink);
        const std::int64_t ticks = CounterDifference(start, ReadCounter(counter));
        if (run == 0 || ticks < fastest)
            fastest = ticks;
    }
    return fastest;
}

std::vector<TProcessorTiming> TimeEachProcessor(const std::vector<unsigned>& processors,
                                                const std::function<std::int64_t(unsigned)>& probe) {
    std::vector<TProcessorTiming> timings;
    for (const unsigned processor : processors) {
        const TPinnedCallingThread pinned(processor);
        timings.push_back({processor, probe(processor)});
    }
    return timings;
}

} // namespace glyphtrace
