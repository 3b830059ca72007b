#pragma once
// A 32-bit linear congruential generator, and the process's own one: state 0
// at program start and never reseeded, drawn from by the workloads, by
// SubBench2's timed block and by the window's validations.

#include <cstdint>

namespace glyphtrace {

class TRandomGenerator {
public:
    constexpr explicit TRandomGenerator(std::uint32_t state = 0) : state_(state) {}

    // A value from 0 to n - 1 (0 for n = 0); every call advances the state.
    std::uint32_t Below(std::uint32_t n) {
        state_ = state_ * kMultiplier + kIncrement;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * state_) >> 32);
    }

    // The state as the last draw left it.
    std::uint32_t State() const { return state_; }

    static constexpr std::uint32_t kMultiplier = 134775813u;
    static constexpr std::uint32_t kIncrement = 1u;

private:
    std::uint32_t state_;
};

// The process's generator.
TRandomGenerator& ProcessRandom();

// Below(n) on the process's generator, as a plain function for SubBench2's timed block.
std::uint32_t RandomBelow(std::uint32_t n);

// The process's generator's state.
std::uint32_t RandomState();

} // namespace glyphtrace
