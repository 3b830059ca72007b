#pragma once
// The program writes its logs in a single-byte code page (Latin-1); the database holds UTF-8.

#include <string>
#include <string_view>

namespace glyphtrace {

// The text unchanged when it is valid UTF-8 (a log that an editor saved again), else read as Latin-1.
std::string Utf8Text(std::string_view text);

} // namespace glyphtrace
