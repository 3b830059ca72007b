#pragma once
// The rankings as the program prints them: text for the terminal, CSV, JSON, and one self-contained
// HTML page with the tables, heat maps of families and of copies by processors, and each family's
// score over time.

#include "Ranking.h"

#include <string>

namespace glyphtrace {

// `familiesOnly`: without the copies' tables.
std::string RankingText(const std::vector<TRanking>& rankings, bool familiesOnly = false);
// One line per table row: table ("family", "copy", "overall"), processor, rank, name, score, ratio,
// copies, rows, failed rows, processors, correct ("yes" or "no"), method, version, runs, minimum, median,
// maximum, and the low and high ends of the runs' 95 % intervals.
std::string RankingCsv(const std::vector<TRanking>& rankings);
std::string RankingJson(const std::vector<TRanking>& rankings);
std::string RankingHtml(const std::vector<TRanking>& rankings);

// Shared by the formats: a score with at most one decimal, a ratio with three, a p-value with four, empty
// for none.
std::string ScoreLabel(const std::optional<double>& score);
std::string RatioLabel(const std::optional<double>& ratio);
std::string PValueLabel(const std::optional<double>& p);
std::string RankLabel(const std::optional<int>& rank); // "-" for none
// "minimum / median / maximum", empty without values; the interval as "low-high", empty without one.
std::string SpreadLabel(const TSpread& spread);
std::string RatioSpreadLabel(const TSpread& spread); // the same of ratios, with three decimals
std::string IntervalLabel(const TSpread& spread);
// The spread as CSV fields: runs, minimum, median, maximum, the interval's low and high end (empty for none).
std::vector<std::string> SpreadFields(const TSpread& spread);
// "Method spec, version 1.0.4", and "Processor" or "Target class" for the ranking's groups.
std::string RankingTitle(const TRanking& ranking);
std::string GroupLabel(const TRanking& ranking);

} // namespace glyphtrace
