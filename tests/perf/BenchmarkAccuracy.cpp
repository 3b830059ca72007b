// How close the tool's timed blocks come to a plain compiled loop over the
// same calls: both are measured in the same run, on the fastest and the
// slowest family, and the ratio of their fastest repetitions is reported.

#include "CandidateFamilies.h"
#include "FaultGuard.h"
#include "IntervalTiming.h"
#include "RandomBelow.h"
#include "StartupSequence.h"
#include "SubBenchmarks.h"
#include "TimedBlocks.h"
#include "Workloads.h"
#include "X87Control.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

class SilentHost : public TBenchmarkHost {
    void ShowResult(const std::string&) override {}
};

struct TWorkloads {
    std::vector<TSubBench1Entry> Table = BuildSubBench1Table();
    std::vector<CandidateString> Strings = BuildSubBench2Strings();
    std::vector<TSubBench1Call> Calls;
    std::vector<const std::uint8_t*> StringData;
    TWorkloads() {
        for (const auto& entry : Table)
            Calls.push_back({entry.S.Data(), entry.SearchChar});
        for (const auto& string : Strings)
            StringData.push_back(string.Data());
    }
};

TWorkloads& Workloads() {
    static TWorkloads workloads;
    return workloads;
}

template <class Loop>
std::int64_t FastestOf(Loop&& loop) {
    std::int64_t fastest = std::numeric_limits<std::int64_t>::max();
    for (int run = 0; run < BenchRuns; ++run) {
        const std::int64_t start = ReadCounter(PerformanceCounter());
        loop();
        fastest = std::min(fastest, ReadCounter(PerformanceCounter()) - start);
    }
    return fastest;
}

// SubBench1's calls as a plain loop through the variable behind entryPoint, which the compiler
// reloads for every call as the timed block does.
std::int64_t DirectSubBench1(const TGlyphtraceFunction& entryPoint) {
    const auto& calls = Workloads().Calls;
    std::int32_t r1 = 0, r2 = 0, r3 = 0;
    const std::int64_t fastest = FastestOf([&] {
        for (std::uint32_t pass = 0; pass < SubBench1Loops; ++pass)
            for (const auto& call : calls) {
                const auto c = static_cast<std::uint8_t>(call.SearchChar);
                r1 = entryPoint(c, call.S, 1);
                r2 = entryPoint(c, call.S, 2);
                r3 = entryPoint(c, call.S, 3);
            }
    });
    benchmark::DoNotOptimize(r1 + r2 + r3);
    return fastest;
}

std::int64_t DirectSubBench2(const TGlyphtraceFunction& entryPoint) {
    const auto& strings = Workloads().StringData;
    std::int32_t r1 = 0, r2 = 0, r3 = 0, r4 = 0;
    const std::int64_t fastest = FastestOf([&] {
        for (std::uint32_t pass = 0; pass < SubBench2Loops; ++pass)
            for (std::size_t j = 0; j < strings.size(); j += 4) {
                const auto p = static_cast<std::int32_t>(
                    RandomBelow(static_cast<std::uint32_t>(reinterpret_cast<const std::int32_t*>(strings[j + 1])[-1])));
                r1 = entryPoint(SubBench2SearchChar, strings[j], p);
                r2 = entryPoint(SubBench2SearchChar, strings[j + 1], p);
                r3 = entryPoint(SubBench2SearchChar, strings[j + 2], p);
                r4 = entryPoint(SubBench2SearchChar, strings[j + 3], p);
            }
    });
    benchmark::DoNotOptimize(r1 + r2 + r3 + r4);
    return fastest;
}

// The tool's own measurement: the fastest of its BenchRuns timings.
std::int64_t ToolSubBench(TGlyphtraceFunction copy, bool second) {
    static SilentHost host;
    static std::int64_t frequency = ReadCounterFrequency(PerformanceCounter());
    static std::vector<std::int64_t> timings(BenchRuns);
    static TSubBenchmarks tool(host, PerformanceCounter(), frequency, timings, Workloads().Table, Workloads().Strings);
    second ? tool.SubBench2(copy) : tool.SubBench1(copy);
    return *std::min_element(timings.begin(), timings.end());
}

// Tool and direct loop in turn, four times, so that drift of the machine hits both alike.
void Compare(benchmark::State& state, TGlyphtraceFunction copy, bool second) {
    std::int64_t tool = std::numeric_limits<std::int64_t>::max();
    std::int64_t direct = tool;
    for (auto _ : state)
        for (int round = 0; round < 4; ++round) {
            tool = std::min(tool, ToolSubBench(copy, second));
            direct = std::min(direct, second ? DirectSubBench2(copy) : DirectSubBench1(copy));
        }
    state.counters["tool_ms"] = static_cast<double>(tool) / 1e6;
    state.counters["direct_ms"] = static_cast<double>(direct) / 1e6;
    state.counters["ratio"] = static_cast<double>(tool) / static_cast<double>(direct);
}

// The fastest and the slowest family by a short run of both blocks over each family's first copy.
std::pair<const TCandidateFamily*, const TCandidateFamily*> FastestAndSlowestFamily() {
    std::vector<std::pair<std::int64_t, const TCandidateFamily*>> times;
    for (const auto& family : CandidateFamilies()) {
        const TGlyphtraceFunction entryPoint = family.Copies[0];
        TSubBench1Block block1{
            Workloads().Calls.data(), Workloads().Calls.size(), SubBench1Loops / 20, &entryPoint, ProcessMxcsr(), {}};
        TSubBench2Block block2{Workloads().StringData.data(),
                               Workloads().StringData.size() / 4,
                               SubBench2Loops / 20,
                               &entryPoint,
                               ProcessMxcsr(),
                               SubBench2SearchChar,
                               &RandomBelow,
                               {}};
        // The fastest of several short runs, so that the first family does not pay for a cold machine.
        const std::int64_t time = FastestOf([&] {
            Guarded([&] {
                RunSubBench1Block(&block1);
                RunSubBench2Block(&block2);
            });
        });
        times.emplace_back(time, &family);
    }
    const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    return {fastest->second, slowest->second};
}

} // namespace

int main(int argc, char** argv) {
    SetProcessX87ControlWord();
    InstallFaultGuard();
    InitialiseUnits();
    benchmark::Initialize(&argc, argv);
    const auto [fastest, slowest] = FastestAndSlowestFamily();
    for (const TCandidateFamily* family : {fastest, slowest})
        for (const bool second : {false, true}) {
            const std::string name = std::string(second ? "SubBench2/" : "SubBench1/") + family->CopyName(0);
            benchmark::RegisterBenchmark(name.c_str(), &Compare, family->Copies[0], second)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinaliseUnits();
    return 0;
}
