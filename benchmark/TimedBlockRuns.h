#pragma once
// The relative method's timed loop, in assembly: one block, a run of a sub-benchmark's timed block
// routine (TimedBlocks.h), run a number of times in a row and each run timed. The block routine
// keeps the loop's state safe from the candidate and puts back what a candidate may break before
// it returns. The blocks' stack starts at a chosen place in its page. Between blocks the loop only
// reads the time-stamp counter, fenced so that the reading waits for the block to finish, and
// stores the difference.

#include "TimedBlockLayout.h"

#include <cstddef>
#include <cstdint>

namespace glyphtrace {

using TBlockRoutine = void (*)(void* block);

struct TTimedBlockRun {
    TBlockRoutine RunBlock;
    void* Block;
    std::uint64_t Count;
    std::uint64_t* Ticks;     // Count of them
    std::uint64_t StackPlace; // where the blocks' stack starts in its 4 KiB page, a multiple of 16
};

static_assert(offsetof(TTimedBlockRun, RunBlock) == TIMED_BLOCK_RUN_ROUTINE &&
              offsetof(TTimedBlockRun, Block) == TIMED_BLOCK_RUN_BLOCK &&
              offsetof(TTimedBlockRun, Count) == TIMED_BLOCK_RUN_COUNT &&
              offsetof(TTimedBlockRun, Ticks) == TIMED_BLOCK_RUN_TICKS &&
              offsetof(TTimedBlockRun, StackPlace) == TIMED_BLOCK_RUN_STACK_PLACE);

extern "C" void RunTimedBlocks(TTimedBlockRun* run);

} // namespace glyphtrace
