#include "ParallelValidation.h"

#include "BrokenCandidates.h"
#include "CandidateFamilies.h"
#include "FaultGuard.h"
#include "GatedCandidate.h"
#include "GlyphtraceRefUnit.h"
#include "HangBound.h"
#include "RandomBelow.h"
#include "TestCallTimeLimit.h"
#include "ValidationCases.h"
#include "X87Control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <span>
#include <thread>

using namespace glyphtrace;

namespace {

// The reference, noting every thread that calls it and counting the calls.
std::mutex gCallersMutex;
// Filled under gCallersMutex, as a copy may be validated on another thread; gCalls is atomic and
// needs no lock.
std::set<std::thread::id> gCallers;
std::atomic<std::uint64_t> gCalls{0};

extern "C" std::int32_t NotesItsCallers(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos) {
    ++gCalls;
    {
        const std::lock_guard lock(gCallersMutex);
        gCallers.insert(std::this_thread::get_id());
    }
    return GlyphtraceRef(SearchChar, S, StartPos);
}

class ParallelValidationTest : public testing::Test {
protected:
    void SetUp() override {
        GlyphtraceBuildFoldTables();
        InstallFaultGuard();
        SetProcessX87ControlWord();
    }

    // Passing copies with the broken ones between them, each broken one shifting the draws of
    // every copy after it.
    static std::vector<TCopyToValidate> Interleaved(std::span<const TGlyphtraceFunction> broken) {
        const TGlyphtraceFunction passing[] = {CandidateFamilies()[0].Copies[0], CandidateFamilies()[1].Copies[1],
                                               CandidateFamilies()[2].Copies[2]};
        std::vector<TCopyToValidate> copies;
        for (std::size_t i = 0; i < broken.size(); ++i) {
            copies.push_back({passing[i % std::size(passing)], false});
            copies.push_back({broken[i], false});
        }
        copies.push_back({passing[0], false});
        return copies;
    }
    static std::vector<TCopyToValidate> MixedCopies() {
        const TGlyphtraceFunction broken[] = {&Broken_AlwaysOne,
                                              &Broken_FindsZeroInLongStrings,
                                              &Broken_ZeroOneLateInLongStrings,
                                              &Broken_MissesHighBytesInShortStrings,
                                              &Broken_FaultsOnZeroInLongStrings,
                                              &Broken_HangsOnZeroInLongStrings};
        return Interleaved(broken);
    }

    // What one thread validating the copies in turn makes of them.
    std::vector<TCopyVerdict> OneAfterTheOther(const std::vector<TCopyToValidate>& copies) const {
        std::vector<TCopyVerdict> verdicts;
        std::uint32_t state = kStart;
        for (const TCopyToValidate& copy : copies) {
            verdicts.push_back(ValidateCopy(testSets, copy.Candidate, state, true));
            // This is the chain the workers have to reproduce: the end state of one copy is the
            // start state of the next.
            state = verdicts.back().EndState;
        }
        return verdicts;
    }

    static void ExpectSame(const std::vector<TCopyVerdict>& taken, const std::vector<TCopyVerdict>& expected,
                           unsigned threads) {
        // A wrong size ends this function before the loop can index past the shorter list.
        ASSERT_EQ(taken.size(), expected.size());
        for (std::size_t k = 0; k < taken.size(); ++k) {
            EXPECT_EQ(taken[k].Passed, expected[k].Passed) << "copy " << k << ", " << threads << " threads";
            EXPECT_EQ(taken[k].Boxes, expected[k].Boxes) << "copy " << k << ", " << threads << " threads";
            EXPECT_EQ(taken[k].StartState, expected[k].StartState) << "copy " << k << ", " << threads << " threads";
            EXPECT_EQ(taken[k].EndState, expected[k].EndState) << "copy " << k << ", " << threads << " threads";
        }
    }

    static constexpr std::uint32_t kStart = 0x2468ACE1u;
    const std::vector<TTestSet> testSets = BuildTestSets();
    const ScopedCallTimeLimit limit{kTestCallTimeLimit};
    const ScopedRegionClock regionClock{kTestRegionClock};
};

TEST_F(ParallelValidationTest, BrokenCopiesFailWhereTheyShouldAndShiftTheDrawsAfterThem) {
    const std::vector<TCopyToValidate> copies = MixedCopies();
    const std::vector<TCopyVerdict> verdicts = OneAfterTheOther(copies);
    const char* const expectedBox[] = {"Function failed in Validate1 ",
                                       "Function failed in Validate9 ",
                                       "Function failed in Validate10 ",
                                       "Function failed in Validate11 ",
                                       nullptr,
                                       nullptr}; // the fault and the hang show no box
    for (std::size_t i = 0; i < std::size(expectedBox); ++i) {
        const TCopyVerdict& passing = verdicts[2 * i];
        const TCopyVerdict& broken = verdicts[2 * i + 1];
        EXPECT_TRUE(passing.Passed) << i;
        EXPECT_FALSE(broken.Passed) << i;
        // Skipping kPassingCopyDraws from the start state gives the end state of a copy that
        // passes. A broken copy must end elsewhere, or the mixed list would not show a later copy
        // that was started from the wrong state.
        TRandomGenerator afterAPass(passing.StartState);
        afterAPass.Skip(kPassingCopyDraws);
        EXPECT_EQ(passing.EndState, afterAPass.State()) << i;
        TRandomGenerator brokenAsIfPassing(broken.StartState);
        brokenAsIfPassing.Skip(kPassingCopyDraws);
        EXPECT_NE(broken.EndState, brokenAsIfPassing.State()) << i << ": drew as a passing copy does";
        if (expectedBox[i]) {
            ASSERT_EQ(broken.Boxes.size(), 1u) << i;
            EXPECT_TRUE(broken.Boxes[0].starts_with(expectedBox[i])) << broken.Boxes[0];
        } else {
            EXPECT_TRUE(broken.Boxes.empty()) << i;
        }
    }
}

// Workers run ahead past a broken copy that is still being validated, and each copy after it is
// validated again once it has failed: the work grows with the workers and the broken copies. One
// failure of each kind (a box early, a box late, a fault, a hang) keeps it to a few dozen copies.
TEST_F(ParallelValidationTest, AnyNumberOfWorkersHandsOutWhatOneThreadMakes) {
    const TGlyphtraceFunction broken[] = {&Broken_AlwaysOne, &Broken_ZeroOneLateInLongStrings,
                                          &Broken_FaultsOnZeroInLongStrings, &Broken_HangsOnZeroInLongStrings};
    const std::vector<TCopyToValidate> copies = Interleaved(broken);
    const std::vector<TCopyVerdict> expected = OneAfterTheOther(copies);
    for (const unsigned threads : {1u, 4u}) {
        TValidationWorkers workers(testSets, copies, kStart, true, threads);
        std::vector<TCopyVerdict> taken;
        for (std::size_t k = 0; k < copies.size(); ++k)
            taken.push_back(workers.Take());
        ExpectSame(taken, expected, threads);
    }
}

TEST_F(ParallelValidationTest, CopiesKeptToTheTakersThreadAreValidatedThereOnceEachInTheirTurn) {
    const TGlyphtraceFunction passing = CandidateFamilies()[0].Copies[0];
    // The second field keeps a copy to the thread that calls Take. A broken copy stands between
    // the two kept ones, so the second of them starts from a shifted state.
    const std::vector<TCopyToValidate> copies = {{passing, false},
                                                 {&NotesItsCallers, true},
                                                 {&Broken_FindsZeroInLongStrings, false},
                                                 {&NotesItsCallers, true},
                                                 {passing, false}};
    const std::vector<TCopyVerdict> expected = OneAfterTheOther(copies);
    // Takes the number of calls made by the one-thread run and sets the counter back to zero for
    // the workers. gCallers is emptied too, as that run has already noted this thread.
    const std::uint64_t callsOfOneAfterTheOther = gCalls.exchange(0);
    gCallers.clear();

    TValidationWorkers workers(testSets, copies, kStart, true, 4);
    std::vector<TCopyVerdict> taken;
    for (std::size_t k = 0; k < copies.size(); ++k)
        taken.push_back(workers.Take());
    ExpectSame(taken, expected, 4);
    // An equal count shows that no kept copy was validated a second time, for instance after a
    // start state that proved wrong.
    EXPECT_EQ(gCalls.load(), callsOfOneAfterTheOther);
    EXPECT_EQ(gCallers, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(ParallelValidationTest, WorkersLeftBeforeTheLastCopyIsTakenEndWithTheCopiesUnderWay) {
    const std::vector<TCopyToValidate> copies = MixedCopies();
    // Just two of the 13 copies are taken, so the workers are destroyed at the end of the test
    // with eleven not handed out, and their destructor has to return for the test to finish.
    TValidationWorkers workers(testSets, copies, kStart, false, 3);
    const TCopyVerdict first = workers.Take();
    EXPECT_EQ(first.EndState, ValidateCopy(testSets, copies[0].Candidate, kStart, false).EndState);
    const TCopyVerdict second = workers.Take();
    EXPECT_FALSE(second.Passed);
    EXPECT_TRUE(second.Boxes.empty()) << "no box when the check box is not ticked";
}

// Validate All's estimate of the time left rests on this count: while the copy in hand is still
// being validated, the copies the other workers finished ahead of it count as done.
TEST_F(ParallelValidationTest, CopiesValidatedAheadCountAsDoneBeforeTheyAreTaken) {
    const TGlyphtraceFunction passing = CandidateFamilies()[0].Copies[0];
    const std::vector<TCopyToValidate> copies = {
        {&Gated_WaitsThenAnswersRight, false}, {passing, false}, {passing, false}, {passing, false}};
    SetCallTimeLimit(kHangBound); // the copy at the gate is no hang
    ShutGate();
    TValidationWorkers workers(testSets, copies, kStart, false, 2);
    EXPECT_TRUE(WaitUntil([&workers] { return workers.CopiesDone() >= 3; }));
    EXPECT_EQ(workers.CopiesDone(), 3u) << "the three after the copy at the gate";
    EXPECT_TRUE(GateReached());
    OpenGate();
    workers.Take();
    EXPECT_EQ(workers.CopiesDone(), 4u);
    for (int k = 1; k < 4; ++k)
        workers.Take();
    EXPECT_EQ(workers.CopiesDone(), 4u);
}

} // namespace
