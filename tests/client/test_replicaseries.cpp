/*
 * Pins the names and the last number ReplicaSeries derives from a base, a count and a first
 * number, and what it keeps of a hand-edited list.
 */
#include <gtest/gtest.h>

#include "Replicaseries.h"

namespace {

using Names = std::vector<std::string>;

TEST(ReplicaSeriesTest, SeriesFromBaseCountAndFirstNumber) {
    struct TCase {
        int copies;
        int first;
        Names names;
        int last;
    };
    // The last number is first + copies - 1: two copies from 9 end at 10, and no copies from 1
    // give 0.
    const TCase cases[] = {
        {3, 1, {"ABC_1", "ABC_2", "ABC_3"}, 3},
        {1, 1, {"ABC_1"}, 1},
        {2, 0, {"ABC_0", "ABC_1"}, 1},
        {2, 9, {"ABC_9", "ABC_10"}, 10},
        {0, 1, {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.copies) + " desde " + std::to_string(c.first));
        EXPECT_EQ(ReplicaSeries::Build("ABC", c.copies, c.first), c.names);
        EXPECT_EQ(ReplicaSeries::Last(c.copies, c.first), c.last);
    }
}

TEST(ReplicaSeriesTest, HandEditedListsDropOnlyEmptyLines) {
    // A line holding one blank is not empty and stays.
    EXPECT_EQ(ReplicaSeries::Names({"", "X_1", "", "mío", " "}), (Names{"X_1", "mío", " "}));
    EXPECT_TRUE(ReplicaSeries::Names({"", ""}).empty());
}

} // namespace
