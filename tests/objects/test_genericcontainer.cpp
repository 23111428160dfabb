/*
 * Checks a set of items identified by class and id together. Adding and removing report whether
 * the set changed, listing gives one class's ids in ascending order, and the count spans all
 * classes. The tests build their own containers, so they share no state and can run in any order.
 * Several reuse one output list across calls, which also shows that a listing replaces what the
 * list held.
 */
#include <gtest/gtest.h>

#include "Genericcontainer.h"

namespace {

TEST(GenericContainerTest, ListsEachClassInAscendingOrder) {
    TGenericContainer set;
    EXPECT_TRUE(set.AddObject(bcEmpleado, 1));
    // The ids arrive unsorted, and bcEmpleado went in before the lower bcPlaza, so the order
    // checked below cannot be that of insertion.
    for (int32_t id : {7, 3, 5})
        EXPECT_TRUE(set.AddObject(bcPlaza, id));
    EXPECT_TRUE(set.AddObject(bcPlaza, -4));

    // The 99 must be gone after the call: GetObjects replaces the list instead of appending to it.
    TObjectRefList ids{99};
    set.GetObjects(bcPlaza, ids);
    EXPECT_EQ(ids, (TObjectRefList{-4, 3, 5, 7}));
    set.GetObjects(bcEmpleado, ids);
    EXPECT_EQ(ids, (TObjectRefList{1}));
    set.GetObjects(bcUsuario, ids); // between the two classes: nothing
    EXPECT_TRUE(ids.empty());
    set.GetObjects(bcRetraso, ids); // above every class
    EXPECT_TRUE(ids.empty());

    // The owner walks the items: the lowest class first.
    ASSERT_EQ(set.Count(), 5u);
    EXPECT_EQ(set.Objects().begin()->m_Class, bcPlaza);
    EXPECT_EQ(set.Objects().rbegin()->m_Class, bcEmpleado);
}

TEST(GenericContainerTest, AddRemoveAndContain) {
    TGenericContainer set;
    EXPECT_TRUE(set.AddObject(bcPlaza, 7));
    EXPECT_FALSE(set.AddObject(bcPlaza, 7));
    EXPECT_EQ(set.Count(), 1u);
    EXPECT_TRUE(set.Contain(bcPlaza, 7));
    EXPECT_FALSE(set.Contain(bcEmpleado, 7));

    EXPECT_FALSE(set.DelObject(bcPlaza, 8));
    EXPECT_EQ(set.Count(), 1u);
    EXPECT_TRUE(set.DelObject(bcPlaza, 7));
    EXPECT_FALSE(set.Contain(bcPlaza, 7));

    set.AddObject(bcPlaza, 1);
    set.Clear();
    EXPECT_EQ(set.Count(), 0u);
}

TEST(GenericContainerTest, AddObjectsReportsWhetherEveryIdWasNew) {
    TGenericContainer set;
    EXPECT_TRUE(set.AddObjects(bcPlaza, {}));
    // The first 4 goes in and the second is a duplicate, so the result is false although the set
    // grew to one item.
    EXPECT_FALSE(set.AddObjects(bcPlaza, {4, 4}));
    EXPECT_EQ(set.Count(), 1u);
    EXPECT_FALSE(set.AddObjects(bcPlaza, {4, 6})); // 6 is still added
    EXPECT_TRUE(set.Contain(bcPlaza, 6));
    EXPECT_TRUE(set.AddObjects(bcEmpleado, {4, 6}));
    // Ids 4 and 6 in two classes make four items: the same id under another class is a different
    // item.
    EXPECT_EQ(set.Count(), 4u);
}

TEST(GenericContainerTest, IdsOutsideTheRangeAreKeptButNotListed) {
    TGenericContainer set;
    set.AddObject(bcPlaza, 1000000000);
    set.AddObject(bcPlaza, -1000000000);
    // The listed range excludes its limits: 999999999 is returned, 1000000000 is only kept.
    set.AddObject(bcPlaza, 999999999);
    set.AddObject(bcPlaza, -999999999);
    EXPECT_TRUE(set.Contain(bcPlaza, 1000000000));
    TObjectRefList ids;
    set.GetObjects(bcPlaza, ids);
    EXPECT_EQ(ids, (TObjectRefList{-999999999, 999999999}));

    // Only out-of-range items of a class: nothing is listed.
    TGenericContainer only;
    // ids still holds the two values of the listing above, so the empty result also shows that it
    // was cleared.
    only.AddObject(bcPlaza, -1000000000);
    only.GetObjects(bcPlaza, ids);
    EXPECT_TRUE(ids.empty());
}

} // namespace
