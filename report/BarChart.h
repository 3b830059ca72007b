#pragma once
// A bar chart as plain data: categories along one axis, each with a fixed
// number of bar slots side by side, coloured by the category's instruction
// set. The chart window draws it; everything about what it shows is decided here.

#include "RowUncertainty.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphtrace {

struct TBar {
    std::optional<double> Value;            // none: nothing to show in this slot
    std::string ToolTip;                    // empty when there is no value
    std::optional<TScoreInterval> Interval; // the value's uncertainty, drawn as an error bar
};

struct TBarCategory {
    std::string Label;
    std::string Tag;        // instruction-set tag, which colours the category's bars
    std::vector<TBar> Bars; // one per slot
};

struct TBarChart {
    std::string Title;
    std::string ValueTitle;
    std::string CategoryTitle;
    std::vector<std::string> SlotNames; // what the bars of a category stand for, left to right
    std::vector<TBarCategory> Categories;
    // Said when there is nothing to draw, such as an empty view.
    std::string EmptyText;
};

struct TValueRange {
    double Low;
    double High;
};

// The value axis: from 0 to a little above the highest value (or error bar's top); on a logarithmic axis from the power
// of ten below the lowest positive value to the one at or above the highest. Values of 0 or below have no place on a
// logarithmic axis and are drawn as empty slots there. Without values: 0 to 1, or 1 to 10.
TValueRange ValueAxisRange(const TBarChart& chart, bool logarithmic);

} // namespace glyphtrace
