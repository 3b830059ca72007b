/*
 * Passes the rows on unchanged to the text file writer.
 */
#include "ReportFiles.h"

#include "TextFiles.h"

namespace glyphtrace {

void SaveReport(const std::string& fileName, const std::vector<std::string>& rows) { WriteTextLines(fileName, rows); }

} // namespace glyphtrace
