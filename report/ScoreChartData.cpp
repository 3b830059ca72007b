#include "ScoreChartData.h"

#include <charconv>

#include "CandidateNames.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace glyphtrace {

namespace {

// The four copies of every built-in family, always shown in this order.
const std::vector<std::string> kDesignedCopies{"a", "b", "c", "d"};

// The copy of a benchmark or failed row of a candidate, none for another row.
std::optional<TCandidateNameParts> ChartedCandidate(const TReportRow& row) {
    if (row.Fields.Kind != TRowKind::Benchmark && row.Fields.Kind != TRowKind::FailedBenchmark)
        return std::nullopt; // validation, alignment and other rows carry no score
    return CandidateNameParts(row.Fields.Name);
}

// The designed four, then every other copy that a loaded library's rows name, in order.
std::vector<std::string> CopySlots(const std::vector<TReportRow>& rows) {
    std::set<std::string> others;
    for (const TReportRow& row : rows)
        if (const auto name = ChartedCandidate(row))
            if (std::find(kDesignedCopies.begin(), kDesignedCopies.end(), name->Copy) == kDesignedCopies.end())
                others.insert(name->Copy);
    std::vector<std::string> slots = kDesignedCopies;
    slots.insert(slots.end(), others.begin(), others.end());
    return slots;
}

struct TCopyRows {
    std::optional<double> Value;
    const TReportRow* Row = nullptr; // the row of the value
    int Measured = 0;
    bool Failed = false;
};

struct TFamily {
    TCandidateNameParts Name;
    std::vector<TCopyRows> Copies; // one per slot
};

// Author, tag rank, variant number: the selection list's order; unknown tags go last.
auto FamilyOrder(const TFamily& family) {
    // The string views point into `family`, so the tuple may be used only while that family lives.
    // The family text comes last, to settle ties between families alike in author, rank and
    // variant.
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

// "(failed: bd)" after the name; copies of more than one letter are set apart by commas.
std::string FamilyLabel(const TFamily& rows, const std::vector<std::string>& slots) {
    std::vector<std::string> failed;
    for (std::size_t copy = 0; copy < slots.size(); ++copy)
        if (rows.Copies[copy].Failed && !rows.Copies[copy].Value)
            failed.push_back(slots[copy]);
    std::string label(WithoutRoutineName(rows.Name.Family));
    if (failed.empty())
        return label;
    const bool letters =
        std::all_of(failed.begin(), failed.end(), [](const std::string& copy) { return copy.size() == 1; });
    label += " (failed: ";
    for (std::size_t i = 0; i < failed.size(); ++i)
        label.append(i > 0 && !letters ? ", " : "").append(failed[i]);
    return label + ")";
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
    // Precision 0 rounds to a whole number, so 1234.6 becomes "1235"; to_chars does not depend on
    // the locale.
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
    const std::vector<std::string> slots = CopySlots(rows);
    std::map<std::string, TFamily, std::less<>> families;
    for (const TReportRow& row : rows) {
        const auto name = ChartedCandidate(row);
        if (!name)
            continue;
        const TRowFields& fields = row.Fields;
        TFamily& family =
            families.try_emplace(name->Family, TFamily{*name, std::vector<TCopyRows>(slots.size())}).first->second;
        const auto slot = std::find(slots.begin(), slots.end(), name->Copy) - slots.begin();
        TCopyRows& copyRows = family.Copies[static_cast<std::size_t>(slot)];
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
    ordered.reserve(families.size());
    for (const auto& [name, family] : families)
        ordered.push_back(&family);
    std::sort(ordered.begin(), ordered.end(),
              [](const TFamily* a, const TFamily* b) { return FamilyOrder(*a) < FamilyOrder(*b); });

    const std::string scoreName(ChartScoreName(score));
    TBarChart chart;
    chart.Title = scoreName + " of every copy in the report view (lower is better)";
    chart.ValueTitle = scoreName + (score == TChartScore::SubBench2 ? " score (ms × 0.98)" : " score (ms)");
    chart.CategoryTitle = "Candidates, each with its copies";
    for (const std::string& copy : slots) {
        chart.SlotNames.push_back("_" + copy);
        chart.CategoryTitle += " _" + copy;
    }
    chart.CategoryTitle += " from left to right";
    for (const TFamily* family : ordered) {
        TBarCategory category{FamilyLabel(*family, slots), family->Name.Tag, {}};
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
