/*
 * Checks the timed block routines call by call, running every test on both the copies' and the
 * reference's routines. The fixture turns the workloads into blocks of raw pointers, and the
 * blocks reach the candidate through the address of entryPoint, which a test can redirect. Logging
 * candidates and draws record the exact sequence of arguments for comparison with one built in
 * plain loops. Later tests put damaging or faulting candidates behind the same entry point, then
 * check the processor state and that a following candidate still runs correctly.
 */
#include "BrokenCandidates.h"
#include "BrokenScalarCandidates.h"
#include "CallRecorder.h"
#include "FaultGuard.h"
#include "GlyphtraceRefUnit.h"
#include "HarnessState.h"
#include "TimedBlocks.h"
#include "Workloads.h"
#include "X87Control.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace glyphtrace;

namespace {

using TCall = std::tuple<std::uint8_t, const std::uint8_t*, std::int32_t>;
// Global because a candidate is a plain function with no context argument; SetUp clears it for
// each test.
std::vector<TCall> gCalls;

extern "C" std::int32_t LoggingCandidate(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    gCalls.emplace_back(SearchChar, S, StartPos);
    return GlyphtraceRef(SearchChar, S, StartPos);
}

std::vector<std::uint32_t> gDrawBounds;
// Draws that the test can predict: bound - 1, bound - 2, ... cycling, and 0 now and then.
std::uint32_t RecordingDraw(std::uint32_t bound) {
    // Recorded before the value is computed, so draws are numbered from 1. With a bound of 7, draw
    // 1 gives 7 - 1 - 1 = 5, and draw 5 gives 0.
    gDrawBounds.push_back(bound);
    return gDrawBounds.size() % 5 == 0 ? 0 : static_cast<std::uint32_t>(bound - 1 - gDrawBounds.size() % bound);
}
std::uint32_t ExpectedDraw(std::size_t number, std::uint32_t bound) {
    // Must stay the same formula as RecordingDraw. The remainder is at most bound - 1, so the
    // subtraction can't go below zero, but the bound itself must not be zero.
    return number % 5 == 0 ? 0 : static_cast<std::uint32_t>(bound - 1 - number % bound);
}

// The copies' block routines and the reference's, the same code with call instructions of their own.
struct TBlockRoutines {
    const char* Name;
    void (*SubBench1)(TSubBench1Block*);
    void (*SubBench2)(TSubBench2Block*);
};

class TimedBlocksTest : public testing::TestWithParam<TBlockRoutines> {
protected:
    void SetUp() override {
        gCalls.clear();
        gDrawBounds.clear();
        CallCount = 0;
        // The blocks hold bare pointers into table and strings, which therefore must stay alive
        // and unchanged for the whole test.
        for (const auto& entry : table)
            calls.push_back({entry.S.Data(), entry.SearchChar});
        for (const auto& string : strings)
            stringData.push_back(string.Data());
    }

    TSubBench1Block Block1(std::uint64_t loops) {
        // The results start at -5 so that a test can tell whether the block wrote them.
        return {calls.data(), calls.size(), loops, &entryPoint, ProcessMxcsr(), {-5, -5, -5}};
    }
    TSubBench2Block Block2(std::uint64_t loops) {
        // Four strings make a group, so 176 strings give 44 groups. The draw routine is passed in,
        // which lets the test supply predictable start positions.
        return {stringData.data(), stringData.size() / 4, loops,          &entryPoint,
                ProcessMxcsr(),    SubBench2SearchChar,   &RecordingDraw, {-5, -5, -5, -5}};
    }

    const std::vector<TSubBench1Entry> table = BuildSubBench1Table();
    const std::vector<TCandidateString> strings = BuildSubBench2Strings();
    std::vector<TSubBench1Call> calls;
    std::vector<const std::uint8_t*> stringData;
    // Blocks store this variable's address, not its value, so changing it also redirects blocks
    // already built.
    TGlyphtraceFunction entryPoint = &LoggingCandidate;
};

TEST_P(TimedBlocksTest, SubBench1CallsEveryEntryWithStartsOneTwoThreeOnEveryPass) {
    auto block = Block1(2);
    GetParam().SubBench1(&block);
    std::vector<TCall> expected;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& entry : table)
            for (const std::int32_t start : {1, 2, 3})
                expected.emplace_back(entry.SearchChar, entry.S.Data(), start);
    // Two passes over 75 entries with three starts make 450 calls. The tuples compare string
    // pointers, so an equal string at another address would fail.
    EXPECT_EQ(gCalls, expected);
    // Later calls overwrite earlier results, so what remains belongs to the table's last entry,
    // one result per start.
    const auto& last = table[74];
    EXPECT_EQ(std::vector<std::int32_t>(block.Results, block.Results + 3),
              (std::vector<std::int32_t>{GlyphtraceRef(last.SearchChar, last.S.Data(), 1),
                                         GlyphtraceRef(last.SearchChar, last.S.Data(), 2),
                                         GlyphtraceRef(last.SearchChar, last.S.Data(), 3)}));
}

TEST_P(TimedBlocksTest, SubBench2DrawsOnceFromTheSecondStringsLengthThenCallsItsFourStrings) {
    auto block = Block2(2);
    GetParam().SubBench2(&block);
    std::vector<std::uint32_t> expectedBounds;
    std::vector<TCall> expected;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t j = 0; j < 44; ++j) {
            // The second string of group j has 4j + 3 characters, so the bounds run from 3 to 175.
            // A draw is at most 4j + 2, which is the length of the group's shortest string.
            const auto bound = static_cast<std::uint32_t>(strings[4 * j + 1].Length());
            expectedBounds.push_back(bound);
            // The bound was pushed just before, so size() is this draw's number, counted from 1 as
            // in RecordingDraw.
            const auto start = static_cast<std::int32_t>(ExpectedDraw(expectedBounds.size(), bound));
            for (std::size_t i = 0; i < 4; ++i)
                expected.emplace_back(SubBench2SearchChar, strings[4 * j + i].Data(), start);
        }
    EXPECT_EQ(gDrawBounds, expectedBounds);
    EXPECT_EQ(gCalls, expected);
    // The four results left are those of the last group, whose strings all share one start
    // position.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(block.Results[i],
                  GlyphtraceRef('F', std::get<1>(expected[expected.size() - 4 + i]), std::get<2>(expected.back())));
}

TEST_P(TimedBlocksTest, NoPassesMakeNoCallsAndKeepTheResults) {
    auto block1 = Block1(0);
    GetParam().SubBench1(&block1);
    auto block2 = Block2(0);
    GetParam().SubBench2(&block2);
    // Here the passes are not zero but the table is empty, so the inner loop must also test its
    // count before the first call.
    auto empty = Block1(3);
    empty.CallCount = 0;
    GetParam().SubBench1(&empty);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(gDrawBounds.empty());
    EXPECT_EQ(block1.Results[2], -5);
    EXPECT_EQ(block2.Results[3], -5);
}

// Switches the entry point to LoggingCandidate: every later call must go there.
TGlyphtraceFunction* gSwitchedEntryPoint = nullptr;
extern "C" std::int32_t SwitchingCandidate(std::uint8_t, const std::uint8_t*, std::int32_t) {
    *gSwitchedEntryPoint = &LoggingCandidate;
    // This call isn't logged, which is why the tests below expect one call fewer than the full
    // number.
    return 0;
}

TEST_P(TimedBlocksTest, TheEntryPointIsReadAgainForEveryCall) {
    gSwitchedEntryPoint = &entryPoint;
    entryPoint = &SwitchingCandidate;
    auto block1 = Block1(1);
    GetParam().SubBench1(&block1);
    // One pass makes 225 calls; the first went to SwitchingCandidate, leaving 224. A block that
    // loaded the entry point once would log none.
    EXPECT_EQ(gCalls.size(), 75u * 3 - 1);
    gCalls.clear();
    // The first block left LoggingCandidate in place, so the switch has to be armed again.
    entryPoint = &SwitchingCandidate;
    auto block2 = Block2(1);
    GetParam().SubBench2(&block2);
    EXPECT_EQ(gCalls.size(), 44u * 4 - 1);
}

struct TBrokenCase {
    const char* Name;
    TGlyphtraceFunction Candidate;
};
const TBrokenCase kStateDamaging[] = {
    {"clobbers rbx, rbp, r12-r15", &Broken_ClobbersPreservedRegisters},
    {"MMX without EMMS (x87 stack full)", &Broken_MmxWithoutEmms},
    {"returns with DF set", &Broken_LeavesDirectionFlagSet},
    {"changes MXCSR", &Broken_ChangesMxcsr},
    {"wrong results", &Broken_AlwaysOne},
};

// Runs the block of `run` through the recorder in front of `candidate`; checks the
// harness's state afterwards and that every call was made, the last with these arguments.
template <class Block>
void ExpectEveryCallAndTheHarnessIntact(Block& block, void (*run)(Block*), TGlyphtraceFunction candidate,
                                        std::uint64_t calls, std::uint8_t lastSearchChar, std::int32_t lastLength,
                                        std::int32_t lastStartPos, const char* name) {
    // The block calls RecordingCandidate, which counts the call and passes it on to this target.
    RecordedTarget = candidate;
    CallCount = 0;
    THarnessState after{};
    EXPECT_TRUE(CallObservingHarnessState(reinterpret_cast<void (*)(void*)>(run), &block, &after)) << name;
    // The calling convention wants this flag clear; if it stayed set, string instructions would
    // walk backwards through memory.
    EXPECT_FALSE(after.DirectionFlag()) << name;
    EXPECT_EQ(after.Mxcsr, ProcessMxcsr()) << name;
    EXPECT_EQ(after.X87ControlWord(), kProcessX87ControlWord) << name;
    // All ones marks the eight x87 registers as empty. MMX code without EMMS leaves them marked as
    // in use, and later x87 loads would then overflow the stack.
    EXPECT_EQ(after.X87TagWord(), 0xFFFF) << name;
    EXPECT_EQ(CallCount, calls) << name;
    // The right last arguments, together with the count, show that the loop's own counters and
    // pointers survived the candidate.
    EXPECT_EQ(LastCallSearchChar, lastSearchChar) << name;
    EXPECT_EQ(LastCallLength, lastLength) << name;
    EXPECT_EQ(LastCallStartPos, lastStartPos) << name;
}

TEST_P(TimedBlocksTest, ACandidateDamagingTheCallersStateKeepsItsLoopWholeAndTheNextCandidateRunsRight) {
    entryPoint = &RecordingCandidate;
    // The reference runs straight after each damaging candidate, so damage that outlives the first
    // block would show up in the second.
    for (const auto& broken : kStateDamaging)
        for (const TGlyphtraceFunction candidate : {broken.Candidate, TGlyphtraceFunction{&GlyphtraceRef}}) {
            auto block1 = Block1(3);
            ExpectEveryCallAndTheHarnessIntact(block1, GetParam().SubBench1, candidate, 3 * kSubBench1Pairs * 3, 'B',
                                               24, 3, broken.Name);
            // Only the reference promises right results; Results[1] belongs to start 2.
            if (candidate == &GlyphtraceRef) {
                EXPECT_EQ(block1.Results[1], GlyphtraceRef(table[74].SearchChar, table[74].S.Data(), 2));
            }
            // Predicted draws depend on how many were made before. From an empty list the last is
            // number 132, which with bound 175 gives 175 - 1 - 132 = 42.
            gDrawBounds.clear();
            auto block2 = Block2(3);
            ExpectEveryCallAndTheHarnessIntact(block2, GetParam().SubBench2, candidate, 3 * SubBench2Groups * 4, 'F',
                                               177, static_cast<std::int32_t>(ExpectedDraw(3 * SubBench2Groups, 175)),
                                               broken.Name);
        }
}

TEST_P(TimedBlocksTest, AFaultLeavesTheBlockThroughTheGuardAndTheNextCandidateRunsRight) {
    for (const TGlyphtraceFunction faulty :
         {TGlyphtraceFunction{&Broken_FaultsOnEmptyString}, TGlyphtraceFunction{&Broken_IllegalInstruction}}) {
        // Called directly, without the recorder. Entry 0 of the table is the empty string, so the
        // candidate that faults on it does so on the first call.
        entryPoint = faulty;
        auto block = Block1(2);
        EXPECT_THROW(Guarded([&] { GetParam().SubBench1(&block); }), EProcessorFault);
        // The exception left the block in mid-loop, so this state is what the guard's way out
        // leaves behind.
        const THarnessState after = CurrentHarnessState();
        EXPECT_FALSE(after.DirectionFlag());
        EXPECT_EQ(after.Mxcsr, ProcessMxcsr());
        EXPECT_EQ(after.X87ControlWord(), kProcessX87ControlWord);
        EXPECT_EQ(after.X87TagWord(), 0xFFFF);
        // A fresh block with the recorder in front of the reference shows that the fault doesn't
        // disturb the next run.
        entryPoint = &RecordingCandidate;
        auto next = Block1(2);
        ExpectEveryCallAndTheHarnessIntact(next, GetParam().SubBench1, &GlyphtraceRef, 2 * kSubBench1Pairs * 3, 'B', 24,
                                           3, "next");
    }
}

INSTANTIATE_TEST_SUITE_P(
    CopiesAndReference, TimedBlocksTest,
    testing::Values(TBlockRoutines{"Copies", &RunSubBench1Block, &RunSubBench2Block},
                    TBlockRoutines{"Reference", &RunSubBench1ReferenceBlock, &RunSubBench2ReferenceBlock}),
    [](const testing::TestParamInfo<TBlockRoutines>& routines) { return std::string(routines.param.Name); });

} // namespace
