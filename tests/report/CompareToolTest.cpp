// Google Benchmark's own comparison tool reads two exports of this program.

#include "ResultsJson.h"
#include "TempFolder.h"
#include "TextRows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace glyphtrace;

namespace {

struct TToolRun {
    // Stays -1 when the pipe can't be opened, and is set to -1 when the command ends by a signal,
    // so 0 can only come from a normal exit.
    int ExitStatus = -1;
    std::string Output; // standard output and standard error together
};

TToolRun RunCompareTool(const std::string& fileA, const std::string& fileB) {
    // Each path sits in single quotes so that the shell keeps one with spaces together; a path
    // must therefore hold no single quote. The redirection brings error messages into the same
    // pipe as the table.
    const std::string command = "'" GLYPHTRACE_PYTHON "' '" GLYPHTRACE_COMPARE_TOOL "' --no-color benchmarks '" +
                                fileA + "' '" + fileB + "' 2>&1";
    TToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    // Read up to the end of the output before pclose: closing early could cut the tool off while
    // it is still writing.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.Output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code itself, so the code has to be taken out of it,
    // and only after a normal exit.
    run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TExportContext Context(const char* host) {
    TExportContext context;
    context.Date = "2026-12-22T10:11:12+00:00";
    context.HostName = host;
    context.NumCpus = 4;
    context.MhzPerCpu = 3000;
    context.BuildType = "release";
    context.ProgramVersion = "1.0.4";
    return context;
}

TEST(CompareTool, PrintsItsTableForTwoExports) {
    TempFolder work;
    const std::string fileA = work.Path() + "/A.json";
    const std::string fileB = work.Path() + "/B.json";
    // Measured, repeated, failed and validation rows; the second machine is faster on the first copy.
    WriteResultsJson(
        fileA, Context("first"),
        RowsOfText({"Glyphtrace_QRV_SSE2_7_a\tC\t40\t49\t89", "Glyphtrace_QRV_SSE2_7_a\tC\t42\t49\t91",
                    "Glyphtrace_TMW_Pas_11_b\t4\t120\t98\t218", "Glyphtrace_RSK_IA32_2_c\tFailed\t9999\t9999\t9999",
                    "Glyphtrace_RSK_IA32_2_d\t4\tPassed"}));
    WriteResultsJson(fileB, Context("second"),
                     RowsOfText({"Glyphtrace_QRV_SSE2_7_a\tC\t20\t49\t69", "Glyphtrace_QRV_SSE2_7_a\tC\t22\t49\t71",
                                 "Glyphtrace_TMW_Pas_11_b\t4\t120\t98\t218", "Glyphtrace_RSK_IA32_2_c\t0\t60\t49\t109",
                                 "Glyphtrace_RSK_IA32_2_d\t4\tPassed"}));
    const TToolRun run = RunCompareTool(fileA, fileB);
    EXPECT_EQ(run.ExitStatus, 0) << run.Output;
    EXPECT_EQ(run.Output.find("Traceback"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("Comparing " + fileA + " to " + fileB), std::string::npos) << run.Output;
    // The table: a heading, then the first copy's SubBench1, twice as fast in B: a change of -0.5.
    EXPECT_NE(run.Output.find("Benchmark"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("Time"), std::string::npos) << run.Output;
    bool halved = false;
    for (std::size_t at = run.Output.find("Glyphtrace_QRV_SSE2_7_a/SubBench1 "); at != std::string::npos;
         at = run.Output.find("Glyphtrace_QRV_SSE2_7_a/SubBench1 ", at + 1)) {
        const std::string line = run.Output.substr(at, run.Output.find('\n', at) - at);
        halved = halved || line.find("-0.5000") != std::string::npos;
    }
    EXPECT_TRUE(halved) << run.Output;
    EXPECT_NE(run.Output.find("Glyphtrace_TMW_Pas_11_b/SubBench2"), std::string::npos) << run.Output;
}

} // namespace
