/*
 * Flattens a text into one printable line: OneLineText cuts it at line feeds, has
 * WithControlBytesEscaped escape each piece, and joins the pieces with " / ".
 */
#include "OneLineText.h"

namespace glyphtrace {

std::string WithControlBytesEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be
        // escaped; UTF-8 text passes unchanged.
        if (static_cast<unsigned char>(c) >= 32 && c != 127) {
            escaped += c;
            continue;
        }
        const char* digits = "0123456789ABCDEF";
        // High digit first: a tab, byte 9, becomes \x09.
        escaped += {'\\', 'x', digits[(c >> 4) & 0xF], digits[c & 0xF]};
    }
    return escaped;
}

std::string OneLineText(std::string_view text) {
    std::string line;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view part =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // "a\r\nb" gives "a / b"; a carriage return elsewhere in a piece is escaped as \x0D.
        if (part.ends_with('\r'))
            part.remove_suffix(1);
        line += WithControlBytesEscaped(part);
        if (end == std::string_view::npos)
            return line;
        line += " / ";
        start = end + 1;
    }
}

} // namespace glyphtrace
