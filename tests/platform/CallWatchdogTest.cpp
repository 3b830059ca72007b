#include "BrokenCandidates.h"
#include "CallWatchdog.h"
#include "FaultGuard.h"
#include "GlyphtraceCandidates.h"
#include "HarnessState.h"
#include "LoopingCandidates.h"
#include "TestCallTimeLimit.h"
#include "X87Control.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

using namespace glyphtrace;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
using call_watchdog_detail::TRegionClock;

std::chrono::nanoseconds ThreadProcessorTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Runs for `span` of this thread's own processor time, the way a slow but correct routine does.
void Spin(std::chrono::nanoseconds span) {
    const auto end = ThreadProcessorTime() + span;
    while (ThreadProcessorTime() < end)
        asm volatile("" ::: "memory");
}

struct TOutcome {
    std::optional<std::string> Message; // the time limit's message, if it was exceeded
    std::chrono::nanoseconds Ran;       // the thread's own processor time
    std::chrono::nanoseconds Passed;
};

template <class Call>
TOutcome TimeGuarded(Call&& call) {
    const auto startedRunning = ThreadProcessorTime();
    const auto started = Clock::now();
    TOutcome outcome{};
    try {
        Guarded(call);
    } catch (const ECallTimeLimitExceeded& exceeded) {
        outcome.Message = exceeded.what();
    }
    outcome.Ran = ThreadProcessorTime() - startedRunning;
    outcome.Passed = Clock::now() - started;
    return outcome;
}

void ExpectLimitsMessage(const TOutcome& outcome, std::chrono::nanoseconds limit, const char* what) {
    ASSERT_TRUE(outcome.Message) << what << ": not cut";
    EXPECT_EQ(outcome.Message->rfind("Time limit of " + CallTimeLimitText(limit) + " exceeded at address ", 0), 0u)
        << what << ": " << *outcome.Message;
}

void ExpectCutAtTheLimit(const TOutcome& outcome, std::chrono::nanoseconds limit, const char* what) {
    ExpectLimitsMessage(outcome, limit, what);
    EXPECT_GE(outcome.Ran, limit) << what;
    EXPECT_LT(outcome.Ran, limit + kTestCallTimeLateness) << what;
}

class CallWatchdogTest : public testing::Test {
protected:
    void SetUp() override {
        SetProcessX87ControlWord();
        InstallFaultGuard();
    }
    ScopedCallTimeLimit limit{kTestCallTimeLimit};
    ScopedRegionClock regionClock{kTestRegionClock};
};

TEST(CallTimeLimitTextTest, WritesSecondsAsAPersonWould) {
    const std::pair<std::chrono::nanoseconds, const char*> cases[] = {
        {300ms, "0.3 s"}, {30s, "30 s"}, {1250ms, "1.25 s"}, {kDefaultCallTimeLimit, "30 s"}};
    for (const auto& [limit, text] : cases)
        EXPECT_EQ(CallTimeLimitText(limit), text);
}

TEST_F(CallWatchdogTest, ARoutineThatNeverReturnsIsCutAndEveryPieceOfStateIsPutBack) {
    for (const TGlyphtraceFunction routine : {&Broken_NeverReturns, &Broken_NeverReturnsWithStateDamaged}) {
        const TOutcome outcome = TimeGuarded([routine] { return routine('a', nullptr, 1); });
        ExpectCutAtTheLimit(outcome, kTestCallTimeLimit, "endless loop");
        const THarnessState state = CurrentHarnessState();
        EXPECT_FALSE(state.DirectionFlag());
        // The low six bits of MXCSR are sticky exception flags, which ordinary arithmetic may set;
        // only the control bits above them have to match.
        EXPECT_EQ(state.Mxcsr & ~0x3Fu, ProcessMxcsr() & ~0x3Fu);
        EXPECT_EQ(state.X87ControlWord(), kProcessX87ControlWord);
        // Two bits for each of the eight x87 registers, 11 meaning empty: 0xFFFF is an empty
        // stack.
        EXPECT_EQ(state.X87TagWord(), 0xFFFF);
        // The preserved registers came back with the jump: the next region runs as usual.
        EXPECT_EQ(Guarded([] { return 6 * 7; }), 42);
    }
}

TEST_F(CallWatchdogTest, RegionsLeftByAFaultOrAnExceptionAreClosedAndTheNextEndlessOneIsCut) {
    // The second round starts after a cut, so it also shows that a cut region was closed properly.
    for (int round = 0; round < 2; ++round) {
        EXPECT_THROW(Guarded([] { return Broken_FaultsAlways('a', nullptr, 1); }), EProcessorFault);
        EXPECT_THROW(Guarded([] { throw std::logic_error("ordinary"); }), std::logic_error);
        ExpectCutAtTheLimit(TimeGuarded([] { Broken_NeverReturns(0, nullptr, 0); }), kTestCallTimeLimit,
                            "after a fault");
    }
}

TEST_F(CallWatchdogTest, ManyShortRegionsLongerThanTheLimitTogetherAreNeverCut) {
    constexpr std::chrono::nanoseconds region = 1ms;
    for (int k = 0; k < 3 * kTestCallTimeLimit / region; ++k)
        ASSERT_FALSE(TimeGuarded([] { Spin(region); }).Message) << "region " << k;
}

TEST_F(CallWatchdogTest, WithoutALimitNothingIsCut) {
    // Zero switches the limit off; under the fixture's limit the same spin, twice as long, would
    // be cut.
    const ScopedCallTimeLimit off{0ns};
    EXPECT_FALSE(TimeGuarded([] { Spin(2 * kTestCallTimeLimit); }).Message);
}

TEST_F(CallWatchdogTest, ANewLimitHoldsForTheRegionsThatFollow) {
    const ScopedCallTimeLimit shorter{kTestCallTimeLimit / 2};
    // The expected message names the halved limit, so a cut still made under the fixture's limit
    // fails on its text too.
    ExpectCutAtTheLimit(TimeGuarded([] { Broken_NeverReturns(0, nullptr, 0); }), kTestCallTimeLimit / 2,
                        "shorter limit");
}

// The program's own clock: a call that waits for ever is cut as one that runs for ever.
TEST_F(CallWatchdogTest, ThePassingTimeOfTheProgramCutsAnEndlessRoutineAndAnEndlessWait) {
    const ScopedRegionClock passing{TRegionClock::PassingTime};
    const std::pair<const char*, void (*)()> calls[] = {
        {"endless loop", [] { Broken_NeverReturns(0, nullptr, 0); }},
        {"endless wait",
         [] {
             for (;;)
                 pause();
         }},
    };
    for (const auto& [what, call] : calls) {
        const TOutcome outcome = TimeGuarded(call);
        ExpectLimitsMessage(outcome, kTestCallTimeLimit, what);
        EXPECT_GE(outcome.Passed, kTestCallTimeLimit) << what;
    }
}

// The region waits for the watchdog's looks instead of spinning for a while, so that beside the stop
// it is open for little more than a look period however busy the machine is.
TEST_F(CallWatchdogTest, TimeInWhichTheWholeProcessStoodStillDoesNotCount) {
    const ScopedRegionClock passing{TRegionClock::PassingTime};
    const std::chrono::nanoseconds stop = 2 * kTestCallTimeLimit;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t self = getpid();
    const pid_t child = fork();
    if (child == 0) {
        char byte = 0;
        if (read(go[0], &byte, 1) == 1) {
            kill(self, SIGSTOP);
            usleep(static_cast<useconds_t>(std::chrono::duration_cast<std::chrono::microseconds>(stop).count()));
            kill(self, SIGCONT);
        }
        _exit(0);
    }
    const TOutcome outcome = TimeGuarded([&] {
        call_watchdog_detail::WaitForNextLook(); // the watchdog has seen the region open
        const char byte = 1;
        ASSERT_EQ(write(go[1], &byte, 1), 1);
        waitpid(child, nullptr, 0);              // stopped meanwhile
        call_watchdog_detail::WaitForNextLook(); // and looked again after the stop
    });
    close(go[0]);
    close(go[1]);
    EXPECT_FALSE(outcome.Message) << *outcome.Message;
    EXPECT_GE(outcome.Passed, stop) << "the process was stopped";
}

TEST_F(CallWatchdogTest, TheLimitCountsFromTheOutermostGuardAndTheInnermostOneIsLeft) {
    // The inner guard raises; the outer region's own code goes on.
    bool innerCut = false;
    TOutcome outcome = TimeGuarded([&] {
        try {
            Guarded([] { Broken_NeverReturns(0, nullptr, 0); });
        } catch (const ECallTimeLimitExceeded&) {
            innerCut = true;
        }
    });
    EXPECT_TRUE(innerCut);
    EXPECT_FALSE(outcome.Message);

    // Short inner regions do not restart the outer region's time.
    outcome = TimeGuarded([] {
        for (;;)
            Guarded([] { Spin(1ms); });
    });
    ExpectCutAtTheLimit(outcome, kTestCallTimeLimit, "short nested regions");

    // An inner guard's caller that swallows the exception and loops on is cut again.
    outcome = TimeGuarded([] {
        try {
            Guarded([] { Broken_NeverReturns(0, nullptr, 0); });
        } catch (const EProcessorFault&) {}
        Broken_NeverReturns(0, nullptr, 0);
    });
    ASSERT_TRUE(outcome.Message);
    EXPECT_LT(outcome.Ran, 2 * kTestCallTimeLimit + kTestCallTimeLateness);
}

TEST_F(CallWatchdogTest, ARegionInAnotherThreadIsCutThereWhileThisThreadGoesOn) {
    std::atomic<bool> cut = false;
    TOutcome other{};
    std::thread thread([&] {
        other = TimeGuarded([] { Broken_NeverReturns(0, nullptr, 0); });
        // Set after `other` is written and whether or not the region was cut, so the loop below
        // ends in both cases. `other` itself is read only after the join.
        cut = true;
    });
    int regionsHere = 0;
    while (!cut) {
        EXPECT_FALSE(TimeGuarded([] { Spin(1ms); }).Message);
        ++regionsHere;
    }
    thread.join();
    ExpectCutAtTheLimit(other, kTestCallTimeLimit, "other thread");
    // Shows that this thread really ran regions of its own while the other one was stuck.
    EXPECT_GT(regionsHere, 10);

    // Threads that have ended are off the list: the next one is watched as the first was.
    for (int round = 0; round < 3; ++round)
        std::thread([] { Guarded([] { return 1; }); }).join();
    // Reuses `other`, whose earlier result has already been checked; the join comes before it is
    // read again.
    std::thread([&] { other = TimeGuarded([] { Broken_NeverReturns(0, nullptr, 0); }); }).join();
    ExpectCutAtTheLimit(other, kTestCallTimeLimit, "thread after ended threads");
}

TEST_F(CallWatchdogTest, OnlyTheWatchdogsWordForTheOpenRegionCutsIt) {
    const int signal = call_watchdog_detail::WatchdogSignal();
    // Sends what the watchdog would send: its signal, to this thread, with a region count as the
    // value.
    auto queueToSelf = [signal](std::uint64_t region) {
        sigval value{};
        value.sival_ptr = reinterpret_cast<void*>(static_cast<std::uintptr_t>(region));
        // Delivered before this returns: the signal is not blocked.
        ASSERT_EQ(pthread_sigqueue(pthread_self(), signal, value), 0);
    };
    auto openRegion = [] { return fault_guard_detail::tRegion.load(); };
    // Opening and closing a region each move the count by one. If the open region's count is 7,
    // the one before had 5 and 8 follows when this one closes. Neither those two nor a plain kill,
    // which carries no queued value, may cut it, so 1 is returned.
    EXPECT_EQ(Guarded([&] {
                  queueToSelf(openRegion() - 2); // the region before, long closed
                  queueToSelf(openRegion() + 1); // the count once this one has closed
                  kill(getpid(), signal);        // sent, not queued by the watchdog
                  return 1;
              }),
              1);
    // The count matches here, but no region is open to be left, so the signal must have no effect.
    queueToSelf(openRegion()); // outside any region
    // The one case where everything fits: queued, with the count of the region that is open.
    EXPECT_THROW(Guarded([&] { queueToSelf(openRegion()); }), ECallTimeLimitExceeded);
    EXPECT_EQ(Guarded([] { return 2; }), 2);
}

} // namespace
