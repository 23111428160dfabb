// The print options dialog of a grid table: whether the title, the footer and the page numbers
// print, the grid lines, the page orientation, where the columns stand on the page and two
// margins, as integer keys of the table's settings section. TConfigMgr::PrintSetup runs it.
#pragma once

#include <string>
#include <vector>

#include "Forms.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TConfigMgr;
class TGridTable;

// A framed group of radio buttons in columns; ItemIndex is the checked one (-1 none).
class TRadioGroup : public QWidget {
    Q_OBJECT
public:
    TRadioGroup(QWidget* parent, const std::string& caption, const std::vector<std::string>& items, int columns);
    int ItemIndex() const;
    void SetItemIndex(int index);
    std::string Caption() const;
    std::vector<std::string> Items() const;

private:
    QGroupBox* m_Box;
    QButtonGroup* m_Group;
};

class TPrintSetup : public TForm {
    Q_OBJECT
public:
    TPrintSetup(QWidget* owner, TGridTable* table);
    TGridTable* GetTabla() const { return m_Table; }

    // Writes the ten keys from the controls; throws when the settings file cannot be written.
    void But_GrabarClick();

    QCheckBox* CB_Titulo;
    QCheckBox* CB_PiePagina;
    QCheckBox* CB_Numeracion;
    QCheckBox* CB_Verticales;
    QCheckBox* CB_Horizontales;
    TRadioGroup* RG_Orientacion;
    TRadioGroup* RG_Alignment;
    TRadioGroup* RG_Columnas;
    QLabel* LBL_MargenV;
    QSpinBox* UD_Vertical;
    QLabel* LBL_MargenH;
    QSpinBox* UD_Horizontal;
    QPushButton* But_Grabar;
    QPushButton* But_Cancelar;

private:
    // "&Grabar": true when the keys were written; a failure is shown and the dialog stays.
    bool iGrabar();

    TGridTable* m_Table;
    TConfigMgr* m_ConfigMgr;
};
