#include "ScoreChartState.h"

#include <exception>

namespace glyphtrace {

std::optional<std::string> TScoreChartState::CompareExports(const std::string& fileA, const std::string& fileB) {
    try {
        // Both reads and the comparison finish before the assignment, so an exception leaves the
        // earlier comparison and mode as they were. The qualifier is needed because the member's
        // name hides the free function.
        comparison_ = glyphtrace::CompareExports(ReadResultsExport(fileA), ReadResultsExport(fileB));
    } catch (const std::exception& error) {
        return error.what();
    }
    mode_ = TChartMode::ExportRatios;
    return std::nullopt;
}

std::optional<std::string> TScoreChartState::ExportProblem(const std::string& file) {
    try {
        // The result is dropped: only whether reading throws matters.
        ReadResultsExport(file);
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::nullopt;
}

TBarChart TScoreChartState::Chart(const std::vector<TReportRow>& rows) const {
    if (mode_ == TChartMode::ExportRatios)
        return RatioChart(*comparison_);
    return ScoreChart(rows, Score);
}

} // namespace glyphtrace
