#pragma once
// A count with its noun in the right number: "1 run", "2 runs".

#include <string>
#include <string_view>

namespace glyphtrace {

inline std::string Counted(long long count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace glyphtrace
