#pragma once
// Decimal numbers in text (registry names, settings, kernel releases). Lives with
// the candidates because every other library may use them and they use nothing.

#include <cstdint>
#include <optional>
#include <string_view>

// Reads the decimal number, with an optional '-', that `text` starts with and moves `text`
// past it; nothing (and `text` unchanged) when there is none or it does not fit 32 bits.
std::optional<std::int32_t> TakeDecimalNumber(std::string_view& text);

// The number that all of `text` is, or nothing.
std::optional<std::int32_t> DecimalNumber(std::string_view text);
