/*
 * Cuts a name that CandidateNameFault accepts just before its fourth underscore.
 */
#include "CopyFamily.h"

#include "CandidateNames.h"

namespace glyphtrace {

std::optional<std::string> CopyFamily(std::string_view name) {
    if (CandidateNameFault(name))
        return std::nullopt;
    std::size_t end = 0;
    // Each later search starts one past the previous hit.
    for (int underscore = 0; underscore < 4; ++underscore)
        end = name.find('_', end + (underscore > 0 ? 1 : 0));
    return std::string(name.substr(0, end));
}

} // namespace glyphtrace
