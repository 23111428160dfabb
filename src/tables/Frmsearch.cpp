#include "Frmsearch.h"

#include "Gridtable.h"

TSearchDlg::TSearchDlg(QWidget* owner, TGridTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Buscar");
    SetBorderStyle(bsToolWindow);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(300, 90);
    // The window lives as long as the grid it searches.
    if (owner) connect(owner, &QObject::destroyed, this, [this] { Free(); });
}

void TSearchDlg::Buscar(int columna, bool elegirColumna) {
    m_Columna = columna;
    m_Elegir = elegirColumna;
    Show();
}
