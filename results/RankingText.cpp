#include "RankingFormats.h"

#include "CountText.h"

#include "OutputFile.h"

#include <algorithm>

namespace glyphtrace {

namespace {

// Columns padded to their widest cell: names and marks left-aligned, numbers right-aligned.
std::string Table(const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& leftAligned) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            widths.resize(std::max(widths.size(), row.size()));
            widths[i] = std::max(widths[i], row[i].size());
        }
    std::string text;
    for (const auto& row : rows) {
        std::string line = "  ";
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string padding(widths[i] - row[i].size(), ' ');
            line += leftAligned[i] ? row[i] + padding : padding + row[i];
            line += "  ";
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

std::string Mark(bool faulty) { return faulty ? "FAILED" : ""; }

} // namespace

std::string RankingText(const TRanking& ranking) {
    std::string text = std::string(kTextOutputStart) + "candidates ranked\n\n" + kFamilyRule + "\n";
    for (const TProcessorRanking& processor : ranking.Processors) {
        text += "\nProcessor " + processor.Identity + " (" + Counted(processor.Runs, "run", "runs") +
                ")\n\nFamilies, fastest first:\n";
        std::vector<std::vector<std::string>> families{{"Rank", "Family", "Score", "Ratio", "Copies", "Rows", "Marks"}};
        for (const TFamilyScore& family : processor.Families)
            families.push_back({RankLabel(family.Rank), family.Family, ScoreLabel(family.Score),
                                RatioLabel(family.Ratio), std::to_string(family.Copies),
                                std::to_string(family.BenchRows), Mark(family.Faulty)});
        text += Table(families, {true, true, false, false, false, false, true}) + "\nCopies, fastest first:\n";
        std::vector<std::vector<std::string>> copies{{"Copy", "Score", "Rows", "Failed rows"}};
        for (const TCopyScore& copy : processor.Copies)
            copies.push_back(
                {copy.Name, ScoreLabel(copy.Score), std::to_string(copy.BenchRows), std::to_string(copy.FailedRows)});
        text += Table(copies, {true, false, false, false});
    }
    if (ranking.Processors.size() > 1) {
        text += "\nAcross processors (geometric mean of the ratio to each processor's first-ranked family):\n";
        std::vector<std::vector<std::string>> overall{{"Rank", "Family", "Ratio", "Processors", "Marks"}};
        for (const TOverallScore& family : ranking.Overall)
            overall.push_back({RankLabel(family.Rank), family.Family, RatioLabel(family.GeometricMeanRatio),
                               std::to_string(family.Processors), Mark(family.Faulty)});
        text += Table(overall, {true, true, false, false, true});
    }
    if (!ranking.Failures.empty()) {
        text += "\nFAILED: families with a failed row on any processor:\n";
        for (const auto& [family, where] : ranking.Failures) {
            text += "  " + family + "\n";
            for (const std::string& failure : where)
                text += "    " + failure + "\n";
        }
    }
    return text;
}

} // namespace glyphtrace
