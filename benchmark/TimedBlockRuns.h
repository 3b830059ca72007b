#pragma once
// The relative method's timed loop, in assembly: one block, a run of a sub-benchmark's timed block
// routine (TimedBlocks.h), run a number of times in a row and each run timed. The block routine
// keeps the loop's state safe from the candidate and puts back what a candidate may break before
// it returns. Between blocks the loop only reads the time-stamp counter, fenced so that the reading
// waits for the block to finish, and stores the difference.

#include <cstddef>
#include <cstdint>

namespace glyphtrace {

using TBlockRoutine = void (*)(void* block);

struct TTimedBlockRun {
    TBlockRoutine RunBlock;
    void* Block;
    std::uint64_t Count;
    std::uint64_t* Ticks; // Count of them
};

static_assert(offsetof(TTimedBlockRun, RunBlock) == 0 && offsetof(TTimedBlockRun, Block) == 8 &&
              offsetof(TTimedBlockRun, Count) == 16 && offsetof(TTimedBlockRun, Ticks) == 24);

extern "C" void RunTimedBlocks(TTimedBlockRun* run);

} // namespace glyphtrace
