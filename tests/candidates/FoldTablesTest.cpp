/*
 * Checks the three fold tables byte by byte and the release and rebuilding of the dynamic one.
 */
#include "GlyphtraceCandidates.h"

#include <gtest/gtest.h>

namespace {

TEST(FoldTables, AllThreeMapLettersToUpperCaseOnly) {
    GlyphtraceBuildFoldTables();
    ASSERT_NE(QrvDynFoldTable, nullptr);
    for (int i = 0; i < 256; ++i) {
        // Only a to z change: 97 becomes 65, while 96, 123 and everything above 127 map to
        // themselves.
        const int expected = (i >= 97 && i <= 122) ? i - 32 : i;
        EXPECT_EQ(QrvDynFoldTable[i], expected) << i;
        EXPECT_EQ(QrvFoldTable[i], expected) << i;
        EXPECT_EQ(RskFoldTable[i], expected) << i;
    }
}

TEST(FoldTables, ReleasingTheDynamicTableClearsItsPointer) {
    BuildQrvDynFoldTable();
    ReleaseQrvDynFoldTable();
    EXPECT_EQ(QrvDynFoldTable, nullptr);
    // Building again after a release must work.
    BuildQrvDynFoldTable();
    EXPECT_NE(QrvDynFoldTable, nullptr);
}

} // namespace
