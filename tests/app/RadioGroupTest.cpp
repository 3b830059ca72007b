/*
 * Sets indexes on a radio group's plain state, without a window, and checks both where the index
 * ends and how often OnClick fires.
 */
#include "ControlState.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

struct IndexCase {
    int Start;
    int Set;
    int Expected;
    int Clicks;
};

TEST(RadioGroup, FollowsThePlatformIndexRules) {
    // With four items the last index is 3: from 0, 500 ends at 3 and clicks once; from 3 it moves
    // nothing and stays silent. Clearing to -1 gives no click.
    const IndexCase cases[] = {
        {-1, 0, 0, 1},  {-1, 2, 2, 1},  {0, 0, 0, 0},   {1, 1, 1, 0},   {0, 3, 3, 1},    {0, 4, 3, 1},
        {0, 500, 3, 1}, {3, 500, 3, 0}, {2, -1, -1, 0}, {2, -5, -1, 0}, {-1, -7, -1, 0},
    };
    for (const auto& c : cases) {
        TRadioGroupState group("Group");
        for (const char* item : {"a", "b", "c", "d"})
            group.AddItem(item);
        group.SetItemIndex(c.Start);
        int clicks = 0;
        // Attached after the start index is set, so only the second call is counted.
        group.OnClick = [&clicks] { ++clicks; };
        group.SetItemIndex(c.Set);
        EXPECT_EQ(group.ItemIndex(), c.Expected) << c.Start << " -> " << c.Set;
        EXPECT_EQ(clicks, c.Clicks) << c.Start << " -> " << c.Set;
    }
}

TEST(RadioGroup, WithoutItemsNothingCanBeSelected) {
    TRadioGroupState group("Group");
    int clicks = 0;
    group.OnClick = [&clicks] { ++clicks; };
    group.SetItemIndex(0);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(clicks, 0);
}

} // namespace
