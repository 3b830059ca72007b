#pragma once
// Files of text lines. Written files end every line with CR LF and replace
// the old file through a temporary file in the same folder and a rename, so
// a failed write leaves the old file whole. A symbolic link is kept: the file
// it names is the one replaced.

#include <string>
#include <vector>

namespace glyphtrace {

bool FileExists(const std::string& path);
// False when the file could not be deleted; the caller decides whether that matters.
bool DeleteFile(const std::string& path);

// Lines split at CR LF, LF or CR; a final line break adds no empty line.
// Raises the operating-system error when the file cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);

// Replaces the file with exactly these bytes; raises the operating-system error on failure.
void ReplaceFileContent(const std::string& path, const std::string& content);

// Every line followed by CR LF.
std::string JoinCrLfLines(const std::vector<std::string>& lines);
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

} // namespace glyphtrace
