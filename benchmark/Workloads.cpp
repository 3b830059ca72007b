/*
 * Builds the inputs that the two sub-benchmarks search: a fixed table of character and string
 * pairs, and 176 strings grown step by step from a single byte. The table is the same on each
 * call, while the grown strings depend on what RandomBelow returns. Both builders return owning
 * containers, so the caller must keep them alive while pointers from Data() are in use.
 */
#include "Workloads.h"

#include "RandomBelow.h"

#include <string>

namespace glyphtrace {

namespace {

// A count of zero or less gives the empty string.
std::string Run(int count, const std::string& piece) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

const std::string Quote = "\x22";
const std::string A4 = "\xA4";
// A hex escape takes in every hex digit that follows it, so this byte needs a literal of its own:
// written straight before "abcdefX" in capitals, it would swallow abcdef.
const std::string C5 = "\xC5";

std::uint8_t UpperCase(std::uint8_t c) { return c >= 97 && c <= 122 ? static_cast<std::uint8_t>(c - 32) : c; }
std::uint8_t LowerCase(std::uint8_t c) { return c >= 65 && c <= 90 ? static_cast<std::uint8_t>(c + 32) : c; }

} // namespace

// Rows keep the order written here, and repeated pairs stay. In capitals, 'A' is found at 1 from
// start 1, but only at 18 from start 2, past the 0xC5 byte at 17.
std::vector<TSubBench1Entry> BuildSubBench1Table() {
    const std::string punctuated = "!" + Quote + "#abcdeS1234DXvgt345";
    const std::string mixed = "!" + Quote + "#abcdGtYhRRd54#545GFeS1234DXvgt345";
    const std::string capitals = "ABDCFERTYUUIOOPP" + C5 + "abcdefX";
    const std::pair<char, std::string> entries[] = {
        {'x', ""},
        {'x', "x"},
        {'x', "xx"},
        {'x', "xX"},
        {'x', "Xx"},
        {'X', "X"},
        {'x', "X"},
        {'x', "ax"},
        {'x', "AX"},
        {'x', "abx"},
        {'X', "Abx"},
        {'x', "abcx"},
        {'x', "aBCx"},
        {'x', "abcdx"},
        {'x', "abcdx+098"},
        {'X', "aBcDx"},
        {'x', "abcdex"},
        {'X', "AbcdeX"},
        {'x', "aX"},
        {'x', "abX"},
        {'x', "abcX"},
        {'x', "abcdX"},
        {'x', "aBCdXew"},
        {'x', "abcdeX"},
        {'x', "abcdefX"},
        {'x', "abcdefgX"},
        {'x', "abcdefghX"},
        {'x', "abcdefghiX"},
        {'x', "abcdefghijX"},
        {'x', "abcdefghijkX"},
        {'x', "abcdefghijkXPOIYTFVRE"},
        {'I', "cdefghijkXPOIYTFVRE"},
        {'x', "abcdefghijklX"},
        {'x', "abcdefghijklmX"},
        {'x', "abcdefghijklmnX"},
        {'x', "abcdefghijklmnoX"},
        {'x', "ABCDEFGHIJKLMNOPX"},
        {'x', "abcdefghijklmnopX"},
        {'x', "ABCDEFGHIJKLMNOPX"},
        {'x', "abcdefghijklmnopqX"},
        {'x', "abcdefghijklmnopqrX"},
        {'X', "abcDEFghijklmnopqrX" + Run(6, "-")},
        {'x', "abcdefghijklmnopqrsX"},
        {'x', "abcdefghijklmnopqRSX--"},
        {'x', "abcdefghijklmnopqrstX"},
        {'x', "abcdefghijklmnopqrstuX"},
        {'X', "abcdefgHIJklmnopqrstuX-"},
        {'x', "abcdefghijklmnopqrstuvX"},
        {'x', "abcdefghijklmnopqrstuvwX"},
        {'x', "abcdefghijklmnopqrstuvwyX"},
        {'x', "abcdefghijklmnopqrstuvyzX"},
        {'x', "abcdeSDXvgt"},
        {'t', "abcdeSDXvgt"},
        {'t', "abcdeS1234DXvgt345"},
        {'3', punctuated},
        {'x', "abcdefGHIJklmNOPX"},
        {'G', punctuated},
        {'G', mixed},
        {'A', mixed},
        {'&', mixed},
        {'&', "!" + Quote + "#abcdGtYhRRd&&&&54#545GFeS1234DXvgt345"},
        {'&', "!" + Quote + "#abcdGtYhRRd&&y&54#545GFeS15"},
        {'&', "12345!" + Quote + "#abcdGtYhRRd&&y&54#545GFeS15"},
        {'x', "aX" + Run(31, "&")},
        {'x', "abX" + Run(31, A4)},
        {'x', "abcX" + Run(30, "/")},
        {'x', "abcdX" + Run(29, Quote)},
        {'x', "aX" + Run(31, "&")},
        {'x', "abcdefghijX" + Run(31, A4)},
        {'x', "abcdedftX" + Run(30, "/")},
        {'x', "abcde!" + Quote + "#" + A4 + "%&//)()=?X" + Run(29, Quote)},
        {'x', capitals + Run(32, "(")},
        {'x', capitals},
        {'A', capitals},
        {'B', capitals},
    };
    // A row added or removed without changing kSubBench1Pairs stops the build here.
    static_assert(sizeof entries / sizeof entries[0] == kSubBench1Pairs);
    std::vector<TSubBench1Entry> table;
    for (const auto& [searchChar, text] : entries)
        table.push_back({static_cast<std::uint8_t>(searchChar), TCandidateString(text)});
    return table;
}

std::vector<TCandidateString> BuildSubBench2Strings() {
    std::vector<TCandidateString> strings;
    TCandidateString text(std::string(1, static_cast<char>(SubBench2SearchChar)));
    for (int g = 1; g <= SubBench2Groups; ++g) {
        // One draw per group, whatever happens to the value afterwards, keeps the number of draws
        // at 44.
        auto c = static_cast<std::uint8_t>(RandomBelow(255));
        // Odd groups leave 65 to 122 alone and shift the rest: 10 becomes 75, 64 becomes 129 and
        // 200 becomes 78. Even groups use the draw as it is.
        if (g % 2 == 1) {
            if (c < 65)
                c = static_cast<std::uint8_t>(c + 65);
            else if (c > 122)
                c = static_cast<std::uint8_t>(c - 122);
        }
        if (c == SubBench2SearchChar)
            c = 88; // "X"
        const std::uint8_t upper = UpperCase(c);
        const std::uint8_t lower = LowerCase(c);
        // Each step adds one byte and stores a copy, so later growth leaves earlier strings
        // unchanged. With c = 75 the first group is KF, KFk, kKFk, kKFkK. The byte the text
        // started with sits at 2g in the first two strings of group g and at 2g + 1 in the last
        // two.
        text.Prepend(upper);
        strings.push_back(text);
        text.Append(lower);
        strings.push_back(text);
        text.Prepend(lower);
        strings.push_back(text);
        text.Append(upper);
        strings.push_back(text);
    }
    return strings;
}

} // namespace glyphtrace
