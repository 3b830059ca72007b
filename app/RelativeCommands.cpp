// The relative method in the benchmark commands: the reference's scores a command turns ratios into
// scores with, the rank groups it ends with, and the calibration that freezes them (switch K).

#include "MainUnit.h"

#include "LocaleFormats.h"
#include "OsFacts.h"
#include "ProfileFile.h"
#include "ReportRows.h"
#include "ResultFileNames.h"
#include "SystemInfoUnit.h"

#include <ctime>

namespace glyphtrace {

namespace {

// The first rows of the view whose rank groups the end of a relative Benchmark All counts.
constexpr std::size_t kRankedLeaders = 10;

} // namespace

TBenchmarkCommand TMainForm::BeginBenchmarkCommand() {
    std::optional<TReferenceCalibration> calibration;
    if (BenchmarkSession.Settings.Method == TBenchmarkMethod::Relative)
        calibration = ReadReferenceCalibration(CalibrationFileName, ReadOsFacts().HostName, ProcessorIdentity());
    LastBenchmarkCommand = BenchmarkSession.BeginCommand(calibration, [this] {
        StatusBar1.SimpleText = "Measuring the reference routine (no calibration on this machine)";
        toolkit_.Repaint();
    });
    const TBenchmarkCommand& command = LastBenchmarkCommand;
    if (command.Method == TBenchmarkMethod::Relative && !command.CalibrationDate && ProgressLog)
        *ProgressLog << "No calibration of the reference on this machine (switch K makes one): scores are relative "
                        "to this run's reference, SubBench1 "
                     << ScoreText(command.Reference.SubBench1, ".") << ", SubBench2 "
                     << ScoreText(command.Reference.SubBench2, ".") << std::endl;
    return command;
}

std::string TMainForm::RelativeSummary() const {
    if (LastBenchmarkCommand.Method != TBenchmarkMethod::Relative)
        return {};
    std::string summary;
    if (const int groups = RankGroupsAmongFirst(ReportRichEdit.Rows(), kRankedLeaders); groups > 0)
        summary +=
            " - the first ten rows form " + std::to_string(groups) + (groups == 1 ? " rank group" : " rank groups");
    if (!LastBenchmarkCommand.CalibrationDate)
        summary += " - no calibration: scores are relative to this run's reference";
    return summary;
}

void TMainForm::CalibrateReference() {
    const TReferenceScores quiet = BenchmarkSession.QuietReferenceScores([this](int round) {
        StatusBar1.SimpleText = "Calibrating the reference: round " + std::to_string(round + 1) + " of " +
                                std::to_string(BenchmarkSession.CalibrationRounds);
        toolkit_.Repaint();
    });
    const TReferenceCalibration calibration{quiet, Iso8601Text(std::time(nullptr)), ProcessorIdentity()};
    WriteReferenceCalibration(CalibrationFileName, ReadOsFacts().HostName, calibration);
    StatusBar1.SimpleText = "Calibration stored: reference SubBench1 " + ScoreText(quiet.SubBench1, ".") +
                            ", SubBench2 " + ScoreText(quiet.SubBench2, ".");
    if (ProgressLog)
        *ProgressLog << StatusBar1.SimpleText << " (" << ProfileFilePath(CalibrationFileName) << ")" << std::endl;
    toolkit_.Repaint();
}

} // namespace glyphtrace
