#include "ComparisonFormats.h"

#include "CountText.h"
#include "HtmlText.h"
#include "OutputFile.h"
#include "RankingFormats.h"
#include "RankingJsonParts.h"
#include "ResultsCsv.h"
#include "TextTable.h"

#include <nlohmann/json.hpp>

namespace glyphtrace {

namespace {

std::string SideText(const char* which, const TComparisonSide& side) {
    std::string processors;
    for (const std::string& processor : side.Processors)
        processors += (processors.empty() ? "" : ", ") + processor;
    return std::string(which) + " side: " + side.Choice + ": " + Counted(side.Runs, "run", "runs") + ", method " +
           side.Method + ", version " + side.Version + ", on " + processors;
}

std::string GeometricMeanText(const TComparison& comparison) {
    return "Geometric mean of the families' ratios: " + RatioLabel(comparison.GeometricMeanRatio) + " over " +
           Counted(comparison.FamiliesCompared, "family", "families") + " both sides measured";
}

// The columns every format gives a compared score.
std::vector<std::string> Fields(const TComparedScore& score) {
    return {score.Name,
            std::to_string(score.First.Count),
            SpreadLabel(score.First),
            IntervalLabel(score.First),
            std::to_string(score.Second.Count),
            SpreadLabel(score.Second),
            IntervalLabel(score.Second),
            RatioLabel(score.Ratio),
            VerdictName(score.Verdict),
            PValueLabel(score.PValue)};
}

const std::vector<std::string> kCaptions{
    "Name",    "Runs 1", "Min / median / max 1", "95 % 1", "Runs 2", "Min / median / max 2", "95 % 2", "Ratio",
    "Verdict", "p"};

std::string TableText(const std::vector<TComparedScore>& scores) {
    std::vector<std::vector<std::string>> rows{kCaptions};
    for (const TComparedScore& score : scores)
        rows.push_back(Fields(score));
    return TextTable(rows, {true, false, false, false, false, false, false, false, true, false});
}

using TJson = nlohmann::ordered_json;

TJson SpreadJson(const TSpread& spread) { return SpreadJsonCounting(spread, "runs"); }

TJson ScoresJson(const std::vector<TComparedScore>& scores) {
    TJson list = TJson::array();
    for (const TComparedScore& score : scores)
        list.push_back({{"name", score.Name},
                        {"first", SpreadJson(score.First)},
                        {"second", SpreadJson(score.Second)},
                        {"ratio", score.Ratio ? TJson(*score.Ratio) : TJson(nullptr)},
                        {"verdict", VerdictName(score.Verdict)},
                        {"p_value", score.PValue ? TJson(*score.PValue) : TJson(nullptr)}});
    return list;
}

TJson SideJson(const TComparisonSide& side) {
    return {{"choice", side.Choice},
            {"benchmark_method", side.Method},
            {"program_version", side.Version},
            {"runs", side.Runs},
            {"processors", side.Processors}};
}

std::string TableHtml(const std::vector<TComparedScore>& scores) {
    std::string html = "<table>\n<thead><tr>";
    for (const std::string& caption : kCaptions)
        html += "<th>" + HtmlEscaped(caption) + "</th>";
    html += "</tr></thead>\n";
    for (const TComparedScore& score : scores) {
        html += "<tr class=\"" +
                std::string(score.Verdict == TVerdict::Faster   ? "faster"
                            : score.Verdict == TVerdict::Slower ? "slower"
                                                                : "even") +
                "\">";
        for (const std::string& field : Fields(score))
            html += "<td>" + HtmlEscaped(field) + "</td>";
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

} // namespace

std::string ComparisonText(const TComparison& comparison) {
    return std::string(kTextOutputStart) + "runs compared\n\n" + kVerdictRule + "\n\n" +
           SideText("First", comparison.First) + "\n" + SideText("Second", comparison.Second) + "\n\n" +
           GeometricMeanText(comparison) + "\n\nFamilies:\n" + TableText(comparison.Families) + "\nCopies:\n" +
           TableText(comparison.Copies);
}

std::string ComparisonCsv(const TComparison& comparison) {
    std::string csv =
        CsvLine({"table", "processor", "name", "first_runs", "first_minimum", "first_median", "first_maximum",
                 "first_interval_low", "first_interval_high", "second_runs", "second_minimum", "second_median",
                 "second_maximum", "second_interval_low", "second_interval_high", "ratio", "verdict", "p_value"});
    for (const auto& [table, scores] :
         {std::pair{"family", &comparison.Families}, std::pair{"copy", &comparison.Copies}})
        for (const TComparedScore& score : *scores) {
            std::vector<std::string> fields{table, "", score.Name};
            for (const TSpread* spread : {&score.First, &score.Second}) {
                const std::vector<std::string> spreadFields = SpreadFields(*spread);
                fields.insert(fields.end(), spreadFields.begin(), spreadFields.end());
            }
            fields.insert(fields.end(),
                          {RatioLabel(score.Ratio), VerdictName(score.Verdict), PValueLabel(score.PValue)});
            csv += CsvLine(fields);
        }
    std::vector<std::string> mean{"geometric_mean", "", std::to_string(comparison.FamiliesCompared) + " families"};
    mean.resize(15);
    mean.insert(mean.end(), {RatioLabel(comparison.GeometricMeanRatio), "", ""});
    return csv + CsvLine(mean);
}

std::string ComparisonJson(const TComparison& comparison) {
    const TJson document{{"glyphtrace_results", "compare"},
                         {"verdict_rule", kVerdictRule},
                         {"first", SideJson(comparison.First)},
                         {"second", SideJson(comparison.Second)},
                         {"geometric_mean_ratio",
                          comparison.GeometricMeanRatio ? TJson(*comparison.GeometricMeanRatio) : TJson(nullptr)},
                         {"families_compared", comparison.FamiliesCompared},
                         {"families", ScoresJson(comparison.Families)},
                         {"copies", ScoresJson(comparison.Copies)}};
    return document.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
}

std::string ComparisonHtml(const TComparison& comparison) {
    return std::string(kHtmlOutputStart) + R"(runs compared</title>
<style>
body { font-family: sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; margin-bottom: 1.5em; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.6em; text-align: right; font-size: 0.9em; }
th { background: #e8e8e8; position: sticky; top: 0; }
td:first-child { text-align: left; font-family: monospace; white-space: nowrap; }
tr.faster td { background: #cfe3f5; }
tr.slower td { background: #f7d9b4; }
p.rule { max-width: 60em; }
</style>
</head>
<body>
<h1>Glyphtrace B &amp; V: runs compared</h1>
<p class="rule">)" +
           HtmlEscaped(kVerdictRule) + "</p>\n<p>" + HtmlEscaped(SideText("First", comparison.First)) + "<br>" +
           HtmlEscaped(SideText("Second", comparison.Second)) + "</p>\n<p>" +
           HtmlEscaped(GeometricMeanText(comparison)) +
           "</p>\n<p>Rows: blue faster, orange slower.</p>\n<h2>Families</h2>\n" + TableHtml(comparison.Families) +
           "<h2>Copies</h2>\n" + TableHtml(comparison.Copies) + "</body>\n</html>\n";
}

} // namespace glyphtrace
