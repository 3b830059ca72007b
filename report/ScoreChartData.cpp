#include "ScoreChartData.h"

#include <charconv>

#include "CandidateNames.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace glyphtrace {

namespace {

constexpr std::array<char, 4> kCopyLetters{'a', 'b', 'c', 'd'};

// The copy's index 0..3 for "a" to "d".
std::optional<std::size_t> CopyIndex(std::string_view copy) {
    if (copy.size() != 1)
        return std::nullopt;
    const auto letter = std::find(kCopyLetters.begin(), kCopyLetters.end(), copy.front());
    if (letter == kCopyLetters.end())
        return std::nullopt;
    return static_cast<std::size_t>(letter - kCopyLetters.begin());
}

struct TCopyRows {
    std::optional<double> Value;
    const TReportRow* Row = nullptr; // the row of the value
    int Measured = 0;
    bool Failed = false;
};

struct TFamily {
    TCandidateNameParts Name;
    std::array<TCopyRows, 4> Copies;
};

// Author, tag rank, variant number: the selection list's order; unknown tags go last.
auto FamilyOrder(const TFamily& family) {
    return std::make_tuple(std::string_view(family.Name.Author),
                           InstructionSetRank(family.Name.Tag).value_or(std::numeric_limits<std::size_t>::max()),
                           family.Name.Variant, std::string_view(family.Name.Family));
}

std::optional<double> ScoreOf(const TRowFields& fields, TChartScore score) {
    switch (score) {
    case TChartScore::SubBench1: return fields.SubBench1;
    case TChartScore::SubBench2: return fields.SubBench2;
    case TChartScore::Bench: break;
    }
    return fields.Bench;
}

std::string FamilyLabel(const TFamily& rows) {
    std::string label(WithoutRoutineName(rows.Name.Family));
    std::string failed;
    for (std::size_t copy = 0; copy < kCopyLetters.size(); ++copy)
        if (rows.Copies[copy].Failed && !rows.Copies[copy].Value)
            failed += kCopyLetters[copy];
    if (!failed.empty())
        label += " (failed: " + failed + ")";
    return label;
}

std::string ToolTip(const TCopyRows& rows) {
    std::string text = rows.Row->Text;
    for (std::size_t tab; (tab = text.find('\t')) != std::string::npos;)
        text.replace(tab, 1, "   ");
    if (rows.Measured > 1)
        text += "\nfastest of " + std::to_string(rows.Measured) + " rows of this copy";
    return text;
}

std::optional<TScoreInterval> IntervalOf(const TCopyRows& copy, TChartScore score) {
    const std::optional<TRowUncertainty>& uncertainty = copy.Row->Uncertainty;
    if (!uncertainty)
        return std::nullopt;
    switch (score) {
    case TChartScore::SubBench1: return uncertainty->SubBench1;
    case TChartScore::SubBench2: return uncertainty->SubBench2;
    case TChartScore::Bench: break;
    }
    return uncertainty->Bench;
}

std::string WholeText(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0).ptr;
    return {text, end};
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

TBarChart ScoreChart(const std::vector<TReportRow>& rows, TChartScore score) {
    std::map<std::string, TFamily, std::less<>> families;
    for (const TReportRow& row : rows) {
        const TRowFields& fields = row.Fields;
        if (fields.Kind != TRowKind::Benchmark && fields.Kind != TRowKind::FailedBenchmark)
            continue; // validation, alignment and other rows carry no score
        const auto name = CandidateNameParts(fields.Name);
        const auto copy = name ? CopyIndex(name->Copy) : std::nullopt;
        if (!copy)
            continue; // not a candidate's copy
        TFamily& family = families.try_emplace(name->Family, TFamily{*name, {}}).first->second;
        TCopyRows& copyRows = family.Copies[*copy];
        if (fields.Kind == TRowKind::FailedBenchmark) {
            copyRows.Failed = true;
            continue;
        }
        const double value = *ScoreOf(fields, score);
        ++copyRows.Measured;
        if (!copyRows.Value || value < *copyRows.Value) {
            copyRows.Value = value;
            copyRows.Row = &row;
        }
    }

    std::vector<const TFamily*> ordered;
    for (const auto& [name, family] : families)
        ordered.push_back(&family);
    std::sort(ordered.begin(), ordered.end(),
              [](const TFamily* a, const TFamily* b) { return FamilyOrder(*a) < FamilyOrder(*b); });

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
    for (const TFamily* family : ordered) {
        TBarCategory category{FamilyLabel(*family), family->Name.Tag, {}};
        for (const TCopyRows& copy : family->Copies)
            category.Bars.push_back(copy.Value ? TBar{copy.Value, ToolTip(copy), IntervalOf(copy, score)} : TBar{});
        for (TBar& bar : category.Bars)
            if (bar.Interval)
                bar.ToolTip +=
                    "\n95 % interval " + WholeText(bar.Interval->Low) + " to " + WholeText(bar.Interval->High);
        chart.Categories.push_back(std::move(category));
    }
    if (chart.Categories.empty())
        chart.EmptyText = rows.empty() ? "The report view is empty: run Benchmark or Benchmark All."
                                       : "The report view holds no benchmark rows: run Benchmark or Benchmark All.";
    return chart;
}

} // namespace glyphtrace
