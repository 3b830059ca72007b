// Benchmark All's wall time over the sum of its timed blocks: what ordering,
// repaints, progress and the log add to the measurements themselves. Most of
// it comes once per process (the log header's processor clock is measured on
// first use), so more copies give a lower ratio.

#include "BlockTimingCounter.h"
#include "FaultGuard.h"
#include "FunctionRegistry.h"
#include "IntervalTiming.h"
#include "MainUnit.h"
#include "NullToolkit.h"
#include "StartupSequence.h"
#include "X87Control.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <unistd.h>

using namespace glyphtrace;

namespace {

// Benchmark All over every k-th registered copy, so that state.range(0) copies remain.
void BenchmarkAllOverhead(benchmark::State& state) {
    char folder[] = "/tmp/glyphtrace-overhead-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        state.SkipWithError("no temporary folder");
    setenv("XDG_CONFIG_HOME", folder, 1);
    InitialiseUnits();
    const std::size_t step = FunctionEntries.size() / static_cast<std::size_t>(state.range(0));
    std::vector<TFunctionEntry> kept;
    for (std::size_t i = 0; i < FunctionEntries.size() && kept.size() < static_cast<std::size_t>(state.range(0));
         i += step)
        kept.push_back(FunctionEntries[i]);
    FunctionEntries = kept;
    NullToolkit toolkit;
    BlockTimingCounter counter;
    TMainForm form(toolkit, {}, counter);
    form.FormCreate();
    std::ostringstream progress;
    form.ProgressLog = &progress;
    std::int64_t wallTicks = 0;
    for (auto _ : state) {
        // Read on the same clock as the timed blocks.
        const std::int64_t start = ReadCounter(PerformanceCounter());
        form.BenchmarkAllButtonClick(&form.BenchmarkAllButton);
        wallTicks = ReadCounter(PerformanceCounter()) - start;
    }
    const double wall = static_cast<double>(wallTicks) / static_cast<double>(form.CounterFrequency);
    const double timed = static_cast<double>(counter.TimedTicks) / static_cast<double>(form.CounterFrequency);
    state.counters["copies"] = static_cast<double>(kept.size());
    state.counters["wall_s"] = wall;
    state.counters["timed_s"] = timed;
    state.counters["wall_over_timed"] = wall / timed;

    FinaliseUnits();
}
BENCHMARK(BenchmarkAllOverhead)->Arg(4)->Arg(12)->Arg(124)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    SetProcessX87ControlWord();
    InstallFaultGuard();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
