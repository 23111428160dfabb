/*
 * Builds a modal dialog with two lists of the same numeric columns, one for the X axis and one for
 * the series, and hands the ticked column indices back to the caller. SeleccionarColumnasGrafica
 * creates the dialog, runs it, reads both lists through Marcadas and frees it. The lists are
 * filled once, in the constructor, from the table's visible columns. After that a tick in either
 * list recounts that list, and the two counts together decide whether the accept button is
 * enabled.
 */
#include "Fselectcols.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Gridtable.h"

namespace {

// The item carries its column index because non-numeric columns are skipped: with columns text,
// number, number, list row 0 stands for column 1.
constexpr int kIndice = Qt::UserRole;

unsigned Contar(const QListWidget* lista) {
    unsigned n = 0;
    for (int i = 0; i < lista->count(); ++i) n += lista->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return n;
}

} // namespace

// A null table is accepted: both lists stay empty and disabled, and the keyboard goes to the
// cancel button.
TSelectCols::TSelectCols(QWidget* owner, TGridTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Columnas a graficar");
    SetBorderStyle(bsToolWindow);
    SetPosition(poOwnerFormCenter);

    LBL_EjeX = new QLabel("Columnas para el eje X", this);
    LBL_EjeX->setObjectName("LBL_EjeX");
    CLB_ColumnasX = new QListWidget(this);
    CLB_ColumnasX->setObjectName("CLB_ColumnasX");
    LBL_EjeY = new QLabel("Series a graficar", this);
    LBL_EjeY->setObjectName("LBL_EjeY");
    CLB_ColumnasY = new QListWidget(this);
    CLB_ColumnasY->setObjectName("CLB_ColumnasY");
    // The two lists side by side, at least as designed (115 x 151 each), the buttons below on
    // the right; the dialog opens at the least size its layout needs in the desktop's font.
    for (QListWidget* lista : {CLB_ColumnasX, CLB_ColumnasY}) lista->setMinimumSize(115, 151);
    But_Aceptar = new QPushButton("&Aceptar", this);
    But_Aceptar->setObjectName("But_Aceptar");
    But_Cancelar = new QPushButton("&Cancelar", this);
    But_Cancelar->setObjectName("But_Cancelar");
    auto* todo = new QGridLayout(this);
    todo->setContentsMargins(6, 6, 6, 5);
    todo->setHorizontalSpacing(18);
    todo->setVerticalSpacing(2);
    todo->addWidget(LBL_EjeX, 0, 0);
    todo->addWidget(CLB_ColumnasX, 1, 0);
    todo->addWidget(LBL_EjeY, 0, 1);
    todo->addWidget(CLB_ColumnasY, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->setSpacing(4);
    botones->addStretch(1);
    botones->addWidget(But_Aceptar);
    botones->addWidget(But_Cancelar);
    todo->setRowMinimumHeight(2, 4);
    todo->addLayout(botones, 3, 0, 1, 2);
    // The layout is activated here so that minimumSize already reflects it when the next line
    // resizes the dialog.
    todo->activate();
    resize(minimumSize());
    SetCancelButton(But_Cancelar);
    connect(But_Aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(But_Cancelar, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    if (m_Table) {
        std::vector<unsigned> seleccionadas;
        m_Table->GetColumnasSeleccionadas(seleccionadas);
        for (int i = 0; i < m_Table->GetNumColsVisibles(); ++i) {
            const TColumna* columna = m_Table->GetColumna(unsigned(i));
            if (!columna || !columna->IsNumeric()) continue;
            const QString texto = ToQ(columna->GetDisplayLabel());
            // Columns selected in the grid come ticked in the X list. The Y list starts with no
            // ticks.
            const bool marcada =
                std::find(seleccionadas.begin(), seleccionadas.end(), unsigned(i)) != seleccionadas.end();
            for (QListWidget* lista : {CLB_ColumnasX, CLB_ColumnasY}) {
                auto* item = new QListWidgetItem(texto, lista);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
                item->setData(kIndice, i);
                item->setCheckState(lista == CLB_ColumnasX && marcada ? Qt::Checked : Qt::Unchecked);
            }
            // Counted by hand, since the itemChanged handlers are not connected yet while the
            // lists fill.
            if (marcada) ++m_CountX;
        }
    }
    const bool columnas = m_Table && m_Table->GetNumColsVisibles() > 0;
    CLB_ColumnasX->setEnabled(columnas);
    CLB_ColumnasY->setEnabled(columnas);
    But_Aceptar->setEnabled(m_CountX > 0);
    // The dialog opens with the keyboard in the first list, on its first column: space ticks it,
    // Escape cancels.
    if (CLB_ColumnasX->count() > 0) {
        // NoUpdate makes the first item current without selecting it, so the keyboard has a place
        // and no row is highlighted.
        CLB_ColumnasX->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        CLB_ColumnasX->setFocus();
    } else {
        But_Cancelar->setFocus();
    }
    // Connected after the lists are filled, otherwise each item added above would trigger a
    // recount on a half-built list.
    connect(CLB_ColumnasX, &QListWidget::itemChanged, this, [this] { CLB_ColumnasXClickCheck(); });
    connect(CLB_ColumnasY, &QListWidget::itemChanged, this, [this] { CLB_ColumnasYClickCheck(); });
}

// itemChanged comes for other item changes too, so the ticks are counted afresh instead of adding
// or taking one.
void TSelectCols::CLB_ColumnasXClickCheck() {
    m_CountX = Contar(CLB_ColumnasX);
    But_Aceptar->setEnabled(m_CountX > 0 && m_CountY > 0);
}

void TSelectCols::CLB_ColumnasYClickCheck() {
    m_CountY = Contar(CLB_ColumnasY);
    But_Aceptar->setEnabled(m_CountX > 0 && m_CountY > 0);
}

std::vector<unsigned> TSelectCols::Marcadas(const QListWidget* lista) {
    std::vector<unsigned> out;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked) out.push_back(lista->item(i)->data(kIndice).toUInt());
    return out;
}

// Both vectors are overwritten even when the user cancels, so a caller must go by the result and
// not by their contents. A null table returns false and leaves them untouched.
bool SeleccionarColumnasGrafica(TGridTable* table, std::vector<unsigned>& xCols, std::vector<unsigned>& yCols) {
    if (!table) return false;
    TSelectCols* dialogo = TForm::Create<TSelectCols>(table->GetGrid(), table);
    bool ok = false;
    try {
        const bool aceptado = dialogo->ShowModal() == mrOk;
        xCols = TSelectCols::Marcadas(dialogo->CLB_ColumnasX);
        yCols = TSelectCols::Marcadas(dialogo->CLB_ColumnasY);
        ok = aceptado && !xCols.empty() && !yCols.empty();
    } catch (...) {
        // The dialog is freed on the exception path too, before the exception goes on to the
        // caller.
        dialogo->Free();
        throw;
    }
    dialogo->Free();
    return ok;
}
