#pragma once
// The report view as comma-separated values: a header line and one line per row.

#include "ReportRow.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

// Kind, Name, Alignment, SubBench1, SubBench2, Bench, Verdict; quoted as RFC 4180 asks, numbers with a
// decimal point whatever the user's locale.
std::vector<std::string> ResultsCsvLines(const std::vector<TReportRow>& rows);
// Replaces the file, lines ended by CR LF, through a temporary file; raises the operating-system error.
void WriteResultsCsv(const std::string& fileName, const std::vector<TReportRow>& rows);

// The field as it stands in a line: in double quotes, its own quotes doubled, when it holds a comma, a
// quote, a line break or a leading or trailing blank. A field that a spreadsheet would take for a
// formula (one starting with =, +, -, @, a tab or a carriage return, and no number) also gets a single
// quote in front, so that it shows as text.
std::string CsvField(std::string_view text);
// The fields as one line, each as CsvField writes it, separated by commas and ended by CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

} // namespace glyphtrace
