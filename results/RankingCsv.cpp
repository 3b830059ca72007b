#include "RankingFormats.h"

#include "ResultsCsv.h"

namespace glyphtrace {

namespace {

std::string Rank(const std::optional<int>& rank) { return rank ? std::to_string(*rank) : std::string(); }

std::string Correct(bool faulty) { return faulty ? "no" : "yes"; }

std::string Row(std::vector<std::string> fields, const TSpread& spread) {
    const std::vector<std::string> spreadFields = SpreadFields(spread);
    fields.insert(fields.end(), spreadFields.begin(), spreadFields.end());
    return CsvLine(fields);
}

} // namespace

std::string RankingCsv(const std::vector<TRanking>& rankings) {
    // The columns of earlier versions first, where their readers find them.
    std::string csv = CsvLine({"table", "processor", "rank", "name", "score", "ratio", "copies", "rows", "failed_rows",
                               "processors", "correct", "method", "version", "runs", "minimum", "median", "maximum",
                               "interval_low", "interval_high"});
    for (const TRanking& ranking : rankings) {
        const std::string& method = ranking.Method;
        const std::string& version = ranking.Version;
        for (const TProcessorRanking& processor : ranking.Processors) {
            for (const TFamilyScore& family : processor.Families)
                csv += Row({"family", processor.Identity, Rank(family.Rank), family.Family, ScoreLabel(family.Score),
                            RatioLabel(family.Ratio), std::to_string(family.Copies), std::to_string(family.BenchRows),
                            std::to_string(family.FailedRows), "", Correct(family.Faulty), method, version},
                           family.Spread);
            for (const TCopyScore& copy : processor.Copies)
                csv += Row({"copy", processor.Identity, "", copy.Name, ScoreLabel(copy.Score), "", "",
                            std::to_string(copy.BenchRows), std::to_string(copy.FailedRows), "", "", method, version},
                           copy.Spread);
        }
        for (const TOverallScore& family : ranking.Overall)
            csv += Row({"overall", "", Rank(family.Rank), family.Family, "", RatioLabel(family.GeometricMeanRatio), "",
                        "", "", std::to_string(family.Processors), Correct(family.Faulty), method, version},
                       {});
    }
    return csv;
}

} // namespace glyphtrace
