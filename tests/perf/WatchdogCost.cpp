// What the watchdog costs and how far the correct copies stay from its limit, in one process:
// Validate All and Benchmark All with the watchdog on (the default limit) and off, the ratio of
// their times and Bench sums, the longest single timed block and the longest validation case.
// Run by hand: glyphtrace_watchdog_cost [copies] [rounds] (default every copy, 1 round; each
// round runs on, off, then off, on, so that drift of the machine cancels out).

#include "BlockTimingCounter.h"
#include "CallWatchdog.h"
#include "FunctionRegistry.h"
#include "MainUnit.h"
#include "NullToolkit.h"
#include "PerfProcess.h"
#include "RandomBelow.h"
#include "StartupSequence.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace glyphtrace;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double LastColumn(const std::string& row) { return std::strtod(row.c_str() + row.rfind('\t') + 1, nullptr); }

struct TLongestCase {
    double Seconds = 0;
    int Case = 0;
    std::string Copy;
};

// Every case on every copy, one after the other as RunValidations runs them, but all twelve.
TLongestCase LongestValidationCase(TMainForm& form) {
    TLongestCase longest;
    for (const TFunctionEntry& entry : FunctionEntries) {
        for (int number = 1; number <= TValidationCases::kCaseCount; ++number) {
            const double seconds = SecondsOf([&] { form.Validation.Validate(number, entry.Address, ProcessRandom()); });
            if (seconds > longest.Seconds)
                longest = {seconds, number, entry.Name};
        }
    }
    return longest;
}

struct TRun {
    double ValidateAllSeconds;
    double BenchmarkAllSeconds;
    double BenchSum;
    double LongestBlockSeconds;
    std::string SlowestRow; // the ordered report's last row
};

TRun RunBoth(TMainForm& form, BlockTimingCounter& counter) {
    TRun run{};
    form.ClearButtonClick();
    run.ValidateAllSeconds = SecondsOf([&] { form.ValidateAllButtonClick(); });
    form.ClearButtonClick();
    counter.LongestTicks = 0;
    run.BenchmarkAllSeconds = SecondsOf([&] { form.BenchmarkAllButtonClick(&form.BenchmarkAllButton); });
    for (const std::string& row : form.ReportRichEdit.Lines())
        run.BenchSum += LastColumn(row);
    run.LongestBlockSeconds = static_cast<double>(counter.LongestTicks) / static_cast<double>(form.CounterFrequency);
    if (!form.ReportRichEdit.Lines().empty())
        run.SlowestRow = form.ReportRichEdit.Lines().back();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t copies = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 0;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    char folder[] = "/tmp/glyphtrace-watchdog-XXXXXX";
    if (!StartPerfProcess(folder, copies))
        return 1;
    NullToolkit toolkit;
    BlockTimingCounter counter;
    TMainForm form(toolkit, {}, counter);
    form.FormCreate();
    const auto limit = CallTimeLimit();
    std::printf("%zu copies, limit %s\n", FunctionEntries.size(), CallTimeLimitText(limit).c_str());
    std::fflush(stdout);

    const TLongestCase longestCase = LongestValidationCase(form);
    std::printf("longest validation case: Validate%d of %s, %.3f s\n", longestCase.Case, longestCase.Copy.c_str(),
                longestCase.Seconds);
    std::fflush(stdout);

    for (int round = 1; round <= rounds; ++round) {
        TRun on{}, off{};
        for (const bool watching : {true, false, false, true}) {
            SetCallTimeLimit(watching ? limit : std::chrono::nanoseconds(0));
            const TRun run = RunBoth(form, counter);
            std::printf("round %d, watchdog %-3s: Validate All %.2f s, Benchmark All %.1f s, Bench sum %.0f, "
                        "longest timed block %.3f s, slowest row %s\n",
                        round, watching ? "on" : "off", run.ValidateAllSeconds, run.BenchmarkAllSeconds, run.BenchSum,
                        run.LongestBlockSeconds, run.SlowestRow.c_str());
            std::fflush(stdout);
            TRun& sum = watching ? on : off;
            sum.ValidateAllSeconds += run.ValidateAllSeconds;
            sum.BenchmarkAllSeconds += run.BenchmarkAllSeconds;
            sum.BenchSum += run.BenchSum;
        }
        std::printf("round %d, on / off: Validate All %.4f, Benchmark All %.4f, Bench sum %.4f\n", round,
                    on.ValidateAllSeconds / off.ValidateAllSeconds, on.BenchmarkAllSeconds / off.BenchmarkAllSeconds,
                    on.BenchSum / off.BenchSum);
    }
    FinaliseUnits();
    return 0;
}
