#include "FamilyTables.h"

#include "CandidateFamilies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

using namespace glyphtrace;

namespace {

// A family added to the list but to no table would go untested; one in two tables is tested twice
// under different attributes, and a name outside the list is a table that tests nothing.
TEST(FamilyTables, TogetherTheyNameEveryFamilyOfTheListExactlyOnce) {
    std::vector<std::string_view> tabled;
    for (const auto& table :
         {PortableTableFamilies(), ScalarTableFamilies(), Block8TableFamilies(), Block16TableFamilies()})
        tabled.insert(tabled.end(), table.begin(), table.end());
    std::vector<std::string_view> listed;
    for (const auto& family : CandidateFamilies())
        listed.push_back(family.Name);
    std::sort(tabled.begin(), tabled.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(tabled, listed);
}

} // namespace
