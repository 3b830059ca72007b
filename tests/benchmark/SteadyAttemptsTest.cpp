/*
 * Feeds MeasureUntilSteady scripted attempts instead of real timings, so the outcome depends on
 * the script alone. Each script is consumed one attempt per call until the function stops, and the
 * number of calls, the kept score and the kept processor are then compared. Stopping and keeping
 * are separate decisions: a steady attempt ends the loop, but the lowest score is kept even if it
 * was unsteady.
 */
#include "SteadyAttempts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace glyphtrace;

namespace {

enum class TKind { Steady, Unsteady, SlowedDown };

TCopyAttempt Attempt(double bench, TKind kind, unsigned processor) {
    // The score is split into two halves that Bench() is expected to add up again: 300 goes in as
    // 150 and 150.
    return {bench / 2, bench / 2, processor, kind == TKind::Unsteady, kind == TKind::SlowedDown};
}

TEST(SteadyAttempts, MeasuresUntilAnAttemptIsSteadyAtMostTheBoundAndKeepsTheFastest) {
    using enum TKind;
    const struct {
        const char* Case;
        int MaxAttempts;
        std::vector<TCopyAttempt> Script;
        int Attempts;
        double KeptBench;
        unsigned KeptProcessor;
    } cases[] = {
        {"steady at once", 3, {Attempt(300, Steady, 1)}, 1, 300, 1},
        {"once only when so bounded", 1, {Attempt(300, Unsteady, 1)}, 1, 300, 1},
        {"unsteady, then steady and faster", 3, {Attempt(320, Unsteady, 1), Attempt(300, Steady, 2)}, 2, 300, 2},
        {"unsteady but faster than the steady one", 3, {Attempt(290, Unsteady, 1), Attempt(300, Steady, 2)}, 2, 290, 1},
        {"evenly slowed down, then steady", 3, {Attempt(600, SlowedDown, 4), Attempt(300, Steady, 5)}, 2, 300, 5},
        {"never steady: the bound, the fastest",
         3,
         {Attempt(330, Unsteady, 1), Attempt(310, SlowedDown, 2), Attempt(320, Unsteady, 3)},
         3,
         310,
         2},
        {"a tie keeps the earlier", 3, {Attempt(300, Unsteady, 1), Attempt(300, Steady, 2)}, 2, 300, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        std::size_t next = 0;
        const TCopyMeasurement measurement = MeasureUntilSteady(c.MaxAttempts, [&] {
            EXPECT_LT(next, c.Script.size()) << "measured once too often";
            // EXPECT_LT doesn't stop the lambda, so a call past the script's end gets an empty
            // attempt rather than an out-of-range read.
            return next < c.Script.size() ? c.Script[next++] : TCopyAttempt{};
        });
        EXPECT_EQ(measurement.Attempts, c.Attempts);
        // Checks the reported count against the calls really made.
        EXPECT_EQ(next, static_cast<std::size_t>(c.Attempts));
        EXPECT_EQ(measurement.Kept.Bench(), c.KeptBench);
        EXPECT_EQ(measurement.Kept.Processor, c.KeptProcessor);
    }
}

TEST(SteadyAttempts, TheKeptAttemptCarriesItsOwnVerdictAndAnErrorEndsTheMeasurement) {
    // The 290 attempt is unsteady, so a second one follows; 300 is steady and ends the loop, yet
    // 290 stays the fastest.
    const TCopyMeasurement measurement = MeasureUntilSteady(3, [next = 0]() mutable {
        return next++ == 0 ? Attempt(290, TKind::Unsteady, 1) : Attempt(300, TKind::Steady, 2);
    });
    EXPECT_TRUE(measurement.Kept.Unsteady) << "its scores came from unsteady runs";

    int calls = 0;
    EXPECT_THROW(MeasureUntilSteady(3,
                                    [&]() -> TCopyAttempt {
                                        // The first attempt is unsteady, which forces the second
                                        // call. A count of 2 afterwards shows that the error was
                                        // not retried, though the bound allows three.
                                        if (++calls == 2)
                                            throw std::runtime_error("fault inside the candidate");
                                        return Attempt(300, TKind::Unsteady, 1);
                                    }),
                 std::runtime_error);
    EXPECT_EQ(calls, 2);
}

} // namespace
