// The tree logic shared by the classification managers: subtrees, classifying and
// unclassifying, nodes and memberships of objects, the visibility filter, filling a tree, and
// parent chains that loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_clasifysupport.h"

using namespace clasifytest;

namespace {

std::vector<int32_t> Ids(const TBasicObjectList& nodes) {
    std::vector<int32_t> ids;
    for (TBasicObject* node : nodes) ids.push_back(node->GetRef());
    return ids;
}

std::vector<std::string> Keys(const TClasifiedSet& set) {
    std::vector<std::string> keys;
    for (const TClasifiedPtr& m : set)
        keys.push_back(std::to_string(m->GetClass()) + ":" + std::to_string(m->GetNode()) + ":" +
                       std::to_string(m->GetRef()));
    return keys;
}

// The tree: 1 master; 27 structure root under 1; 50 and 60 under 27; 51 under 50; 52 under 51;
// 70 under 99, which is not loaded.
class ClasifyLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessagesMgr->PopMessages();
        for (auto [id, owner] : std::vector<std::pair<int32_t, int32_t>>{
                 {1, 0}, {27, 1}, {50, 27}, {60, 27}, {51, 50}, {52, 51}, {70, 99}})
            Mgr.Node(id, owner);
    }
    void TearDown() override { MessagesMgr->PopMessages(); }

    ScopedClassLists m_Lists{bcClasificacion, bcClasificado};
    TMemClasify Mgr;
};

TEST_F(ClasifyLogicTest, SubtreesAndTheDescendantTest) {
    EXPECT_FALSE(Mgr.IsDescendant(50, 50));
    EXPECT_TRUE(Mgr.IsDescendant(50, 52));
    EXPECT_TRUE(Mgr.IsDescendant(1, 52));
    EXPECT_FALSE(Mgr.IsDescendant(52, 50));
    EXPECT_TRUE(Mgr.IsDescendant(99, 70)); // a node whose parent is not loaded ...
    EXPECT_FALSE(Mgr.IsDescendant(1, 70)); // ... is a descendant of nothing beyond it

    TObjectRefList ids;
    EXPECT_EQ(Mgr.GetTreeClasifyL(50, ids), 3u);
    EXPECT_EQ(ids, (TObjectRefList{50, 51, 52}));
    EXPECT_EQ(Mgr.GetTreeClasifyL(99, ids), 1u); // not loaded: the node alone
    EXPECT_EQ(ids, TObjectRefList{99});

    TBasicObjectList nodes;
    EXPECT_EQ(Mgr.GetTreeClasifyL(27, nodes), 5u);
    EXPECT_EQ(Ids(nodes), (std::vector<int32_t>{27, 50, 51, 52, 60}));
    EXPECT_EQ(Mgr.GetTreeClasifyL(99, nodes), 0u);
    EXPECT_TRUE(nodes.empty());

    EXPECT_EQ(Mgr.GetInmediateNodes(27, nodes), 2u);
    EXPECT_EQ(Ids(nodes), (std::vector<int32_t>{50, 60}));
    EXPECT_EQ(Mgr.GetInmediateNodes(0, nodes), 1u); // the nodes without parent
}

TEST_F(ClasifyLogicTest, ClassifyingStopsAtTheFirstObjectAlreadyInTheNode) {
    TClasifiedSet none;
    EXPECT_FALSE(Mgr.ClasifyObjects(50, none));
    EXPECT_TRUE(Messages().empty());

    Mgr.Member(50, bcEmpleado, 2);
    auto first = std::make_shared<TClasifiedObject>(0, bcEmpleado, 1);
    auto second = std::make_shared<TClasifiedObject>(0, bcEmpleado, 2);
    auto third = std::make_shared<TClasifiedObject>(0, bcEmpleado, 3);
    second->SetCode("E2");
    TClasifiedSet given{first, second, third};
    EXPECT_FALSE(Mgr.ClasifyObjects(50, given));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Ocurrió un error al clasificar el objeto E2"});
    EXPECT_TRUE(Mgr.IsClasified(bcEmpleado, 1, 50));
    EXPECT_EQ(second->GetNode(), 50); // the failing one has its new node ...
    EXPECT_EQ(third->GetNode(), 0);   // ... the ones after it are untouched
    EXPECT_FALSE(Mgr.IsClasified(bcEmpleado, 3));
    // The cache took the first over; the failing one and the rest stay with the caller.
    EXPECT_EQ(given, (TClasifiedSet{second, third}));
}

TEST_F(ClasifyLogicTest, UnclassifiedMembershipsStayAliveAndCanMove) {
    Mgr.Member(50, bcEmpleado, 1);
    Mgr.Member(60, bcEmpleado, 1);
    Mgr.Member(50, bcPlaza, 1);
    EXPECT_FALSE(Mgr.UnclasifyObject(bcEmpleado, 9)); // in no node: false, no message
    EXPECT_TRUE(Messages().empty());

    TClasifiedSet employee;
    Mgr.GetClasifiedObjects(50, bcEmpleado, employee, false);
    ASSERT_EQ(employee.size(), 1u);
    EXPECT_TRUE(Mgr.UnclasifyObjects(employee));
    EXPECT_FALSE(Mgr.IsClasified(bcEmpleado, 1, 50));
    EXPECT_EQ(employee.size(), 1u); // given back, alive
    EXPECT_TRUE(Mgr.ClasifyObjects(52, employee));
    EXPECT_TRUE(Mgr.IsClasified(bcEmpleado, 1, 52));

    // A membership that is not cached stops the walk with a message: it comes first (node 51),
    // so the one of node 52 stays cached.
    auto stranger = std::make_shared<TClasifiedObject>(51, bcEmpleado, 5);
    stranger->SetCode("E5");
    Mgr.GetClasifiedObjects(52, employee, false);
    employee.insert(stranger);
    EXPECT_FALSE(Mgr.UnclasifyObjects(employee));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Ocurrió un error al desclasificar el objeto E5"});

    EXPECT_TRUE(Mgr.UnclasifyObject(bcPlaza, 1));
    EXPECT_EQ(Keys(Mgr.iClasified()), (std::vector<std::string>{"14:52:1", "14:60:1"}));
}

TEST_F(ClasifyLogicTest, ACachedMembershipMovesWithoutBreakingTheCache) {
    TClasifiedPtr cached = Mgr.Member(50, bcEmpleado, 1);
    Mgr.Member(60, bcEmpleado, 2);
    TClasifiedSet given{cached};
    EXPECT_TRUE(Mgr.ClasifyObjects(51, given));
    EXPECT_EQ(Keys(Mgr.iClasified()), (std::vector<std::string>{"14:51:1", "14:60:2"}));
    TClasifiedSet again;
    Mgr.GetClasifiedObjects(60, again, false);
    EXPECT_FALSE(Mgr.ClasifyObjects(60, again)); // already there
    EXPECT_EQ(Keys(Mgr.iClasified()), (std::vector<std::string>{"14:51:1", "14:60:2"}));
}

TEST_F(ClasifyLogicTest, NodesOfAnObjectAndExactMembership) {
    Mgr.Member(60, bcPlaza, 7);
    Mgr.Member(51, bcPlaza, 7);
    EXPECT_EQ(Mgr.GetNodesStr(bcPlaza, 7), "N51; N60");
    EXPECT_EQ(Mgr.GetNodesStr(bcPlaza, 8), "<N/A>");
    EXPECT_EQ(Mgr.GetNodesStr(bcEmpleado, 7), "<N/A>");

    TBasicObjectList nodes;
    EXPECT_EQ(Mgr.GetNodes(bcPlaza, 7, nodes), 2u);
    EXPECT_EQ(Mgr.GetNodes(bcPlaza, 7, nodes), 4u); // appended, not emptied
    EXPECT_EQ(Ids(nodes), (std::vector<int32_t>{51, 60, 51, 60}));

    EXPECT_TRUE(Mgr.IsClasified(bcPlaza, 7));
    EXPECT_TRUE(Mgr.IsClasified(bcPlaza, 7, 51));
    EXPECT_FALSE(Mgr.IsClasified(bcPlaza, 7, 50)); // only under a child of 50
    EXPECT_FALSE(Mgr.IsClasified(bcEmpleado, 7));

    Mgr.Member(52, bcEmpleado, 3);
    Mgr.Member(50, bcCalendario, 4);
    TClasifiedSet out;
    EXPECT_EQ(Mgr.GetClasifiedObjects(50, out, true), 3u);
    EXPECT_EQ(Keys(out), (std::vector<std::string>{"7:50:4", "12:51:7", "14:52:3"}));
    EXPECT_EQ(Mgr.GetClasifiedObjects(50, bcPlaza, out, true), 1u);
    EXPECT_EQ(Mgr.GetClasifiedObjects(50, out, false), 1u);
    EXPECT_EQ(*out.begin(), *Mgr.iClasified().find(TClasifiedKey{bcCalendario, 50, 4})); // the cache's own
}

TEST_F(ClasifyLogicTest, TheFilterHidesEmployeesAndPostsOutsideItsSubtree) {
    Mgr.Member(52, bcEmpleado, 1); // grandchild of 50
    Mgr.Member(60, bcEmpleado, 2); // elsewhere
    Mgr.Member(60, bcPlaza, 3);
    Mgr.Member(60, bcCalendario, 4);

    Mgr.ActualizeClasifiedList(27);
    for (auto [cls, id] : std::vector<std::pair<TBasicClass, int32_t>>{
             {bcEmpleado, 1}, {bcEmpleado, 2}, {bcPlaza, 3}, {bcEmpleado, 99}})
        EXPECT_TRUE(Mgr.IsVisible(cls, id)) << id;

    Mgr.ActualizeClasifiedList(50);
    EXPECT_EQ(Mgr.GetVisibleNode(), 50);
    EXPECT_TRUE(Mgr.IsVisible(bcEmpleado, 1));
    EXPECT_FALSE(Mgr.IsVisible(bcEmpleado, 2));
    EXPECT_FALSE(Mgr.IsVisible(bcPlaza, 3));
    EXPECT_TRUE(Mgr.IsVisible(bcCalendario, 4)); // other classes are never filtered
    EXPECT_TRUE(Mgr.IsVisible(bcCalendario, 99));

    // The visible list follows the cache.
    Mgr.Member(51, bcPlaza, 3);
    EXPECT_TRUE(Mgr.IsVisible(bcPlaza, 3));
    Mgr.iClearNode(52);
    EXPECT_FALSE(Mgr.IsVisible(bcEmpleado, 1));
    Mgr.Member(50, bcEmpleado, 2);
    EXPECT_TRUE(Mgr.IsVisible(bcEmpleado, 2));
    EXPECT_TRUE(Mgr.UnclasifyObject(bcEmpleado, 2));
    EXPECT_FALSE(Mgr.IsVisible(bcEmpleado, 2));

    Mgr.ActualizeClasifiedList(27); // off again
    EXPECT_TRUE(Mgr.IsVisible(bcEmpleado, 2));
}

TEST_F(ClasifyLogicTest, FillingATreeListsObjectsOnlyUnderTheGivenNodes) {
    Mgr.Node(5, 1);
    Mgr.Node(200, 50);
    Mgr.Member(50, bcEmpleado, 1);
    Mgr.Member(50, bcEmpleado, 2);
    Mgr.Member(51, bcEmpleado, 3); // under a sub-node: not listed
    Mgr.ActualizeClasifiedList(51);
    Mgr.Member(51, bcEmpleado, 1); // employee 1 is visible, employee 2 is not

    TRecordingTree tree;
    TBasicObjectList roots{Mgr.GetObjectA(50, false), Mgr.GetObjectA(5, false)};
    Mgr.iAddObjectsToTree(&tree, nullptr, roots, true);
    EXPECT_EQ(tree.Paths(), (std::vector<std::string>{"N50", "N50/O1  (d1)", "N50/N51", "N50/N51/N52",
                                                      "N50/N200", "N5"}));
    std::vector<int> images;
    for (const TTreeItem& item : tree.Items) images.push_back(item.Image);
    EXPECT_EQ(images, (std::vector<int>{21, -1, 21, 21, 21, 4}));
    EXPECT_EQ(tree.Items[0].Node, roots[0]);
    EXPECT_EQ(tree.Items[1].Membership, *Mgr.iClasified().find(TClasifiedKey{bcEmpleado, 50, 1}));
}

TEST_F(ClasifyLogicTest, ALoopingParentChainEndsEveryWalk) {
    // 80 and 81 are each other's parent; 82 hangs below 81.
    Mgr.Node(80, 81);
    Mgr.Node(81, 80);
    Mgr.Node(82, 81);
    Mgr.Member(82, bcEmpleado, 1);

    EXPECT_FALSE(Mgr.IsDescendant(80, 80));
    EXPECT_FALSE(Mgr.IsDescendant(1, 80));
    EXPECT_TRUE(Mgr.IsDescendant(80, 82));

    TObjectRefList ids;
    Mgr.GetTreeClasifyL(80, ids);
    EXPECT_EQ(ids, (TObjectRefList{80, 81, 82}));
    TClasifiedSet out;
    EXPECT_EQ(Mgr.GetClasifiedObjects(81, out, true), 1u);

    Mgr.ActualizeClasifiedList(80);
    EXPECT_TRUE(Mgr.IsVisible(bcEmpleado, 1));

    TRecordingTree tree;
    Mgr.iAddObjectsToTree(&tree, nullptr, TBasicObjectList{Mgr.GetObjectA(80, false)}, false);
    EXPECT_EQ(tree.Paths(), (std::vector<std::string>{"N80", "N80/N81", "N80/N81/N82"}));
}

} // namespace
