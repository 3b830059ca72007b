#pragma once
// A form over the registered candidates, run in a fresh current folder with
// its own settings folder, so that logs and settings of the tests stay apart.

#include "FunctionRegistry.h"
#include "MainUnit.h"
#include "RecordingToolkit.h"
#include "StartupSequence.h"
#include "TempFolder.h"
#include "TestCallTimeLimit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace glyphtrace {

// A relative plan of small stretches, for tests of the commands' course rather than of the figures.
inline constexpr TRelativePlan kSmallRelativePlan{.SubBench1BlockPasses = 5,
                                                  .SubBench2BlockPasses = 2,
                                                  .SubBench1CopyBlocks = 10,
                                                  .SubBench2CopyBlocks = 10,
                                                  .ReferenceBlocks = 2,
                                                  .RunsPerStretch = 1,
                                                  .Stretches = 2,
                                                  .Percentile = 0.1};

class FormFixture : public testing::Test {
protected:
    void SetUp() override {
        oldFolder_ = std::unique_ptr<char, decltype(&std::free)>(getcwd(nullptr, 0), &std::free);
        ASSERT_EQ(chdir(work.Path().c_str()), 0);
        config = work.Path() + "/config";
        ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        InitialiseUnits();
    }
    void TearDown() override {
        FinaliseUnits();
        static_cast<void>(chdir(oldFolder_.get()));
    }

    // Keeps only the first `count` registered copies, for commands that validate every item.
    static void KeepFirstEntries(std::size_t count) { FunctionEntries.resize(count); }

    std::unique_ptr<TMainForm> StartForm(std::vector<std::string> arguments = {}) {
        auto form = std::make_unique<TMainForm>(toolkit, std::move(arguments));
        form->HandleEvent([&form] { form->FormCreate(); });
        return form;
    }

    std::string SettingsText() const { return work.Read("config/GlyphtraceBV.Ini"); }

    // What a start for an unattended run (/V) writes on standard error; no box may open then.
    std::string StandardErrorOfUnattendedStart() {
        toolkit.Errors.clear();
        std::ostringstream standardError;
        std::streambuf* const earlier = std::cerr.rdbuf(standardError.rdbuf());
        StartForm({"/V"});
        std::cerr.rdbuf(earlier);
        EXPECT_TRUE(toolkit.Errors.empty());
        return standardError.str();
    }

    TempFolder work;
    std::string config;
    RecordingToolkit toolkit;

private:
    // A short stored limit cuts the endless copies, never a correct one slowed by other work.
    const ScopedRegionClock regionClock_{kTestRegionClock};
    std::unique_ptr<char, decltype(&std::free)> oldFolder_{nullptr, &std::free};
};

} // namespace glyphtrace
