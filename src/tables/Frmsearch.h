// The search window of a grid table: a small window that stays over the others and moves the
// grid's current row to the rows whose text in a column begins with what the user types. It
// searches from the start while the user types, and "&Siguiente" and "&Anterior" step from the
// current row. It keeps its place in the grid table's settings section; owned by the grid, it
// may outlive its grid table and then does nothing. It belongs to its grid: it goes out of sight
// with the grid (another page shown in its place) and comes back with it, and hides while a modal
// window runs, to come back once that one closes.
#pragma once

#include <QPointer>

#include "Forms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGraphicContainer;
class TGridTable;

class TSearchDlg : public TForm {
    Q_OBJECT
public:
    TSearchDlg(QWidget* owner, TGridTable* table);

    // Fills the column list, starts on the given item (else the grid's first selected column,
    // else the first item), lets the user choose another when `elegirColumna`, and shows the
    // window with the keyboard in the text to search.
    void Buscar(int columna, bool elegirColumna);
    // One step forward or backward; true when the grid moved to a match.
    bool BuscaSiguiente(const std::string& texto, bool desdeActual);
    bool BuscaAnterior(const std::string& texto, bool desdeActual);
    // Memo mode: its steps find nothing.
    void BuscarMemos() { m_Memos = true; }
    bool BuscaSiguienteMemos(const std::string& texto, bool desdeActual);
    bool BuscaAnteriorMemos(const std::string& texto, bool desdeActual);
    // The grid table, while it lives.
    TGridTable* GetTabla() const;

    // Handlers.
    void edTextoChange();
    void But_SiguienteClick();
    void But_AnteriorClick();

    QLabel* lbColumna;
    QComboBox* CB_Columnas;
    QLabel* lbValor;
    QLineEdit* edTexto;
    QPushButton* But_Anterior;
    QPushButton* But_Siguiente;
    QPushButton* But_Cancelar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Puts the window out of sight for a reason (its grid hidden, a modal window running), or
    // takes the reason back: it is shown again once no reason is left.
    void iApartar(bool& motivo, bool apartar);
    void iVolver();
    bool iTieneFilas() const;
    int iColumna() const;
    void iIrAFila(int fila);
    // Typing (from the start) and "&Siguiente" (from the current row, or the memo step): the
    // step and the buttons' states after it.
    void iPasoAdelante(bool desdeActual);
    void iGuardarPosicion();

    TGridTable* m_Table;
    QPointer<TGraphicContainer> m_Vive;   // gone with the grid table
    bool m_Memos = false;
    bool m_Conectado = false;
    bool m_PorLista = false;   // hidden with its grid
    bool m_PorModal = false;   // hidden while a modal window runs
    bool m_Teclado = false;    // had the keyboard when a modal window came
};
