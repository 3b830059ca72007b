#pragma once
// The chart window's state, free of any toolkit: which score it shows, on
// which axis, and the chart it makes of the report view's rows.

#include "BarChart.h"
#include "ScoreChartData.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

class TScoreChartState {
public:
    TChartScore Score = TChartScore::Bench;
    bool Logarithmic = false;

    TBarChart Chart(const std::vector<std::string>& rows, std::string_view decimalSeparator) const;
};

} // namespace glyphtrace
