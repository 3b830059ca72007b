/*
 * Checks that pinning the calling thread lasts as long as the pinning object and that the thread
 * then gets back exactly the set it had, also when an exception ends the scope. The fixture saves
 * the thread's set before each test and restores it afterwards, because later tests run on the
 * same thread.
 */
#include "ThreadAffinity.h"

#include "OsError.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <stdexcept>

using namespace glyphtrace;

namespace {

// Gives the test thread back its affinity whatever a test did to it.
class ThreadAffinityTest : public testing::Test {
protected:
    void TearDown() override { SetCallingThreadProcessors(original); }
    const std::vector<unsigned> original = CallingThreadProcessors();
};

TEST_F(ThreadAffinityTest, PinningRunsTheThreadOnOneProcessorAndGivesBackTheSetItHad) {
    ASSERT_FALSE(original.empty());
    // A set of its own, so that giving back "everything" could not pass by chance.
    const std::vector<unsigned> before =
        original.size() > 2 ? std::vector<unsigned>{original.front(), original.back()} : original;
    SetCallingThreadProcessors(before);
    // The processor need not be in `before`: with 0 to 3 available, `before` is 0 and 3, yet
    // pinning to 1 must work and then give back 0 and 3.
    for (const unsigned processor : original) {
        {
            const TPinnedCallingThread pinned(processor);
            EXPECT_EQ(CallingThreadProcessors(), std::vector<unsigned>{processor});
            EXPECT_EQ(sched_getcpu(), static_cast<int>(processor));
        }
        EXPECT_EQ(CallingThreadProcessors(), before);
    }
}

TEST_F(ThreadAffinityTest, LeavingByAnErrorGivesTheSetBackToo) {
    try {
        const TPinnedCallingThread pinned(original.back());
        throw std::runtime_error("fault");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(CallingThreadProcessors(), original);
}

TEST_F(ThreadAffinityTest, AProcessorThatCannotBeUsedRaisesAndChangesNothing) {
    // A cpu_set_t holds numbers below CPU_SETSIZE, so the first value does not fit the set at all;
    // the second is beyond the configured processors.
    for (const unsigned processor : {static_cast<unsigned>(CPU_SETSIZE), ConfiguredProcessorCount() + 1}) {
        EXPECT_THROW(TPinnedCallingThread pinned(processor), EOsError) << processor;
        EXPECT_EQ(CallingThreadProcessors(), original);
    }
    // Processors are numbered from 0, so the count is at least one more than any number in use.
    EXPECT_GE(ConfiguredProcessorCount(), original.back() + 1);
}

} // namespace
