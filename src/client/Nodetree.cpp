/*
 * Keeps a tree in which an item is owned by its parent's Children or by m_Roots, while callers
 * hold raw pointers that stay good until the item is deleted or the tree cleared. Items enter
 * through Append and leave their list through iDetach, which Delete and Move share; both raise
 * m_Version. Counting and searching go over the flat list that Items builds anew on each call.
 */
#include "Nodetree.h"

#include <algorithm>
#include <functional>

#include "Sysutils.h"

TClasifyTree::TItem TNodeTree::AddChildNode(TItem parent, const std::string& text, TClasifyNode* node) {
    return Append(static_cast<TNodeItem*>(parent), text, node);
}

TClasifyTree::TItem TNodeTree::AddChildObject(TItem parent, const std::string& text,
                                              const TClasifiedPtr& membership) {
    // An object item has no node, so ItemNodes and FindNode pass over it.
    TNodeItem* item = Append(static_cast<TNodeItem*>(parent), text, nullptr);
    item->Membership = membership;
    return item;
}

void TNodeTree::SetImageIndex(TItem item, int index) {
    if (item) static_cast<TNodeItem*>(item)->Image = index;
}

size_t TNodeTree::Count() const {
    return Items().size();
}

TBasicObjectList TNodeTree::ItemNodes() const {
    TBasicObjectList nodes;
    for (TNodeItem* item : Items())
        if (item->Node) nodes.push_back(item->Node);
    return nodes;
}

void TNodeTree::Clear() {
    m_Roots.clear();
    m_Selected = nullptr;
    ++m_Version;
}

void TNodeTree::SortAlphabetically() {
    std::function<void(std::vector<std::unique_ptr<TNodeItem>>&)> sort =
        [&sort](std::vector<std::unique_ptr<TNodeItem>>& items) {
            // Only the owning pointers change places, so the items' addresses, their Parent links
            // and the selection stay good.
            std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
                return CompareText(a->Text, b->Text) < 0;
            });
            for (auto& item : items) sort(item->Children);
        };
    sort(m_Roots);
    ++m_Version;
}

std::vector<TNodeItem*> TNodeTree::Items() const {
    std::vector<TNodeItem*> out;
    std::function<void(const std::vector<std::unique_ptr<TNodeItem>>&)> walk =
        [&](const std::vector<std::unique_ptr<TNodeItem>>& items) {
            for (const auto& item : items) {
                out.push_back(item.get());
                walk(item->Children);
            }
        };
    walk(m_Roots);
    return out;
}

TNodeItem* TNodeTree::Append(TNodeItem* parent, const std::string& text, TClasifyNode* node) {
    auto item = std::make_unique<TNodeItem>();
    item->Text = text;
    item->Node = node;
    item->Parent = parent;
    // Taken before the move below, which leaves `item` empty.
    TNodeItem* raw = item.get();
    iSiblings(parent).push_back(std::move(item));
    ++m_Version;
    return raw;
}

std::unique_ptr<TNodeItem> TNodeTree::iDetach(TNodeItem* item) {
    auto& siblings = iSiblings(item->Parent);
    auto it = std::find_if(siblings.begin(), siblings.end(), [item](const auto& p) { return p.get() == item; });
    // Null when the item is not in the list its Parent leads to; Delete and Move then change
    // nothing.
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<TNodeItem> owned = std::move(*it);
    siblings.erase(it);
    ++m_Version;
    return owned;
}

void TNodeTree::Delete(TNodeItem* item) {
    // Holds compares addresses without reading the item, so a pointer that is not in the tree
    // stops here.
    if (!item || !Holds(item)) return;
    // Must come before the detaching: iDetach's result is dropped, which destroys the item and all
    // below it.
    if (m_Selected && (m_Selected == item || IsBelow(m_Selected, item))) m_Selected = item->Parent;
    iDetach(item);
}

void TNodeTree::Move(TNodeItem* item, TNodeItem* parent) {
    // Moving an item onto itself or below itself would cut the branch off from the roots. A null
    // parent passes and makes it a top-level item.
    if (!item || item == parent || IsBelow(parent, item)) return;
    std::unique_ptr<TNodeItem> owned = iDetach(item);
    if (!owned) return;
    owned->Parent = parent;
    iSiblings(parent).push_back(std::move(owned));
}

int TNodeTree::Level(const TNodeItem* item) {
    int level = 0;
    // Top-level items are 0, as is null; a root's grandchild is 2.
    for (; item && item->Parent; item = item->Parent) ++level;
    return level;
}

bool TNodeTree::IsBelow(const TNodeItem* item, const TNodeItem* ancestor) {
    if (!item || !ancestor) return false;
    for (const TNodeItem* p = item->Parent; p; p = p->Parent)
        if (p == ancestor) return true;
    return false;
}

TNodeItem* TNodeTree::FindNode(int32_t id) const {
    for (TNodeItem* item : Items())
        if (item->Node && item->Node->GetRef() == id) return item;
    return nullptr;
}

bool TNodeTree::Holds(const TNodeItem* item) const {
    if (!item) return false;
    for (TNodeItem* held : Items())
        if (held == item) return true;
    return false;
}
