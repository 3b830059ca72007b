#pragma once
// The processor's identification instruction (CPUID) and the query type that
// detection and the description texts read it through.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace glyphtrace {

struct TCpuidResult {
    std::uint32_t Eax = 0;
    std::uint32_t Ebx = 0;
    std::uint32_t Ecx = 0;
    std::uint32_t Edx = 0;
};

// The leaf whose EAX is the highest extended leaf.
inline constexpr std::uint32_t kHighestExtendedLeaf = 0x8000'0000;

// `count` bits of a register, starting at bit `low`.
constexpr std::uint32_t Bits(std::uint32_t value, unsigned low, unsigned count) {
    return value >> low & ((1u << count) - 1u);
}

// Leaf in, the four registers out. The machine's query is ExecuteCpuid;
// tests pass recorded leaf tables instead.
using TIdentificationQuery = std::function<TCpuidResult(std::uint32_t leaf)>;

// CPUID for `leaf`, with the sub-leaf (ECX), EBX and EDX set to 0.
inline TCpuidResult ExecuteCpuid(std::uint32_t leaf) {
    TCpuidResult result;
    asm volatile("cpuid"
                 : "=a"(result.Eax), "=b"(result.Ebx), "=c"(result.Ecx), "=d"(result.Edx)
                 : "a"(leaf), "b"(0u), "c"(0u), "d"(0u));
    return result;
}

// The twelve characters that leaf 0 spells in EBX, EDX, ECX, lowest byte first.
inline std::string VendorSignatureOf(const TCpuidResult& leaf0) {
    std::string signature(12, '\0');
    std::memcpy(signature.data(), &leaf0.Ebx, 4);
    std::memcpy(signature.data() + 4, &leaf0.Edx, 4);
    std::memcpy(signature.data() + 8, &leaf0.Ecx, 4);
    return signature;
}

} // namespace glyphtrace
