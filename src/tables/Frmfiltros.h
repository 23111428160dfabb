// The filter editor of a grid table: a modal dialog over a copy of the table's filter history.
// The history combo names the filter under edit; the grid below holds its conditions, one a
// row (column, operator, first value, second value, what to compare). "Aceptar" checks the
// rows, stores them into the named filter and hands the whole history back to the table with
// that filter current; "Cancelar" leaves the table's history as it was.
#pragma once

#include <string>

#include "Forms.h"
#include "Rutinasfiltros.h"
#include "Tablestypes.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TMemoryTable;
class TPopupMenu;
class TMenuItem;
class TStringGrid;

class TDlgFiltros : public TForm {
    Q_OBJECT
public:
    TDlgFiltros(QWidget* owner, TMemoryTable* table);
    ~TDlgFiltros() override;

    // Set by any edit of the conditions, by adding, copying or deleting rows and by Aceptar;
    // cleared whenever a filter is shown from the history.
    bool GetModificado() const { return m_Modificado; }
    // The working history.
    const TFiltrosAplicados& GetHistoria() const { return m_Historia; }
    // The conditions of the grid as rows.
    TFilasCondicion GetFilas() const;

    // Handlers (public so that tests drive them as the controls do).
    void CB_HistoriaDropDown();
    void CB_HistoriaChange();
    void CB_HistoriaExit();
    void But_InsertarClick();
    void But_ClonarClick();
    void But_EliminarClick();
    void But_AceptarClick();
    void AnadirCondicionClick();
    void DuplicarCondicionClick();
    void EliminarCondicionClick();
    // A cell selected in the grid: the second selection of one cell opens its editor.
    void GridSelectCell(int col, int row);
    void CBEditorExit();
    void bEditExit();

    QLabel* lbFiltros;
    QComboBox* CB_Historia;
    QToolButton* But_Insertar;
    QToolButton* But_Clonar;
    QToolButton* But_Eliminar;
    TStringGrid* Grid;
    QComboBox* CBEditor;
    QLineEdit* bEdit;
    QPushButton* But_Aceptar;
    QPushButton* But_Can;
    TPopupMenu* PopupMenu;
    TMenuItem* Mi_Anadir;
    TMenuItem* Mi_Duplicar;
    TMenuItem* Mi_Eliminar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool iValidar();
    void iMostrarFiltro(const TFiltros& filtros);
    // Shows the filter at a combo position (nothing behind a placeholder) and remembers it.
    void iMostrarPosicion(int posicion);
    void iGuardarFiltroNuevo();
    // The history position the combo's text names: the shown filter while the combo holds its
    // name, else the first filter of that name; -1 when none.
    int iPosicionNombrada() const;
    void iLimpiarFila(int row);
    void iCopiarFila(int from, int to);
    void iColocarEditor(QWidget* editor, int col, int row);
    void iCerrarEditores();

    TMemoryTable* m_Table;
    TFiltrosAplicados m_Historia;
    std::string m_NombreEdit;
    int m_UltimaCol = -1;
    int m_UltimaFila = -1;
    int m_EditorCol = -1;
    int m_EditorFila = -1;
    int m_Mostrado = -1;   // the combo position of the filter shown in the grid
    int m_Tag = 0;
    bool m_Modificado = false;
    TListaElecciones m_Columnas;
    TListaElecciones m_Relaciones;
    TListaElecciones m_Comparar;
};
