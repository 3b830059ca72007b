#pragma once
// The score chart of the report view's rows: one category per candidate, its
// copies side by side, so that an alignment effect shows at a glance.

#include "BarChart.h"
#include "ReportRow.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

enum class TChartScore { SubBench1, SubBench2, Bench };

// "SubBench1", "SubBench2" or "Bench", as the report's column captions say.
std::string_view ChartScoreName(TChartScore score);

// One category per candidate that has a benchmark row or a failed row, named without its copy suffix and
// ordered as the selection list is (author, tag rank, variant number). A copy's bar is the lowest `score`
// of its benchmark rows (a repeated Benchmark or Bench Test leaves several; the fastest counts, as the
// fastest repetition does in a measurement), its tool tip that row. A copy without a benchmark row has no
// bar: only failed rows (never drawn as 9999), no row at all, or only validation or alignment rows, which
// carry no score. The slots are the copies _a to _d, then any other copy a loaded library's rows name (_e,
// _a_fast), in order; rows of a name the registry would refuse are no candidate's and are left out.
// A bar whose row has an uncertainty (the relative method) gets that score's interval, and its tool tip says it.
TBarChart ScoreChart(const std::vector<TReportRow>& rows, TChartScore score);

} // namespace glyphtrace
