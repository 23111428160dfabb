// The print layout editor of a grid table: title and footer as rich texts and the print width,
// font, alignment and colour of each shown column, kept in the table's settings.
//
// This frame keeps the table it is given.
#pragma once

#include "Forms.h"

class TGridTable;

class TPrintConfig : public TForm {
    Q_OBJECT
public:
    explicit TPrintConfig(QWidget* owner);
    void Inicializa(TGridTable* table);
    TGridTable* GetTabla() const { return m_Table; }

private:
    TGridTable* m_Table = nullptr;
};
