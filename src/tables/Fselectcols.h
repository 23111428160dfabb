// The column choice of a line chart: the columns whose texts key the points and the columns
// whose values make the series.
//
// This frame holds the two lists (empty until SetSeleccion fills them) and gives them back.
#pragma once

#include <vector>

#include "Forms.h"

class TGridTable;

class TSelectCols : public TForm {
    Q_OBJECT
public:
    TSelectCols(QWidget* owner, TGridTable* table);

    void SetSeleccion(const std::vector<unsigned>& claves, const std::vector<unsigned>& valores);
    void GetSeleccion(std::vector<unsigned>& claves, std::vector<unsigned>& valores) const;

private:
    TGridTable* m_Table;
    std::vector<unsigned> m_Claves;
    std::vector<unsigned> m_Valores;
};

// Runs the choice on the table's grid; true only when it closed with OK and both lists hold
// columns, which are then given back.
bool SeleccionarColumnasGrafica(TGridTable* table, std::vector<unsigned>& claves, std::vector<unsigned>& valores);
