// Bench Test's largest run-to-run spread over a few copies of different kinds, once with the
// measurements anywhere and once pinned to the processor "auto" chooses, in one process, and the
// time "auto" spends choosing. Run by hand: glyphtrace_bench_test_spread [copies] [rounds]
// (default 8 copies, 1 round; each round runs both Bench Tests, unpinned first).

#include "FunctionRegistry.h"
#include "MainUnit.h"
#include "NullToolkit.h"
#include "PerfProcess.h"
#include "StartupSequence.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

using namespace glyphtrace;

namespace {

double MillisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t copies = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    char folder[] = "/tmp/glyphtrace-spread-XXXXXX";
    if (!StartPerfProcess(folder, copies)) // no settings file: the run sets its processor itself
        return 1;
    NullToolkit toolkit;
    TMainForm form(toolkit);
    form.FormCreate();
    std::printf("copies:");
    for (const auto& entry : FunctionEntries)
        std::printf(" %s", entry.Name.c_str());
    std::printf("\n");

    for (int round = 1; round <= rounds; ++round) {
        for (const char* setting : {"", "auto"}) {
            form.BenchmarkProcessorSetting = setting;
            form.ClearButtonClick();
            const double ms = MillisecondsOf([&] { form.BenchTestButtonClick(); });
            std::printf("round %d, %-8s Bench Test %.1f s: max spread %s %% (%s), status \"%s\"\n", round,
                        *setting ? setting : "anywhere", ms / 1000, form.MaxSpreadBenchPercentageEdit.Text.c_str(),
                        form.FunctionNameEdit.Text.c_str(), form.StatusBar1.SimpleText.c_str());
        }
        form.BenchmarkProcessorSetting = "auto";
        std::optional<unsigned> chosen;
        const double choosing = MillisecondsOf([&] { chosen = form.BenchmarkProcessor(); });
        std::printf("round %d, choosing: %.1f ms, processor %u\n", round, choosing, chosen.value_or(~0u));
        std::fflush(stdout);
    }
    FinaliseUnits();
    return 0;
}
