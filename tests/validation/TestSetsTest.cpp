/*
 * Pins the table of test sets: the expected value in each row must agree with the reference
 * function, and chosen rows are compared with literal values, so that a moved or altered row
 * shows.
 */
#include "GlyphtraceRefUnit.h"
#include "TestSets.h"

#include <gtest/gtest.h>

#include <limits>

using namespace glyphtrace;

namespace {

TEST(TestSets, FortyNineRowsWhoseExpectedValuesAreTheReferences) {
    const auto sets = BuildTestSets();
    ASSERT_EQ(sets.size(), 49u);
    for (std::size_t i = 0; i < sets.size(); ++i)
        EXPECT_EQ(GlyphtraceRef(sets[i].SearchChar, sets[i].S.Data(), sets[i].StartPos), sets[i].Expected)
            << "row " << i + 1;
    EXPECT_EQ(sets[6].S.Bytes(), "@");
    EXPECT_EQ(sets[7].SearchChar, 'B');
    EXPECT_EQ(sets[11].S.Bytes(), "Xaaaaaaa");
    EXPECT_EQ(sets[19].S.Bytes(), "aaaaaaaaXaaaaaaa");
    EXPECT_EQ(sets[26].S.Bytes(), "aaaaaaaaaaaaaaaX");
    EXPECT_EQ(sets[26].Expected, 16);
    // Row 28 in the messages above, which count from 1, has a null pointer as its string.
    EXPECT_EQ(sets[27].S.Data(), nullptr);
    EXPECT_EQ(sets[29].StartPos, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(sets[30].StartPos, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(sets[48].S.Bytes(), std::string(25, 'A'));
}

} // namespace
