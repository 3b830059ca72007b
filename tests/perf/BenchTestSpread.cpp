// Bench Test's largest run-to-run spread over a few copies of different kinds, once with the
// measurements anywhere and once with the processor setting "auto", in one process, with the time
// "auto" spends probing the processors and the machine's load. Run by hand:
// glyphtrace_bench_test_spread [copies] [rounds] (default 8 copies, 1 round; each round runs both
// Bench Tests, anywhere first). The machine's other work is noise: compare within a round.

#include "FunctionRegistry.h"
#include "LocaleFormats.h"
#include "PerfProcess.h"
#include "ReportRows.h"
#include "SpreadAnalysis.h"
#include "StartupSequence.h"
#include "ThreadAffinity.h"
#include "WindowlessForm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

using namespace glyphtrace;

namespace {

double MillisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each copy's Bench scores in the view and their widest spread, the figure the run-to-run analysis takes the largest
// of.
void PrintCopySpreads(const std::vector<TFunctionEntry>& copies, const std::vector<std::string>& rows) {
    for (const auto& copy : copies) {
        std::vector<double> benches;
        for (const auto& row : rows)
            if (RowName(row) == copy.Name)
                benches.push_back(BenchValue(row, UserDecimalSeparator()));
        double widest = 0;
        for (std::size_t i = 0; i < benches.size(); ++i)
            for (std::size_t j = i + 1; j < benches.size(); ++j)
                widest = std::max(widest, Spread(benches[i], benches[j]).value_or(0));
        std::printf("    %-26s %4.1f %%:", copy.Name.c_str(), widest);
        for (const double bench : benches)
            std::printf(" %.0f", bench);
        std::printf("\n");
    }
}

// The 1, 5 and 15 minute load averages.
std::string LoadAverages() {
    std::string one, five, fifteen;
    std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t copies = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    char folder[] = "/tmp/glyphtrace-spread-XXXXXX";
    if (!StartPerfProcess(folder, copies)) // no settings file: the run sets its processor itself
        return 1;
    TWindowlessForm windowless;
    TMainForm& form = windowless.Form;
    // Every probe of "auto" timed: the choice before each measurement and the check after it.
    const std::function<std::int64_t(unsigned)> probe = form.BenchmarkSession.ProcessorProbe;
    double probingMs = 0;
    int probes = 0;
    form.BenchmarkSession.ProcessorProbe = [&](unsigned processor) {
        std::int64_t ticks = 0;
        probingMs += MillisecondsOf([&] { ticks = probe(processor); });
        ++probes;
        return ticks;
    };
    const std::size_t processors = CallingThreadProcessors().size();
    std::printf("copies:");
    for (const auto& entry : FunctionEntries)
        std::printf(" %s", entry.Name.c_str());
    std::printf("\n");

    for (int round = 1; round <= rounds; ++round) {
        for (const char* setting : {"", "auto"}) {
            form.BenchmarkSession.Settings.Placement =
                ResolveProcessor(setting, CallingThreadProcessors(), ConfiguredProcessorCount());
            form.ClearButtonClick();
            probingMs = 0;
            probes = 0;
            const std::string loadBefore = LoadAverages();
            const double ms = MillisecondsOf([&] { form.BenchTestButtonClick(); });
            // Each measurement of "auto" probes every processor, then the chosen one again.
            const std::size_t measurements = static_cast<std::size_t>(probes) / (processors + 1);
            std::printf("round %d, %-8s Bench Test %.1f s: max spread %s %% (%s), %zu measurements of %zu rows, "
                        "probing %.0f ms (%.1f ms a measurement), load %s -> %s, status \"%s\"\n",
                        round, *setting ? setting : "anywhere", ms / 1000,
                        form.MaxSpreadBenchPercentageEdit.Text.c_str(), form.FunctionNameEdit.Text.c_str(),
                        measurements, form.ReportRichEdit.Lines().size(), probingMs,
                        measurements ? probingMs / static_cast<double>(measurements) : 0.0, loadBefore.c_str(),
                        LoadAverages().c_str(), form.StatusBar1.SimpleText.c_str());
            PrintCopySpreads(FunctionEntries, form.ReportRichEdit.Lines());
            std::fflush(stdout);
        }
    }
    FinaliseUnits();
    return 0;
}
