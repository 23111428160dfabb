// The unit family window: the tree of unit families below node 2 and the units of the selected
// family, with the commands to insert, edit and delete units (TUnityEditor).
#pragma once

#include "Frmtreeeditor.h"
#include "Grids.h"

class QStatusBar;

class TEditUnity : public TTreeEditorForm {
    Q_OBJECT
public:
    TEditUnity(QWidget* owner, int32_t rootId = TUnityEditor::FamiliesRoot);

    TUnityEditor& Units() { return *m_Units; }

    QWidget* PanelUnities = nullptr;
    TStringGrid* cGrid = nullptr;
    QToolBar* tbUnities = nullptr;
    QToolButton* tbInsertUnity = nullptr;
    QToolButton* tbEditUnity = nullptr;
    QToolButton* tbDelUnity = nullptr;
    TPopupMenu* GridPopupMenu = nullptr;
    TPopupMenu* TreePopupMenu = nullptr;

    void TreeKey(QKeyEvent* event) override;

protected:
    void iRefreshOwn() override;
    void iDoubleClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int iRow() const { return cGrid->Row() - 1; }

    TUnityEditor* m_Units;
};
