#include "ScoreChartState.h"

namespace glyphtrace {

TBarChart TScoreChartState::Chart(const std::vector<std::string>& rows, std::string_view decimalSeparator) const {
    return ScoreChart(rows, Score, decimalSeparator);
}

} // namespace glyphtrace
