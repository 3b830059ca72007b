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
    bool Marked = false;                    // drawn apart from the others, as TBarChart::MarkedLegend says why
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
    // What a marked bar means, for the legend; empty when no bar is marked.
    std::string MarkedLegend;
    // Said above the chart: what the reader must know to read it right. Empty when there is nothing.
    std::string Notice;
    double Baseline = 0; // kScoreBaseline or kRatioBaseline
};

// What the bars stand on and the value axis is read against: 0 for scores; 1 for ratios, whose axis
// fits the ratios around it.
inline constexpr double kScoreBaseline = 0;
inline constexpr double kRatioBaseline = 1;

struct TValueAxis {
    double Low;
    double High;
    // Where the axis is labelled, ascending, from Low to High; each label shows Decimals decimals.
    std::vector<double> Ticks;
    int Decimals = 0;
    bool Logarithmic = false;
    double Baseline = kScoreBaseline;
};

// The value axis, from the data (an error bar's top counts as a value). Scores: linear from 0 to a
// round step above the highest value;
// logarithmic from the power of ten below the lowest positive value to the one at or above the
// highest, with ticks at 1, 2 and 5 times the powers of ten when there are few decades. Ratios:
// from a round step below the lowest (or 1) to one above the highest (or 1), ticks at round steps,
// on either scale; on a logarithmic one beyond a decade as scores are. Values of 0 or below have no
// place on a logarithmic axis and are drawn as empty slots there. Without values: 0 to 1, or 1 to 10.
TValueAxis ChooseValueAxis(const TBarChart& chart, bool logarithmic);

// Where `value` stands on the axis drawn linearly: its distance from the baseline, on a logarithmic
// axis in decades from the baseline (from 1 for scores). Only positive values on a logarithmic axis.
double AxisPosition(const TValueAxis& axis, double value);

} // namespace glyphtrace
