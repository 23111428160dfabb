#include "Fpropertiesdlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Memorytable.h"

TPropertiesDlg::TPropertiesDlg(QWidget* owner, TMemoryTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Propiedades de las columnas");
    SetBorderStyle(bsSizeToolWin);
    SetPosition(poScreenCenter);
    resize(298, 301);
    lbColumnas = new QLabel(this);
    lbColumnas->setObjectName("lbColumnas");
    lbColumnas->setWordWrap(true);
    lbColumnas->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QPushButton *aceptar, *cancelar;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbColumnas, 1);
    layout->addLayout(iMakeDialogButtons(aceptar, cancelar));
    connect(aceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });

    // The present layout: the shown columns in their order, frozen ones apart.
    for (int c = 0; c < m_Table->GetNumColsVisibles(); ++c) {
        const TColumna* columna = m_Table->GetColumna(unsigned(c));
        if (columna->GetTipo() == utReferenciaObjeto) continue;
        (columna->GetProperties().Congelada ? m_Congeladas : m_Visibles).push_back(columna->GetNombre());
    }
    iMostrar();
}

void TPropertiesDlg::GetSeleccionColumnas(std::vector<std::string>& visibles,
                                          std::vector<std::string>& congeladas) const {
    visibles = m_Visibles;
    congeladas = m_Congeladas;
}

void TPropertiesDlg::SetSeleccionColumnas(const std::vector<std::string>& visibles,
                                          const std::vector<std::string>& congeladas) {
    m_Visibles = visibles;
    m_Congeladas = congeladas;
    iMostrar();
}

void TPropertiesDlg::iMostrar() {
    std::string texto;
    for (const std::string& nombre : m_Congeladas) texto += nombre + " (congelada)\n";
    for (const std::string& nombre : m_Visibles) texto += nombre + "\n";
    lbColumnas->setText(ToQ(texto));
}
