#include "RankingFormats.h"

#include "CountText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace glyphtrace {

namespace {

// The ratio at which the heat map's colour reaches its end: four times the fastest and slower.
constexpr double kSlowestShownRatio = 4.0;

std::string Escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text)
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    return escaped;
}

// Green at the fastest, through yellow, to red at kSlowestShownRatio, on a logarithmic scale.
std::string HeatColour(double ratio) {
    const double share = std::clamp(std::log(std::max(ratio, 1.0)) / std::log(kSlowestShownRatio), 0.0, 1.0);
    char colour[48];
    std::snprintf(colour, sizeof colour, "hsl(%.0f, 75%%, 72%%)", 120.0 * (1.0 - share));
    return colour;
}

std::string Cell(const std::string& text, const char* cssClass = nullptr) {
    return std::string("<td") + (cssClass ? std::string(" class=\"") + cssClass + "\"" : "") + ">" + Escaped(text) +
           "</td>";
}

std::string FamilyCell(const std::string& family, bool faulty) {
    return "<td class=\"name\">" + Escaped(family) + (faulty ? " <span class=\"failed\">FAILED</span>" : "") + "</td>";
}

std::string HeaderRow(std::initializer_list<const char*> captions) {
    std::string row = "<tr>";
    for (const char* caption : captions)
        row += std::string("<th>") + caption + "</th>";
    return row + "</tr>\n";
}

std::string HeatMap(const TRanking& ranking) {
    std::string html = "<h2>Heat map: each family's ratio to the processor's first-ranked family</h2>\n"
                       "<table class=\"heat\">\n<tr><th>Family</th>";
    for (const TProcessorRanking& processor : ranking.Processors)
        html += "<th>" + Escaped(processor.Identity) + "</th>";
    html += "</tr>\n";
    for (const TOverallScore& family : ranking.Overall) {
        html += "<tr>" + FamilyCell(family.Family, family.Faulty);
        for (const TProcessorRanking& processor : ranking.Processors) {
            const auto found = std::find_if(processor.Families.begin(), processor.Families.end(),
                                            [&](const TFamilyScore& f) { return f.Family == family.Family; });
            if (found != processor.Families.end() && !found->Ratio && found->FailedRows > 0)
                html += "<td class=\"failed\">failed</td>";
            else if (found == processor.Families.end() || !found->Ratio)
                html += "<td class=\"none\">&ndash;</td>";
            else
                html +=
                    "<td style=\"background:" + HeatColour(*found->Ratio) + "\">" + RatioLabel(found->Ratio) + "</td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n<p class=\"legend\">Colour: <span style=\"background:" + HeatColour(1.0) +
            "\">&nbsp;1.0 fastest&nbsp;</span> <span style=\"background:" + HeatColour(2.0) +
            "\">&nbsp;2.0&nbsp;</span> <span style=\"background:" + HeatColour(kSlowestShownRatio) +
            "\">&nbsp;4.0 and slower&nbsp;</span> <span class=\"none\">&nbsp;&ndash; not measured&nbsp;</span> "
            "<span style=\"background:#555;color:#fff\">&nbsp;failed: every row failed&nbsp;</span></p>\n";
    return html;
}

} // namespace

std::string RankingHtml(const TRanking& ranking) {
    std::string html = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Glyphtrace B &amp; V: candidates ranked</title>
<style>
body { font-family: sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; margin-bottom: 1.5em; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.6em; text-align: right; font-size: 0.9em; }
th { background: #e8e8e8; text-align: center; }
td.name { text-align: left; font-family: monospace; white-space: nowrap; }
td.none, span.none { background: #f2f2f2; color: #888; text-align: center; }
td.failed { background: #555; color: #fff; text-align: center; }
span.failed { color: #fff; background: #c00; padding: 0 0.3em; font-family: sans-serif; font-size: 0.8em; }
p.rule { max-width: 60em; }
</style>
</head>
<body>
<h1>Glyphtrace B &amp; V: candidates ranked</h1>
)";
    html += "<p class=\"rule\">" + Escaped(kFamilyRule) + "</p>\n";
    html += HeatMap(ranking);
    if (ranking.Processors.size() > 1) {
        html += "<h2>Across processors</h2>\n<table>\n" + HeaderRow({"Rank", "Family", "Ratio", "Processors"});
        for (const TOverallScore& family : ranking.Overall)
            html += "<tr>" + Cell(RankLabel(family.Rank)) + FamilyCell(family.Family, family.Faulty) +
                    Cell(RatioLabel(family.GeometricMeanRatio)) + Cell(std::to_string(family.Processors)) + "</tr>\n";
        html += "</table>\n";
    }
    for (const TProcessorRanking& processor : ranking.Processors) {
        html += "<h2>Processor " + Escaped(processor.Identity) + " (" + Counted(processor.Runs, "run", "runs") +
                ")</h2>\n<table>\n" + HeaderRow({"Rank", "Family", "Score", "Ratio", "Copies", "Rows"});
        for (const TFamilyScore& family : processor.Families)
            html += "<tr>" + Cell(RankLabel(family.Rank)) + FamilyCell(family.Family, family.Faulty) +
                    Cell(ScoreLabel(family.Score)) + Cell(RatioLabel(family.Ratio)) +
                    Cell(std::to_string(family.Copies)) + Cell(std::to_string(family.BenchRows)) + "</tr>\n";
        html += "</table>\n<table>\n" + HeaderRow({"Copy", "Score", "Rows", "Failed rows"});
        for (const TCopyScore& copy : processor.Copies)
            html += "<tr>" + Cell(copy.Name, "name") + Cell(ScoreLabel(copy.Score)) +
                    Cell(std::to_string(copy.BenchRows)) + Cell(std::to_string(copy.FailedRows)) + "</tr>\n";
        html += "</table>\n";
    }
    if (!ranking.Failures.empty()) {
        html += "<h2>Failed rows</h2>\n<ul>\n";
        for (const auto& [family, where] : ranking.Failures)
            for (const std::string& failure : where)
                html += "<li><code>" + Escaped(failure) + "</code></li>\n";
        html += "</ul>\n";
    }
    return html + "</body>\n</html>\n";
}

} // namespace glyphtrace
