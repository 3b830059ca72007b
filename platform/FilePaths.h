#pragma once
// The parts of a file path.

#include <string>

namespace glyphtrace {

// The process's current folder, where files named without a folder go, with a slash at its end;
// empty when it cannot be told (it was removed).
std::string CurrentFolder();
// The last component: "/a/b/GlyphtraceBV" gives "GlyphtraceBV".
std::string ExtractFileName(const std::string& path);
// Everything up to and including the last slash; empty without one.
std::string ExtractFilePath(const std::string& path);
// The path with its last component's extension (from its last point on) replaced by `extension`,
// or `extension` added when it has none: ("a/b.txt", ".json") gives "a/b.json".
std::string ChangeFileExt(const std::string& path, const std::string& extension);

} // namespace glyphtrace
