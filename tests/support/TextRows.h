#pragma once
// Report rows written down as the view shows them, turned into the records the report keeps.

#include "ReportRow.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

inline std::vector<TReportRow> RowsOfText(const std::vector<std::string>& texts,
                                          std::string_view decimalSeparator = ".") {
    std::vector<TReportRow> rows;
    for (const std::string& text : texts)
        rows.push_back(ReportRowOfText(text, decimalSeparator));
    return rows;
}

} // namespace glyphtrace
