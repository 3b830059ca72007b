#pragma once
// The ranking as the program prints it: text for the terminal, CSV, JSON, and one self-contained
// HTML page with the tables and a heat map of families by processors.

#include "Ranking.h"

#include <string>

namespace glyphtrace {

std::string RankingText(const TRanking& ranking);
// One line per table row: table ("family", "copy", "overall"), processor, rank, name, score, ratio,
// copies, rows, failed rows, processors, correct ("yes" or "no").
std::string RankingCsv(const TRanking& ranking);
std::string RankingJson(const TRanking& ranking);
std::string RankingHtml(const TRanking& ranking);

// Shared by the formats: a score with at most one decimal, a ratio with three, empty for none.
std::string ScoreLabel(const std::optional<double>& score);
std::string RatioLabel(const std::optional<double>& ratio);
std::string RankLabel(const std::optional<int>& rank); // "-" for none

} // namespace glyphtrace
