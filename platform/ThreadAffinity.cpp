/*
 * Translates between the system's fixed-size processor mask and a list of processor numbers, for
 * the calling thread only. The pinning class saves that list, narrows the mask to one processor
 * and puts the list back on destruction, so it must be destroyed on the thread that created it.
 */
#include "ThreadAffinity.h"

#include "OsError.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace glyphtrace {

std::vector<unsigned> CallingThreadProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (const int error = pthread_getaffinity_np(pthread_self(), sizeof set, &set))
        RaiseOsError(error);
    std::vector<unsigned> processors;
    for (unsigned processor = 0; processor < CPU_SETSIZE; ++processor)
        if (CPU_ISSET(processor, &set))
            processors.push_back(processor);
    return processors;
}

void SetCallingThreadProcessors(const std::vector<unsigned>& processors) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const unsigned processor : processors) {
        // CPU_SET reports no error for a number outside the mask, so such a number is refused
        // before the system call.
        if (processor >= CPU_SETSIZE)
            RaiseOsError(EINVAL);
        CPU_SET(processor, &set);
    }
    if (const int error = pthread_setaffinity_np(pthread_self(), sizeof set, &set))
        RaiseOsError(error);
}

unsigned ConfiguredProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_CONF);
    return count > 0 ? static_cast<unsigned>(count) : 1u;
}

TPinnedCallingThread::TPinnedCallingThread(unsigned processor) : previous_(CallingThreadProcessors()) {
    // If this throws, the destructor does not run, and the old affinity is still in force.
    SetCallingThreadProcessors({processor});
}

TPinnedCallingThread::~TPinnedCallingThread() {
    // The set was the thread's own a moment ago, so the system has no reason to refuse it now.
    try {
        SetCallingThreadProcessors(previous_);
    } catch (const EOsError&) {}
}

} // namespace glyphtrace
