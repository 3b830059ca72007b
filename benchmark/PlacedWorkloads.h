#pragma once
// The workloads' strings as the relative method hands them to a copy: copied into storage of their own
// that starts a page, each string at the same offset in every process. Where the heap put the
// originals differs from one process to the next, and decides how a copy's loads split cache lines
// and alias the stack's stores: a copy's figure would follow the process's start.

#include "TimedBlocks.h"
#include "Workloads.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace glyphtrace {

class TPlacedWorkloads {
public:
    TPlacedWorkloads(const std::vector<TSubBench1Entry>& subBench1Table,
                     const std::vector<TCandidateString>& subBench2Strings);

    // SubBench1's calls and SubBench2's strings, in the order of the tables, on the placed copies.
    const std::vector<TSubBench1Call>& SubBench1Calls() const { return subBench1Calls_; }
    const std::vector<const std::uint8_t*>& SubBench2Strings() const { return subBench2Strings_; }

private:
    struct TFree {
        void operator()(std::uint8_t* storage) const { std::free(storage); }
    };
    std::unique_ptr<std::uint8_t, TFree> storage_;
    std::vector<TSubBench1Call> subBench1Calls_;
    std::vector<const std::uint8_t*> subBench2Strings_;
};

} // namespace glyphtrace
