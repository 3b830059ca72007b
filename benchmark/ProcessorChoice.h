#pragma once
// Choosing the processor the timed blocks run on: a short fixed loop is timed
// on every processor the process may use, and the fastest one wins.

#include "IntervalTiming.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace glyphtrace {

struct TProcessorTiming {
    unsigned Processor;
    std::int64_t Ticks;
};

// The timing with the fewest ticks; a tie goes to the lowest processor number. `timings` is not empty.
TProcessorTiming FastestProcessor(std::span<const TProcessorTiming> timings);

// Counter ticks of the median of a few runs of a fixed loop on the calling thread, a few
// milliseconds in all; slower where another thread shares the processor's core. Raises the
// counter's errors.
std::int64_t TimeProbeLoop(TCounter& counter);

// Times probe(p) with the calling thread pinned to each p in turn; its affinity is given back after each.
std::vector<TProcessorTiming> TimeEachProcessor(const std::vector<unsigned>& processors,
                                                const std::function<std::int64_t(unsigned)>& probe);

// The processor of each stretch of one copy's relative measurement, chosen afresh before each: any
// processor slows down and recovers within seconds, and on a shared host some slow branchy copies by a
// third for seconds while the reference, and the probe loop, run as fast as ever, so the probe is the
// copy's own block. Moving the thread onto a busy processor waits for the scheduler, so each choice
// probes the last stretch's processor and the next few of the others in turn, not all of them, and takes
// the fastest; only when even that one runs the block well slower than the copy's fastest probe so far
// (the others may be free of what slows these) are all the others probed as well. Kept for all of a
// copy's visits, so that a later visit knows how fast the copy can run.
class TStretchProcessorChoice {
public:
    explicit TStretchProcessorChoice(std::vector<unsigned> processors); // not empty
    // `block` names which of the copy's blocks `probe` times (each is compared with its own fastest);
    // `probe` is called pinned to the processor it is given.
    unsigned Next(std::size_t block, const std::function<std::int64_t(unsigned)>& probe);

private:
    std::vector<unsigned> processors_;
    std::optional<unsigned> previous_;
    std::size_t nextProbed_ = 0;
    std::map<std::size_t, std::int64_t> fastest_; // of each block, over every probe so far
};

} // namespace glyphtrace
