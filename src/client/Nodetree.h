// The tree of classification nodes that the tree editors work on, kept without a window: items
// with a label, an image, a node and children, and one selected item. The client classification
// manager fills it (it is a TClasifyTreeView); the editor windows draw it and hand the user's
// selection, label edits and drops back.
//
// Threads: main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Clasifymgrc.h"

struct TNodeItem {
    std::string Text;
    TClasifyNode* Node = nullptr;          // null for an item without node
    TClasifiedPtr Membership;               // an object item's membership
    int Image = -1;
    TNodeItem* Parent = nullptr;
    std::vector<std::unique_ptr<TNodeItem>> Children;
};

class TNodeTree : public TClasifyTreeView {
public:
    TItem AddChildNode(TItem parent, const std::string& text, TClasifyNode* node) override;
    TItem AddChildObject(TItem parent, const std::string& text, const TClasifiedPtr& membership) override;
    void SetImageIndex(TItem item, int index) override;
    size_t Count() const override;
    TBasicObjectList ItemNodes() const override;
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Clear() override;
    // Every level by label, without regard to case; equal labels keep their order.
    void SortAlphabetically() override;

    // Every item, depth first.
    std::vector<TNodeItem*> Items() const;
    TNodeItem* First() const { return m_Roots.empty() ? nullptr : m_Roots.front().get(); }
    TNodeItem* Selected() const { return m_Selected; }
    void Select(TNodeItem* item) { m_Selected = item; }
    // Appends an item as last child of `parent` (top level for null).
    TNodeItem* Append(TNodeItem* parent, const std::string& text, TClasifyNode* node);
    // Deletes the item and the items below it (the selection moves to its parent).
    void Delete(TNodeItem* item);
    // The item becomes the last child of `parent`.
    void Move(TNodeItem* item, TNodeItem* parent);
    static int Level(const TNodeItem* item);
    // Whether `item` lies below `ancestor` (never for the item itself).
    static bool IsBelow(const TNodeItem* item, const TNodeItem* ancestor);
    // The first item whose node has the identifier.
    TNodeItem* FindNode(int32_t id) const;
    // Whether the item still belongs to the tree.
    bool Holds(const TNodeItem* item) const;
    // Grows on every change of the items, so that a drawing knows when to rebuild.
    unsigned Version() const { return m_Version; }

private:
    std::vector<std::unique_ptr<TNodeItem>>& iSiblings(TNodeItem* parent) {
        return parent ? parent->Children : m_Roots;
    }
    std::unique_ptr<TNodeItem> iDetach(TNodeItem* item);

    std::vector<std::unique_ptr<TNodeItem>> m_Roots;
    TNodeItem* m_Selected = nullptr;
    unsigned m_Version = 0;
};
