// The column properties dialog of a grid table: one row per column with its label, its width,
// whether it is shown and whether it is frozen at the left. The user ticks the two check cells
// and drags rows (by their handle at the left) to set the order; on "Aceptar" the grid table
// reads the shown columns, frozen ones apart, in row order.
#pragma once

#include <string>
#include <vector>

#include "Forms.h"
#include "Rutinasfiltros.h"

class QPushButton;
class TImageList;
class TMemoryTable;
class TStringGrid;

class TPropertiesDlg : public TForm {
    Q_OBJECT
public:
    TPropertiesDlg(QWidget* owner, TMemoryTable* table);

    // Column names from top to bottom of the shown rows: not frozen, and frozen.
    void GetSeleccionColumnas(std::vector<std::string>& noCongeladas, std::vector<std::string>& congeladas) const;
    // The grid's rows as they stand.
    std::vector<TFilaColumna> GetFilas() const;

    // The mouse released over a cell: the two check columns flip.
    void GridClick(int col, int row);

    TStringGrid* Grid;
    TImageList* ImageList;
    QPushButton* But_Aceptar;
    QPushButton* But_Cancelar;

private:
    void iDrawCell(int col, int row, const TRect& rect);

    TMemoryTable* m_Table;
};
