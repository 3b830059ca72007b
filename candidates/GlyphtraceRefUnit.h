#pragma once
// The reference every candidate is judged against; never registered, never timed.

#include <cstdint>

std::uint8_t AsciiUpperCase(std::uint8_t byte);

extern "C" std::int32_t GlyphtraceRef(std::uint8_t SearchChar, const std::uint8_t* S, std::int32_t StartPos);
