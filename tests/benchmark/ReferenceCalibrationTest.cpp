/*
 * Checks how the benchmark method is read from a setting, and how reference scores are stored in
 * an ini file and read back. A calibration is kept per host and is returned only if the processor
 * name matches and the scores are usable; otherwise the reader gives no value. Each file test
 * works in a temporary folder.
 */
#include "BenchmarkMethod.h"
#include "ReferenceCalibration.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

TEST(BenchmarkMethod, TenRunsUnlessTheSettingSaysRelativeAndAnythingElseIsAProblem) {
    // Case is ignored but the whole word must match, so both "rel" and "relatives" are problems. A
    // problem still yields a usable method, TenRuns.
    const struct {
        const char* Value;
        TBenchmarkMethod Method;
        bool Problem;
    } cases[] = {
        {"", TBenchmarkMethod::TenRuns, false},          {"spec", TBenchmarkMethod::TenRuns, false},
        {"SPEC", TBenchmarkMethod::TenRuns, false},      {"relative", TBenchmarkMethod::Relative, false},
        {"Relative", TBenchmarkMethod::Relative, false}, {"rel", TBenchmarkMethod::TenRuns, true},
        {"relatives", TBenchmarkMethod::TenRuns, true},  {"auto", TBenchmarkMethod::TenRuns, true},
    };
    for (const auto& c : cases) {
        const TBenchmarkMethodResolution resolution = ResolveBenchmarkMethod(c.Value);
        EXPECT_EQ(resolution.Method, c.Method) << c.Value;
        EXPECT_EQ(!resolution.Problem.empty(), c.Problem) << c.Value;
        if (c.Problem) {
            EXPECT_NE(resolution.Problem.find(std::string("\"") + c.Value + "\""), std::string::npos);
        }
    }
}

TEST(ReferenceCalibration, StoredPerHostAndReadBackOnlyForTheSameProcessorWithUsableScores) {
    TempFolder folder;
    const std::string file = folder.Path() + "/calibration.ini";
    // The file does not exist yet, which must read as no calibration rather than as an error.
    EXPECT_FALSE(ReadReferenceCalibration(file, "host-a", "AMD_X"));
    WriteReferenceCalibration(file, "host-a", {{162.0, 304.5}, "2026-12-25T05:00:00+00:00", "AMD_X"});
    WriteReferenceCalibration(file, "host-b", {{100.0, 200.0}, "2026-12-24T05:00:00+00:00", "Intel_Y"});

    const auto a = ReadReferenceCalibration(file, "host-a", "AMD_X");
    // Stops the test before the lines below dereference an empty optional.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Scores.SubBench1, 162.0);
    EXPECT_EQ(a->Scores.SubBench2, 304.5);
    EXPECT_EQ(a->Date, "2026-12-25T05:00:00+00:00");
    EXPECT_EQ(ReadReferenceCalibration(file, "host-b", "Intel_Y")->Scores.SubBench1, 100.0);
    EXPECT_FALSE(ReadReferenceCalibration(file, "host-a", "Intel_Y")); // another processor under the same name
    EXPECT_FALSE(ReadReferenceCalibration(file, "host-c", "AMD_X"));

    // A damaged value is no calibration.
    for (const char* damaged : {"0", "-3", "abc", "12x", "nan", "inf", ""}) {
        // Only the first score is damaged, so the refusal must come from that one value. "nan" and
        // "inf" are accepted by the standard number conversions and "12x" starts with a number, so
        // a plain conversion would not be enough to reject them.
        folder.Write("damaged.ini", std::string("[h]\nProcessor=P\nDate=d\nReferenceSubBench1=") + damaged +
                                        "\nReferenceSubBench2=300\n");
        EXPECT_FALSE(ReadReferenceCalibration(folder.Path() + "/damaged.ini", "h", "P")) << damaged;
    }
    // A new calibration replaces the host's old one and keeps the other lines.
    folder.Write("kept.ini", "; mine\n[h]\nProcessor=P\nReferenceSubBench1=1\nReferenceSubBench2=2\n");
    WriteReferenceCalibration(folder.Path() + "/kept.ini", "h", {{3, 4}, "now", "P"});
    EXPECT_EQ(ReadReferenceCalibration(folder.Path() + "/kept.ini", "h", "P")->Scores.SubBench2, 4.0);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the comment is still the first line.
    EXPECT_EQ(folder.Read("kept.ini").rfind("; mine\n", 0), 0u);
}

} // namespace
