#pragma once
// A recorded processor: identification leaves by number, for feeding
// detection and the description texts instead of the real instruction.

#include "FaultGuard.h"
#include "IdentificationInstruction.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace glyphtrace {

class TRecordedProcessor {
public:
    // Leaf 0 with the highest standard leaf and the vendor signature (12 characters).
    TRecordedProcessor(std::uint32_t highestLeaf, std::string_view signature) {
        TCpuidResult leaf0{highestLeaf, 0, 0, 0};
        char text[12] = {};
        std::memcpy(text, signature.data(), std::min<std::size_t>(signature.size(), sizeof text));
        std::memcpy(&leaf0.Ebx, text, 4);
        std::memcpy(&leaf0.Edx, text + 4, 4);
        std::memcpy(&leaf0.Ecx, text + 8, 4);
        Set(0, leaf0);
        Set(0x8000'0000, {});
    }

    // One answer for `leaf`; several answers are given in turn, the last one repeating.
    TRecordedProcessor& Set(std::uint32_t leaf, TCpuidResult result) {
        state_->Leaves[leaf] = {result};
        return *this;
    }
    TRecordedProcessor& Add(std::uint32_t leaf, TCpuidResult result) {
        state_->Leaves[leaf].push_back(result);
        return *this;
    }
    TRecordedProcessor& Leaf1(std::uint32_t eax, std::uint32_t edx, std::uint32_t ecx = 0, std::uint32_t ebx = 0) {
        return Set(1, {eax, ebx, ecx, edx});
    }
    TRecordedProcessor& HighestExtendedLeaf(std::uint32_t leaf) { return Set(0x8000'0000, {leaf, 0, 0, 0}); }
    // The query faults (throws) from the first time it is asked for `leaf`.
    TRecordedProcessor& FaultAt(std::uint32_t leaf) {
        state_->FaultLeaf = leaf;
        return *this;
    }

    // Each call asks the recording; copies share it, so answers advance for all.
    TIdentificationQuery Query() const {
        return [state = state_](std::uint32_t leaf) {
            ++state->Asked[leaf];
            if (state->FaultLeaf == leaf)
                throw EProcessorFault(SIGILL, "Invalid instruction at address 0000000000401000");
            const auto found = state->Leaves.find(leaf);
            if (found == state->Leaves.end())
                return TCpuidResult{};
            const std::size_t turn = std::min(state->Served[leaf]++, found->second.size() - 1);
            return found->second[turn];
        };
    }
    unsigned TimesAsked(std::uint32_t leaf) const {
        const auto found = state_->Asked.find(leaf);
        return found == state_->Asked.end() ? 0 : found->second;
    }

private:
    struct TState {
        std::map<std::uint32_t, std::vector<TCpuidResult>> Leaves;
        std::map<std::uint32_t, std::size_t> Served;
        std::map<std::uint32_t, unsigned> Asked;
        std::optional<std::uint32_t> FaultLeaf;
    };
    std::shared_ptr<TState> state_ = std::make_shared<TState>();
};

// Leaf-1 EDX and ECX feature bits used by the cases.
namespace leaf1 {
inline constexpr std::uint32_t FPU = 1u << 0, TSC = 1u << 4, CX8 = 1u << 8, SEP = 1u << 11, CMOV = 1u << 15,
                               MMX = 1u << 23, FXSR = 1u << 24, SSE = 1u << 25, SSE2 = 1u << 26, HTT = 1u << 28;
inline constexpr std::uint32_t SSE3 = 1u << 0, MONITOR = 1u << 3, CX16 = 1u << 13;
// A processor of the SSE2 era: FPU, CMOV, MMX, SSE, SSE2.
inline constexpr std::uint32_t SSE2Era = FPU | CMOV | MMX | SSE | SSE2;
} // namespace leaf1

} // namespace glyphtrace
