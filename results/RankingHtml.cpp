#include "RankingFormats.h"

#include "CountText.h"
#include "HtmlText.h"
#include "OutputFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace glyphtrace {

namespace {

// The ratio at which the heat map's colour reaches its end: four times the fastest and slower.
constexpr double kSlowestShownRatio = 4.0;
// A history line is drawn through at most so many points, each the median of its stretch of runs.
constexpr std::size_t kMostHistoryPoints = 120;

struct TRgb {
    double R, G, B;
};

// Viridis, which readers of every kind of colour vision see in one order: light yellow at the fastest
// through green and blue to dark violet at kSlowestShownRatio, on a logarithmic scale.
std::string HeatStyle(double ratio) {
    constexpr std::array<TRgb, 5> kStops{TRgb{253, 231, 37}, TRgb{94, 201, 98}, TRgb{33, 145, 140}, TRgb{59, 82, 139},
                                         TRgb{68, 1, 84}};
    const double share = std::clamp(std::log(std::max(ratio, 1.0)) / std::log(kSlowestShownRatio), 0.0, 1.0);
    const double at = share * (kStops.size() - 1);
    const auto low = std::min(static_cast<std::size_t>(at), kStops.size() - 2);
    const double part = at - static_cast<double>(low);
    const auto mix = [&](double TRgb::*channel) {
        return kStops[low].*channel + (kStops[low + 1].*channel - kStops[low].*channel) * part;
    };
    const double r = mix(&TRgb::R);
    const double g = mix(&TRgb::G);
    const double b = mix(&TRgb::B);
    const bool dark = 0.299 * r + 0.587 * g + 0.114 * b < 140;
    char style[80];
    std::snprintf(style, sizeof style, "background:#%02x%02x%02x;color:%s", static_cast<unsigned>(std::lround(r)),
                  static_cast<unsigned>(std::lround(g)), static_cast<unsigned>(std::lround(b)), dark ? "#fff" : "#000");
    return style;
}

// Okabe and Ito's eight colours, told apart in every kind of colour vision; past eight, dashed.
constexpr std::array<const char*, 8> kLineColours{"#000000", "#E69F00", "#56B4E9", "#009E73",
                                                  "#F0E442", "#0072B2", "#D55E00", "#CC79A7"};

std::string LineStyle(std::size_t index) {
    std::string style = std::string("stroke:") + kLineColours[index % kLineColours.size()];
    if (index >= kLineColours.size())
        style += ";stroke-dasharray:4 2";
    return style;
}

std::string Cell(const std::string& text, const char* cssClass = nullptr) {
    return std::string("<td") + (cssClass ? std::string(" class=\"") + cssClass + "\"" : "") + ">" + HtmlEscaped(text) +
           "</td>";
}

std::string NameCell(const std::string& name, bool faulty) {
    return "<td class=\"name\">" + HtmlEscaped(name) + (faulty ? " <span class=\"failed\">FAILED</span>" : "") +
           "</td>";
}

std::string HeaderRow(const std::vector<std::string>& captions) {
    std::string row = "<thead><tr>";
    for (const std::string& caption : captions)
        row += "<th>" + HtmlEscaped(caption) + "</th>";
    return row + "</tr></thead>\n";
}

// A cell of a heat map: the ratio in its colour, "failed" where every row failed, a dash where none.
std::string HeatCell(const std::optional<double>& ratio, int benchRows, int failedRows) {
    if (ratio)
        return "<td style=\"" + HeatStyle(*ratio) + "\">" + RatioLabel(ratio) + "</td>";
    if (benchRows == 0 && failedRows > 0)
        return "<td class=\"failed\">failed</td>";
    return "<td class=\"none\">&ndash;</td>";
}

std::string Legend() {
    return "<p class=\"legend\">Colour: <span style=\"" + HeatStyle(1.0) +
           "\">&nbsp;1.0 fastest&nbsp;</span> <span style=\"" + HeatStyle(2.0) +
           "\">&nbsp;2.0&nbsp;</span> <span style=\"" + HeatStyle(kSlowestShownRatio) +
           "\">&nbsp;4.0 and slower&nbsp;</span> <span class=\"none\">&nbsp;&ndash; not measured&nbsp;</span> "
           "<span class=\"failed\">&nbsp;failed: every row failed&nbsp;</span></p>\n";
}

std::string GroupCaptions(const TRanking& ranking, const std::string& first) {
    std::string row = "<thead><tr><th>" + HtmlEscaped(first) + "</th>";
    for (const TProcessorRanking& processor : ranking.Processors)
        row += "<th>" + HtmlEscaped(processor.Identity) + "</th>";
    return row + "</tr></thead>\n";
}

std::string FamilyMatrix(const TRanking& ranking) {
    std::string html = "<div class=\"scroll\"><table class=\"heat\">\n" + GroupCaptions(ranking, "Family");
    for (const TOverallScore& family : ranking.Overall) {
        html += "<tr>" + NameCell(family.Family, family.Faulty);
        for (const TProcessorRanking& processor : ranking.Processors) {
            const auto found = std::find_if(processor.Families.begin(), processor.Families.end(),
                                            [&](const TFamilyScore& f) { return f.Family == family.Family; });
            html += found == processor.Families.end() ? HeatCell(std::nullopt, 0, 0)
                                                      : HeatCell(found->Ratio, found->BenchRows, found->FailedRows);
        }
        html += "</tr>\n";
    }
    return html + "</table></div>\n";
}

// Each copy's score over its processor's first-ranked family's score.
std::string CopyMatrix(const TRanking& ranking) {
    std::vector<std::string> names;
    for (const TProcessorRanking& processor : ranking.Processors)
        for (const TCopyScore& copy : processor.Copies)
            names.push_back(copy.Name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string html = "<div class=\"scroll\"><table class=\"heat\">\n" + GroupCaptions(ranking, "Copy");
    for (const std::string& name : names) {
        html += "<tr>" + Cell(name, "name");
        for (const TProcessorRanking& processor : ranking.Processors) {
            const auto found = std::find_if(processor.Copies.begin(), processor.Copies.end(),
                                            [&](const TCopyScore& c) { return c.Name == name; });
            if (found == processor.Copies.end()) {
                html += HeatCell(std::nullopt, 0, 0);
                continue;
            }
            const double best = processor.Families.front().Score.value_or(0);
            const std::optional<double> ratio =
                found->Score && best > 0 ? std::optional(*found->Score / best) : std::nullopt;
            html += HeatCell(ratio, found->BenchRows, found->FailedRows);
        }
        html += "</tr>\n";
    }
    return html + "</table></div>\n";
}

// The medians of at most kMostHistoryPoints stretches of the runs, in their order.
std::vector<std::pair<double, double>> HistoryPoints(const std::vector<TRunScore>& history, std::size_t runs) {
    std::vector<std::pair<double, double>> points;
    const std::size_t stretch = (history.size() + kMostHistoryPoints - 1) / kMostHistoryPoints;
    for (std::size_t start = 0; start < history.size(); start += stretch) {
        const std::size_t end = std::min(history.size(), start + stretch);
        std::vector<double> scores;
        for (std::size_t i = start; i < end; ++i)
            scores.push_back(history[i].Score);
        const std::size_t middle = (start + end - 1) / 2; // the stretch's middle run
        const double at = static_cast<double>(history[middle].Run);
        points.emplace_back(runs > 1 ? at / static_cast<double>(runs - 1) : 0.5, Median(scores));
    }
    return points;
}

std::string HistoryChart(const TRanking& ranking, const std::string& family) {
    constexpr double kWidth = 320;
    constexpr double kHeight = 110;
    constexpr double kLeft = 44;
    constexpr double kTop = 8;
    constexpr double kPlotHeight = 80;
    std::vector<std::pair<std::size_t, std::vector<std::pair<double, double>>>> lines;
    std::optional<double> least;
    std::optional<double> most;
    for (std::size_t p = 0; p < ranking.Processors.size(); ++p)
        for (const TFamilyScore& score : ranking.Processors[p].Families)
            if (score.Family == family && !score.History.empty()) {
                lines.emplace_back(p, HistoryPoints(score.History, ranking.Runs.size()));
                for (const auto& [x, y] : lines.back().second) {
                    least = std::min(least.value_or(y), y);
                    most = std::max(most.value_or(y), y);
                }
            }
    if (lines.empty())
        return {};
    const double lowest = *least;
    const double highest = *most;
    const double span = highest > lowest ? highest - lowest : 1;
    char text[160];
    std::string svg = "<figure><figcaption>" + HtmlEscaped(family) + "</figcaption><svg width=\"" +
                      std::to_string(static_cast<int>(kWidth)) + "\" height=\"" +
                      std::to_string(static_cast<int>(kHeight)) + "\" role=\"img\">\n";
    std::snprintf(text, sizeof text,
                  "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" class=\"axis\"/><line x1=\"%g\" y1=\"%g\" x2=\"%g\" "
                  "y2=\"%g\" class=\"axis\"/>\n",
                  kLeft, kTop, kLeft, kTop + kPlotHeight, kLeft, kTop + kPlotHeight, kWidth - 4, kTop + kPlotHeight);
    svg += text;
    svg += "<text x=\"" + std::to_string(static_cast<int>(kLeft - 4)) + "\" y=\"" +
           std::to_string(static_cast<int>(kTop + 8)) + "\" class=\"y\">" + ScoreLabel(highest) + "</text><text x=\"" +
           std::to_string(static_cast<int>(kLeft - 4)) + "\" y=\"" +
           std::to_string(static_cast<int>(kTop + kPlotHeight)) + "\" class=\"y\">" + ScoreLabel(lowest) + "</text>\n";
    for (const auto& [processor, points] : lines) {
        svg += "<polyline style=\"" + LineStyle(processor) + "\" points=\"";
        for (const auto& [x, y] : points) {
            std::snprintf(text, sizeof text, "%.1f,%.1f ", kLeft + x * (kWidth - kLeft - 8),
                          kTop + kPlotHeight * (1 - (y - lowest) / span));
            svg += text;
        }
        svg += "\"><title>" + HtmlEscaped(ranking.Processors[processor].Identity) + "</title></polyline>\n";
    }
    svg += "<text x=\"" + std::to_string(static_cast<int>(kLeft)) + "\" y=\"" +
           std::to_string(static_cast<int>(kHeight - 4)) + "\" class=\"x\">" +
           HtmlEscaped(ranking.Runs.front().Date.substr(0, 10)) + "</text><text x=\"" +
           std::to_string(static_cast<int>(kWidth - 8)) + "\" y=\"" + std::to_string(static_cast<int>(kHeight - 4)) +
           "\" class=\"x end\">" + HtmlEscaped(ranking.Runs.back().Date.substr(0, 10)) + "</text>\n";
    return svg + "</svg></figure>\n";
}

std::string History(const TRanking& ranking) {
    std::string html = "<p class=\"legend\">Bench of each run (lower is faster), oldest run left; lines: ";
    for (std::size_t p = 0; p < ranking.Processors.size(); ++p)
        html += "<svg width=\"24\" height=\"8\"><line x1=\"0\" y1=\"4\" x2=\"24\" y2=\"4\" style=\"" + LineStyle(p) +
                ";stroke-width:2\"/></svg>&nbsp;" + HtmlEscaped(ranking.Processors[p].Identity) + " ";
    html += "</p>\n<div class=\"charts\">\n";
    for (const TOverallScore& family : ranking.Overall)
        html += HistoryChart(ranking, family.Family);
    return html + "</div>\n";
}

std::string GroupTables(const TRanking& ranking, const TProcessorRanking& processor) {
    std::string html = "<details><summary>" + GroupLabel(ranking) + " " + HtmlEscaped(processor.Identity) + " (" +
                       Counted(processor.Runs, "run", "runs") + ")</summary>\n<div class=\"scroll\"><table>\n" +
                       HeaderRow({"Rank", "Family", "Score", "Ratio", "Copies", "Runs", "Min / median / max",
                                  "95 % intervals", "Rows"});
    for (const TFamilyScore& family : processor.Families)
        html += "<tr>" + Cell(RankLabel(family.Rank)) + NameCell(family.Family, family.Faulty) +
                Cell(ScoreLabel(family.Score)) + Cell(RatioLabel(family.Ratio)) + Cell(std::to_string(family.Copies)) +
                Cell(std::to_string(family.Spread.Count)) + Cell(SpreadLabel(family.Spread)) +
                Cell(IntervalLabel(family.Spread)) + Cell(std::to_string(family.BenchRows)) + "</tr>\n";
    html += "</table></div>\n<div class=\"scroll\"><table>\n" +
            HeaderRow({"Copy", "Score", "Rows", "Min / median / max", "95 % intervals", "Failed rows"});
    for (const TCopyScore& copy : processor.Copies)
        html += "<tr>" + Cell(copy.Name, "name") + Cell(ScoreLabel(copy.Score)) + Cell(std::to_string(copy.BenchRows)) +
                Cell(SpreadLabel(copy.Spread)) + Cell(IntervalLabel(copy.Spread)) +
                Cell(std::to_string(copy.FailedRows)) + "</tr>\n";
    return html + "</table></div>\n</details>\n";
}

std::string Section(const TRanking& ranking, std::size_t index) {
    const std::string id = "r" + std::to_string(index);
    std::string html = "<h2 id=\"" + id + "\">" + HtmlEscaped(RankingTitle(ranking)) + " (" +
                       Counted(static_cast<long long>(ranking.Runs.size()), "run", "runs") + ")</h2>\n";
    html += "<h3 id=\"" + id + "-families\">Families by " + HtmlEscaped(GroupLabel(ranking)) +
            ": each family's ratio to the first-ranked family</h3>\n" + FamilyMatrix(ranking) + Legend();
    html += "<h3 id=\"" + id + "-copies\">Copies by " + HtmlEscaped(GroupLabel(ranking)) +
            ": each copy's ratio to the first-ranked family</h3>\n" + CopyMatrix(ranking);
    if (ranking.Processors.size() > 1) {
        html += "<h3 id=\"" + id + "-across\">Across " + HtmlEscaped(GroupLabel(ranking)) + "s</h3>\n<table>\n" +
                HeaderRow({"Rank", "Family", "Ratio", "Processors", "Min / median / max of its ratios"});
        for (const TOverallScore& family : ranking.Overall)
            html += "<tr>" + Cell(RankLabel(family.Rank)) + NameCell(family.Family, family.Faulty) +
                    Cell(RatioLabel(family.GeometricMeanRatio)) + Cell(std::to_string(family.Processors)) +
                    Cell(RatioSpreadLabel(family.Ratios)) + "</tr>\n";
        html += "</table>\n";
    }
    html += "<h3 id=\"" + id + "-history\">History</h3>\n" + History(ranking);
    html += "<h3 id=\"" + id + "-tables\">Tables by " + HtmlEscaped(GroupLabel(ranking)) + "</h3>\n";
    for (const TProcessorRanking& processor : ranking.Processors)
        html += GroupTables(ranking, processor);
    if (!ranking.Failures.empty()) {
        html += "<h3 id=\"" + id + "-failed\">Failed rows</h3>\n<ul>\n";
        for (const auto& [family, where] : ranking.Failures) {
            for (const std::string& failure : where)
                html += "<li><code>" + HtmlEscaped(failure) + "</code></li>\n";
            if (const int more = ranking.FailureCounts.at(family) - static_cast<int>(where.size()); more > 0)
                html += "<li>" + HtmlEscaped(family) + ": and " + Counted(more, "more failed row", "more failed rows") +
                        "</li>\n";
        }
        html += "</ul>\n";
    }
    return html;
}

std::string Contents(const std::vector<TRanking>& rankings) {
    std::string html = "<nav><h2>Contents</h2>\n<ul>\n";
    for (std::size_t i = 0; i < rankings.size(); ++i) {
        const std::string id = "#r" + std::to_string(i);
        html += "<li><a href=\"" + id + "\">" + HtmlEscaped(RankingTitle(rankings[i])) + "</a>: <a href=\"" + id +
                "-families\">families</a>, <a href=\"" + id + "-copies\">copies</a>, " +
                (rankings[i].Processors.size() > 1 ? "<a href=\"" + id + "-across\">across</a>, " : std::string()) +
                "<a href=\"" + id + "-history\">history</a>, <a href=\"" + id + "-tables\">tables</a>" +
                (rankings[i].Failures.empty() ? std::string() : ", <a href=\"" + id + "-failed\">failed rows</a>") +
                "</li>\n";
    }
    return html + "</ul></nav>\n";
}

} // namespace

std::string RankingHtml(const std::vector<TRanking>& rankings) {
    std::string html = std::string(kHtmlOutputStart) + R"(candidates ranked</title>
<style>
body { font-family: sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; margin-bottom: 1em; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.6em; text-align: right; font-size: 0.9em; }
th { background: #e8e8e8; text-align: center; position: sticky; top: 0; z-index: 2; }
td.name { text-align: left; font-family: monospace; white-space: nowrap; position: sticky; left: 0;
          background: #fff; z-index: 1; }
div.scroll { overflow: auto; max-height: 85vh; max-width: 100%; margin-bottom: 1em; }
td.none, span.none { background: #f2f2f2; color: #888; text-align: center; }
td.failed, span.failed { background: #555; color: #fff; text-align: center; }
span.failed { padding: 0 0.3em; font-family: sans-serif; font-size: 0.8em; }
p.rule { max-width: 60em; }
div.charts { display: flex; flex-wrap: wrap; gap: 0.5em; }
figure { margin: 0; }
figcaption { font-family: monospace; font-size: 0.8em; }
svg polyline { fill: none; stroke-width: 1.5; }
svg line.axis { stroke: #888; }
svg text { font-size: 9px; fill: #444; }
svg text.y { text-anchor: end; }
svg text.end { text-anchor: end; }
summary { cursor: pointer; font-weight: bold; margin: 0.4em 0; }
</style>
</head>
<body>
<h1>Glyphtrace B &amp; V: candidates ranked</h1>
)";
    html += "<p class=\"rule\">" + HtmlEscaped(kFamilyRule) + "</p>\n<p class=\"rule\">" + HtmlEscaped(kPoolingRule) +
            "</p>\n";
    html += Contents(rankings);
    for (std::size_t i = 0; i < rankings.size(); ++i)
        html += Section(rankings[i], i);
    return html + "</body>\n</html>\n";
}

} // namespace glyphtrace
