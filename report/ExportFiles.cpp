/*
 * Picks the export format by comparing the end of the file name with the known extensions, letter
 * case aside, so "Run.JSON" counts as JSON.
 */
#include "ExportFiles.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace glyphtrace {

namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    // The length is checked first: a shorter text would put the start of the comparison before its
    // beginning.
    return text.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) {
                          // tolower takes no negative values other than EOF, which a signed char
                          // above 127 would be.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

} // namespace

std::optional<TExportFormat> ExportFormatOf(const std::string& fileName) {
    if (EndsWithIgnoringCase(fileName, kJsonExtension))
        return TExportFormat::Json;
    if (EndsWithIgnoringCase(fileName, kCsvExtension))
        return TExportFormat::Csv;
    return std::nullopt;
}

} // namespace glyphtrace
