/*
 * Fills the tree control with node items and membership items. Both keep a plain pointer in the
 * item's data, so a flag under kNodeRole records which kind it is, and NodeOf reads that flag
 * before it casts.
 */
#include "Clasifytreeview.h"

#include "Clasifynode.h"

namespace {
constexpr int kNodeRole = Qt::UserRole + 2;
}

TClasifyTree::TItem TClasifyTreeAdapter::AddChildNode(TItem parent, const std::string& text, TClasifyNode* node) {
    auto* item = m_Tree->AddChild(static_cast<TTreeView::TTreeNode*>(parent), text, node);
    item->setData(0, kNodeRole, true);
    return item;
}

TClasifyTree::TItem TClasifyTreeAdapter::AddChildObject(TItem parent, const std::string& text,
                                                        const TClasifiedPtr& membership) {
    // A refused object answers null in place of an item; a null membership skips the question and
    // still gets one.
    if (ShowsObject && membership && !ShowsObject(*membership)) return nullptr;
    m_Memberships.push_back(membership);
    auto* item = m_Tree->AddChild(static_cast<TTreeView::TTreeNode*>(parent), text, membership.get());
    item->setData(0, kNodeRole, false);
    return item;
}

void TClasifyTreeAdapter::SetImageIndex(TItem item, int index) {
    TTreeView::SetImageIndex(static_cast<TTreeView::TTreeNode*>(item), index);
}

TBasicObject* TClasifyTreeAdapter::NodeOf(const TTreeView::TTreeNode* item) const {
    // An item never flagged reads as false here, so it too answers null.
    if (!item || !item->data(0, kNodeRole).toBool()) return nullptr;
    return static_cast<TClasifyNode*>(TTreeView::Data(item));
}

TBasicObjectList TClasifyTreeAdapter::ItemNodes() const {
    TBasicObjectList nodes;
    for (TTreeView::TTreeNode* item : m_Tree->Items())
        if (TBasicObject* node = NodeOf(item)) nodes.push_back(node);
    return nodes;
}

void TClasifyTreeAdapter::Clear() {
    // The items go first, while the memberships they point to are still held.
    m_Tree->Clear();
    m_Memberships.clear();
}
