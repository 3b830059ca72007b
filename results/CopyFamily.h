#pragma once
// The family a stored copy belongs to.

#include <optional>
#include <string>
#include <string_view>

namespace glyphtrace {

// The name up to its fourth underscore (Glyphtrace_QRV_SSE2_7 of Glyphtrace_QRV_SSE2_7_a), for every
// name the registry takes, a loaded candidate's copy part with underscores of its own included; none
// for a name it refuses.
std::optional<std::string> CopyFamily(std::string_view name);

} // namespace glyphtrace
