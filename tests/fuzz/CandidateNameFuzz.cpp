// Any bytes as the name a candidate library hands over: the rule and the readers of its fields agree.

#include "CandidateNames.h"
#include "ReportRowFields.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const bool accepted = !glyphtrace::CandidateNameFault(name);
    for (int k = 0; k < 6; ++k)
        glyphtrace::CandidateNameField(name, k);
    glyphtrace::WithoutRoutineName(name);
    const auto parts = glyphtrace::CandidateNameParts(name);
    if (parts)
        glyphtrace::InstructionSetRank(parts->Tag);
    if (accepted) {
        if (name.size() > glyphtrace::kMaxCandidateNameLength || !glyphtrace::CandidateNameField(name, 3))
            __builtin_trap(); // accepted without the fields the registry's ordering reads
        for (const char c : name)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                __builtin_trap(); // a control character would split report rows and log lines
    }
    return 0;
}
