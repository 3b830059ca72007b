#pragma once
// Writing a table the program made to a file the user named: never over the results database, never
// over a file that is no output of this program.

#include <string>
#include <string_view>

namespace glyphtrace {

// What every output starts with, by format, so that an earlier output can be told from anything else.
inline constexpr std::string_view kTextOutputStart = "Glyphtrace B & V: ";
inline constexpr std::string_view kCsvOutputStart = "table,processor,";
inline constexpr std::string_view kJsonOutputStart = "{\n  \"glyphtrace_results\": ";
inline constexpr std::string_view kHtmlOutputStart =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Glyphtrace B &amp; V: ";

// Replaces `path` with `content` through the platform's replace. Raises std::runtime_error, naming the
// path and "not replaced", when the file written would be the database at `databasePath` (by any path
// or link) or an existing file with content that starts like no output of this program.
void ReplaceOutputFile(const std::string& path, const std::string& content, const std::string& databasePath);

} // namespace glyphtrace
