#pragma once
// Every family with its four copies and their intended entry offsets, in registration order.

#include "GlyphtraceCandidates.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace glyphtrace {

struct TCandidateFamily {
    std::string_view Author;
    std::string_view Tag;
    std::string_view Name;                     // e.g. Glyphtrace_QRV_Pas_10
    std::array<TGlyphtraceFunction, 4> Copies; // _a .. _d
    std::array<int, 4> EntryOffsets;           // address modulo 16 of _a .. _d

    static constexpr std::array<char, 4> CopyLetters{'a', 'b', 'c', 'd'};
    std::string CopyName(std::size_t copy) const { return std::string(Name) + '_' + CopyLetters.at(copy); }
};

std::span<const TCandidateFamily> CandidateFamilies();

// Registers every copy of the author's families, family by family, _a to _d.
void RegisterFamiliesOf(std::string_view author);

} // namespace glyphtrace
