#pragma once
// Scanning text: the first exact byte and decimal numbers (registry names, report rows,
// settings, kernel releases). A library of its own below all others, which every one may use.

#include <cstdint>
#include <optional>
#include <string_view>

namespace glyphtrace {

// 1-based position of the first byte equal to `byte` (exact match), 0 when none.
int PlainCharPos(char byte, std::string_view text);

// Reads the decimal number, with an optional '-', that `text` starts with and moves `text`
// past it; nothing (and `text` unchanged) when there is none or it does not fit 32 bits.
std::optional<std::int32_t> TakeDecimalNumber(std::string_view& text);

// The number that all of `text` is, or nothing.
std::optional<std::int32_t> DecimalNumber(std::string_view text);

} // namespace glyphtrace
