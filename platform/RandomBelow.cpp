#include "RandomBelow.h"

namespace glyphtrace {

namespace {
std::uint32_t gState = 0;
}

std::uint32_t RandomBelow(std::uint32_t n) {
    gState = gState * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * gState) >> 32);
}

std::uint32_t RandomState() { return gState; }

} // namespace glyphtrace
