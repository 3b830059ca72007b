#include "RankingFormats.h"

#include "ExactEquality.h"

#include <cmath>
#include <cstdio>

namespace glyphtrace {

std::string ScoreLabel(const std::optional<double>& score) {
    if (!score)
        return {};
    char text[48];
    // A median of an even number of whole scores may end in .5; whole scores stay whole.
    std::snprintf(text, sizeof text, ExactlyEqual(*score, std::floor(*score)) ? "%.0f" : "%.1f", *score);
    return text;
}

namespace {
std::string FixedLabel(const std::optional<double>& value, int decimals) {
    if (!value)
        return {};
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}
} // namespace

std::string RatioLabel(const std::optional<double>& ratio) { return FixedLabel(ratio, 3); }

std::string PValueLabel(const std::optional<double>& p) { return FixedLabel(p, 4); }

std::string RankLabel(const std::optional<int>& rank) { return rank ? std::to_string(*rank) : "-"; }

std::string SpreadLabel(const TSpread& spread) {
    if (spread.Count == 0)
        return {};
    return ScoreLabel(spread.Minimum) + " / " + ScoreLabel(spread.Median) + " / " + ScoreLabel(spread.Maximum);
}

std::string RatioSpreadLabel(const TSpread& spread) {
    if (spread.Count == 0)
        return {};
    return RatioLabel(spread.Minimum) + " / " + RatioLabel(spread.Median) + " / " + RatioLabel(spread.Maximum);
}

std::string IntervalLabel(const TSpread& spread) {
    return spread.Interval ? ScoreLabel(spread.Interval->Low) + "-" + ScoreLabel(spread.Interval->High) : std::string();
}

std::string RankingTitle(const TRanking& ranking) {
    return "Method " + ranking.Method + ", version " + ranking.Version;
}

std::string GroupLabel(const TRanking& ranking) {
    return ranking.Grouping == TGrouping::TargetClass ? "Target class" : "Processor";
}

std::vector<std::string> SpreadFields(const TSpread& spread) {
    if (spread.Count == 0)
        return {"0", "", "", "", "", ""};
    return {std::to_string(spread.Count),
            ScoreLabel(spread.Minimum),
            ScoreLabel(spread.Median),
            ScoreLabel(spread.Maximum),
            spread.Interval ? ScoreLabel(spread.Interval->Low) : "",
            spread.Interval ? ScoreLabel(spread.Interval->High) : ""};
}

} // namespace glyphtrace
