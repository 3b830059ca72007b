#pragma once
// A program run's benchmark measuring, free of any window: where each copy is measured (anywhere, on
// one processor, or on the fastest by a probe), how (the ten-run or the relative method), the relative
// method's reference scores, and the calibration that freezes them.

#include "BenchmarkSettings.h"
#include "ProcessorChoice.h"
#include "ReferenceCalibration.h"
#include "RelativeMeasurement.h"
#include "RelativeVisits.h"
#include "RowUncertainty.h"
#include "SteadyAttempts.h"
#include "SubBenchmarks.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyphtrace {

// What one benchmark command measures with, fixed as it begins.
struct TBenchmarkCommand {
    TBenchmarkMethod Method = TBenchmarkMethod::TenRuns;
    // With "relative": the reference's scores the ratios are turned into scores with, and when they were
    // calibrated; none when they were measured for this command.
    TReferenceScores Reference;
    std::optional<std::string> CalibrationDate;
};

// One copy measured: the attempt its row keeps, how many were made, and with "relative" the row's intervals
// over the copy's visits so far.
struct TMeasuredCopy {
    TCopyMeasurement Measurement; // of a failed copy: the failed attempt, never unsteady
    std::optional<TRowUncertainty> Uncertainty;
    bool Failed = false;            // a fault in the candidate, a call past the time limit or a timing error
    bool WantsAnotherVisit = false; // "relative": its visits so far do not settle its figure
};

class TBenchmarkSession {
public:
    // The measurements' runs are the ones the ten-run sub-benchmarks leave in `benchTimings`.
    TBenchmarkSession(TSubBenchmarks& benchmark, TRelativeBenchmarks& relative,
                      const std::vector<std::int64_t>& benchTimings, TCounter& counter);

    TBenchmarkSettings Settings;
    TRelativePlan RelativePlan = kRelativePlan; // one visit's measurement
    TVisitRule VisitRule = kVisitRule;
    int CalibrationRounds = kCalibrationRounds;
    // Times the fixed loop that "auto" compares processors by, and checks the chosen one by after each
    // measurement; called pinned to the processor it is given.
    std::function<std::int64_t(unsigned)> ProcessorProbe;
    // Every processor the last command's measurements (or stretches) ran on; empty when they ran anywhere.
    std::set<unsigned> ProcessorsUsed;

    // Begins a command. With "relative", the reference's scores are `calibration`'s, or, without one,
    // measured now, after `measuringReference()` has said so.
    TBenchmarkCommand BeginCommand(const std::optional<TReferenceCalibration>& calibration,
                                   const std::function<void()>& measuringReference);
    // Measures `candidate` as `command` says, where the settings say; beforeAttempt(processor) runs before
    // each attempt is timed. With "auto" and the ten-run method, a copy whose runs were disturbed is measured
    // again on a freshly chosen processor. With "relative", one visit, whose figures join the copy's earlier
    // visits since the last ForgetVisits. Only the measurement is pinned. Never raises.
    TMeasuredCopy MeasureCopy(const TBenchmarkCommand& command, TGlyphtraceFunction candidate,
                              const std::function<void(std::optional<unsigned>)>& beforeAttempt);
    // A new run over the copies: their earlier visits no longer count.
    void ForgetVisits() { copies_.clear(); }
    // The reference's ten-run scores, measured once where `placement` says (with "auto" on the fastest processor).
    TReferenceScores MeasureReferenceScores(const TProcessorResolution& placement);
    // The reference's quiet scores for a calibration: the lowest of CalibrationRounds measurements, each
    // on the processor the settings name or else the fastest then; beforeRound(round, from 0) runs first.
    TReferenceScores QuietReferenceScores(const std::function<void(int)>& beforeRound);
    // "auto"'s choice: the processor whose probe is fastest now, with that probe's timing.
    TProcessorTiming ChooseProcessor();

private:
    // Fills `measured` as it goes, so that a failed attempt still names its processor.
    void TenRunAttempt(TGlyphtraceFunction candidate, const std::function<void(std::optional<unsigned>)>& beforeAttempt,
                       TCopyAttempt& measured);
    TCopyAttempt RelativeAttempt(const TBenchmarkCommand& command, TGlyphtraceFunction candidate,
                                 TRowUncertainty& uncertainty, bool& wantsAnotherVisit);

    TSubBenchmarks& benchmark_;
    TRelativeBenchmarks& relative_;
    const std::vector<std::int64_t>& benchTimings_;
    // What a copy's relative visits keep from one to the next.
    struct TCopyRecord {
        TCopyVisits Visits;
        TStretchProcessorChoice Processors;
    };
    std::map<TGlyphtraceFunction, TCopyRecord> copies_;
};

} // namespace glyphtrace
