// The filter editor of a grid table: it works on a copy of the table's filter history and, when
// the user accepts, hands the edited history back to the table with the filter to apply.
//
// This frame holds the history being edited (the table's until SetFiltrosEditados changes it)
// and gives it back on "Aceptar".
#pragma once

#include "Forms.h"
#include "Tablestypes.h"

class QLabel;
class TGridTable;

class TDlgFiltros : public TForm {
    Q_OBJECT
public:
    TDlgFiltros(QWidget* owner, TGridTable* table);

    // True once the edited filters were handed back to the table.
    bool GetModificado() const { return m_Modificado; }
    void SetFiltrosEditados(const TFiltrosAplicados& filtros, int actual);
    // Gives the history back to the table and closes with OK.
    void Aceptar();

    QLabel* lbFiltros;

private:
    void iMostrar();

    TGridTable* m_Table;
    TFiltrosAplicados m_Filtros;
    int m_Actual = -1;
    bool m_Modificado = false;
};
