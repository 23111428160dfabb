// The column choice of a line chart: the numeric columns whose values give the X axis and those
// charted as series, each list item showing a column's display label and carrying its index.
#pragma once

#include <vector>

#include "Forms.h"

class QLabel;
class QListWidget;
class QPushButton;
class TGridTable;

class TSelectCols : public TForm {
    Q_OBJECT
public:
    TSelectCols(QWidget* owner, TGridTable* table);

    // Recounts the ticked items of a list and enables "&Aceptar" when both lists hold one.
    void CLB_ColumnasXClickCheck();
    void CLB_ColumnasYClickCheck();
    // The column indices of the ticked items of a list, in list order.
    static std::vector<unsigned> Marcadas(const QListWidget* lista);

    QLabel* LBL_EjeX;
    QListWidget* CLB_ColumnasX;
    QLabel* LBL_EjeY;
    QListWidget* CLB_ColumnasY;
    QPushButton* But_Aceptar;
    QPushButton* But_Cancelar;

private:
    TGridTable* m_Table;
    unsigned m_CountX = 0;
    unsigned m_CountY = 0;
};

// Runs the choice on the table's grid; true only when it closed with OK and both lists hold
// ticked columns, whose indices are then given back.
bool SeleccionarColumnasGrafica(TGridTable* table, std::vector<unsigned>& xCols, std::vector<unsigned>& yCols);
