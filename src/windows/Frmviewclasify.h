// The classification window: one branch of the classification tree and the objects classified
// under the selected node, edited under the lock of the branch's root (TClasifyTableEditor).
#pragma once

#include "Frmtreeeditor.h"
#include "Grids.h"

class TViewClasify : public TTreeEditorForm {
    Q_OBJECT
public:
    // Every caller passes false as the third argument: the objects are listed in the window's own
    // table.
    TViewClasify(QWidget* owner, int32_t rootId, bool external = false);

    TClasifyTableEditor& Table() { return *m_Table; }

    QWidget* ObjsPanel = nullptr;
    TStringGrid* cGrid = nullptr;
    QToolButton* ButExpandAll = nullptr;
    QToolButton* ButBuscar = nullptr;
    TMenuItem* MenuVer = nullptr;
    TMenuItem* miViewClasified = nullptr;
    TMenuItem* miViewAll = nullptr;
    TPopupMenu* TreePopupMenu = nullptr;
    TMenuItem* miEditNode = nullptr;
    TPopupMenu* tPopupMenu = nullptr;
    TMenuItem* miEliminarDeCategoria = nullptr;
    TMenuItem* miCopiar = nullptr;
    TMenuItem* miCortar = nullptr;
    TMenuItem* miPegar = nullptr;
    TMenuItem* miBuscarObjeto = nullptr;

    void Act_ExpandAllExecute();
    void Act_ViewClasifiedExecute();
    void Act_ViewAllExecute();
    // The grid's selected data rows.
    std::vector<int> SelectedRows() const;
    void TreeKey(QKeyEvent* event) override;

protected:
    void iRefreshOwn() override;
    void iDoubleClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TClasifyTableEditor* m_Table;
};

// Opens the classification window on a node, docked into the site with its buttons hidden and
// its title navy (the side view of other windows); the window.
TViewClasify* ShowNodesWindow(QWidget* site, int32_t node);
