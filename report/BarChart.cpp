#include "BarChart.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glyphtrace {

namespace {
constexpr double kHeadroom = 1.05; // the highest bar stays clear of the chart's top edge
} // namespace

TValueRange ValueAxisRange(const TBarChart& chart, bool logarithmic) {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = 0;
    for (const TBarCategory& category : chart.Categories)
        for (const TBar& bar : category.Bars)
            if (bar.Value && *bar.Value > 0) {
                lowest = std::min(lowest, *bar.Value);
                highest = std::max({highest, *bar.Value, bar.Interval ? bar.Interval->High : 0.0});
            }
    if (!logarithmic)
        return {0, highest > 0 ? highest * kHeadroom : 1};
    if (highest <= 0)
        return {1, 10};
    double low = std::pow(10.0, std::floor(std::log10(lowest)));
    if (low >= lowest)
        low /= 10; // a bar that starts at the axis' bottom would have no height
    double high = std::pow(10.0, std::ceil(std::log10(highest)));
    if (high <= low)
        high = low * 10; // every value the same power of ten
    return {low, high};
}

} // namespace glyphtrace
