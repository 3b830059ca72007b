/*
 * Writes the whole ranking as one flat CSV table: for each processor its families, then its
 * copies, and last the figures across processors, with the first column telling the three kinds
 * apart.
 */
#include "RankingFormats.h"

#include "ResultsCsv.h"

namespace glyphtrace {

namespace {

std::string Line(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    return line.append("\r\n");
}

std::string Rank(const std::optional<int>& rank) { return rank ? std::to_string(*rank) : std::string(); }

std::string Correct(bool faulty) { return faulty ? "no" : "yes"; }

} // namespace

// Every line fills the same eleven columns, so a field that does not apply to a kind is passed as
// an empty string and not left out; otherwise the later fields would slide under wrong headings.
std::string RankingCsv(const TRanking& ranking) {
    std::string csv = Line({"table", "processor", "rank", "name", "score", "ratio", "copies", "rows", "failed_rows",
                            "processors", "correct"});
    for (const TProcessorRanking& processor : ranking.Processors) {
        for (const TFamilyScore& family : processor.Families)
            csv += Line({"family", processor.Identity, Rank(family.Rank), family.Family, ScoreLabel(family.Score),
                         RatioLabel(family.Ratio), std::to_string(family.Copies), std::to_string(family.BenchRows), "",
                         "", Correct(family.Faulty)});
        for (const TCopyScore& copy : processor.Copies)
            csv += Line({"copy", processor.Identity, "", copy.Name, ScoreLabel(copy.Score), "", "",
                         std::to_string(copy.BenchRows), std::to_string(copy.FailedRows), "", ""});
    }
    // Written for a single processor too; a family's figure is then its own ratio there.
    for (const TOverallScore& family : ranking.Overall)
        csv += Line({"overall", "", Rank(family.Rank), family.Family, "", RatioLabel(family.GeometricMeanRatio), "", "",
                     "", std::to_string(family.Processors), Correct(family.Faulty)});
    return csv;
}

} // namespace glyphtrace
