#pragma once
// The copies the few-copies program keeps: fast ones, in registration order.

#include <string_view>

namespace glyphtrace {

inline constexpr std::string_view kFewCopies[] = {"Glyphtrace_QRV_SSE2_7_a", "Glyphtrace_QRV_SSE2_7_b",
                                                  "Glyphtrace_QRV_SSE2_9_c"};

} // namespace glyphtrace
