#pragma once
// Saving and printing the report view.

#include <string>
#include <vector>

namespace glyphtrace {

inline constexpr const char* kPrintJobTitle = "Glyphtrace Benchmark Results";
inline constexpr const char* kSaveDialogFilter = "Text files (*.txt)|*.TXT";

// Writes every row followed by CR LF, replacing the file.
void SaveReport(const std::string& fileName, const std::vector<std::string>& rows);

} // namespace glyphtrace
