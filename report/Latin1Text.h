#pragma once
// The program's texts are single-byte (Latin-1); the files that need UTF-8 convert them here.

#include <string>
#include <string_view>

namespace glyphtrace {

std::string Latin1ToUtf8(std::string_view latin1);

} // namespace glyphtrace
