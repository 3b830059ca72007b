#pragma once
// SHA-256 of a byte string, for the content keys of stored runs.

#include <array>
#include <cstdint>
#include <string_view>

namespace glyphtrace {

using TSha256Digest = std::array<std::uint8_t, 32>;

TSha256Digest Sha256(std::string_view bytes);

} // namespace glyphtrace
