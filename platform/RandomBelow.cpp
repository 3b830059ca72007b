#include "RandomBelow.h"

namespace glyphtrace {

namespace {
constinit TRandomGenerator gProcessRandom;
}

void TRandomGenerator::Skip(std::uint64_t draws) {
    // One draw is the affine map x -> a x + c (mod 2^32); squaring the map doubles the draws it stands for.
    std::uint32_t multiplier = kMultiplier;
    std::uint32_t increment = kIncrement;
    for (; draws != 0; draws >>= 1) {
        if (draws & 1)
            state_ = state_ * multiplier + increment;
        increment = increment * (multiplier + 1u);
        multiplier = multiplier * multiplier;
    }
}

TRandomGenerator& ProcessRandom() { return gProcessRandom; }

std::uint32_t RandomBelow(std::uint32_t n) { return gProcessRandom.Below(n); }

std::uint32_t RandomState() { return gProcessRandom.State(); }

} // namespace glyphtrace
