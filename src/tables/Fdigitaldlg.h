// The discretisation of a frequency chart: how the current column's range is cut into intervals
// and what each interval adds up (rows, or the values of another column).
//
// This frame starts from the column's own range (intervals by its extremes) and counting rows,
// and gives back what SetDiscretizacion sets.
#pragma once

#include "Forms.h"
#include "Tablestypes.h"

class TGridTable;

class TSelectDiscretizacion : public TForm {
    Q_OBJECT
public:
    TSelectDiscretizacion(QWidget* owner, TGridTable* table);

    void SetDiscretizacion(const TIntervalosCalculados& intervalos, int columnaValor);
    const TIntervalosCalculados& GetIntervalos() const { return m_Intervalos; }
    int GetColumnaValor() const { return m_ColumnaValor; }

private:
    TGridTable* m_Table;
    TIntervalosCalculados m_Intervalos;
    int m_ColumnaValor = -1;
};

// Empties the intervals and runs the dialog on the grid's current column; on OK fills the
// intervals and the value column (-1 counts rows) and answers true.
bool SeleccionarDiscretizacion(TGridTable* table, TIntervalosCalculados& intervalos, int& columnaValor);
