#include "PinnedThreads.h"

#include "HangBound.h"
#include "OsError.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace glyphtrace;

namespace {

using namespace std::chrono_literals;

TEST(PinnedThreads, EachThreadRunsOnItsOwnProcessor) {
    const std::vector<unsigned> processors = LogicalProcessors();
    ASSERT_FALSE(processors.empty());
    std::vector<int> ranOn(processors.size(), -1);
    RunPinnedThreads(
        processors, [&ranOn](std::size_t i) { ranOn[i] = sched_getcpu(); }, kHangBound);
    for (std::size_t i = 0; i < processors.size(); ++i)
        EXPECT_EQ(ranOn[i], static_cast<int>(processors[i]));
}

TEST(PinnedThreads, AProcessorThatCannotBeUsedRaisesTheSystemError) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    try {
        RunPinnedThreads(
            {LogicalProcessors().front(), CPU_SETSIZE - 1}, [runs](std::size_t) { ++*runs; }, kHangBound);
        FAIL() << "no error";
    } catch (const EOsError& error) {
        EXPECT_EQ(error.ErrorCode, EINVAL);
        EXPECT_NE(std::string(error.what()).find("Invalid argument"), std::string::npos) << error.what();
    }
    // The thread started before the failure was released, not abandoned: it still ends.
    EXPECT_TRUE(WaitUntil([&runs] { return runs.use_count() == 1; }));
    EXPECT_EQ(*runs, 1);
}

TEST(PinnedThreads, ATimedOutWaitRaisesAndTheLateThreadKeepsWhatItWrites) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto slot = std::make_shared<std::atomic<int>>(0);
    const auto work = [release, slot](std::size_t) {
        while (!*release)
            std::this_thread::sleep_for(1ms);
        *slot = 42;
    };
    try {
        RunPinnedThreads({LogicalProcessors().front()}, work, 20ms);
        FAIL() << "no time-out";
    } catch (const EOsError& error) {
        EXPECT_EQ(error.ErrorCode, ETIMEDOUT);
    }
    EXPECT_GT(slot.use_count(), 2) << "the late thread still owns its copy of what it writes";
    *release = true;
    EXPECT_TRUE(WaitUntil([&slot] { return slot.use_count() == 2; })) << "this test and `work`";
    EXPECT_EQ(*slot, 42);
}

TEST(PinnedThreads, AnExceptionInAThreadReachesTheCaller) {
    const std::vector<unsigned> processors = LogicalProcessors();
    EXPECT_THROW(RunPinnedThreads(
                     processors,
                     [](std::size_t i) {
                         if (i == 0)
                             throw std::runtime_error("probe failed");
                     },
                     kHangBound),
                 std::runtime_error);
}

} // namespace
