#pragma once
// ReportRichEdit's state: the rows of the report view and its operations.

#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

// Tab stops of the view's paragraphs, in points, lining the columns up under their captions.
inline constexpr int kReportTabStopsPoints[] = {120, 155, 200, 245};

class TReportViewState {
public:
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<int>& TabStopsPoints() const { return tabStops_; }

    // The view as start-up leaves it: empty, with the four tab stops.
    void Prepare();
    void AppendRow(std::string row);
    void Clear();
    // Sorts ascending by the number in the last column, with the user's
    // decimal separator; equal values keep their order. Rows whose last
    // column is no number go after every number, in their own order.
    void OrderByLastColumn(std::string_view decimalSeparator);
    // Keeps the first row of each name (exact comparison) and removes every later one.
    void RemoveRepeatedNames();

    // The caret as a character offset into the text.
    std::size_t SelStart() const { return selStart_; }
    void SetSelStart(std::size_t offset) { selStart_ = offset; }
    // Asks the view to scroll the caret into sight at its next repaint; the requests are counted.
    void ScrollToCaret() { ++scrollToCaretRequests_; }
    int ScrollToCaretRequests() const { return scrollToCaretRequests_; }

private:
    std::vector<std::string> lines_;
    std::vector<int> tabStops_;
    std::size_t selStart_ = 0;
    int scrollToCaretRequests_ = 0;
};

} // namespace glyphtrace
