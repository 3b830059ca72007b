#pragma once
// The calling thread's processor affinity: reading it, changing it, and
// pinning it to one processor for a while.

#include <vector>

namespace glyphtrace {

// The logical processors the calling thread may run on, ascending. Raises EOsError on failure.
std::vector<unsigned> CallingThreadProcessors();
// Restricts the calling thread to these processors. Raises EOsError when the system refuses.
void SetCallingThreadProcessors(const std::vector<unsigned>& processors);
// How many logical processors the machine has, online or not.
unsigned ConfiguredProcessorCount();

// Pins the calling thread to one processor while it lives, then gives the
// thread back the affinity it had, also when the scope is left by an error.
class TPinnedCallingThread {
public:
    // Raises EOsError, and changes nothing, when the thread cannot be pinned there.
    explicit TPinnedCallingThread(unsigned processor);
    ~TPinnedCallingThread();
    TPinnedCallingThread(const TPinnedCallingThread&) = delete;
    TPinnedCallingThread& operator=(const TPinnedCallingThread&) = delete;

private:
    std::vector<unsigned> previous_;
};

} // namespace glyphtrace
