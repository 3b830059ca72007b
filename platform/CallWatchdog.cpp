#include "CallWatchdog.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace glyphtrace {

namespace {

using Clock = std::chrono::steady_clock;
using call_watchdog_detail::TRegionClock;

// A few looks per limit: a region is cut between limit and limit + one period after it opened.
constexpr int kLooksPerLimit = 8;
constexpr std::chrono::nanoseconds kShortestPeriod = std::chrono::milliseconds(5);

struct TWatchedThread {
    pthread_t Thread;
    const std::atomic<std::uint64_t>* Region;
    clockid_t ProcessorClock;
    std::uint64_t Seen;                     // the region count at the last look
    std::chrono::nanoseconds OpenFor;       // how long Seen has been open, at least
    std::chrono::nanoseconds ProcessorTime; // the thread's at the last look, while that is counted
};

struct TWatchdog {
    std::mutex Mutex;
    std::condition_variable LimitChanged;
    std::condition_variable Looked;
    std::uint64_t Looks = 0;
    TRegionClock RegionClock = TRegionClock::PassingTime;
    std::vector<TWatchedThread> Threads;
};

std::atomic<std::int64_t> gLimitNanoseconds{std::chrono::nanoseconds(kDefaultCallTimeLimit).count()};

// Never destroyed: threads still end, and deregister, while the process exits.
TWatchdog& Watchdog() {
    static TWatchdog* const watchdog = new TWatchdog;
    return *watchdog;
}

std::chrono::nanoseconds LookPeriod(std::chrono::nanoseconds limit) {
    return std::max(limit / kLooksPerLimit, kShortestPeriod);
}

// The watched thread's own running since the last look.
std::chrono::nanoseconds ProcessorStep(TWatchedThread& watched) {
    timespec now{};
    if (clock_gettime(watched.ProcessorClock, &now) != 0)
        return {};
    const std::chrono::nanoseconds time = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    return time - std::exchange(watched.ProcessorTime, time);
}

// step: the time since the last look.
void Look(TWatchedThread& watched, std::chrono::nanoseconds step, std::chrono::nanoseconds limit) {
    const std::uint64_t region = watched.Region->load(std::memory_order_relaxed);
    if (region != watched.Seen) {
        watched.Seen = region;
        watched.OpenFor = {};
        return;
    }
    const bool open = (region & 1) != 0;
    if (!open)
        return;
    watched.OpenFor += step;
    // Asked again at every later look: a nested guard may have swallowed the first word.
    if (watched.OpenFor >= limit) {
        sigval value{};
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the count travels in the word, never used as an address
        value.sival_ptr = reinterpret_cast<void*>(static_cast<std::uintptr_t>(region));
        pthread_sigqueue(watched.Thread, call_watchdog_detail::WatchdogSignal(), value);
    }
}

[[noreturn]] void WatchForever() {
    TWatchdog& watchdog = Watchdog();
    std::unique_lock lock(watchdog.Mutex);
    Clock::time_point lastLook = Clock::now();
    for (;;) {
        const std::chrono::nanoseconds limit = CallTimeLimit();
        if (limit.count() <= 0) {
            watchdog.LimitChanged.wait(lock);
            lastLook = Clock::now();
            continue;
        }
        watchdog.LimitChanged.wait_for(lock, LookPeriod(limit));
        const Clock::time_point now = Clock::now();
        // A look far later than asked for means the whole process stood still (stopped, the
        // machine asleep): that time does not count against a call.
        const auto passed = std::min<std::chrono::nanoseconds>(now - lastLook, 2 * LookPeriod(limit));
        lastLook = now;
        for (TWatchedThread& watched : watchdog.Threads)
            Look(watched, watchdog.RegionClock == TRegionClock::PassingTime ? passed : ProcessorStep(watched),
                 CallTimeLimit());
        ++watchdog.Looks;
        watchdog.Looked.notify_all();
    }
}

void StartWatchdogThread() {
    // The watchdog takes no signals: each belongs to the thread it is meant for.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::thread(WatchForever).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Takes the thread off the list when it ends, so that no signal goes to a thread that is gone.
struct TWatchRegistration {
    pid_t Process = 0;
    ~TWatchRegistration() {
        if (Process != getpid()) // a forked child has no watchdog, and the list may be locked for good
            return;
        TWatchdog& watchdog = Watchdog();
        const std::lock_guard lock(watchdog.Mutex);
        std::erase_if(watchdog.Threads,
                      [](const TWatchedThread& watched) { return pthread_equal(watched.Thread, pthread_self()); });
    }
};

thread_local TWatchRegistration tRegistration;

} // namespace

void SetCallTimeLimit(std::chrono::nanoseconds limit) {
    TWatchdog& watchdog = Watchdog();
    {
        const std::lock_guard lock(watchdog.Mutex);
        gLimitNanoseconds.store(limit.count(), std::memory_order_relaxed);
    }
    watchdog.LimitChanged.notify_all();
}

std::chrono::nanoseconds CallTimeLimit() {
    return std::chrono::nanoseconds(gLimitNanoseconds.load(std::memory_order_relaxed));
}

std::string CallTimeLimitText(std::chrono::nanoseconds limit) {
    char text[32];
    const double seconds = std::chrono::duration<double>(limit).count();
    const auto end = std::to_chars(text, text + sizeof text, seconds).ptr;
    return std::string(text, end) + " s";
}

namespace call_watchdog_detail {

void SetRegionClock(TRegionClock clock) {
    TWatchdog& watchdog = Watchdog();
    const std::lock_guard lock(watchdog.Mutex);
    watchdog.RegionClock = clock;
    for (TWatchedThread& watched : watchdog.Threads)
        ProcessorStep(watched);
}

void WaitForNextLook() {
    TWatchdog& watchdog = Watchdog();
    std::unique_lock lock(watchdog.Mutex);
    const std::uint64_t before = watchdog.Looks;
    watchdog.Looked.wait(lock, [&] { return watchdog.Looks != before; });
}

int WatchdogSignal() { return SIGRTMIN; }

void WatchCallingThread(const std::atomic<std::uint64_t>& region) {
    if (tRegistration.Process == getpid())
        return;
    static std::once_flag started;
    std::call_once(started, StartWatchdogThread);
    TWatchdog& watchdog = Watchdog();
    const std::lock_guard lock(watchdog.Mutex);
    clockid_t processorClock{};
    pthread_getcpuclockid(pthread_self(), &processorClock);
    TWatchedThread& watched = watchdog.Threads.emplace_back(
        TWatchedThread{pthread_self(), &region, processorClock, region.load(std::memory_order_relaxed), {}, {}});
    ProcessorStep(watched);
    tRegistration.Process = getpid();
}

} // namespace call_watchdog_detail

} // namespace glyphtrace
