// The tree control: items with text, data and image, in order; label editing and dragging are
// off until asked for.
#include <gtest/gtest.h>

#include "Comctrls.h"
#include "Guitest.h"

namespace {

class TreeViewTest : public GuiTest {};

TEST_F(TreeViewTest, ItemsKeepTextDataAndImageAndSortAtEveryLevel) {
    TTreeView tree;
    // Only the addresses of these ints matter: they are distinct data pointers to search by.
    int a = 1, b = 2, c = 3, d = 4;
    auto* root = tree.AddChild(nullptr, "Raíz", &a);
    auto* zeta = tree.AddChild(root, "Zeta", &b);
    tree.AddChild(zeta, "hoja", &d);
    tree.AddChild(root, "Alfa", &c);
    TTreeView::SetImageIndex(zeta, 17);
    EXPECT_EQ(TTreeView::ImageIndex(zeta), 17);
    EXPECT_EQ(TTreeView::ImageIndex(root), -1);
    EXPECT_EQ(tree.Count(), 4u);
    tree.AlphaSort();
    std::vector<std::string> order;
    for (TTreeView::TTreeNode* node : tree.Items()) order.push_back(TTreeView::Text(node));
    // Items() lists each node before its children. Under Raíz, Zeta was added before Alfa; sorting
    // swaps them, and hoja still follows its parent Zeta.
    EXPECT_EQ(order, (std::vector<std::string>{"Raíz", "Alfa", "Zeta", "hoja"}));
    // Node pointers taken before the sort stay valid, since sorting moves the nodes without
    // recreating them.
    EXPECT_EQ(tree.FindData(&d), zeta->child(0));
    EXPECT_EQ(TTreeView::Data(tree.FindData(&c)), &c);
    // Searching for null finds nothing; every node here has data.
    EXPECT_EQ(tree.FindData(nullptr), nullptr);
    tree.Select(zeta);
    EXPECT_EQ(tree.Selected(), zeta);
    tree.Clear();
    EXPECT_EQ(tree.Count(), 0u);
}

TEST_F(TreeViewTest, LabelEditingAndDraggingAreOffUnlessAsked) {
    TTreeView tree;
    auto* node = tree.AddChild(nullptr, "Nodo", nullptr);
    EXPECT_TRUE(tree.ReadOnly());
    EXPECT_FALSE(node->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(tree.dragDropMode(), QAbstractItemView::NoDragDrop);
    // Applies both to nodes already in the tree and to those added later, as the child added below
    // shows. Dragging has its own switch and is not turned on by this one.
    tree.SetReadOnly(false);
    EXPECT_TRUE(node->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(tree.AddChild(node, "Hijo", nullptr)->flags() & Qt::ItemIsEditable);
    tree.SetDragEnabled(true);
    EXPECT_EQ(tree.dragDropMode(), QAbstractItemView::InternalMove);
}

} // namespace
