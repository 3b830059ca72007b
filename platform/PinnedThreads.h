#pragma once
// Short-lived threads, each restricted to one logical processor.

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace glyphtrace {

// The logical processors this process may run on, ascending. Raises EOsError on failure.
std::vector<unsigned> LogicalProcessors();

// Runs work(i) on a new thread pinned to processors[i], for every i, and waits
// for all of them together at most `timeout`. Raises EOsError with the
// system's message when a thread cannot be pinned or created, or when the
// wait fails or times out; an exception thrown by work(i) is rethrown here.
// Every thread that has not been waited for is released (detached) before
// this returns or raises. Each thread holds its own copy of `work`, so what
// work captures by shared ownership outlives a thread that outlived the wait.
void RunPinnedThreads(const std::vector<unsigned>& processors, const std::function<void(std::size_t)>& work,
                      std::chrono::milliseconds timeout);

} // namespace glyphtrace
