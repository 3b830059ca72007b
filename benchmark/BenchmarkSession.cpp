#include "BenchmarkSession.h"

#include "RunSteadiness.h"
#include "ThreadAffinity.h"
#include "TimingReference.h"

#include <cmath>
#include <exception>

namespace glyphtrace {

namespace {

// Rounded as the ten-run method's scores are, so the rows read alike.
double WholeScore(double score) { return static_cast<double>(std::llrint(score)); }

TScoreInterval Scaled(const TScoreInterval& ratio, double scale) { return {ratio.Low * scale, ratio.High * scale}; }

} // namespace

TBenchmarkSession::TBenchmarkSession(TSubBenchmarks& benchmark, TRelativeBenchmarks& relative,
                                     const std::vector<std::int64_t>& benchTimings, TCounter& counter)
    : ProcessorProbe([&counter](unsigned) { return TimeProbeLoop(counter); }), benchmark_(benchmark),
      relative_(relative), benchTimings_(benchTimings) {}

TBenchmarkCommand TBenchmarkSession::BeginCommand(const std::optional<TReferenceCalibration>& calibration,
                                                  const std::function<void()>& measuringReference) {
    ProcessorsUsed.clear();
    ForgetVisits();
    TBenchmarkCommand command{Settings.Method, {}, {}};
    if (command.Method != TBenchmarkMethod::Relative)
        return command;
    if (calibration) {
        command.Reference = calibration->Scores;
        command.CalibrationDate = calibration->Date;
        return command;
    }
    measuringReference();
    command.Reference = MeasureReferenceScores(Settings.Placement);
    return command;
}

TMeasuredCopy TBenchmarkSession::MeasureCopy(const TBenchmarkCommand& command, TGlyphtraceFunction candidate,
                                             const std::function<void(std::optional<unsigned>)>& beforeAttempt) {
    TCopyAttempt measured; // the attempt under way, also when it fails
    int attempts = 0;
    const bool relative = command.Method == TBenchmarkMethod::Relative;
    TRowUncertainty uncertainty;
    bool wantsAnotherVisit = false;
    const auto attempt = [&] {
        measured = {};
        ++attempts;
        if (relative) {
            measured.Processor = Settings.Placement.Processor;
            beforeAttempt(measured.Processor);
            measured = RelativeAttempt(command, candidate, uncertainty, wantsAnotherVisit);
        } else {
            TenRunAttempt(candidate, beforeAttempt, measured);
        }
        return measured;
    };
    try {
        // A number or anywhere is measured once, as the user set it; "auto" is there for steady scores.
        // A relative visit is measured once: the visits, and the interval over them, say how far the row may be off.
        const TCopyMeasurement measurement =
            MeasureUntilSteady(Settings.Placement.Auto && !relative ? kMaxCopyAttempts : 1, attempt);
        if (measurement.Kept.Processor)
            ProcessorsUsed.insert(*measurement.Kept.Processor);
        return {measurement, relative ? std::optional(uncertainty) : std::nullopt, false, wantsAnotherVisit};
    } catch (const std::exception&) {
        // A fault inside the candidate or a timing error: the message is not shown.
        measured.Unsteady = false; // a failed row has no runs to judge
        if (measured.Processor)
            ProcessorsUsed.insert(*measured.Processor);
        return {{measured, attempts}, std::nullopt, true, false};
    }
}

void TBenchmarkSession::TenRunAttempt(TGlyphtraceFunction candidate,
                                      const std::function<void(std::optional<unsigned>)>& beforeAttempt,
                                      TCopyAttempt& measured) {
    std::optional<TProcessorTiming> choice;
    measured.Processor = Settings.Placement.Processor;
    if (Settings.Placement.Auto) {
        choice = ChooseProcessor();
        measured.Processor = choice->Processor;
    }
    beforeAttempt(measured.Processor);
    // Only the measurement is pinned: the window and validation keep the thread's own affinity.
    std::optional<TPinnedCallingThread> pinned;
    if (measured.Processor)
        pinned.emplace(*measured.Processor);
    measured.SubBench1 = benchmark_.SubBench1(candidate);
    measured.Unsteady = IsUnsteady(benchTimings_);
    measured.SubBench2 = benchmark_.SubBench2(candidate);
    measured.Unsteady = IsUnsteady(benchTimings_) || measured.Unsteady;
    if (choice)
        measured.SlowedDown = ProcessorSlowedDown(choice->Ticks, ProcessorProbe(choice->Processor));
}

TCopyAttempt TBenchmarkSession::RelativeAttempt(const TBenchmarkCommand& command, TGlyphtraceFunction candidate,
                                                TRowUncertainty& uncertainty, bool& wantsAnotherVisit) {
    // A number pins every stretch there; otherwise each stretch goes to the processor that runs the copy's
    // block fastest just before it.
    TCopyRecord& record =
        copies_.try_emplace(candidate, TCopyRecord{{}, TStretchProcessorChoice(CallingThreadProcessors())})
            .first->second;
    TStretchProcessorChoice& choice = record.Processors;
    const std::optional<unsigned> pinned = Settings.Placement.Processor;
    TCopyVisits& visits = record.Visits;
    // Each visit's stretches run the copy's code from places that no earlier visit used.
    TRelativeMeasurement measurement = relative_.Measure(
        candidate, RelativePlan,
        [&](std::size_t subBenchmark, const std::function<std::int64_t()>& timeCopyBlock) -> std::optional<unsigned> {
            return pinned ? pinned : std::optional(choice.Next(subBenchmark, [&timeCopyBlock](unsigned) {
                return timeCopyBlock();
            }));
        },
        static_cast<std::size_t>(visits.Count()) * static_cast<std::size_t>(RelativePlan.Stretches));
    ProcessorsUsed.insert(measurement.Processors.begin(), measurement.Processors.end());
    const std::optional<unsigned> lastProcessor = measurement.LastProcessor;
    const int movedStretches = measurement.MovedStretches;
    visits.Add(std::move(measurement));
    const TReferenceScores& reference = command.Reference;
    const TVisitFigures visitFigures = visits.Figures(VisitRule, RelativePlan.Percentile, reference.SubBench1,
                                                      reference.SubBench2, reinterpret_cast<std::uintptr_t>(candidate));
    const TRelativeFigures& figures = visitFigures.Figures;
    wantsAnotherVisit = visitFigures.WantsAnotherVisit;
    const int stretches = visits.Count() * RelativePlan.Stretches;
    const auto blocks = static_cast<std::uint64_t>(stretches) * RelativePlan.RunsPerStretch;
    // A copy's code moves in every stretch or in none.
    const TRelativeTally tally{visits.Count(), stretches, blocks * RelativePlan.SubBench1CopyBlocks,
                               blocks * RelativePlan.SubBench2CopyBlocks, movedStretches > 0 ? stretches : 0};
    uncertainty = {Scaled(figures.SubBench1, reference.SubBench1), Scaled(figures.SubBench2, reference.SubBench2),
                   figures.Bench,
                   figures.SubBench1Ratio * reference.SubBench1 + figures.SubBench2Ratio * reference.SubBench2, tally};
    TCopyAttempt attempt;
    attempt.SubBench1 = WholeScore(figures.SubBench1Ratio * reference.SubBench1);
    attempt.SubBench2 = WholeScore(figures.SubBench2Ratio * reference.SubBench2);
    attempt.Processor = lastProcessor;
    return attempt;
}

TReferenceScores TBenchmarkSession::MeasureReferenceScores(const TProcessorResolution& placement) {
    std::optional<unsigned> processor = placement.Processor;
    if (placement.Auto)
        processor = ChooseProcessor().Processor;
    std::optional<TPinnedCallingThread> pinned;
    if (processor)
        pinned.emplace(*processor);
    return {benchmark_.SubBench1(&GlyphtraceTimingReference), benchmark_.SubBench2(&GlyphtraceTimingReference)};
}

TReferenceScores TBenchmarkSession::QuietReferenceScores(const std::function<void(int)>& beforeRound) {
    const TProcessorResolution fastest{std::nullopt, true, {}};
    // A number pins the calibration there, as it pins the measurements; otherwise each round goes
    // to the fastest processor, since the quiet score is what is wanted.
    const TProcessorResolution& placement = Settings.Placement.Processor ? Settings.Placement : fastest;
    TReferenceScores quiet;
    for (int round = 0; round < CalibrationRounds; ++round) {
        beforeRound(round);
        const TReferenceScores scores = MeasureReferenceScores(placement);
        if (round == 0 || scores.SubBench1 < quiet.SubBench1)
            quiet.SubBench1 = scores.SubBench1;
        if (round == 0 || scores.SubBench2 < quiet.SubBench2)
            quiet.SubBench2 = scores.SubBench2;
    }
    return quiet;
}

TProcessorTiming TBenchmarkSession::ChooseProcessor() {
    return FastestProcessor(TimeEachProcessor(CallingThreadProcessors(), ProcessorProbe));
}

} // namespace glyphtrace
