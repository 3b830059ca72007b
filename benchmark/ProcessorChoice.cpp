#include "ProcessorChoice.h"

#include "ThreadAffinity.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace glyphtrace {

namespace {
// About half a millisecond per run on a processor that has its core to itself. The median of
// five runs rides out an interruption, yet a processor whose core is shared most of the time
// comes out slow: the fastest run would show it clean as soon as it was clean once.
constexpr std::uint32_t kProbeSteps = 600'000;
constexpr std::size_t kProbeRuns = 5;
// Processors probed before a stretch besides the last stretch's own.
constexpr std::size_t kProcessorsProbedPerStretch = 4;
// How much slower than the copy's fastest probe the best of those may be before every processor is probed:
// well above a quiet processor's few per cent from probe to probe, well below the third of a slowed one.
constexpr double kSlowerThanItsFastest = 0.1;
} // namespace

TProcessorTiming FastestProcessor(std::span<const TProcessorTiming> timings) {
    TProcessorTiming fastest = timings[0];
    for (const TProcessorTiming& timing : timings.subspan(1))
        if (timing.Ticks < fastest.Ticks || (timing.Ticks == fastest.Ticks && timing.Processor < fastest.Processor))
            fastest = timing;
    return fastest;
}

std::int64_t TimeProbeLoop(TCounter& counter) {
    std::array<std::int64_t, kProbeRuns> runs{};
    for (std::int64_t& run : runs) {
        const std::int64_t start = ReadCounter(counter);
        // Six independent chains of simple integer operations keep the core's execution units
        // busy, as the candidates do, so a second thread on the same core (a hyperthread
        // sibling, or another guest's on a virtual machine) slows it down; a single chain of
        // dependent multiplies would wait on its own latency and look as fast there.
        std::uint64_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
        for (std::uint32_t step = 0; step < kProbeSteps; ++step) {
            a += b ^ step;
            b += c >> 3;
            c ^= d + step;
            d += e << 1;
            e ^= f + a;
            f += a >> 5;
            asm volatile("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f)); // kept as written
        }
        volatile std::uint64_t sink = a + b + c + d + e + f;
        static_cast<void>(sink);
        run = CounterDifference(start, ReadCounter(counter));
    }
    std::ranges::nth_element(runs, runs.begin() + kProbeRuns / 2);
    return runs[kProbeRuns / 2];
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

TStretchProcessorChoice::TStretchProcessorChoice(std::vector<unsigned> processors)
    : processors_(std::move(processors)) {}

unsigned TStretchProcessorChoice::Next(std::size_t block, const std::function<std::int64_t(unsigned)>& probe) {
    std::vector<unsigned> probed;
    if (previous_)
        probed.push_back(*previous_);
    for (std::size_t i = 0; i < std::min(kProcessorsProbedPerStretch, processors_.size()); ++i) {
        const unsigned processor = processors_[nextProbed_++ % processors_.size()];
        if (processor != previous_)
            probed.push_back(processor);
    }
    std::vector<TProcessorTiming> timings = TimeEachProcessor(probed, probe);
    TProcessorTiming chosen = FastestProcessor(timings);
    const auto fastest = fastest_.find(block);
    if (fastest != fastest_.end() &&
        static_cast<double>(chosen.Ticks) > static_cast<double>(fastest->second) * (1 + kSlowerThanItsFastest)) {
        std::vector<unsigned> others;
        std::ranges::copy_if(processors_, std::back_inserter(others), [&probed](unsigned processor) {
            return std::ranges::find(probed, processor) == probed.end();
        });
        const std::vector<TProcessorTiming> more = TimeEachProcessor(others, probe);
        timings.insert(timings.end(), more.begin(), more.end());
        chosen = FastestProcessor(timings);
    }
    fastest_[block] = fastest == fastest_.end() ? chosen.Ticks : std::min(fastest->second, chosen.Ticks);
    previous_ = chosen.Processor;
    return chosen.Processor;
}

} // namespace glyphtrace
