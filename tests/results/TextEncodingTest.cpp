// Texts as the database holds them: well-formed UTF-8 kept, anything else read as Windows-1252.

#include "TextEncoding.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

struct TEncodingCase {
    const char* What;
    std::string Bytes;
    bool IsUtf8;
};

const std::vector<TEncodingCase> kCases{
    {"ASCII", "Intel Core", true},
    {"two bytes", "Caf\xC3\xA9", true},
    {"three bytes", "\xE2\x82\xAC 5", true},
    {"last before the surrogates", "\xED\x9F\xBF", true},
    {"last before U+FFFF", "\xEF\xBF\xBF", true},
    {"highest code point", "\xF4\x8F\xBF\xBF", true},
    {"Latin-1", "Caf\xE9", false},
    {"high surrogate", "\xED\xA0\x80", false},
    {"low surrogate", "\xED\xBF\xBF", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"lead byte F5", "\xF5\x80\x80\x80", false},
    {"overlong C0", "\xC0\xAF", false},
    {"overlong C1", "\xC1\xBF", false},
    {"overlong three bytes", "\xE0\x80\xAF", false},
    {"overlong three bytes, highest", "\xE0\x9F\xBF", false},
    {"overlong four bytes", "\xF0\x80\x80\xAF", false},
    {"overlong four bytes, highest", "\xF0\x8F\xBF\xBF", false},
    {"cut at the end", "Caf\xC3", false},
    {"continuation byte alone", "\x80", false},
};

TEST(TextEncoding, OnlyWellFormedUtf8IsKeptAndAnythingElseIsReadAsWindows1252) {
    for (const TEncodingCase& test : kCases)
        EXPECT_EQ(Utf8Text(test.Bytes), test.IsUtf8 ? test.Bytes : Windows1252ToUtf8(test.Bytes)) << test.What;
}

// The code page's whole upper half: 0x80-0x9F its own characters (or U+FFFD where it has none), the rest
// Latin-1's. No byte becomes a control character.
TEST(TextEncoding, Windows1252BytesBecomeTheirCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"\x80", "\xE2\x82\xAC"}, {"\x81", "\xEF\xBF\xBD"},
        {"\x8A", "\xC5\xA0"},     {"\x93\x94", "\xE2\x80\x9C\xE2\x80\x9D"},
        {"\x96", "\xE2\x80\x93"}, {"\x9F", "\xC5\xB8"},
        {"\xA0", "\xC2\xA0"},     {"\xE9", "\xC3\xA9"},
        {"\xFF", "\xC3\xBF"}};
    for (const auto& [bytes, utf8] : cases)
        EXPECT_EQ(Windows1252ToUtf8(bytes), utf8) << static_cast<int>(static_cast<unsigned char>(bytes[0]));
    for (int byte = 0x80; byte <= 0x9F; ++byte) {
        const std::string utf8 = Windows1252ToUtf8(std::string(1, static_cast<char>(byte)));
        const bool control = utf8.size() == 2 && utf8[0] == '\xC2' && static_cast<unsigned char>(utf8[1]) < 0xA0;
        EXPECT_FALSE(control) << byte;
    }
}

// A log is checked in the pieces it is read in: a character may be split between two.
TEST(TextEncoding, TheCheckGivesTheSameVerdictOnTextInPiecesOfAnySize) {
    for (const TEncodingCase& test : kCases) {
        TUtf8Check bytewise;
        for (const char byte : test.Bytes)
            bytewise.Add(std::string_view(&byte, 1));
        EXPECT_EQ(bytewise.IsUtf8(), test.IsUtf8) << test.What;
        TUtf8Check twice;
        twice.Add(test.Bytes);
        twice.Add(test.Bytes);
        EXPECT_EQ(twice.IsUtf8(), test.IsUtf8) << test.What << " twice";
    }
}

} // namespace
