/*
 * Three free functions share one generator, constant-initialized so that static constructors
 * elsewhere may already draw from it.
 */
#include "RandomBelow.h"

namespace glyphtrace {

namespace {
constinit TRandomGenerator gProcessRandom;
}

TRandomGenerator& ProcessRandom() { return gProcessRandom; }

std::uint32_t RandomBelow(std::uint32_t n) { return gProcessRandom.Below(n); }

std::uint32_t RandomState() { return gProcessRandom.State(); }

} // namespace glyphtrace
