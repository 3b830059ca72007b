#include "ReportView.h"

#include "ReportRows.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace glyphtrace {

void TReportViewState::Prepare() {
    Clear();
    tabStops_.assign(std::begin(kReportTabStopsPoints), std::end(kReportTabStopsPoints));
}

void TReportViewState::AppendRow(TReportRow row) {
    lines_.push_back(row.Text);
    rows_.push_back(std::move(row));
}

void TReportViewState::ReplaceRow(const TReportRow& previous, TReportRow row) {
    const auto found = std::find(rows_.rbegin(), rows_.rend(), previous);
    if (found == rows_.rend()) {
        AppendRow(std::move(row));
        return;
    }
    const auto at = static_cast<std::size_t>(std::distance(found, rows_.rend()) - 1);
    lines_[at] = row.Text;
    rows_[at] = std::move(row);
}

void TReportViewState::Clear() {
    rows_.clear();
    lines_.clear();
}

void TReportViewState::TakeRows(std::vector<TReportRow> rows) {
    Clear();
    for (TReportRow& row : rows)
        AppendRow(std::move(row));
}

void TReportViewState::OrderByLastColumn() {
    std::vector<TReportRow> ordered = std::move(rows_);
    // Stable, so equal keys (and all rows without a number) keep their order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const TReportRow& a, const TReportRow& b) {
        return a.OrderValue && (!b.OrderValue || *a.OrderValue < *b.OrderValue);
    });
    TakeRows(std::move(ordered));
}

void TReportViewState::RemoveRepeatedNames() {
    std::set<std::string, std::less<>> seen;
    std::vector<TReportRow> kept;
    for (TReportRow& row : rows_)
        if (seen.insert(std::string(RowName(row.Text))).second)
            kept.push_back(std::move(row));
    TakeRows(std::move(kept));
}

} // namespace glyphtrace
