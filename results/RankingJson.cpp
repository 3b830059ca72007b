#include "RankingFormats.h"
#include "RankingJsonParts.h"

#include <nlohmann/json.hpp>

namespace glyphtrace {

namespace {

using TJson = nlohmann::ordered_json;

// A missing value becomes null and its key stays, so the entries of a list have the same keys.
TJson Number(const std::optional<double>& value) { return value ? TJson(*value) : TJson(nullptr); }

TJson Rank(const std::optional<int>& rank) { return rank ? TJson(*rank) : TJson(nullptr); }

TJson SpreadJson(const TSpread& spread) { return SpreadJsonCounting(spread, "count"); }

TJson RankingObject(const TRanking& ranking) {
    TJson processors = TJson::array();
    for (const TProcessorRanking& processor : ranking.Processors) {
        TJson families = TJson::array();
        for (const TFamilyScore& family : processor.Families) {
            TJson history = TJson::array();
            for (const TRunScore& run : family.History)
                history.push_back(
                    {{"run", ranking.Runs[run.Run].Id}, {"date", ranking.Runs[run.Run].Date}, {"score", run.Score}});
            families.push_back({{"rank", Rank(family.Rank)},
                                {"family", family.Family},
                                {"score", Number(family.Score)},
                                {"ratio", Number(family.Ratio)},
                                {"copies", family.Copies},
                                {"rows", family.BenchRows},
                                {"failed_rows", family.FailedRows},
                                {"failed", family.Faulty},
                                {"runs", SpreadJson(family.Spread)},
                                {"history", history}});
        }
        TJson copies = TJson::array();
        for (const TCopyScore& copy : processor.Copies)
            copies.push_back({{"copy", copy.Name},
                              {"score", Number(copy.Score)},
                              {"rows", copy.BenchRows},
                              {"failed_rows", copy.FailedRows},
                              {"spread", SpreadJson(copy.Spread)}});
        processors.push_back(
            {{ranking.Grouping == TGrouping::TargetClass ? "target_class" : "processor_identity", processor.Identity},
             {"runs", processor.Runs},
             {"families", families},
             {"copies", copies}});
    }
    TJson overall = TJson::array();
    for (const TOverallScore& family : ranking.Overall)
        overall.push_back({{"rank", Rank(family.Rank)},
                           {"family", family.Family},
                           {"geometric_mean_ratio", Number(family.GeometricMeanRatio)},
                           {"processors", family.Processors},
                           {"ratios", SpreadJson(family.Ratios)},
                           {"failed", family.Faulty}});
    TJson failures = TJson::object();
    for (const auto& [family, where] : ranking.Failures)
        failures[family] = {{"failed_rows", ranking.FailureCounts.at(family)}, {"named", where}};
    return {{"benchmark_method", ranking.Method}, {"program_version", ranking.Version}, {"runs", ranking.Runs.size()},
            {"processors", processors},           {"across_processors", overall},       {"failures", failures}};
}

} // namespace

std::string RankingJson(const std::vector<TRanking>& rankings) {
    TJson all = TJson::array();
    for (const TRanking& ranking : rankings)
        all.push_back(RankingObject(ranking));
    const TJson document{{"glyphtrace_results", "rank"},
                         {"family_rule", kFamilyRule},
                         {"pooling_rule", kPoolingRule},
                         {"rankings", all}};
    return document.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
}

nlohmann::ordered_json SpreadJsonCounting(const TSpread& spread, const char* countKey) {
    TJson json{{countKey, spread.Count}};
    if (spread.Count > 0) {
        json["minimum"] = spread.Minimum;
        json["median"] = spread.Median;
        json["maximum"] = spread.Maximum;
    }
    if (spread.Interval)
        json["interval_95"] = {spread.Interval->Low, spread.Interval->High};
    return json;
}

} // namespace glyphtrace
