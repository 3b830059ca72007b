#pragma once
// The chart window's state, free of any toolkit: the report view's scores
// (which score, which axis) or the ratios of two exports, and the chart it makes.

#include "BarChart.h"
#include "ExportComparison.h"
#include "ScoreChartData.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphtrace {

enum class TChartMode { ReportScores, ExportRatios };

class TScoreChartState {
public:
    TChartScore Score = TChartScore::Bench; // of the report scores; the ratios are always Bench's
    bool Logarithmic = false;

    TChartMode Mode() const { return mode_; }
    // Reads both exports and shows their ratios. When a file cannot be used, the message names it and says
    // what is wrong, and nothing changes: the chart shows what it showed before.
    std::optional<std::string> CompareExports(const std::string& fileA, const std::string& fileB);
    void ShowReportScores() { mode_ = TChartMode::ReportScores; }
    // What makes a file unusable as one side of a comparison, naming it; none when it can be compared.
    static std::optional<std::string> ExportProblem(const std::string& file);

    TBarChart Chart(const std::vector<TReportRow>& rows) const;

private:
    TChartMode mode_ = TChartMode::ReportScores;
    std::optional<TExportComparison> comparison_;
};

} // namespace glyphtrace
