#include "Spread.h"

#include <algorithm>

namespace glyphtrace {

double Median(std::vector<double> values) {
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2;
}

TSpread SpreadOf(const std::vector<double>& values, const std::vector<TScoreInterval>& intervals) {
    TSpread spread;
    spread.Count = static_cast<int>(values.size());
    if (!values.empty()) {
        const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
        spread.Minimum = *lowest;
        spread.Maximum = *highest;
        spread.Median = Median(values);
    }
    spread.Intervals = static_cast<int>(intervals.size());
    for (const TScoreInterval& interval : intervals)
        spread.Interval = spread.Interval ? TScoreInterval{std::min(spread.Interval->Low, interval.Low),
                                                           std::max(spread.Interval->High, interval.High)}
                                          : interval;
    return spread;
}

std::optional<TScoreInterval> MeanInterval(const std::vector<TSpread>& copies) {
    TScoreInterval sum;
    for (const TSpread& copy : copies) {
        if (copy.Count == 0 || copy.Intervals != copy.Count)
            return std::nullopt;
        sum.Low += copy.Interval->Low;
        sum.High += copy.Interval->High;
    }
    if (copies.empty())
        return std::nullopt;
    const auto count = static_cast<double>(copies.size());
    return TScoreInterval{sum.Low / count, sum.High / count};
}

} // namespace glyphtrace
