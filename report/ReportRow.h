#pragma once
// One row of the report view as a record: its text, which the view, the logs and Save show, and what
// it holds, which the exports, the chart, the ordering and the rank groups read.

#include "ReportRowFields.h"
#include "RowUncertainty.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

struct TReportRow {
    std::string Text;  // the fields joined by tabs
    TRowFields Fields; // the scores as the text shows them
    // The number in the last column, read with the decimal separator the text was written with: what
    // orders the view. None when it is none, as a validation row's verdict.
    std::optional<double> OrderValue;
    std::string Method; // how a benchmark or failed row was measured ("spec", "relative"); empty for others
    std::optional<TRowUncertainty> Uncertainty; // the relative method's intervals
    bool operator==(const TReportRow&) const = default;
};

TReportRow BenchmarkReportRow(std::string_view name, char alignmentDigit, double subBench1, double subBench2,
                              double bench, std::string_view decimalSeparator, std::string method,
                              std::optional<TRowUncertainty> uncertainty = std::nullopt);
TReportRow FailedBenchmarkReportRow(std::string_view name, std::string method);
TReportRow ValidationReportRow(std::string_view name, char alignmentDigit, bool passed);
TReportRow AlignmentReportRow(std::string_view name, char alignmentDigit);
// A row known only by its text, such as one typed into a test: its fields read back from it.
TReportRow ReportRowOfText(std::string text, std::string_view decimalSeparator);

// The rank group of each row (the view's order, by Bench) that has an uncertainty, by its place among
// those rows; 0 for the others.
std::vector<int> RankGroupsOfRows(const std::vector<TReportRow>& rows);
// How many rank groups the first `count` rows with an uncertainty form; 0 when there are none.
int RankGroupsAmongFirst(const std::vector<TReportRow>& rows, std::size_t count);

} // namespace glyphtrace
