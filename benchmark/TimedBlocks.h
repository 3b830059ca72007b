#pragma once
// The timed blocks of the two sub-benchmarks, one run each, in assembly: the
// only place where the harness calls an unchecked candidate without a thunk.
// Each routine saves rbx, rbp and r12-r15, keeps its loop state in its own
// stack frame (reloaded after every call, so a candidate that damages
// registers cannot derail it), calls the candidate through *EntryPoint on
// every call, and on the way out clears DF, loads Mxcsr, resets the x87 unit
// to the process's control word and leaves MMX state. The results of the
// last calls are written back into the block.

#include "GlyphtraceCandidates.h"
#include "TimedBlockLayout.h"

#include <cstddef>
#include <cstdint>

namespace glyphtrace {

struct TSubBench1Call {
    const std::uint8_t* S;
    std::uint64_t SearchChar;
};

// Loops passes over Calls[0 .. CallCount - 1], each called with start positions 1, 2 and 3.
struct TSubBench1Block {
    const TSubBench1Call* Calls;
    std::uint64_t CallCount;
    std::uint64_t Loops;
    const TGlyphtraceFunction* EntryPoint;
    std::uint32_t Mxcsr;
    std::int32_t Results[3];
};

// Loops passes over GroupCount groups of four strings (Strings[4j] .. Strings[4j + 3]): per group
// one draw p = Draw(length of Strings[4j + 1]), then the four calls (SearchChar, string, p).
struct TSubBench2Block {
    const std::uint8_t* const* Strings; // none of them empty
    std::uint64_t GroupCount;
    std::uint64_t Loops;
    const TGlyphtraceFunction* EntryPoint;
    std::uint32_t Mxcsr;
    std::uint32_t SearchChar;
    std::uint32_t (*Draw)(std::uint32_t);
    std::int32_t Results[4];
};

// The assembly reads the fields at these offsets.
static_assert(offsetof(TSubBench1Call, S) == SUBBENCH1_CALL_S &&
              offsetof(TSubBench1Call, SearchChar) == SUBBENCH1_CALL_SEARCH_CHAR &&
              sizeof(TSubBench1Call) == SUBBENCH1_CALL_SIZE);
static_assert(offsetof(TSubBench1Block, Calls) == SUBBENCH1_BLOCK_CALLS &&
              offsetof(TSubBench1Block, CallCount) == SUBBENCH1_BLOCK_CALL_COUNT &&
              offsetof(TSubBench1Block, Loops) == SUBBENCH1_BLOCK_LOOPS &&
              offsetof(TSubBench1Block, EntryPoint) == SUBBENCH1_BLOCK_ENTRY_POINT &&
              offsetof(TSubBench1Block, Mxcsr) == SUBBENCH1_BLOCK_MXCSR &&
              offsetof(TSubBench1Block, Results) == SUBBENCH1_BLOCK_RESULTS);
static_assert(sizeof(const std::uint8_t*) * 4 == SUBBENCH2_GROUP_SIZE);
static_assert(offsetof(TSubBench2Block, Strings) == SUBBENCH2_BLOCK_STRINGS &&
              offsetof(TSubBench2Block, GroupCount) == SUBBENCH2_BLOCK_GROUP_COUNT &&
              offsetof(TSubBench2Block, Loops) == SUBBENCH2_BLOCK_LOOPS &&
              offsetof(TSubBench2Block, EntryPoint) == SUBBENCH2_BLOCK_ENTRY_POINT &&
              offsetof(TSubBench2Block, Mxcsr) == SUBBENCH2_BLOCK_MXCSR &&
              offsetof(TSubBench2Block, SearchChar) == SUBBENCH2_BLOCK_SEARCH_CHAR &&
              offsetof(TSubBench2Block, Draw) == SUBBENCH2_BLOCK_DRAW &&
              offsetof(TSubBench2Block, Results) == SUBBENCH2_BLOCK_RESULTS);
// Each frame holds its slots and keeps rsp 16-aligned at the calls.
static_assert(SUBBENCH1_FRAME_SEARCH_CHAR + 4 <= SUBBENCH1_FRAME_SIZE &&
              (TIMED_BLOCK_SAVED_BYTES + SUBBENCH1_FRAME_SIZE) % 16 == 0);
static_assert(SUBBENCH2_FRAME_STRINGS + SUBBENCH2_GROUP_SIZE <= SUBBENCH2_FRAME_SIZE &&
              (TIMED_BLOCK_SAVED_BYTES + SUBBENCH2_FRAME_SIZE) % 16 == 0);

extern "C" {
void RunSubBench1Block(TSubBench1Block* block);
void RunSubBench2Block(TSubBench2Block* block);
// The same code with call instructions of its own, for the relative method's reference only.
void RunSubBench1ReferenceBlock(TSubBench1Block* block);
void RunSubBench2ReferenceBlock(TSubBench2Block* block);
}

} // namespace glyphtrace
