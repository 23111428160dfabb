// The dialog in which the user tells, for one class, which column of the import file feeds each
// writable property; the mapping is kept in the class's section of the import settings file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Frmbasic.h"
#include "Grids.h"
#include "Importmapping.h"

class QLabel;
class QPushButton;
class QToolButton;
class TPopupMenu;

class TConfigImport : public TBasicForm {
    Q_OBJECT
public:
    TConfigImport(QWidget* owner, TBasicClass cls);

    // The settings file and the class's section.
    std::unique_ptr<TIniFile> iGetINiFile() override;
    std::string iGetConfigSection() override;

    // The file's columns, in order, filled by the opener before the dialog is shown.
    std::vector<std::string> FileColumns;

    void FormShow();
    void butToLeftClick();
    void butAllToLefClick();
    void butToRigthClick();
    void butAllToRightClick();
    void butAceptarClick();
    void butCancelarClick();
    // Enables the commands of the grid entered: the columns grid (true) or the property list.
    void vlParValuesClick(bool columnsGrid);

    const ImportMapping::TImportMapping& Mapping() const { return m_Mapping; }

    QLabel* lbTitulo = nullptr;
    TStringGrid* vlParValues = nullptr;
    TStringGrid* GridValues = nullptr;
    QWidget* butPanel = nullptr;
    QToolButton* butToLeft = nullptr;
    QToolButton* butAllToLef = nullptr;
    QToolButton* butToRigth = nullptr;
    QToolButton* butAllToRight = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;
    TPopupMenu* PopupMenu = nullptr;
    TMenuItem *mi_ToLeft = nullptr, *mi_AllToLeft = nullptr, *mi_ToRight = nullptr, *mi_AllToRight = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grids from the mapping, and the mapping from the typed cells.
    void iFillGrids();
    void iTakeTypedColumns();
    size_t iPropertyRow() const;
    size_t iColumnRow() const;

    TBasicClass m_Class;
    ImportMapping::TImportMapping m_Mapping;
};
