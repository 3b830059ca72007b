#include "BarChart.h"

#include "ExactEquality.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glyphtrace {

namespace {
constexpr double kHeadroom = 1.05; // the highest bar stays clear of the chart's top edge
} // namespace

namespace {

// The round step (1, 2 or 5 times a power of ten) that cuts `span` into about kTargetSteps.
double RoundStep(double span) {
    constexpr double kTargetSteps = 5;
    const double raw = span / kTargetSteps;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double multiple : {1.0, 2.0, 5.0})
        if (raw <= multiple * power * (1 + 1e-9))
            return multiple * power;
    return 10 * power;
}

int DecimalsOf(double step) { return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))); }

// Ticks at round steps from a step at or below `low` to one at or above `high`; on a logarithmic
// axis the bottom stays at `low` (above 0) when the step below it would be 0.
TValueAxis RoundStepAxis(double low, double high, TValueAxis axis) {
    const double step = RoundStep(high - low);
    const double first = std::floor(low / step + 1e-9);
    const double last = std::ceil(high / step - 1e-9);
    for (double k = first; k <= last; ++k)
        if (k * step > 0 || !axis.Logarithmic)
            axis.Ticks.push_back(k * step);
    axis.Low = axis.Logarithmic ? std::min(low, axis.Ticks.front()) : axis.Ticks.front();
    axis.High = axis.Ticks.back();
    axis.Decimals = DecimalsOf(step);
    return axis;
}

// Powers of ten from `low` to `high`, with 2 and 5 times each when there are at most two decades.
void PowerOfTenTicks(TValueAxis& axis) {
    constexpr double kDecadesWithSteps = 2;
    const bool steps = std::log10(axis.High / axis.Low) <= kDecadesWithSteps + 1e-9;
    for (double power = axis.Low; power <= axis.High * (1 + 1e-9); power *= 10)
        for (const double multiple : {1.0, 2.0, 5.0})
            if ((ExactlyEqual(multiple, 1) || steps) && power * multiple <= axis.High * (1 + 1e-9))
                axis.Ticks.push_back(power * multiple);
    axis.Decimals = DecimalsOf(axis.Low);
}

} // namespace

TValueAxis ChooseValueAxis(const TBarChart& chart, bool logarithmic) {
    TValueAxis axis{0, 1, {}, 0, logarithmic, chart.Baseline};
    const bool ratios = ExactlyEqual(chart.Baseline, kRatioBaseline);
    double lowest = std::numeric_limits<double>::infinity();
    double highest = ratios ? kRatioBaseline : 0;
    bool any = false;
    for (const TBarCategory& category : chart.Categories)
        for (const TBar& bar : category.Bars)
            if (bar.Value && (*bar.Value > 0 || !logarithmic)) {
                lowest = std::min(lowest, *bar.Value);
                highest = std::max({highest, *bar.Value, bar.Interval ? bar.Interval->High : 0.0});
                any = true;
            }
    if (ratios)
        lowest = std::min(lowest, kRatioBaseline);
    if (!any && !ratios)
        return logarithmic ? TValueAxis{1, 10, {1, 2, 5, 10}, 0, true, chart.Baseline}
                           : TValueAxis{0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}, 1, false, chart.Baseline};
    if (ratios && (!logarithmic || highest / lowest < 10)) {
        // Ratios near 1 read only on an axis that fits them: 0.90, 0.95, 1.00.
        const double margin = (highest - lowest) * (kHeadroom - 1) + (ExactlyEqual(highest, lowest) ? 0.05 : 0);
        return RoundStepAxis(logarithmic ? lowest - margin : std::max(0.0, lowest - margin), highest + margin, axis);
    }
    if (!logarithmic)
        return RoundStepAxis(0, highest * kHeadroom, axis);
    double low = std::pow(10.0, std::floor(std::log10(lowest)));
    if (low >= lowest)
        low /= 10; // a bar that starts at the axis' bottom would have no height
    double high = std::pow(10.0, std::ceil(std::log10(highest)));
    if (high <= low)
        high = low * 10; // every value the same power of ten
    axis.Low = low;
    axis.High = high;
    PowerOfTenTicks(axis);
    return axis;
}

double AxisPosition(const TValueAxis& axis, double value) {
    if (axis.Logarithmic)
        return std::log10(value / (axis.Baseline > 0 ? axis.Baseline : 1));
    return value - axis.Baseline;
}

} // namespace glyphtrace
