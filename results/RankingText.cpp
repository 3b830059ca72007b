#include "RankingFormats.h"

#include "CountText.h"
#include "OutputFile.h"
#include "TextTable.h"

namespace glyphtrace {

namespace {

std::string Mark(bool faulty) { return faulty ? "FAILED" : ""; }

std::string GroupText(const TRanking& ranking, const TProcessorRanking& processor, bool familiesOnly) {
    std::string text = std::string("\n") + GroupLabel(ranking) + " " + processor.Identity + " (" +
                       Counted(processor.Runs, "run", "runs") + ")\n\nFamilies, fastest first (spread over runs):\n";
    std::vector<std::vector<std::string>> families{{"Rank", "Family", "Score", "Ratio", "Copies", "Runs",
                                                    "Min / median / max", "95 % intervals", "Rows", "Marks"}};
    for (const TFamilyScore& family : processor.Families)
        families.push_back({RankLabel(family.Rank), family.Family, ScoreLabel(family.Score), RatioLabel(family.Ratio),
                            std::to_string(family.Copies), std::to_string(family.Spread.Count),
                            SpreadLabel(family.Spread), IntervalLabel(family.Spread), std::to_string(family.BenchRows),
                            Mark(family.Faulty)});
    text += TextTable(families, {true, true, false, false, false, false, false, false, false, true});
    if (familiesOnly)
        return text;
    text += "\nCopies, fastest first (spread over rows):\n";
    std::vector<std::vector<std::string>> copies{
        {"Copy", "Score", "Rows", "Min / median / max", "95 % intervals", "Failed rows"}};
    for (const TCopyScore& copy : processor.Copies)
        copies.push_back({copy.Name, ScoreLabel(copy.Score), std::to_string(copy.BenchRows), SpreadLabel(copy.Spread),
                          IntervalLabel(copy.Spread), std::to_string(copy.FailedRows)});
    return text + TextTable(copies, {true, false, false, false, false, false});
}

std::string RankingSection(const TRanking& ranking, bool familiesOnly) {
    std::string text = "\n== " + RankingTitle(ranking) + " (" +
                       Counted(static_cast<long long>(ranking.Runs.size()), "run", "runs") + ") ==\n";
    for (const TProcessorRanking& processor : ranking.Processors)
        text += GroupText(ranking, processor, familiesOnly);
    if (ranking.Processors.size() > 1) {
        text += "\nAcross " +
                std::string(ranking.Grouping == TGrouping::TargetClass ? "target classes" : "processors") +
                " (each family's cost over the first-ranked family's, with each one's pace fitted out):\n";
        std::vector<std::vector<std::string>> overall{
            {"Rank", "Family", "Ratio", "Processors", "Min / median / max of its ratios", "Marks"}};
        for (const TOverallScore& family : ranking.Overall)
            overall.push_back({RankLabel(family.Rank), family.Family, RatioLabel(family.GeometricMeanRatio),
                               std::to_string(family.Processors), RatioSpreadLabel(family.Ratios),
                               Mark(family.Faulty)});
        text += TextTable(overall, {true, true, false, false, false, true});
    }
    if (!ranking.Failures.empty()) {
        text += "\nFAILED: families with a failed row in an included run of version " + ranking.Version + ":\n";
        for (const auto& [family, where] : ranking.Failures) {
            text += "  " + family + "\n";
            for (const std::string& failure : where)
                text += "    " + failure + "\n";
            if (const int more = ranking.FailureCounts.at(family) - static_cast<int>(where.size()); more > 0)
                text += "    and " + Counted(more, "more failed row", "more failed rows") + "\n";
        }
    }
    return text;
}

} // namespace

std::string RankingText(const std::vector<TRanking>& rankings, bool familiesOnly) {
    std::string text =
        std::string(kTextOutputStart) + "candidates ranked\n\n" + kFamilyRule + "\n" + kPoolingRule + "\n";
    for (const TRanking& ranking : rankings)
        text += RankingSection(ranking, familiesOnly);
    return text;
}

} // namespace glyphtrace
