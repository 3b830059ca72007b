#pragma once
// printf-style formatting into a std::string, for the short description texts.

#include <algorithm>
#include <cstdio>
#include <string>

namespace glyphtrace {

template <class... Args>
inline std::string Format(const char* format, Args... args) {
    char text[128];
    const int length = std::snprintf(text, sizeof text, format, args...);
    return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
}

} // namespace glyphtrace
