// The column properties dialog of a grid table: which columns are shown, which of them stay
// frozen at the left, and in which order.
//
// This frame holds the choice that GetSeleccionColumnas hands back: the table's present layout
// until SetSeleccionColumnas changes it, so that callers and scripts can drive it.
#pragma once

#include <string>
#include <vector>

#include "Forms.h"

class TMemoryTable;
class QLabel;

class TPropertiesDlg : public TForm {
    Q_OBJECT
public:
    TPropertiesDlg(QWidget* owner, TMemoryTable* table);

    // Column names in display order: the visible columns that are not frozen, and the frozen ones.
    void GetSeleccionColumnas(std::vector<std::string>& visibles, std::vector<std::string>& congeladas) const;
    void SetSeleccionColumnas(const std::vector<std::string>& visibles, const std::vector<std::string>& congeladas);

    QLabel* lbColumnas;

private:
    void iMostrar();

    TMemoryTable* m_Table;
    std::vector<std::string> m_Visibles;
    std::vector<std::string> m_Congeladas;
};
