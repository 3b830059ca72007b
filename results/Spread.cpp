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
    for (const TScoreInterval& interval : intervals)
        spread.Interval = spread.Interval ? TScoreInterval{std::min(spread.Interval->Low, interval.Low),
                                                           std::max(spread.Interval->High, interval.High)}
                                          : interval;
    return spread;
}

} // namespace glyphtrace
