#include "ReportView.h"

#include "ReportRows.h"

#include <algorithm>
#include <string>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>

namespace {

// The column as a number, read with the user's decimal separator; none when it is no number.
std::optional<double> ColumnNumber(std::string_view column, std::string_view decimalSeparator) {
    while (!column.empty() && column.front() == ' ')
        column.remove_prefix(1);
    while (!column.empty() && column.back() == ' ')
        column.remove_suffix(1);
    if (decimalSeparator != "." && column.find('.') != std::string_view::npos)
        return std::nullopt;
    std::string text(column);
    if (const std::size_t at = column.find(decimalSeparator); !decimalSeparator.empty() && at != std::string_view::npos) {
        text = std::string(column.substr(0, at));
        text += '.';
        text += column.substr(at + decimalSeparator.size());
    }
    const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
    const char* last = text.data() + text.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || end != last || first == last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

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
    for (auto& line : lines_)
        keyed.push_back({ColumnNumber(RowLastColumn(line), decimalSeparator), std::move(line)});
    // Stable, so equal keys (and all rows without a number) keep their order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyedRow& a, const TKeyedRow& b) {
        return a.Key && (!b.Key || *a.Key < *b.Key);
    });
    lines_.clear();
    for (auto& row : keyed)
        lines_.push_back(std::move(row.Row));
}

void TReportViewState::RemoveRepeatedNames() {
    std::set<std::string, std::less<>> seen;
    std::vector<std::string> kept;
    for (auto& line : lines_)
        if (seen.insert(std::string(RowName(line))).second)
            kept.push_back(std::move(line));
    lines_ = std::move(kept);
}
