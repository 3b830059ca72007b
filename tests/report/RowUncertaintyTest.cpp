#include "RowUncertainty.h"
#include "TextRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

TEST(RowUncertainty, RowsShareARankWhileTheirIntervalsOverlapTheGroupsFirstRow) {
    const struct {
        const char* Case;
        // Ordered from the fastest on; a group is closed once a later interval starts past the end
        // of its first.
        std::vector<TScoreInterval> ByScore;
        std::vector<int> Groups;
    } cases[] = {
        {"none", {}, {}},
        {"apart", {{10, 11}, {12, 13}, {14, 15}}, {1, 2, 3}},
        {"all overlapping the first", {{10, 14}, {11, 13}, {13, 15}}, {1, 1, 1}},
        {"touching ends overlap", {{10, 12}, {12, 13}}, {1, 1}},
        // The third overlaps the second but not the first: it opens the next group, which the
        // fourth joins.
        {"a chain is cut at the first row's end", {{10, 12}, {11, 13}, {12.5, 14}, {13.5, 15}}, {1, 1, 2, 2}},
        {"one alone between two pairs", {{1, 2}, {1.5, 2.5}, {5, 6}, {9, 10}, {9.5, 11}}, {1, 1, 2, 3, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RankGroups(c.ByScore), c.Groups) << c.Case;
}

TEST(RowUncertainty, TheViewsRowsAreRankedAmongThoseWithAnUncertainty) {
    std::vector<TReportRow> rows = RowsOfText({"a\t0\t1\t1\t100", "m\t0\t1\t1\t101", "b\t0\t1\t1\t102",
                                               "c\t0\t1\t1\t110", "Glyphtrace_X\tFailed\t9999\t9999\t9999"});
    rows[0].Uncertainty = TRowUncertainty{{}, {}, {99, 103}, 100, {}};
    rows[2].Uncertainty = TRowUncertainty{{}, {}, {101, 104}, 102, {}};
    rows[3].Uncertainty = TRowUncertainty{{}, {}, {108, 112}, 110, {}};
    EXPECT_EQ(RankGroupsOfRows(rows), (std::vector<int>{1, 0, 1, 2, 0}));
    EXPECT_EQ(RankGroupsAmongFirst(rows, 10), 2);
    EXPECT_EQ(RankGroupsAmongFirst(rows, 2), 1);
    EXPECT_EQ(RankGroupsAmongFirst(RowsOfText({"a\t0\t1\t1\t100"}), 10), 0);
}

} // namespace
