#include "CandidateString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <utility>

using namespace glyphtrace;

namespace {

std::int32_t Field(const std::uint8_t* s, int offset) {
    std::int32_t value;
    // Copying the bytes avoids reading an integer through a byte pointer.
    std::memcpy(&value, s + offset, sizeof value);
    return value;
}

TEST(TCandidateString, LaysOutCountLengthBytesAndZeroByte) {
    const TCandidateString s("bA");
    const std::uint8_t* p = s.Data();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Field(p, -8), 1);
    EXPECT_EQ(Field(p, -4), 2);
    EXPECT_EQ(p[0], 'b');
    EXPECT_EQ(p[1], 'A');
    EXPECT_EQ(p[2], 0);
}

TEST(TCandidateString, EmptyIsTheNullPointer) {
    EXPECT_EQ(TCandidateString().Data(), nullptr);
    EXPECT_EQ(TCandidateString("").Data(), nullptr);
}

TEST(TCandidateString, GrowsByAppendAndPrependKeepingTheLayout) {
    TCandidateString s;
    // The bytes run from 1 to 255 and are never zero, so the final zero byte can't be mistaken for
    // content.
    for (int i = 1; i <= 33000; ++i)
        s.Append(static_cast<std::uint8_t>(i % 255 + 1));
    EXPECT_EQ(s.Length(), 33000);
    EXPECT_EQ(Field(s.Data(), -4), 33000);
    EXPECT_EQ(s.Data()[33000], 0);
    s.Prepend('C');
    s.Set(2, 'x');
    EXPECT_EQ(s.Length(), 33001);
    EXPECT_EQ(s[1], 'C');
    EXPECT_EQ(s[2], 'x');
    EXPECT_EQ(s.Data()[33001], 0);
    // Position 33002 is where the terminating zero byte lies, so it must be refused.
    EXPECT_THROW(s.Set(33002, 'x'), std::out_of_range);
}

// A copy of Block() is a copy of everything a candidate may read around Data().
TEST(TCandidateString, TheBlockIsTheHeaderTheBytesAndTheZeroByte) {
    EXPECT_TRUE(TCandidateString().Block().empty());
    const TCandidateString nonNullEmpty = TCandidateString::NonNullEmpty('0');
    const TCandidateString twoBytes("bA");
    const std::pair<const TCandidateString*, std::size_t> cases[] = {
        {&nonNullEmpty, 8 + 1 + 1}, // its first byte too
        {&twoBytes, 8 + 2 + 1},
    };
    for (const auto& [string, size] : cases) {
        const std::span<const std::uint8_t> block = string->Block();
        ASSERT_EQ(block.size(), size);
        EXPECT_EQ(block.data() + TCandidateString::kHeaderSize, string->Data());
        EXPECT_EQ(block.back(), 0);
    }
}

TEST(TCandidateString, NonNullEmptyKeepsItsByteButSaysLengthZero) {
    const TCandidateString s = TCandidateString::NonNullEmpty('0');
    ASSERT_NE(s.Data(), nullptr);
    EXPECT_EQ(Field(s.Data(), -4), 0);
    EXPECT_EQ(s.Data()[0], '0');
    EXPECT_EQ(s.Data()[1], 0);
    // A copy must not turn into the null pointer just because the length is zero.
    const TCandidateString copy = s;
    ASSERT_NE(copy.Data(), nullptr);
    EXPECT_EQ(copy.Data()[0], '0');
    EXPECT_EQ(copy.Length(), 0);
}

} // namespace
