#pragma once
// Runs code deeper in the stack than its caller: as if the process's stack had begun elsewhere, which
// address-space randomisation chooses anew in every process.

#include <cstddef>

namespace glyphtrace {

// Calls run() with the stack `bytes` (and up to 16 more) lower than here. Not inlined, so that the
// gap ends when it returns.
template <class Run>
[[gnu::noinline]] void ShiftedStack(std::size_t bytes, const Run& run) {
    auto* gap = static_cast<volatile char*>(__builtin_alloca(bytes + 16));
    gap[0] = 0;
    run();
}

} // namespace glyphtrace
