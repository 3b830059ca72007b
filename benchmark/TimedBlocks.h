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

// The assembly reads these offsets.
static_assert(offsetof(TSubBench1Block, Calls) == 0 && offsetof(TSubBench1Block, CallCount) == 8 &&
              offsetof(TSubBench1Block, Loops) == 16 && offsetof(TSubBench1Block, EntryPoint) == 24 &&
              offsetof(TSubBench1Block, Mxcsr) == 32 && offsetof(TSubBench1Block, Results) == 36);
static_assert(sizeof(TSubBench1Call) == 16 && offsetof(TSubBench1Call, SearchChar) == 8);
static_assert(offsetof(TSubBench2Block, Strings) == 0 && offsetof(TSubBench2Block, GroupCount) == 8 &&
              offsetof(TSubBench2Block, Loops) == 16 && offsetof(TSubBench2Block, EntryPoint) == 24 &&
              offsetof(TSubBench2Block, Mxcsr) == 32 && offsetof(TSubBench2Block, SearchChar) == 36 &&
              offsetof(TSubBench2Block, Draw) == 40 && offsetof(TSubBench2Block, Results) == 48);

extern "C" {
void RunSubBench1Block(TSubBench1Block* block);
void RunSubBench2Block(TSubBench2Block* block);
}

} // namespace glyphtrace
