#include "TextEncoding.h"

#include <array>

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

namespace {

// 0x80 to 0x9F; 0 where the code page defines none.
constexpr std::array<char32_t, 32> kWindows1252High{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string Windows1252ToUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte <= 0x9F) {
            const char32_t code = kWindows1252High[byte - 0x80];
            AppendUtf8(utf8, code == 0 ? 0xFFFD : code);
        } else {
            AppendUtf8(utf8, byte);
        }
    }
    return utf8;
}

std::string Utf8Text(std::string_view text) {
    TUtf8Check check;
    check.Add(text);
    if (check.IsUtf8())
        return std::string(text);
    return Windows1252ToUtf8(text);
}

} // namespace glyphtrace
