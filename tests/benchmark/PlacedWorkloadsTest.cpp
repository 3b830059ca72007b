#include "PlacedWorkloads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>

using namespace glyphtrace;

namespace {

// The placed string at `data` holds exactly what the original holds around its bytes.
void ExpectSameString(const std::uint8_t* data, const TCandidateString& original) {
    if (!original.Data()) {
        EXPECT_EQ(data, nullptr);
        return;
    }
    ASSERT_NE(data, nullptr);
    const std::span<const std::uint8_t> block = original.Block();
    EXPECT_EQ(std::memcmp(data - TCandidateString::kHeaderSize, block.data(), block.size()), 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 16, reinterpret_cast<std::uintptr_t>(original.Data()) % 16)
        << "the heap's alignment";
}

// Two sets of the same workloads at different places of the heap are placed the same in their pages.
TEST(PlacedWorkloads, EachStringIsTheOriginalAtTheSameOffsetInAPageWhereverTheHeapPutIt) {
    const std::vector<TSubBench1Entry> table = BuildSubBench1Table();
    const std::vector<TCandidateString> strings = BuildSubBench2Strings();
    const std::vector<std::uint8_t> heapBetween(1000);
    const std::vector<TSubBench1Entry> tableElsewhere = table;
    const std::vector<TCandidateString> stringsElsewhere = strings;
    const TPlacedWorkloads placed(table, strings);
    const TPlacedWorkloads placedElsewhere(tableElsewhere, stringsElsewhere);
    const auto pageOffset = [](const std::uint8_t* data) { return reinterpret_cast<std::uintptr_t>(data) % 4096; };

    ASSERT_EQ(placed.SubBench1Calls().size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TSubBench1Call& call = placed.SubBench1Calls()[i];
        EXPECT_EQ(call.SearchChar, table[i].SearchChar);
        ExpectSameString(call.S, table[i].S);
        EXPECT_EQ(pageOffset(call.S), pageOffset(placedElsewhere.SubBench1Calls()[i].S)) << "pair " << i;
    }
    ASSERT_EQ(placed.SubBench2Strings().size(), strings.size());
    for (std::size_t i = 0; i < strings.size(); ++i) {
        ExpectSameString(placed.SubBench2Strings()[i], strings[i]);
        EXPECT_EQ(pageOffset(placed.SubBench2Strings()[i]), pageOffset(placedElsewhere.SubBench2Strings()[i]))
            << "string " << i;
    }
}

} // namespace
