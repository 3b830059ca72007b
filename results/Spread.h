#pragma once
// How far a score's runs lie apart: their count, minimum, median and maximum, and where relative runs
// carry them, the span of their 95 % intervals.

#include "RowUncertainty.h"

#include <optional>
#include <vector>

namespace glyphtrace {

struct TSpread {
    int Count = 0;
    double Minimum = 0; // the three: 0 when Count is 0
    double Median = 0;
    double Maximum = 0;
    std::optional<TScoreInterval> Interval; // lowest low to highest high
    int Intervals = 0;                      // the values that carry one
};

double Median(std::vector<double> values); // of a list that is not empty
TSpread SpreadOf(const std::vector<double>& values, const std::vector<TScoreInterval>& intervals = {});
// A family's interval from its copies' spreads: the mean of their ends, as its score is the mean of
// their scores; none unless every row of every copy carries one.
std::optional<TScoreInterval> MeanInterval(const std::vector<TSpread>& copies);

} // namespace glyphtrace
