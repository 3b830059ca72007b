/*
 * Leaves text alone when its bytes have the form of UTF-8 and otherwise converts it from Latin-1.
 * Plain ASCII passes the test and so never reaches the conversion.
 */
#include "TextEncoding.h"

#include "Latin1Text.h"

namespace glyphtrace {

namespace {

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // 0xC0 and 0xC1 could only spell ASCII in two bytes, and leads above 0xF4 lie beyond
        // Unicode's range. The length is checked here, before the loop below reads the following
        // bytes.
        if (length == 0 || lead == 0xC0 || lead == 0xC1 || lead > 0xF4 || i + length > text.size())
            return false;
        // Following bytes must look like 10xxxxxx. A Latin-1 0xE9 before a plain letter claims
        // three bytes and fails here.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

} // namespace

std::string Utf8Text(std::string_view text) {
    if (IsUtf8(text))
        return std::string(text);
    return Latin1ToUtf8(text);
}

} // namespace glyphtrace
