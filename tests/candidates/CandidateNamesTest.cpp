#include "CandidateNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

using namespace glyphtrace;

namespace {

struct NameCase {
    std::string Name;
    // Empty means that the name is acceptable.
    std::optional<std::string> Fault;
};

TEST(CandidateNames, ANameNeedsFourUnderscoresADecimalVariantAndNoControlCharacter) {
    // The variant number is the text between the third and fourth underscores, so two adjacent
    // underscores give ''. The number must fit 32 signed bits: 2147483648 is one too large. The
    // prefix of the last two names has 22 bytes, so 233 more make exactly 255 and are accepted,
    // while 234 make 256.
    const NameCase cases[] = {
        {"Glyphtrace_XMP_AVX2_1_a", std::nullopt},
        {"Glyphtrace_XMP_AVX2_-7_a", std::nullopt},       // the ordering reads a signed number
        {"Glyphtrace_XMP_AVX2_10_a_extra", std::nullopt}, // more underscores are fine
        {"Other_XMP_NEW_3_", std::nullopt},               // only the underscores and the number count
        {"Glyphtrace_XMP_AVX2_1", "the name needs four underscores, as in Glyphtrace_AUTHOR_TAG_NUMBER_COPY"},
        {"", "the name needs four underscores, as in Glyphtrace_AUTHOR_TAG_NUMBER_COPY"},
        {"Glyphtrace_XMP_AVX2__a", "the variant number '' is not a decimal integer"},
        {"Glyphtrace_XMP_AVX2_x1_a", "the variant number 'x1' is not a decimal integer"},
        {"Glyphtrace_XMP_AVX2_1x_a", "the variant number '1x' is not a decimal integer"},
        {"Glyphtrace_XMP_AVX2_+1_a", "the variant number '+1' is not a decimal integer"},
        {"Glyphtrace_XMP_AVX2_ 1_a", "the variant number ' 1' is not a decimal integer"},
        {"Glyphtrace_XMP_AVX2_0x1F_a", "the variant number '0x1F' is not a decimal integer"},
        {"Glyphtrace_XMP_AVX2_2147483648_a", "the variant number '2147483648' is not a decimal integer"},
        {"Glyphtrace_XMP_AVX2_1_a\tPassed", "the name holds a control character"},
        {"Glyphtrace_XMP_AVX2_1_a\r\n", "the name holds a control character"},
        {std::string("Glyphtrace_XMP_AVX2_1_a\x7f"), "the name holds a control character"},
        {"Glyphtrace_XMP_AVX2_1_" + std::string(233, 'a'), std::nullopt},
        {"Glyphtrace_XMP_AVX2_1_" + std::string(234, 'a'), "the name is longer than 255 bytes"},
    };
    // The name is printed on failure, since the table's rows have no other label.
    for (const auto& [name, fault] : cases)
        EXPECT_EQ(CandidateNameFault(name), fault) << name;
}

// Whatever the registry takes has its parts, the same for the report, the chart and the results library.
TEST(CandidateNames, EveryNameTheRegistryTakesHasItsPartsAndNoOtherHas) {
    const std::pair<const char*, TCandidateNameParts> cases[] = {
        {"Glyphtrace_QRV_SSE2_17_d", {"Glyphtrace_QRV_SSE2_17", "QRV", "SSE2", 17, "d"}},
        {"Glyphtrace_XMP_AVX2_10_a_fast", {"Glyphtrace_XMP_AVX2_10", "XMP", "AVX2", 10, "a_fast"}},
        {"Glyphtrace_XMP_AVX2_1_", {"Glyphtrace_XMP_AVX2_1", "XMP", "AVX2", 1, ""}},
        {"Glyphtrace_XMP_AVX2_-7_e", {"Glyphtrace_XMP_AVX2_-7", "XMP", "AVX2", -7, "e"}},
        {"Glyphtrace_QRV__7_a", {"Glyphtrace_QRV__7", "QRV", "", 7, "a"}},
    };
    for (const auto& [name, parts] : cases) {
        ASSERT_FALSE(CandidateNameFault(name)) << name;
        EXPECT_EQ(CandidateNameParts(name), parts) << name;
    }
    for (const char* refused : {"", "Glyphtrace_QRV_SSE2_7", "Glyphtrace_QRV_SSE2_x_a", "Glyphtrace_QRV_SSE2_7a_a",
                                "Glyphtrace_QRV_SSE2_7_a\t4"}) {
        ASSERT_TRUE(CandidateNameFault(refused)) << refused;
        EXPECT_FALSE(CandidateNameParts(refused)) << refused;
    }
}

} // namespace
