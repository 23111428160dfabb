#include "Frmfiltros.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Gridtable.h"

TDlgFiltros::TDlgFiltros(QWidget* owner, TGridTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Filtros");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    resize(420, 300);
    lbFiltros = new QLabel(this);
    lbFiltros->setObjectName("lbFiltros");
    lbFiltros->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QPushButton *aceptar, *cancelar;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbFiltros, 1);
    layout->addLayout(iMakeDialogButtons(aceptar, cancelar));
    connect(aceptar, &QPushButton::clicked, this, [this] { Guard([this] { Aceptar(); }); });
    m_Table->GetFiltros(m_Filtros, m_Actual);
    iMostrar();
}

void TDlgFiltros::SetFiltrosEditados(const TFiltrosAplicados& filtros, int actual) {
    m_Filtros = filtros;
    m_Actual = actual;
    iMostrar();
}

void TDlgFiltros::Aceptar() {
    m_Table->SetFiltros(m_Filtros, m_Actual);
    m_Modificado = true;
    SetModalResult(mrOk);
}

void TDlgFiltros::iMostrar() {
    std::string texto;
    for (size_t i = 0; i < m_Filtros.size(); ++i)
        texto += (int(i) == m_Actual ? "» " : "   ") + m_Filtros[i].Nombre + "\n";
    lbFiltros->setText(ToQ(texto));
}
