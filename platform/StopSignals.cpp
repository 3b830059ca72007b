#include "StopSignals.h"

#include "OsError.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace glyphtrace {

namespace {
// Lock-free, so a handler may store and load them, and another thread sees the stores.
std::atomic<int> gCaughtSignal{0};
std::atomic<int> gNoticeWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal) {
    gCaughtSignal.store(signal);
    if (const int notice = gNoticeWriteEnd.load(); notice >= 0) {
        const int savedErrno = errno; // write is safe in a handler, but may change errno
        const char byte = 1;
        static_cast<void>(write(notice, &byte, 1)); // a full pipe has told the loop already
        errno = savedErrno;
    }
}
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

int StopSignalNotice() {
    static const int readEnd = [] {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            RaiseLastOsError();
        gNoticeWriteEnd.store(ends[1]);
        return ends[0];
    }();
    return readEnd;
}

} // namespace glyphtrace
