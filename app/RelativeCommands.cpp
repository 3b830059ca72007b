// The relative method in the benchmark commands: a copy's measurement, the reference's scores a
// command turns ratios into scores with, and the calibration that freezes them (switch K).

#include "MainUnit.h"

#include "LocaleFormats.h"
#include "OsFacts.h"
#include "ProfileFile.h"
#include "ReportRows.h"
#include "ResultFileNames.h"
#include "SystemInfoUnit.h"
#include "ThreadAffinity.h"
#include "TimingReference.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace glyphtrace {

namespace {

// The first rows of the view whose rank groups the end of a relative Benchmark All counts.
constexpr std::size_t kRankedLeaders = 10;

// Processors probed before a stretch besides the last stretch's own.
constexpr std::size_t kProcessorsProbedPerStretch = 4;

// Rounded as the ten-run method's scores are, so the rows read alike.
double WholeScore(double score) { return static_cast<double>(std::llrint(score)); }

TScoreInterval Scaled(const TScoreInterval& ratio, double scale) { return {ratio.Low * scale, ratio.High * scale}; }

} // namespace

TBenchmarkMethod TMainForm::BenchmarkMethod() {
    const TBenchmarkMethodResolution resolution = ResolveBenchmarkMethod(BenchmarkMethodSetting);
    if (!resolution.Problem.empty() && !methodProblemReported_) {
        if (ProgressLog)
            *ProgressLog << resolution.Problem << std::endl;
        else
            toolkit_.ReportError(resolution.Problem);
        methodProblemReported_ = true;
    }
    LastBenchmarkMethod = resolution.Method;
    return resolution.Method;
}

TCopyAttempt TMainForm::MeasureRelativeAttempt(TGlyphtraceFunction candidate, const TProcessorResolution& placement,
                                               TRowUncertainty& uncertainty) {
    const std::vector<unsigned> processors = CallingThreadProcessors();
    std::optional<unsigned> previous;
    std::size_t nextProbed = 0;
    // A number pins every stretch there; otherwise each stretch goes to the processor that runs a
    // reference block fastest just before it, since any processor slows down and recovers within
    // seconds. Moving the thread onto a busy processor waits for the scheduler, so each choice
    // probes the last stretch's processor and the next few of the others in turn, not all of them.
    const auto chooseProcessor = [&]() -> std::optional<unsigned> {
        if (placement.Processor)
            return placement.Processor;
        std::vector<unsigned> probed;
        if (previous)
            probed.push_back(*previous);
        for (std::size_t i = 0; i < std::min(kProcessorsProbedPerStretch, processors.size()); ++i) {
            const unsigned processor = processors[nextProbed++ % processors.size()];
            if (processor != previous)
                probed.push_back(processor);
        }
        previous = FastestProcessor(TimeEachProcessor(probed, [this](unsigned) {
                       return static_cast<std::int64_t>(
                           RelativeBenchmark.TimeReferenceBlock(RelativePlan.SubBench1BlockPasses));
                   })).Processor;
        return previous;
    };
    const TRelativeMeasurement measurement = RelativeBenchmark.Measure(candidate, RelativePlan, chooseProcessor);
    const TRelativeFigures figures = RelativeFigures(
        measurement.SubBench1, measurement.SubBench2, RelativePlan.Percentile, ReferenceScores.SubBench1,
        ReferenceScores.SubBench2, reinterpret_cast<std::uintptr_t>(candidate));
    uncertainty = {Scaled(figures.SubBench1, ReferenceScores.SubBench1),
                   Scaled(figures.SubBench2, ReferenceScores.SubBench2), figures.Bench,
                   figures.SubBench1Ratio * ReferenceScores.SubBench1 +
                       figures.SubBench2Ratio * ReferenceScores.SubBench2};
    TCopyAttempt attempt;
    attempt.SubBench1 = WholeScore(figures.SubBench1Ratio * ReferenceScores.SubBench1);
    attempt.SubBench2 = WholeScore(figures.SubBench2Ratio * ReferenceScores.SubBench2);
    attempt.Processor = measurement.LastProcessor;
    return attempt;
}

TReferenceScores TMainForm::MeasureReferenceScores(const TProcessorResolution& placement) {
    std::optional<unsigned> processor = placement.Processor;
    if (placement.Auto)
        processor = ChooseProcessor().Processor;
    std::optional<TPinnedCallingThread> pinned;
    if (processor)
        pinned.emplace(*processor);
    return {Benchmark.SubBench1(&GlyphtraceTimingReference), Benchmark.SubBench2(&GlyphtraceTimingReference)};
}

void TMainForm::PrepareReferenceScores(const TProcessorResolution& placement) {
    const std::optional<TReferenceCalibration> calibration =
        ReadReferenceCalibration(CalibrationFileName, ReadOsFacts().HostName, ProcessorIdentity());
    if (calibration) {
        ReferenceScores = calibration->Scores;
        ReferenceCalibrationDate = calibration->Date;
        return;
    }
    StatusBar1.SimpleText = "Measuring the reference routine (no calibration on this machine)";
    toolkit_.Repaint();
    ReferenceScores = MeasureReferenceScores(placement);
    ReferenceCalibrationDate.reset();
    if (ProgressLog)
        *ProgressLog << "No calibration of the reference on this machine (switch K makes one): scores are relative "
                        "to this run's reference, SubBench1 "
                     << ScoreText(ReferenceScores.SubBench1, ".") << ", SubBench2 "
                     << ScoreText(ReferenceScores.SubBench2, ".") << std::endl;
}

bool TMainForm::StartMethod(const TProcessorResolution& placement) {
    if (BenchmarkMethod() != TBenchmarkMethod::Relative)
        return false;
    PrepareReferenceScores(placement);
    return true;
}

std::string TMainForm::RelativeSummary() const {
    std::string summary;
    if (const int groups = RankGroupsAmongFirst(ReportRichEdit.Rows(), kRankedLeaders); groups > 0)
        summary +=
            " - the first ten rows form " + std::to_string(groups) + (groups == 1 ? " rank group" : " rank groups");
    if (!ReferenceCalibrationDate)
        summary += " - no calibration: scores are relative to this run's reference";
    return summary;
}

void TMainForm::CalibrateReference() {
    const TProcessorResolution fastest{std::nullopt, true, {}};
    // A number pins the calibration there, as it pins the measurements; otherwise each round goes
    // to the fastest processor, since the quiet score is what is wanted.
    const TProcessorResolution setting = BenchmarkPlacement();
    const TProcessorResolution& placement = setting.Processor ? setting : fastest;
    TReferenceScores quiet;
    for (int round = 0; round < CalibrationRounds; ++round) {
        StatusBar1.SimpleText = "Calibrating the reference: round " + std::to_string(round + 1) + " of " +
                                std::to_string(CalibrationRounds);
        toolkit_.Repaint();
        const TReferenceScores scores = MeasureReferenceScores(placement);
        if (round == 0 || scores.SubBench1 < quiet.SubBench1)
            quiet.SubBench1 = scores.SubBench1;
        if (round == 0 || scores.SubBench2 < quiet.SubBench2)
            quiet.SubBench2 = scores.SubBench2;
    }
    const TReferenceCalibration calibration{quiet, Iso8601Text(std::time(nullptr)), ProcessorIdentity()};
    WriteReferenceCalibration(CalibrationFileName, ReadOsFacts().HostName, calibration);
    StatusBar1.SimpleText = "Calibration stored: reference SubBench1 " + ScoreText(quiet.SubBench1, ".") +
                            ", SubBench2 " + ScoreText(quiet.SubBench2, ".");
    if (ProgressLog)
        *ProgressLog << StatusBar1.SimpleText << " (" << ProfileFilePath(CalibrationFileName) << ")" << std::endl;
    toolkit_.Repaint();
}

} // namespace glyphtrace
