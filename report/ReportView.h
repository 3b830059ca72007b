#pragma once
// ReportRichEdit's state: the rows of the report view and its operations.

#include "ReportRow.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

// Tab stops of the view's paragraphs, in points, lining the columns up under their captions.
inline constexpr int kReportTabStopsPoints[] = {120, 155, 200, 245};

class TReportViewState {
public:
    const std::vector<TReportRow>& Rows() const { return rows_; }
    // The rows' texts, as the view shows them.
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<int>& TabStopsPoints() const { return tabStops_; }

    // The view as start-up leaves it: empty, with the four tab stops.
    void Prepare();
    void AppendRow(TReportRow row);
    // Puts `row` in the place of the last row equal to `previous`, or appends it when there is none: a
    // copy's row measured again, wherever the ordering has moved it.
    void ReplaceRow(const TReportRow& previous, TReportRow row);
    void Clear();
    // Sorts ascending by the number in the last column (the rows' order values); equal values keep their
    // order. Rows whose last column is no number go after every number, in their own order.
    void OrderByLastColumn();
    // Keeps the first row of each name (exact comparison) and removes every later one.
    void RemoveRepeatedNames();

    // The caret as a character offset into the text.
    std::size_t SelStart() const { return selStart_; }
    void SetSelStart(std::size_t offset) { selStart_ = offset; }
    // Asks the view to scroll the caret into sight at its next repaint; the requests are counted.
    void ScrollToCaret() { ++scrollToCaretRequests_; }
    int ScrollToCaretRequests() const { return scrollToCaretRequests_; }

private:
    void TakeRows(std::vector<TReportRow> rows);

    std::vector<TReportRow> rows_;
    std::vector<std::string> lines_; // the texts of rows_
    std::vector<int> tabStops_;
    std::size_t selStart_ = 0;
    int scrollToCaretRequests_ = 0;
};

} // namespace glyphtrace
