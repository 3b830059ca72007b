#include "RankingFormats.h"

#include <nlohmann/json.hpp>

namespace glyphtrace {

namespace {

using TJson = nlohmann::ordered_json;

TJson Number(const std::optional<double>& value) { return value ? TJson(*value) : TJson(nullptr); }

TJson Rank(const std::optional<int>& rank) { return rank ? TJson(*rank) : TJson(nullptr); }

} // namespace

std::string RankingJson(const TRanking& ranking) {
    TJson processors = TJson::array();
    for (const TProcessorRanking& processor : ranking.Processors) {
        TJson families = TJson::array();
        for (const TFamilyScore& family : processor.Families)
            families.push_back({{"rank", Rank(family.Rank)},
                                {"family", family.Family},
                                {"score", Number(family.Score)},
                                {"ratio", Number(family.Ratio)},
                                {"copies", family.Copies},
                                {"rows", family.BenchRows},
                                {"failed", family.Faulty}});
        TJson copies = TJson::array();
        for (const TCopyScore& copy : processor.Copies)
            copies.push_back({{"copy", copy.Name},
                              {"score", Number(copy.Score)},
                              {"rows", copy.BenchRows},
                              {"failed_rows", copy.FailedRows}});
        processors.push_back({{"processor_identity", processor.Identity},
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
                           {"failed", family.Faulty}});
    TJson failures = TJson::object();
    for (const auto& [family, where] : ranking.Failures)
        failures[family] = where;
    const TJson document{{"glyphtrace_results", "rank"},
                         {"family_rule", kFamilyRule},
                         {"processors", processors},
                         {"across_processors", overall},
                         {"failures", failures}};
    return document.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
}

} // namespace glyphtrace
