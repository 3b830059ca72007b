/*
 * Runs both sub-benchmarks at their full loop counts against a scripted counter, so scores are
 * exact while the candidate calls are real. The recording candidate counts calls and forwards them
 * to RecordedTarget, and the host collects the shown results. The error tests then check that a
 * failed reading or a faulting candidate leaves no shown result and no changed timing.
 */
#include "BrokenCandidates.h"
#include "CallRecorder.h"
#include "FaultGuard.h"
#include "RandomBelow.h"
#include "ScriptedCounter.h"
#include "SubBenchmarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

class RecordingHost : public TBenchmarkHost {
public:
    void ShowResult(const std::string& text) override { Results.push_back(text); }
    std::vector<std::string> Results;
};

class SubBenchmarksTest : public testing::Test {
protected:
    void SetUp() override {
        // The recorder's count and target are globals, so they must be reset before each test.
        CallCount = 0;
        RecordedTarget = &Broken_AlwaysOne;
    }

    RecordingHost host;
    ScriptedCounter counter;
    std::int64_t frequency = 100;
    // No script here yields -1, so a slot still holding it was not written.
    std::vector<std::int64_t> timings = std::vector<std::int64_t>(BenchRuns, -1);
    const std::vector<TSubBench1Entry> table = BuildSubBench1Table();
    const std::vector<CandidateString> strings = BuildSubBench2Strings();
    // Must stay the last member: members are initialised in declaration order, and this one is
    // built from those above.
    TSubBenchmarks benchmarks{host, counter, frequency, timings, table, strings};
};

TEST_F(SubBenchmarksTest, EachRunsItsFullLoopsTenTimesAndScoresTheFastest) {
    counter.Readings = ScriptedCounter::ReadingsFor({9, 8, 7, 3, 5, 5, 3, 9, 9, 4});
    EXPECT_EQ(benchmarks.SubBench1(&RecordingCandidate), 30); // 3 ticks of 1/100 s: 30 ms
    // Ten runs of 100000 loops over 75 entries with three starts each: 225,000,000 calls.
    EXPECT_EQ(CallCount, 10ull * 100000 * 75 * 3);
    EXPECT_EQ(timings, (std::vector<std::int64_t>{9, 8, 7, 3, 5, 5, 3, 9, 9, 4}));
    EXPECT_EQ(host.Results, (std::vector<std::string>{"1", "1", "1"}));

    CallCount = 0;
    host.Results.clear();
    // The fastest run is now the last, so a score of 49 also shows that the tenth run counts: 5
    // ticks are 50 ms.
    counter.Readings = ScriptedCounter::ReadingsFor({6, 6, 6, 6, 6, 6, 6, 6, 6, 5});
    // Rewinds the counter to the start of the new script.
    counter.Reads = 0;
    // Saved before the run so that the generator can be replayed from here and compared with its
    // real state.
    std::uint32_t state = RandomState();
    EXPECT_EQ(benchmarks.SubBench2(&RecordingCandidate), 49); // 50 ms × 0.98
    EXPECT_EQ(CallCount, 10ull * 90000 * 44 * 4);
    EXPECT_EQ(host.Results, (std::vector<std::string>{"1", "1", "1", "1"}));
    // Every draw is made inside the timed block, one per group of four calls.
    for (int draw = 0; draw < 10 * 90000 * 44; ++draw)
        state = state * 134775813u + 1u;
    EXPECT_EQ(RandomState(), state);
}

TEST_F(SubBenchmarksTest, ATimingErrorRaisesAndShowsNoResult) {
    counter.Readings = ScriptedCounter::ReadingsFor({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    counter.FailingRead = 0;
    EXPECT_THROW(benchmarks.SubBench1(&RecordingCandidate), std::runtime_error);
    // The counter failed before the first candidate call, so nothing ran untimed.
    EXPECT_EQ(CallCount, 0u);
    EXPECT_TRUE(host.Results.empty());
    EXPECT_EQ(timings, std::vector<std::int64_t>(BenchRuns, -1));
}

TEST_F(SubBenchmarksTest, AFaultInTheCandidateRaisesAndLeavesTheEarlierTimings) {
    counter.Readings = ScriptedCounter::ReadingsFor({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_THROW(benchmarks.SubBench1(&Broken_FaultsOnEmptyString), EProcessorFault);
    EXPECT_EQ(counter.Reads, 1u); // the first block faulted on its first call
    EXPECT_TRUE(host.Results.empty());
    counter.Reads = 0;
    EXPECT_THROW(benchmarks.SubBench2(&Broken_FaultsAlways), EProcessorFault);
    // Neither faulting sub-benchmark stored a timing, not even for its first run.
    EXPECT_EQ(timings, std::vector<std::int64_t>(BenchRuns, -1));
}

} // namespace
