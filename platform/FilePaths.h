#pragma once
// The parts of a file path.

#include <string>

namespace glyphtrace {

// The last component: "/a/b/GlyphtraceBV" gives "GlyphtraceBV".
std::string ExtractFileName(const std::string& path);
// Everything up to and including the last slash; empty without one.
std::string ExtractFilePath(const std::string& path);

} // namespace glyphtrace
