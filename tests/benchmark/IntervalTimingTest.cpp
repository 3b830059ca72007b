/*
 * Checks the path from raw counter readings to a score. A scripted counter feeds chosen readings
 * to the measuring loop, which stores one difference per repetition; the score then comes from the
 * smallest difference, the counter frequency and a scale. Error cases look at what was already
 * stored and run when the exception left the loop, and the last test uses the platform's real
 * counter.
 */
#include "IntervalTiming.h"
#include "ScriptedCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

using namespace glyphtrace;

namespace {

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    // Returned when nothing was thrown, so a missing exception shows up as a text mismatch in the
    // calling expectation.
    return "no error";
}

TEST(IntervalTiming, EachRepetitionReadsTheCounterJustBeforeAndJustAfterTheBlock) {
    ScriptedCounter counter;
    counter.Readings = ScriptedCounter::ReadingsFor({5, 9, 0, 3, 3, 8, 1, 2, 6, 4});
    std::array<std::int64_t, BenchRuns> timings{};
    std::vector<std::size_t> readsSeenByBlock;
    MeasureBlock(counter, timings, [&] { readsSeenByBlock.push_back(counter.Reads); });
    // Repetition r starts after 2r + 1 readings, its own start reading included, so an odd count
    // in every slot proves that no extra reading slips in between.
    EXPECT_EQ(readsSeenByBlock, (std::vector<std::size_t>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
    EXPECT_EQ(counter.Reads, 20u);
    EXPECT_EQ(timings, (std::array<std::int64_t, BenchRuns>{5, 9, 0, 3, 3, 8, 1, 2, 6, 4}));
}

TEST(IntervalTiming, ScoreIsTheFastestRepetitionScaledAndRoundedHalfToEven) {
    // The expected scores follow minimum / frequency * scale. With frequency 2048 the halves are
    // exact in binary: 128 / 2048 * 1000 is 62.5 and goes to the even 62, while 384 / 2048 * 1000
    // is 187.5 and goes to 188. In the last row 1 / 1000 * 980 is 0.98, which rounds to 1.
    const struct {
        const char* Case;
        std::array<std::int64_t, BenchRuns> Timings;
        std::int64_t Frequency;
        double Scale;
        double Score;
    } cases[] = {
        {"all equal", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 1000, SubBench1Scale, 7},
        {"two equal minima", {9, 4, 8, 4, 9, 9, 9, 9, 9, 9}, 1000, SubBench1Scale, 4},
        {"minimum last", {9, 9, 9, 9, 9, 9, 9, 9, 9, 2}, 1000, SubBench1Scale, 2},
        {"a zero difference", {3, 3, 0, 3, 3, 3, 3, 3, 3, 3}, 1000, SubBench1Scale, 0},
        {"62.5 to even", {128, 200, 200, 200, 200, 200, 200, 200, 200, 200}, 2048, SubBench1Scale, 62},
        {"187.5 to even", {384, 400, 400, 400, 400, 400, 400, 400, 400, 400}, 2048, SubBench1Scale, 188},
        {"0.5 ms in ns",
         {500000, 600000, 600000, 600000, 600000, 600000, 600000, 600000, 600000, 600000},
         1000000000,
         SubBench1Scale,
         0},
        {"1.5 ms in ns",
         {1500000, 1600000, 1600000, 1600000, 1600000, 1600000, 1600000, 1600000, 1600000, 1600000},
         1000000000,
         SubBench1Scale,
         2},
        {"scale 980", {2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000}, 1000, SubBench2Scale, 1960},
        {"980 rounds after scaling", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1000, SubBench2Scale, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScoreFromTimings(c.Timings, c.Frequency, c.Scale), c.Score) << c.Case;
}

TEST(IntervalTiming, ACounterSteppingBackwardsEndsTheMeasurement) {
    ScriptedCounter counter;
    // The readings pair up as 100 to 150, 200 to 260 and 300 to 299. The third pair runs
    // backwards, but its block has already run by then, hence three blocks and only two stored
    // timings.
    counter.Readings = {100, 150, 200, 260, 300, 299, 400, 410};
    // A prefill of -1 cannot be mistaken for a measured difference, so untouched slots stay
    // recognizable.
    std::array<std::int64_t, BenchRuns> timings{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int blocks = 0;
    EXPECT_EQ(MessageOf([&] { MeasureBlock(counter, timings, [&] { ++blocks; }); }), "Tick counter wrapped around");
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(counter.Reads, 6u); // no reading after the error
    EXPECT_EQ(timings, (std::array<std::int64_t, BenchRuns>{50, 60, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST(IntervalTiming, AFailedCounterReadingEndsTheMeasurement) {
    // Reading 0 is the start of the first repetition, 5 the end of the third and 19 the end of the
    // tenth. They allow 0, 3 and 10 blocks to run.
    for (const std::size_t failing : {std::size_t{0}, std::size_t{5}, std::size_t{19}}) {
        ScriptedCounter counter;
        counter.Readings = ScriptedCounter::ReadingsFor({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        counter.FailingRead = failing;
        std::array<std::int64_t, BenchRuns> timings{};
        int blocks = 0;
        EXPECT_EQ(MessageOf([&] { MeasureBlock(counter, timings, [&] { ++blocks; }); }),
                  "QueryPerformanceCounter failed")
            << failing;
        // A failed start reading runs no block; a failed end reading follows its block.
        EXPECT_EQ(blocks, static_cast<int>((failing + 1) / 2)) << failing;
        // Only repetitions with both readings have a timing: none for 0, two for 5 and nine for
        // 19.
        for (std::size_t r = 0; r < failing / 2; ++r)
            EXPECT_EQ(timings[r], static_cast<std::int64_t>(r + 1)) << failing;
    }
}

TEST(IntervalTiming, TheFrequencyIsReadOrItsErrorRaised) {
    ScriptedCounter counter;
    counter.Frequency = 3579545;
    EXPECT_EQ(ReadCounterFrequency(counter), 3579545);
    counter.Frequency.reset();
    EXPECT_EQ(MessageOf([&] { ReadCounterFrequency(counter); }), "QueryPerformanceFrequency failed");
}

TEST(IntervalTiming, ThePlatformCounterRunsInNanosecondsAndNeverStepsBack) {
    EXPECT_EQ(ReadCounterFrequency(PerformanceCounter()), 1000000000);
    const std::int64_t first = ReadCounter(PerformanceCounter());
    // Two readings in quick succession may be equal, so only a smaller second value counts as a
    // failure.
    EXPECT_GE(ReadCounter(PerformanceCounter()), first);
}

} // namespace
