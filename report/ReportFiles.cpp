#include "ReportFiles.h"

#include "TextFiles.h"

void SaveReport(const std::string& fileName, const std::vector<std::string>& rows) { WriteTextLines(fileName, rows); }
