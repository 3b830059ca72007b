#include "TextEncoding.h"

#include "Latin1Text.h"

namespace glyphtrace {

void TUtf8Check::Add(std::string_view bytes) {
    for (const char c : bytes) {
        if (!wellFormed_)
            return;
        const auto byte = static_cast<unsigned char>(c);
        if (continuationsDue_ > 0) {
            wellFormed_ = byte >= lowest_ && byte <= highest_;
            --continuationsDue_;
            lowest_ = 0x80;
            highest_ = 0xBF;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            continuationsDue_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            continuationsDue_ = 2;
            if (byte == 0xE0)
                lowest_ = 0xA0; // below: an overlong form
            else if (byte == 0xED)
                highest_ = 0x9F; // above: a surrogate
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            continuationsDue_ = 3;
            if (byte == 0xF0)
                lowest_ = 0x90; // below: an overlong form
            else if (byte == 0xF4)
                highest_ = 0x8F; // above: past U+10FFFF
        } else {
            wellFormed_ = byte < 0x80;
        }
    }
}

std::string Utf8Text(std::string_view text) {
    TUtf8Check check;
    check.Add(text);
    if (check.IsUtf8())
        return std::string(text);
    return Latin1ToUtf8(text);
}

} // namespace glyphtrace
