// The search window of a grid table: a small window that stays over the others and moves the
// grid's current row to the rows whose text in a column begins with what the user types.
//
// This frame keeps the column and the choice flag it was opened with and shows itself.
#pragma once

#include "Forms.h"

class TGridTable;

class TSearchDlg : public TForm {
    Q_OBJECT
public:
    TSearchDlg(QWidget* owner, TGridTable* table);

    // Shows the window for the column (the flag lets the user choose another column).
    void Buscar(int columna, bool elegirColumna);
    int GetColumna() const { return m_Columna; }
    bool GetElegirColumna() const { return m_Elegir; }
    TGridTable* GetTabla() const { return m_Table; }

private:
    TGridTable* m_Table;
    int m_Columna = -1;
    bool m_Elegir = false;
};
