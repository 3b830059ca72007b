#include "TextScanning.h"

#include <charconv>

namespace glyphtrace {

int PlainCharPos(char byte, std::string_view text) {
    const std::size_t at = text.find(byte);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::optional<std::int32_t> TakeDecimalNumber(std::string_view& text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

std::optional<std::int32_t> DecimalNumber(std::string_view text) {
    const auto value = TakeDecimalNumber(text);
    return text.empty() ? value : std::nullopt;
}

} // namespace glyphtrace
