// The print preview of a grid table: its pages as they print, with the layout kept in the
// table's settings. The same window prints.
//
// This frame keeps the table it is given.
#pragma once

#include "Forms.h"

class TGridTable;

class TPrintPreview : public TForm {
    Q_OBJECT
public:
    explicit TPrintPreview(QWidget* owner);
    void Inicializa(TGridTable* table, int primera, int ultima);
    TGridTable* GetTabla() const { return m_Table; }

private:
    TGridTable* m_Table = nullptr;
};
