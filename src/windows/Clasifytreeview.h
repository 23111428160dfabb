// Our tree control as the classification client manager fills it: node items carry their node,
// object items their membership (kept alive here while the tree shows it).
#pragma once

#include <functional>
#include <vector>

#include "Clasifymgrc.h"
#include "Comctrls.h"

class TClasifyTreeAdapter : public TClasifyTreeView {
public:
    explicit TClasifyTreeAdapter(TTreeView* tree) : m_Tree(tree) {}

    TItem AddChildNode(TItem parent, const std::string& text, TClasifyNode* node) override;
    TItem AddChildObject(TItem parent, const std::string& text, const TClasifiedPtr& membership) override;
    void SetImageIndex(TItem item, int index) override;
    size_t Count() const override { return m_Tree->Count(); }
    TBasicObjectList ItemNodes() const override;
    void BeginUpdate() override { m_Tree->setUpdatesEnabled(false); }
    void EndUpdate() override { m_Tree->setUpdatesEnabled(true); }
    void Clear() override;
    void SortAlphabetically() override { m_Tree->AlphaSort(); }

    // The node of an item (null for an object item or none).
    TBasicObject* NodeOf(const TTreeView::TTreeNode* item) const;
    TTreeView* Tree() const { return m_Tree; }

    // When set, an object it refuses gets no item (the plan's tree leaves out what the lists hide).
    std::function<bool(const TClasifiedObject&)> ShowsObject;

private:
    TTreeView* m_Tree;
    std::vector<TClasifiedPtr> m_Memberships;
};
