#pragma once
// The relative method's timed loop, in assembly: block pairs of a copy and the reference, each
// block one run of a sub-benchmark's timed block routine (TimedBlocks.h), which keeps its own state
// safe from the candidate and puts back what a candidate may break before it returns. Between
// blocks the loop only reads the time-stamp counter, fenced so that the reading waits for the
// block to finish, and stores the difference. Copy and reference run the same calls, so the
// counter's unit cancels in their ratio.

#include <cstddef>
#include <cstdint>

namespace glyphtrace {

using TBlockRoutine = void (*)(void* block);

struct TPairTicks {
    std::uint64_t Copy;
    std::uint64_t Reference;
};

struct TInterleavedPairs {
    TBlockRoutine RunBlock;
    void* CopyBlock;
    void* ReferenceBlock;
    std::uint64_t Pairs;
    TPairTicks* Ticks; // Pairs of them
};

static_assert(offsetof(TInterleavedPairs, RunBlock) == 0 && offsetof(TInterleavedPairs, CopyBlock) == 8 &&
              offsetof(TInterleavedPairs, ReferenceBlock) == 16 && offsetof(TInterleavedPairs, Pairs) == 24 &&
              offsetof(TInterleavedPairs, Ticks) == 32);
static_assert(sizeof(TPairTicks) == 16 && offsetof(TPairTicks, Reference) == 8);

extern "C" void RunInterleavedPairs(TInterleavedPairs* pairs);

} // namespace glyphtrace
