#pragma once
// The two forms the report view can be exported in, told apart by the file's extension.

#include <optional>
#include <string>

namespace glyphtrace {

enum class TExportFormat { Json, Csv };

// JSON first: it is what the proposed name carries.
inline constexpr const char* kExportDialogFilter = "JSON files (*.json)|*.json|CSV files (*.csv)|*.csv";
inline constexpr const char* kJsonExtension = ".json";
inline constexpr const char* kCsvExtension = ".csv";

// By the extension, in any case; none for any other.
std::optional<TExportFormat> ExportFormatOf(const std::string& fileName);

} // namespace glyphtrace
