#pragma once
// UTF-8 as RFC 3629 has it: no overlong form, no surrogate, nothing above U+10FFFF, nothing cut short.

#include <string_view>

namespace glyphtrace {

bool IsStrictUtf8(std::string_view text);

} // namespace glyphtrace
