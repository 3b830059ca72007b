// What the harness adds to each candidate call (the fault guard and the
// calling-convention thunk, against a plain call through the same pointer),
// and the whole battery over every registered copy, as Validate All runs it.
// Both guarded measurements run with the watchdog off, at its default limit
// and at a limit so short that it looks every few milliseconds.

#include "BrokenCandidates.h"
#include "CallWatchdog.h"
#include "FaultGuard.h"
#include "FunctionRegistry.h"
#include "PreservedRegisterCheck.h"
#include "RandomBelow.h"
#include "RecordingValidationHost.h"
#include "SortFunctionEntries.h"
#include "StartupSequence.h"
#include "ValidationCases.h"
#include "X87Control.h"

#include <benchmark/benchmark.h>

#include <exception>

using namespace glyphtrace;

namespace {

// Read through a volatile pointer so that the call cannot be inlined or folded.
TGlyphtraceFunction volatile gCandidate = &Broken_AlwaysOne;

void PlainCall(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(gCandidate('a', nullptr, 1));
}
BENCHMARK(PlainCall);

void ThunkCall(benchmark::State& state) {
    std::int32_t result;
    for (auto _ : state)
        benchmark::DoNotOptimize(CallCheckingConvention(gCandidate, 'a', nullptr, 1, &result, ProcessMxcsr()));
}
BENCHMARK(ThunkCall);

// state.range(0): the watchdog's limit in milliseconds, 0 for off.
void SetLimitOf(const benchmark::State& state) { SetCallTimeLimit(std::chrono::milliseconds(state.range(0))); }

void WithEveryLimit(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("limit_ms")->Arg(0)->Arg(std::chrono::milliseconds(kDefaultCallTimeLimit).count())->Arg(10);
}

void GuardedThunkCall(benchmark::State& state) {
    InstallFaultGuard();
    SetLimitOf(state);
    std::int32_t result;
    for (auto _ : state) {
        const TGlyphtraceFunction candidate = gCandidate;
        benchmark::DoNotOptimize(
            Guarded([&] { return CallCheckingConvention(candidate, 'a', nullptr, 1, &result, ProcessMxcsr()); }));
    }
}
BENCHMARK(GuardedThunkCall)->Apply(WithEveryLimit);

void ValidateEveryRegisteredCopy(benchmark::State& state) {
    SetProcessX87ControlWord();
    InstallFaultGuard();
    SetLimitOf(state);
    InitialiseUnits();
    SortFunctionEntries();
    const auto testSets = BuildTestSets();
    RecordingValidationHost host;
    host.Ticked = false;
    TValidationCases cases(host, testSets);
    int failed = 0;
    for (auto _ : state)
        for (const auto& entry : FunctionEntries) {
            // Counted as Validate All counts it: under the short limit, a call that a busy machine
            // held up past it fails the copy instead of ending the program.
            bool passed = false;
            try {
                passed = cases.RunValidations(entry.Address, ProcessRandom());
            } catch (const std::exception&) {}
            failed += passed ? 0 : 1;
        }
    state.counters["copies"] = static_cast<double>(FunctionEntries.size());
    state.counters["failed"] = failed;
    FinaliseUnits();
}
BENCHMARK(ValidateEveryRegisteredCopy)->Apply(WithEveryLimit)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
