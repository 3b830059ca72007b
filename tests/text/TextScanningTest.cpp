#include "TextScanning.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

using namespace glyphtrace;

namespace {

TEST(DecimalNumber, OnlyAWholeNumberThatFits32BitsIsOne) {
    const struct {
        std::string_view Text;
        std::optional<std::int32_t> Expected;
    } cases[] = {
        {"0", 0},
        {"17", 17},
        {"-5", -5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"2147483648", {}},
        {"", {}},
        {"-", {}},
        {"+3", {}},
        {" 3", {}},
        {"3 ", {}},
        {"1a", {}},
        {"a1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalNumber(c.Text), c.Expected) << "'" << c.Text << "'";
}

TEST(DecimalNumber, TakingANumberLeavesWhatFollowsAndNothingTakenLeavesTheText) {
    std::string_view text = "6.1.0-18-amd64";
    EXPECT_EQ(TakeDecimalNumber(text), 6);
    EXPECT_EQ(text, ".1.0-18-amd64");
    text = "x6";
    EXPECT_EQ(TakeDecimalNumber(text), std::nullopt);
    EXPECT_EQ(text, "x6");
    text = "99999999999.1";
    EXPECT_EQ(TakeDecimalNumber(text), std::nullopt);
    EXPECT_EQ(text, "99999999999.1");
}

TEST(PlainCharPos, FindsTheFirstExactByte) {
    EXPECT_EQ(PlainCharPos('\t', "name\t4\tPassed"), 5);
    EXPECT_EQ(PlainCharPos('a', "A"), 0);
    EXPECT_EQ(PlainCharPos('\t', ""), 0);
}

} // namespace
