// The two measuring methods over eight copies of every kind, in rounds at different moments in one
// process: each copy's run-to-run spread (largest over smallest Bench, minus one), the worst and the
// median copy, each Benchmark All's time, and whether the order of the eight was the same in every
// round. The reference is calibrated first, as a user would; the relative scores are then compared
// with the fastest ten-run score of the same copy over all rounds (what a quiet processor gives),
// once as they are and once with the calibration replaced by the reference's fastest ten-run score
// in the same rounds (measured after each round's ten-run Benchmark All), which leaves out how far
// the machine's quiet speed moved since the calibration.
// Run by hand: glyphtrace_relative_spread [rounds [plan ...]], each plan
// "SubBench1 passes,SubBench2 passes,SubBench1 copy blocks,SubBench2 copy blocks,reference blocks,runs a
// stretch,stretches[,percentile]" (default 3 rounds and the program's own plan); copy blocks 0: as many a run as
// make up the ten-run method's calls.
// The machine's other work is noise: its load is printed.

#include "ExperimentCopies.h"
#include "FunctionRegistry.h"
#include "LocaleFormats.h"
#include "PerfProcess.h"
#include "ReportRows.h"
#include "SpreadAnalysis.h"
#include "WindowlessForm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

std::string LoadAverages() {
    std::string one, five, fifteen;
    std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A method's Bench of each copy in each round, and its run times.
struct TMethodRuns {
    std::map<std::string, std::vector<double>> Benches;
    std::vector<double> Seconds;
    std::vector<std::vector<std::string>> Orders;
};

double SpreadPercent(const std::vector<double>& benches) {
    const auto [low, high] = std::ranges::minmax(benches);
    return (high / low - 1) * 100;
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintMethod(const char* method, const TMethodRuns& runs) {
    std::vector<double> spreads;
    std::printf("%s:\n", method);
    for (const auto& [name, benches] : runs.Benches) {
        spreads.push_back(SpreadPercent(benches));
        std::printf("  %-26s %6.2f %%:", name.c_str(), spreads.back());
        for (const double bench : benches)
            std::printf(" %.1f", bench);
        std::printf("\n");
    }
    const std::set<std::vector<std::string>> orders(runs.Orders.begin(), runs.Orders.end());
    std::printf("  worst %.2f %%, median %.2f %%; Benchmark All:", *std::ranges::max_element(spreads), Median(spreads));
    for (const double seconds : runs.Seconds)
        std::printf(" %.1f s", seconds);
    std::printf("; %zu different orders of the %zu copies in %zu rounds\n", orders.size(), runs.Benches.size(),
                runs.Orders.size());
}

// The copy blocks of a run when all runs together make up the ten-run method's calls: BenchRuns
// runs of `loops` passes each, cut into `runs` runs of blocks of `passes` passes.
std::uint64_t CopyBlocksPerRun(std::uint64_t loops, std::uint64_t passes, std::uint64_t runs) {
    return BenchRuns * loops / (passes * runs);
}

std::string PlanText(const TRelativePlan& plan) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "%d stretches of each sub-benchmark, each %llu run(s) of the copy after %llu reference blocks, "
                  "%llu reference blocks after the last; SubBench1 runs of %llu blocks of %llu passes, SubBench2 "
                  "runs of %llu blocks of %llu passes; percentile %.3f",
                  plan.Stretches, static_cast<unsigned long long>(plan.RunsPerStretch),
                  static_cast<unsigned long long>(plan.ReferenceBlocks),
                  static_cast<unsigned long long>(plan.ReferenceBlocks),
                  static_cast<unsigned long long>(plan.SubBench1CopyBlocks),
                  static_cast<unsigned long long>(plan.SubBench1BlockPasses),
                  static_cast<unsigned long long>(plan.SubBench2CopyBlocks),
                  static_cast<unsigned long long>(plan.SubBench2BlockPasses), plan.Percentile);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: glyphtrace_relative_spread [rounds (1 or more) [plan ...]]\n");
        return 2;
    }
    char folder[] = "/tmp/glyphtrace-relative-XXXXXX";
    if (!StartPerfProcess(folder, 0))
        return 1;
    std::vector<TFunctionEntry> kept;
    for (const char* name : kExperimentCopies)
        for (const auto& entry : FunctionEntries)
            if (entry.Name == name)
                kept.push_back(entry);
    FunctionEntries = kept;
    TWindowlessForm windowless;
    TMainForm& form = windowless.Form;
    std::vector<TRelativePlan> plans;
    for (int i = 2; i < argc; ++i) {
        unsigned long long passes1 = 0, passes2 = 0, copyBlocks1 = 0, copyBlocks2 = 0, referenceBlocks = 0, runs = 0;
        int stretches = 0;
        double percentile = kRelativePlan.Percentile;
        if (std::sscanf(argv[i], "%llu,%llu,%llu,%llu,%llu,%llu,%d,%lf", &passes1, &passes2, &copyBlocks1, &copyBlocks2,
                        &referenceBlocks, &runs, &stretches, &percentile) < 7 ||
            passes1 == 0 || passes2 == 0 || referenceBlocks == 0 || runs == 0 || stretches <= 0 ||
            !(percentile >= 0 && percentile <= 1)) {
            std::fprintf(stderr, "not a plan: %s\n", argv[i]);
            return 2;
        }
        const std::uint64_t allRuns = runs * static_cast<std::uint64_t>(stretches);
        const TRelativePlan plan{passes1,
                                 passes2,
                                 copyBlocks1 ? copyBlocks1 : CopyBlocksPerRun(SubBench1Loops, passes1, allRuns),
                                 copyBlocks2 ? copyBlocks2 : CopyBlocksPerRun(SubBench2Loops, passes2, allRuns),
                                 referenceBlocks,
                                 runs,
                                 stretches,
                                 percentile};
        if (plan.SubBench1CopyBlocks == 0 || plan.SubBench2CopyBlocks == 0) {
            std::fprintf(stderr, "too many runs for the ten-run method's calls: %s\n", argv[i]);
            return 2;
        }
        plans.push_back(plan);
    }
    if (plans.empty())
        plans.push_back(kRelativePlan);
    for (std::size_t p = 0; p < plans.size(); ++p)
        std::printf("plan %zu: %s\n", p + 1, PlanText(plans[p]).c_str());
    form.BenchmarkSession.CalibrationRounds = 8; // a third of the program's own: the quiet score shows within a minute
    const std::string loadAtCalibration = LoadAverages();
    const double calibrationSeconds = SecondsOf([&] { form.CalibrateReference(); });
    std::printf("calibration %.0f s (load %s): %s\n", calibrationSeconds, loadAtCalibration.c_str(),
                form.StatusBar1.SimpleText.c_str());
    std::fflush(stdout);

    TMethodRuns tenRuns;
    std::vector<TMethodRuns> relative(plans.size());
    TReferenceScores referenceTenRun{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    for (int round = 1; round <= rounds; ++round) {
        for (std::size_t method = 0; method <= plans.size(); ++method) {
            TMethodRuns& runs = method == 0 ? tenRuns : relative[method - 1];
            form.BenchmarkSession.Settings.Method =
                method == 0 ? TBenchmarkMethod::TenRuns : TBenchmarkMethod::Relative;
            if (method > 0)
                form.BenchmarkSession.RelativePlan = plans[method - 1];
            form.ClearButtonClick();
            const std::string loadBefore = LoadAverages();
            runs.Seconds.push_back(SecondsOf([&] { form.BenchmarkAllButtonClick(nullptr); }));
            std::vector<std::string> order;
            for (const TReportRow& row : form.ReportRichEdit.Rows()) {
                order.push_back(row.Fields.Name);
                runs.Benches[row.Fields.Name].push_back(row.Uncertainty ? row.Uncertainty->UnroundedBench
                                                                        : row.Fields.Bench.value_or(0));
            }
            runs.Orders.push_back(order);
            if (method == 0) {
                const TReferenceScores scores = form.BenchmarkSession.MeasureReferenceScores({std::nullopt, true, {}});
                referenceTenRun = {std::min(referenceTenRun.SubBench1, scores.SubBench1),
                                   std::min(referenceTenRun.SubBench2, scores.SubBench2)};
            }
            const std::string name = method == 0 ? "ten-run" : "plan " + std::to_string(method);
            std::printf("round %d, %-8s %.1f s, load %s -> %s: %s\n", round, name.c_str(), runs.Seconds.back(),
                        loadBefore.c_str(), LoadAverages().c_str(), form.StatusBar1.SimpleText.c_str());
            std::fflush(stdout);
        }
    }
    PrintMethod("ten-run (Method=spec)", tenRuns);
    const TReferenceScores calibration = form.LastBenchmarkCommand.Reference;
    std::printf("reference: calibration %.1f + %.1f, fastest ten-run in the rounds %.1f + %.1f\n",
                calibration.SubBench1, calibration.SubBench2, referenceTenRun.SubBench1, referenceTenRun.SubBench2);
    // One factor for the sum of the two: their shares in a Bench differ little from copy to copy.
    const double rescaled =
        (referenceTenRun.SubBench1 + referenceTenRun.SubBench2) / (calibration.SubBench1 + calibration.SubBench2);
    for (std::size_t p = 0; p < plans.size(); ++p) {
        const std::string title = "relative, plan " + std::to_string(p + 1);
        PrintMethod(title.c_str(), relative[p]);
        const std::pair<double, const char*> factors[] = {
            {1.0, "  over the fastest ten-run Bench of the same copy (the median relative score):"},
            {rescaled, "  the same, with the reference's fastest ten-run in the rounds for its calibration:"}};
        for (const auto& [factor, heading] : factors) {
            std::printf("%s", heading);
            for (const auto& [name, benches] : relative[p].Benches)
                std::printf(" %.3f", Median(benches) * factor / *std::ranges::min_element(tenRuns.Benches[name]));
            std::printf("\n");
        }
    }
    FinaliseUnits();
    return 0;
}
