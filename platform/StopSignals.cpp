#include "StopSignals.h"

#include "OsError.h"

#include <signal.h>

#include <atomic>

namespace glyphtrace {

namespace {
// Lock-free, so a handler may store it, and another thread sees the store.
std::atomic<int> gCaughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal) { gCaughtSignal.store(signal); }
} // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    action.sa_flags = SA_RESTART | SA_RESETHAND; // one use: the next signal ends the program
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM})
        if (sigaction(signal, &action, nullptr) != 0)
            RaiseLastOsError();
}

int CaughtStopSignal() { return gCaughtSignal.load(); }

} // namespace glyphtrace
