#include "BenchmarkSettings.h"
#include "ProcessorChoice.h"
#include "ProcessorSetting.h"

#include "ScriptedCounter.h"
#include "ThreadAffinity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

using namespace glyphtrace;

namespace {

TEST(ProcessorChoice, TheFastestOfTheRecordedTimingsWinsAndATieGoesToTheLowestNumber) {
    const struct {
        std::vector<TProcessorTiming> Timings;
        unsigned Chosen;
    } cases[] = {
        {{{0, 500}}, 0},
        {{{0, 900}, {1, 450}, {2, 460}, {3, 451}}, 1},
        {{{0, 300}, {1, 200}, {2, 100}}, 2}, // the last one
        {{{4, 70}, {7, 70}, {9, 80}}, 4},    // tie: the lower number
        {{{9, 70}, {2, 80}, {5, 70}}, 5},    // tie, in whatever order they were recorded
        {{{3, 0}, {1, 0}}, 1},
    };
    for (const auto& c : cases) {
        const TProcessorTiming fastest = FastestProcessor(c.Timings);
        EXPECT_EQ(fastest.Processor, c.Chosen) << c.Timings.size() << " timings";
        // The projection finds the smallest tick count independently of the processor number, so a
        // winner reported with another processor's ticks would fail here.
        EXPECT_EQ(fastest.Ticks, std::ranges::min(c.Timings, {}, &TProcessorTiming::Ticks).Ticks) << "its own timing";
    }
}

TEST(ProcessorChoice, EachProcessorIsTimedPinnedToItAndTheThreadGetsItsSetBack) {
    const std::vector<unsigned> allowed = CallingThreadProcessors();
    std::vector<std::vector<unsigned>> ranOn;
    const auto timings = TimeEachProcessor(allowed, [&](unsigned processor) {
        // Asking for the affinity inside the callback shows where the thread may run during the
        // timing, not before or after it.
        ranOn.push_back(CallingThreadProcessors());
        // A made-up tick count that differs per processor ties each result to its processor:
        // processor 3 gives 997.
        return static_cast<std::int64_t>(1000 - processor);
    });
    // The loop below indexes the timings by position, so a wrong size has to stop the test first.
    ASSERT_EQ(timings.size(), allowed.size());
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        EXPECT_EQ(ranOn[i], std::vector<unsigned>{allowed[i]});
        EXPECT_EQ(timings[i].Processor, allowed[i]);
        EXPECT_EQ(timings[i].Ticks, 1000 - static_cast<std::int64_t>(allowed[i]));
    }
    EXPECT_EQ(CallingThreadProcessors(), allowed);
}

TEST(ProcessorChoice, TheProbeLoopGivesItsMedianRunAndRaisesTheCounterErrors) {
    ScriptedCounter counter;
    // Sorted, the five durations are 25, 28, 31, 40 and 90, so the median is 31. Five runs with
    // two readings each make the ten reads expected below.
    counter.Readings = ScriptedCounter::ReadingsFor({40, 25, 31, 90, 28}); // one slow run, one fast one
    EXPECT_EQ(TimeProbeLoop(counter), 31);
    EXPECT_EQ(counter.Reads, 10u);
    counter.Reads = 0;
    // The first run takes 10 ticks, but the second goes from 30 back to 5, which must raise an
    // error instead of giving a negative duration.
    counter.Readings = {10, 20, 30, 5};
    EXPECT_THROW(TimeProbeLoop(counter), std::runtime_error); // "Tick counter wrapped around"
}

// Before each stretch: the last stretch's processor and the next few others in turn, the fastest of them.
TEST(ProcessorChoice, AStretchProbesItsPredecessorsProcessorAndTheNextFewInTurn) {
    const std::vector<unsigned> allowed = CallingThreadProcessors();
    std::vector<unsigned> probed;
    // The higher the number, the faster: each choice is the highest it probed.
    TStretchProcessorChoice choice(allowed);
    const auto probe = [&probed](unsigned processor) {
        probed.push_back(processor);
        return std::int64_t{100000} - processor;
    };
    std::set<unsigned> seen;
    std::optional<unsigned> previous;
    for (std::size_t stretch = 0; stretch < allowed.size() + 2; ++stretch) {
        probed.clear();
        const unsigned chosen = choice.Next(0, probe);
        ASSERT_FALSE(probed.empty());
        EXPECT_LE(probed.size(), 5u) << "never every processor of a large machine";
        if (previous) {
            EXPECT_EQ(probed.front(), *previous) << "the last stretch's processor first";
        }
        EXPECT_EQ(std::set<unsigned>(probed.begin(), probed.end()).size(), probed.size()) << "each once";
        EXPECT_EQ(chosen, *std::max_element(probed.begin(), probed.end()));
        seen.insert(probed.begin(), probed.end());
        previous = chosen;
    }
    EXPECT_EQ(seen, std::set<unsigned>(allowed.begin(), allowed.end())) << "in turn, every processor comes up";
    EXPECT_EQ(CallingThreadProcessors(), allowed);
}

// When even the fastest of those runs the copy's block well slower than its fastest so far, the others
// may be free of what slows them: every processor is probed, each once. Each block keeps its own fastest.
TEST(ProcessorChoice, AStretchWhoseProbesAreAllSlowerThanTheCopysFastestProbesEveryProcessor) {
    const std::vector<unsigned> allowed = CallingThreadProcessors();
    if (allowed.size() < 10)
        GTEST_SKIP() << "shows only with 10 processors or more, where the usual probes leave some out";
    TStretchProcessorChoice choice(allowed);
    std::vector<unsigned> probed;
    const auto probing = [&probed](auto ticks) {
        return [&probed, ticks](unsigned processor) {
            probed.push_back(processor);
            return std::int64_t{ticks(processor)};
        };
    };
    const unsigned free = allowed.back(); // not among the first stretches' probes
    EXPECT_NE(choice.Next(0, probing([](unsigned) { return 1000; })), free);
    EXPECT_LE(probed.size(), 5u);

    probed.clear();
    EXPECT_EQ(choice.Next(0, probing([free](unsigned processor) { return processor == free ? 1000 : 1300; })), free);
    EXPECT_EQ(probed.size(), allowed.size());
    EXPECT_EQ(std::set<unsigned>(probed.begin(), probed.end()), std::set<unsigned>(allowed.begin(), allowed.end()));

    for (const auto& [block, ticks] : {std::pair{std::size_t{1}, 5000}, std::pair{std::size_t{0}, 1090}}) {
        probed.clear();
        choice.Next(block, probing([ticks](unsigned) { return ticks; }));
        EXPECT_LE(probed.size(), 5u) << "block " << block << ", " << ticks << " ticks: the usual probes only";
    }
    EXPECT_EQ(CallingThreadProcessors(), allowed);
}

// Both benchmark settings at once, each unusable one with its reason and its default.
TEST(BenchmarkSettings, BothValuesResolveTogetherAndEachProblemIsKept) {
    const TBenchmarkSettings good = ResolveBenchmarkSettings("auto", "Relative", {0, 1}, 2);
    EXPECT_TRUE(good.Placement.Auto);
    EXPECT_EQ(good.Method, TBenchmarkMethod::Relative);
    EXPECT_TRUE(good.Problems.empty());
    const TBenchmarkSettings bad = ResolveBenchmarkSettings("x", "fastest", {0, 1}, 2);
    EXPECT_FALSE(bad.Placement.Auto || bad.Placement.Processor);
    EXPECT_EQ(bad.Method, TBenchmarkMethod::TenRuns);
    ASSERT_EQ(bad.Problems.size(), 2u);
    EXPECT_NE(bad.Problems[0].find("\"x\""), std::string::npos) << bad.Problems[0];
    EXPECT_NE(bad.Problems[1].find("\"fastest\""), std::string::npos) << bad.Problems[1];
    EXPECT_EQ(ResolveBenchmarkSettings("1", "", {0, 1}, 2).Placement.Processor, 1u);
}

TEST(ProcessorSetting, EachValueGivesItsProcessorOrAnywhereWithOneReason) {
    // The gaps matter: 2 lies below the configured 8 but is not allowed, while 8 is already past
    // the last number, 7. The two refusals have different messages.
    const std::vector<unsigned> allowed{0, 1, 3, 5};
    constexpr unsigned kConfigured = 8;
    const struct {
        const char* Value;
        std::optional<unsigned> Processor;
        const char* Problem; // a part of the message; empty for none
        bool Auto;
    } cases[] = {
        {"", std::nullopt, "", false},
        {"0", 0u, "", false},
        {"5", 5u, "", false},
        {"auto", std::nullopt, "", true}, // chosen afresh before each measurement
        {"AUTO", std::nullopt, "", true},
        {"junk", std::nullopt, "\"junk\" is neither a processor number nor \"auto\"", false},
        {"3x", std::nullopt, "neither a processor number", false},
        {"autom", std::nullopt, "neither a processor number", false},
        {"-1", std::nullopt, "neither a processor number", false},
        {"99999999999", std::nullopt, "neither a processor number", false},
        {"8", std::nullopt, "\"8\" is not a processor of this machine (it has 8)", false},
        {"2", std::nullopt, "\"2\" is not a processor this program may use", false},
    };
    for (const auto& c : cases) {
        const TProcessorResolution resolution = ResolveProcessor(c.Value, allowed, kConfigured);
        EXPECT_EQ(resolution.Processor, c.Processor) << c.Value;
        EXPECT_EQ(resolution.Auto, c.Auto) << c.Value;
        // An empty expected text means no problem. Otherwise the message must hold both the
        // specific reason and the common statement that the benchmark will run on any processor.
        if (*c.Problem) {
            EXPECT_NE(resolution.Problem.find(c.Problem), std::string::npos) << resolution.Problem;
            EXPECT_NE(resolution.Problem.find("run on any processor"), std::string::npos) << resolution.Problem;
        } else {
            EXPECT_EQ(resolution.Problem, "") << c.Value;
        }
    }
}

} // namespace
