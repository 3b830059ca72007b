/*
 * Checks on the built code that the four copies of a family differ only in where they start: entry
 * addresses are taken modulo 16, and the disassembly of copies 1 to 3 is compared with that of
 * copy 0.
 */
#include "CandidateFamilies.h"
#include "Disassembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace glyphtrace;

namespace {

TEST(Placement, EveryCopyStartsAtItsTableOffsetAndTheFourDiffer) {
    for (const auto& family : CandidateFamilies()) {
        std::array<int, 4> offsets{};
        for (std::size_t copy = 0; copy < 4; ++copy) {
            offsets[copy] = static_cast<int>(reinterpret_cast<std::uintptr_t>(family.Copies[copy]) % 16);
            EXPECT_EQ(offsets[copy], family.EntryOffsets[copy]) << family.CopyName(copy);
        }
        // Sorting drops which copy has which offset, so a table that repeats one, such as 0, 4, 4,
        // 12, fails here even if each copy matched it above.
        std::sort(offsets.begin(), offsets.end());
        EXPECT_EQ(offsets, (std::array<int, 4>{0, 4, 8, 12})) << family.Name;
    }
}

TEST(Placement, TheFourCopiesOfAFamilyAreTheSameInstructions) {
    for (const auto& family : CandidateFamilies()) {
        const auto first = NormalisedInstructions(family.CopyName(0));
        ASSERT_FALSE(first.empty()) << family.CopyName(0) << " not found by objdump";
        for (std::size_t copy = 1; copy < 4; ++copy)
            EXPECT_EQ(NormalisedInstructions(family.CopyName(copy)), first) << family.CopyName(copy);
    }
}

} // namespace
