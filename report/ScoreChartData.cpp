#include "ScoreChartData.h"

#include "CandidateNames.h"
#include "LocaleFormats.h"
#include "TextScanning.h"

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace glyphtrace {

namespace {

constexpr std::array<char, 4> kCopyLetters{'a', 'b', 'c', 'd'};
constexpr std::size_t kBenchmarkRowFields = 5; // name, digit or "Failed", SubBench1, SubBench2, Bench

std::vector<std::string_view> Fields(std::string_view row) {
    std::vector<std::string_view> fields;
    for (std::size_t tab; (tab = row.find('\t')) != std::string_view::npos; row.remove_prefix(tab + 1))
        fields.push_back(row.substr(0, tab));
    fields.push_back(row);
    return fields;
}

// The copy's index 0..3, when the name ends in "_a" to "_d" after a non-empty candidate name.
std::optional<std::size_t> CopyIndex(std::string_view name) {
    if (name.size() < 3 || name[name.size() - 2] != '_')
        return std::nullopt;
    const auto letter = std::find(kCopyLetters.begin(), kCopyLetters.end(), name.back());
    if (letter == kCopyLetters.end())
        return std::nullopt;
    return static_cast<std::size_t>(letter - kCopyLetters.begin());
}

struct TCopyRows {
    std::optional<double> Value;
    std::string Row; // the row of the value
    int Measured = 0;
    bool Failed = false;
};

struct TFamily {
    std::string Tag;
    std::array<TCopyRows, 4> Copies;
};

// Author, tag rank, variant number: the selection list's order; unknown tags and numbers go last.
auto FamilyOrder(std::string_view family) {
    const std::string_view tag = CandidateNameField(family, 2).value_or("");
    const std::string_view variant = family.substr(std::min(family.size(), family.rfind('_') + 1));
    return std::make_tuple(CandidateNameField(family, 1).value_or(""),
                           InstructionSetRank(tag).value_or(std::numeric_limits<std::size_t>::max()),
                           DecimalNumber(variant).value_or(INT_MAX), family);
}

std::string FamilyLabel(std::string_view family, const TFamily& rows) {
    std::string label(WithoutRoutineName(family));
    std::string failed;
    for (std::size_t copy = 0; copy < kCopyLetters.size(); ++copy)
        if (rows.Copies[copy].Failed && !rows.Copies[copy].Value)
            failed += kCopyLetters[copy];
    if (!failed.empty())
        label += " (failed: " + failed + ")";
    return label;
}

std::string ToolTip(const TCopyRows& rows) {
    std::string text;
    for (const std::string_view field : Fields(rows.Row))
        text.append(text.empty() ? "" : "   ").append(field);
    if (rows.Measured > 1)
        text += "\nfastest of " + std::to_string(rows.Measured) + " rows of this copy";
    return text;
}

} // namespace

std::string_view ChartScoreName(TChartScore score) {
    switch (score) {
    case TChartScore::SubBench1: return "SubBench1";
    case TChartScore::SubBench2: return "SubBench2";
    case TChartScore::Bench: break;
    }
    return "Bench";
}

TBarChart ScoreChart(const std::vector<std::string>& rows, TChartScore score, std::string_view decimalSeparator) {
    std::map<std::string, TFamily, std::less<>> families;
    for (const std::string& row : rows) {
        const std::vector<std::string_view> fields = Fields(row);
        const auto copy = CopyIndex(fields.front());
        if (fields.size() != kBenchmarkRowFields || !copy)
            continue; // validation, alignment or foreign rows carry no score
        const bool failed = fields[1] == "Failed";
        const auto value = TextToNumber(fields[2 + static_cast<std::size_t>(score)], decimalSeparator);
        if (!failed && (fields[1].size() != 1 || !value))
            continue;
        const std::string_view name = fields.front();
        TFamily& family = families[std::string(name.substr(0, name.size() - 2))];
        family.Tag = CandidateNameField(name, 2).value_or("");
        TCopyRows& copyRows = family.Copies[*copy];
        if (failed) {
            copyRows.Failed = true;
            continue;
        }
        ++copyRows.Measured;
        if (!copyRows.Value || *value < *copyRows.Value) {
            copyRows.Value = value;
            copyRows.Row = row;
        }
    }

    std::vector<const std::pair<const std::string, TFamily>*> ordered;
    for (const auto& family : families)
        ordered.push_back(&family);
    std::sort(ordered.begin(), ordered.end(),
              [](const auto* a, const auto* b) { return FamilyOrder(a->first) < FamilyOrder(b->first); });

    const std::string scoreName(ChartScoreName(score));
    TBarChart chart;
    chart.Title = scoreName + " of every copy in the report view (lower is better)";
    chart.ValueTitle = scoreName + (score == TChartScore::SubBench2 ? " score (ms × 0.98)" : " score (ms)");
    chart.CategoryTitle = "Candidates, each with its copies";
    for (const char letter : kCopyLetters) {
        chart.SlotNames.push_back(std::string("_") + letter);
        chart.CategoryTitle += " _" + std::string(1, letter);
    }
    chart.CategoryTitle += " from left to right";
    for (const auto* family : ordered) {
        TBarCategory category{FamilyLabel(family->first, family->second), family->second.Tag, {}};
        for (const TCopyRows& copy : family->second.Copies)
            category.Bars.push_back(copy.Value ? TBar{copy.Value, ToolTip(copy)} : TBar{});
        chart.Categories.push_back(std::move(category));
    }
    if (chart.Categories.empty())
        chart.EmptyText = rows.empty() ? "The report view is empty: run Benchmark or Benchmark All."
                                       : "The report view holds no benchmark rows: run Benchmark or Benchmark All.";
    return chart;
}

} // namespace glyphtrace
