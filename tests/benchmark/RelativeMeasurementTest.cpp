#include "BrokenCandidates.h"
#include "BrokenScalarCandidates.h"
#include "CallRecorder.h"
#include "CandidateFamilies.h"
#include "ContractCases.h"
#include "FaultGuard.h"
#include "GlyphtraceRefUnit.h"
#include "HarnessState.h"
#include "MovedRoutines.h"
#include "RelativeMeasurement.h"
#include "ShiftedStack.h"
#include "ThreadAffinity.h"
#include "TimedBlockRuns.h"
#include "TimedBlocks.h"
#include "TimingReference.h"
#include "X87Control.h"

#include <gtest/gtest.h>

#include <functional>

#include <sched.h>

#include <set>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

// Collects the shown texts in order, so a test can check both how many results were shown and
// which came first.
class TResultHost : public TBenchmarkHost {
public:
    void ShowResult(const std::string& text) override { Results.push_back(text); }
    std::vector<std::string> Results;
};

// The relative method runs every copy from places of its own: moved, each copy must still do what it does
// where the build put it (also where that breaks the contract), at the same alignment.
TEST(MovedCopies, EveryCopyMovedToItsFirstPlacesKeepsItsAlignmentAndGivesWhatItGivesInPlace) {
    BuildQrvDynFoldTable(); // as the program's start does
    // Some families read a few bytes past the string's end.
    const ContractCheckOptions options{.MinReadableAfter = 16, .AlsoFenceStart = false, .AfterCall = {}};
    std::vector<CandidateUnderTest> inPlace;
    for (const TCandidateFamily& family : CandidateFamilies())
        for (std::size_t copy = 0; copy < family.Copies.size(); ++copy)
            inPlace.push_back({family.CopyName(copy), family.Copies[copy]});
    const std::vector<std::string> asInPlace = FindDisagreements(inPlace, ContractCaseTable(), options);
    for (std::size_t place = 0; place < 4; ++place) {
        std::vector<CandidateUnderTest> moved; // a copy's next place overwrites its last: one place at a time
        for (const CandidateUnderTest& copy : inPlace) {
            const TGlyphtraceFunction code = TMovedRoutines::OfThisProcess().PlaceFunction(copy.Function, place);
            const auto original = reinterpret_cast<std::uintptr_t>(copy.Function);
            const auto address = reinterpret_cast<std::uintptr_t>(code);
            EXPECT_TRUE(address != original && address % 16 == original % 16) << copy.Name;
            moved.push_back({copy.Name, code});
        }
        EXPECT_EQ(FindDisagreements(moved, ContractCaseTable(), options), asInPlace) << "place " << place;
    }
}

TEST(TimingReference, AgreesWithTheContractsReferenceOnEveryCaseAndKeepsThePreservedRegisters) {
    const CandidateUnderTest reference[] = {{"GlyphtraceTimingReference", &GlyphtraceTimingReference}};
    // Agreement is an empty list. Comparing it with an empty vector, instead of testing for
    // emptiness, makes a failure print the disagreements themselves.
    EXPECT_EQ(FindDisagreements(reference, ContractCaseTable(),
                                {.MinReadableAfter = 0, .AlsoFenceStart = true, .AfterCall = {}}),
              std::vector<std::string>{});
    EXPECT_EQ(FindDisagreements(reference, RandomContractSweep(24, 300, 12)), std::vector<std::string>{});
}

class RelativeMeasurementTest : public testing::Test {
protected:
    const std::vector<TSubBench1Entry> table = BuildSubBench1Table();
    const std::vector<TCandidateString> strings = BuildSubBench2Strings();
    TResultHost host;
    TRelativeBenchmarks benchmarks{host, table, strings};
    // The smallest plan: one of everything.
    static constexpr TRelativePlan kOneOfEach{.SubBench1BlockPasses = 1,
                                              .SubBench2BlockPasses = 1,
                                              .SubBench1CopyBlocks = 1,
                                              .SubBench2CopyBlocks = 1,
                                              .ReferenceBlocks = 1,
                                              .RunsPerStretch = 1,
                                              .Stretches = 1,
                                              .Percentile = 0.1};
};

TEST_F(RelativeMeasurementTest, EachStretchRunsTheReferenceAroundRunsOfTheCopyOnTheSameCalls) {
    const TRelativePlan plan{.SubBench1BlockPasses = 2,
                             .SubBench2BlockPasses = 1,
                             .SubBench1CopyBlocks = 3,
                             .SubBench2CopyBlocks = 4,
                             .ReferenceBlocks = 2,
                             .RunsPerStretch = 2,
                             .Stretches = 2,
                             .Percentile = 0.1};
    RecordedTarget = &GlyphtraceRef;
    CallCount = 0;
    std::vector<std::size_t> choices;
    const TRelativeMeasurement measurement =
        benchmarks.Measure(&RecordingCandidate, plan,
                           [&choices](std::size_t subBenchmark, const std::function<std::int64_t()>& timeCopyBlock) {
                               choices.push_back(subBenchmark);
                               EXPECT_GT(timeCopyBlock(), 0);
                               return std::optional<unsigned>{};
                           });
    EXPECT_EQ(choices, (std::vector<std::size_t>{0, 1, 0, 1})) << "before each stretch, the sub-benchmarks in turn";
    ASSERT_EQ(measurement.SubBench1.size(), 2u);
    ASSERT_EQ(measurement.SubBench2.size(), 2u);
    for (const auto* stretches : {&measurement.SubBench1, &measurement.SubBench2})
        for (const TBlockStretch& stretch : *stretches) {
            EXPECT_EQ(stretch.Copy.size(), stretches == &measurement.SubBench1 ? 6u : 8u); // two runs
            ASSERT_EQ(stretch.Reference.size(), 6u); // two before each run of the copy, two after the last
            for (const auto* ticks : {&stretch.Copy, &stretch.Reference})
                for (const std::uint64_t block : *ticks)
                    EXPECT_GT(block, 0u);
        }
    // Only the copy goes through the recorder: 2 stretches of 2 runs of 3 blocks of 2 passes, then of
    // 4 blocks of 1, and before each stretch the probe's two blocks of the copy.
    EXPECT_EQ(CallCount, 2u * (2 * 3 + 2) * (2 * 75 * 3) + 2u * (2 * 4 + 2) * (1 * 44 * 4));
    EXPECT_FALSE(measurement.LastProcessor);
    // The copy's last results are shown, SubBench1's three then SubBench2's four.
    ASSERT_EQ(host.Results.size(), 7u);
    EXPECT_EQ(host.Results[0], std::to_string(GlyphtraceRef(table[74].SearchChar, table[74].S.Data(), 1)));
}

// Where the process's stack began chooses how a copy's stack stores alias its string loads; each place
// starts the blocks' stack at an offset of its own in the page, wherever the caller's stack lies.
TEST_F(RelativeMeasurementTest, APlaceStartsTheBlocksStackAtItsOwnOffsetInThePageWhereverTheCallersStackLies) {
    RecordedTarget = &GlyphtraceRef;
    const auto copysStackOffset = [&](std::size_t place, std::size_t callerShift) {
        LastCallStackPointer = 0;
        ShiftedStack(callerShift, [&] {
            benchmarks.Measure(
                &RecordingCandidate, kOneOfEach,
                [](std::size_t, const std::function<std::int64_t()>&) { return std::optional<unsigned>{}; }, place);
        });
        return LastCallStackPointer % 4096;
    };
    for (const std::size_t place : {0u, 1u, 7u}) {
        const std::uint64_t offset = copysStackOffset(place, 0);
        EXPECT_EQ(copysStackOffset(place, 528), offset) << "place " << place;
        EXPECT_EQ(copysStackOffset(place, 3000), offset) << "place " << place;
    }
    EXPECT_NE(copysStackOffset(0, 0), copysStackOffset(1, 0));
    EXPECT_EQ(copysStackOffset(0, 0) % 16, copysStackOffset(1, 0) % 16) << "the calls' alignment stays";
}

// A count of 0 would divide by zero outside the fault guard and end the program; refused first, it is
// the copy's failed row.
TEST_F(RelativeMeasurementTest, APlanThatCutsNoMeasurementIsRefusedBeforeAnythingRuns) {
    const std::pair<std::function<void(TRelativePlan&)>, const char*> changes[] = {
        {[](TRelativePlan& plan) { plan.RunsPerStretch = 0; }, "RunsPerStretch is 0"},
        {[](TRelativePlan& plan) { plan.ReferenceBlocks = 0; }, "ReferenceBlocks is 0"},
        {[](TRelativePlan& plan) { plan.SubBench1CopyBlocks = 0; }, "SubBench1CopyBlocks is 0"},
        {[](TRelativePlan& plan) { plan.SubBench2BlockPasses = 0; }, "SubBench2BlockPasses is 0"},
        {[](TRelativePlan& plan) { plan.Stretches = -3; }, "Stretches is -3"},
        {[](TRelativePlan& plan) { plan.Percentile = 1.5; }, "Percentile 1.500000 lies outside 0 to 1"},
    };
    for (const auto& [change, problem] : changes) {
        TRelativePlan plan = kOneOfEach;
        change(plan);
        int choices = 0;
        try {
            benchmarks.Measure(&GlyphtraceRef, plan, [&choices](std::size_t, const auto&) {
                ++choices;
                return std::optional<unsigned>{};
            });
            ADD_FAILURE() << problem << ": measured";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(problem), std::string::npos) << error.what();
        }
        EXPECT_EQ(choices, 0) << problem;
    }
}

TEST_F(RelativeMeasurementTest, AStretchRunsOnTheChosenProcessorAndTheThreadGetsItsAffinityBack) {
    const std::vector<unsigned> before = CallingThreadProcessors();
    const unsigned chosen = before.back();
    static std::set<int> cpus;
    cpus.clear();
    struct TCpuRecorder {
        static std::int32_t Call(std::uint8_t, const std::uint8_t*, std::int32_t) {
            cpus.insert(sched_getcpu());
            return 0;
        }
    };
    const TRelativeMeasurement measurement =
        benchmarks.Measure(&TCpuRecorder::Call, {1, 1, 2, 2, 1, 1, 1, 0.1},
                           [chosen](std::size_t, const auto&) { return std::optional<unsigned>(chosen); });
    EXPECT_EQ(cpus, std::set<int>{static_cast<int>(chosen)});
    EXPECT_EQ(measurement.LastProcessor, chosen);
    EXPECT_EQ(CallingThreadProcessors(), before);
}

TEST_F(RelativeMeasurementTest, AFaultOrAnUnusableProcessorRaisesAndLeavesTheThreadAsItWas) {
    const std::vector<unsigned> before = CallingThreadProcessors();
    for (const TGlyphtraceFunction faulty :
         {TGlyphtraceFunction{&Broken_FaultsOnEmptyString}, TGlyphtraceFunction{&Broken_IllegalInstruction}}) {
        EXPECT_THROW(
            benchmarks.Measure(faulty, {2, 2, 4, 4, 2, 1, 2, 0.1},
                               [&before](std::size_t, const auto&) { return std::optional<unsigned>(before[0]); }),
            EProcessorFault);
        const THarnessState after = CurrentHarnessState();
        EXPECT_FALSE(after.DirectionFlag());
        EXPECT_EQ(after.Mxcsr, ProcessMxcsr());
        EXPECT_EQ(after.X87ControlWord(), kProcessX87ControlWord);
        EXPECT_EQ(after.X87TagWord(), 0xFFFF);
        EXPECT_EQ(CallingThreadProcessors(), before);
    }
    EXPECT_ANY_THROW(benchmarks.Measure(&GlyphtraceRef, {1, 1, 1, 1, 1, 1, 1, 0.1},
                                        [](std::size_t, const auto&) { return std::optional<unsigned>(100000); }));
    EXPECT_EQ(CallingThreadProcessors(), before);
}

TEST_F(RelativeMeasurementTest, ACandidateDamagingTheCallersStateLeavesTheLoopAndTheHarnessWhole) {
    std::vector<TSubBench1Call> calls;
    for (const auto& entry : table)
        calls.push_back({entry.S.Data(), entry.SearchChar});
    for (const TGlyphtraceFunction broken :
         {TGlyphtraceFunction{&Broken_ClobbersPreservedRegisters}, TGlyphtraceFunction{&Broken_MmxWithoutEmms},
          TGlyphtraceFunction{&Broken_LeavesDirectionFlagSet}, TGlyphtraceFunction{&Broken_ChangesMxcsr},
          TGlyphtraceFunction{&Broken_LeavesX87StackFull}}) {
        RecordedTarget = broken;
        CallCount = 0;
        const TGlyphtraceFunction copy = &RecordingCandidate;
        const TGlyphtraceFunction reference = &GlyphtraceTimingReference;
        TSubBench1Block copyBlock{calls.data(), calls.size(), 2, &copy, ProcessMxcsr(), {}};
        TSubBench1Block referenceBlock{calls.data(), calls.size(), 2, &reference, ProcessMxcsr(), {}};
        std::uint64_t copyTicks[3] = {}, referenceTicks[2] = {};
        TTimedBlockRun copyRun{reinterpret_cast<TBlockRoutine>(&RunSubBench1Block), &copyBlock, 3, copyTicks, 0};
        TTimedBlockRun referenceRun{reinterpret_cast<TBlockRoutine>(&RunSubBench1ReferenceBlock), &referenceBlock, 2,
                                    referenceTicks, 0};
        THarnessState after{};
        EXPECT_TRUE(CallObservingHarnessState(reinterpret_cast<void (*)(void*)>(&RunTimedBlocks), &copyRun, &after));
        EXPECT_FALSE(after.DirectionFlag());
        EXPECT_EQ(after.Mxcsr, ProcessMxcsr());
        EXPECT_EQ(after.X87ControlWord(), kProcessX87ControlWord);
        EXPECT_EQ(after.X87TagWord(), 0xFFFF);
        EXPECT_EQ(CallCount, 3u * 2 * 75 * 3);
        for (const std::uint64_t ticks : copyTicks)
            EXPECT_GT(ticks, 0u);
        // The reference's blocks, run after the broken copy's, still give the right results.
        RunTimedBlocks(&referenceRun);
        for (const std::uint64_t ticks : referenceTicks)
            EXPECT_GT(ticks, 0u);
        EXPECT_EQ(referenceBlock.Results[2], GlyphtraceRef(table[74].SearchChar, table[74].S.Data(), 3));
    }
}

TEST_F(RelativeMeasurementTest, TheReferenceProbeTimesABlock) { EXPECT_GT(benchmarks.TimeReferenceBlock(1), 0u); }

} // namespace
