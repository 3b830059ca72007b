#include "ReportRow.h"

#include "LocaleFormats.h"
#include "ReportRows.h"

#include <algorithm>

namespace glyphtrace {

namespace {

TReportRow Record(std::string text, TRowFields fields, std::string_view decimalSeparator, std::string method = {},
                  std::optional<TRowUncertainty> uncertainty = std::nullopt) {
    const std::optional<double> orderValue = TextToNumber(RowLastColumn(text), decimalSeparator);
    return {std::move(text), std::move(fields), orderValue, std::move(method), uncertainty};
}

// The score as its text gives it back: a whole number, or nine significant digits from 1E9 on.
double ShownScore(double score) { return TextToNumber(ScoreText(score, "."), ".").value_or(score); }

// A failed, validation or alignment row's last column holds no decimals to read.
constexpr std::string_view kAnySeparator = ".";

} // namespace

TReportRow BenchmarkReportRow(std::string_view name, char alignmentDigit, double subBench1, double subBench2,
                              double bench, std::string_view decimalSeparator, std::string method,
                              std::optional<TRowUncertainty> uncertainty) {
    TRowFields fields{TRowKind::Benchmark,
                      std::string(name),
                      std::string(1, alignmentDigit),
                      ShownScore(subBench1),
                      ShownScore(subBench2),
                      ShownScore(bench),
                      {}};
    return Record(BenchmarkRow(name, alignmentDigit, subBench1, subBench2, bench, decimalSeparator), std::move(fields),
                  decimalSeparator, std::move(method), uncertainty);
}

TReportRow FailedBenchmarkReportRow(std::string_view name, std::string method) {
    return Record(FailedBenchmarkRow(name), {TRowKind::FailedBenchmark, std::string(name), {}, {}, {}, {}, "Failed"},
                  kAnySeparator, std::move(method));
}

TReportRow ValidationReportRow(std::string_view name, char alignmentDigit, bool passed) {
    return Record(ValidationRow(name, alignmentDigit, passed),
                  {TRowKind::Validation,
                   std::string(name),
                   std::string(1, alignmentDigit),
                   {},
                   {},
                   {},
                   passed ? "Passed" : "Failed"},
                  kAnySeparator);
}

TReportRow AlignmentReportRow(std::string_view name, char alignmentDigit) {
    return Record(AlignmentRow(name, alignmentDigit),
                  {TRowKind::Alignment, std::string(name), std::string(1, alignmentDigit), {}, {}, {}, {}},
                  kAnySeparator);
}

TReportRow ReportRowOfText(std::string text, std::string_view decimalSeparator) {
    TRowFields fields = ReadRowFields(text, decimalSeparator);
    return Record(std::move(text), std::move(fields), decimalSeparator);
}

std::vector<int> RankGroupsOfRows(const std::vector<TReportRow>& rows) {
    std::vector<TScoreInterval> intervals;
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Uncertainty) {
            intervals.push_back(rows[i].Uncertainty->Bench);
            places.push_back(i);
        }
    const std::vector<int> groups = RankGroups(intervals);
    std::vector<int> ofRows(rows.size(), 0);
    for (std::size_t k = 0; k < places.size(); ++k)
        ofRows[places[k]] = groups[k];
    return ofRows;
}

int RankGroupsAmongFirst(const std::vector<TReportRow>& rows, std::size_t count) {
    int highest = 0;
    std::size_t seen = 0;
    for (const int group : RankGroupsOfRows(rows))
        if (group > 0 && seen++ < count)
            highest = std::max(highest, group);
    return highest;
}

} // namespace glyphtrace
