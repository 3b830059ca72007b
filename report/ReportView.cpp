/*
 * Holds the report view's rows as plain strings and reorders or thins them by columns cut out of
 * the text with RowName and RowLastColumn. No key is stored beside a row, so each operation works
 * the keys out afresh. Running OrderByLastColumn before RemoveRepeatedNames leaves each name its
 * lowest-numbered row.
 */
#include "ReportView.h"

#include "LocaleFormats.h"
#include "ReportRows.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace glyphtrace {

void TReportViewState::Prepare() {
    lines_.clear();
    tabStops_.assign(std::begin(kReportTabStopsPoints), std::end(kReportTabStopsPoints));
}

void TReportViewState::AppendRow(std::string row) { lines_.push_back(std::move(row)); }

void TReportViewState::Clear() { lines_.clear(); }

void TReportViewState::OrderByLastColumn(std::string_view decimalSeparator) {
    struct TKeyedRow {
        std::optional<double> Key;
        std::string Row;
    };
    std::vector<TKeyedRow> keyed;
    keyed.reserve(lines_.size());
    // Braced initializers run left to right, so the key is read before the row is moved away.
    for (auto& line : lines_)
        keyed.push_back({TextToNumber(RowLastColumn(line), decimalSeparator), std::move(line)});
    // Stable, so equal keys (and all rows without a number) keep their order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const TKeyedRow& a, const TKeyedRow& b) { return a.Key && (!b.Key || *a.Key < *b.Key); });
    lines_.clear();
    for (auto& row : keyed)
        lines_.push_back(std::move(row.Row));
}

void TReportViewState::RemoveRepeatedNames() {
    // Owns copies of the names, because RowName returns a view into a line that is then moved.
    std::set<std::string, std::less<>> seen;
    std::vector<std::string> kept;
    for (auto& line : lines_)
        if (seen.insert(std::string(RowName(line))).second)
            kept.push_back(std::move(line));
    lines_ = std::move(kept);
}

} // namespace glyphtrace
