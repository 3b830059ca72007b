/*
 * Converts each Latin-1 byte to one or two UTF-8 bytes.
 */
#include "Latin1Text.h"

namespace glyphtrace {

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string text;
    text.reserve(latin1.size() + latin1.size() / 8);
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // Top two bits here, low six in the next: 0xE9 becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

} // namespace glyphtrace
