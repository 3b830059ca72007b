// What the harness adds to each candidate call (the fault guard and the
// calling-convention thunk, against a plain call through the same pointer),
// and the whole battery over every registered copy, as Validate All runs it.

#include "BrokenCandidates.h"
#include "FaultGuard.h"
#include "FunctionRegistry.h"
#include "PreservedRegisterCheck.h"
#include "RecordingValidationHost.h"
#include "SortFunctionEntries.h"
#include "StartupSequence.h"
#include "ValidationCases.h"
#include "X87Control.h"

#include <benchmark/benchmark.h>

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

void GuardedThunkCall(benchmark::State& state) {
    InstallFaultGuard();
    std::int32_t result;
    for (auto _ : state) {
        const TGlyphtraceFunction candidate = gCandidate;
        benchmark::DoNotOptimize(
            Guarded([&] { return CallCheckingConvention(candidate, 'a', nullptr, 1, &result, ProcessMxcsr()); }));
    }
}
BENCHMARK(GuardedThunkCall);

void ValidateEveryRegisteredCopy(benchmark::State& state) {
    SetProcessX87ControlWord();
    InstallFaultGuard();
    InitialiseUnits();
    SortFunctionEntries();
    const auto testSets = BuildTestSets();
    RecordingValidationHost host;
    host.Ticked = false;
    TValidationCases cases(host, testSets);
    int failed = 0;
    for (auto _ : state)
        for (const auto& entry : FunctionEntries) {
            CurrentFunction = entry.Address;
            failed += cases.RunValidations() ? 0 : 1;
        }
    state.counters["copies"] = static_cast<double>(FunctionEntries.size());
    state.counters["failed"] = failed;
    FinaliseUnits();
}
BENCHMARK(ValidateEveryRegisteredCopy)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
