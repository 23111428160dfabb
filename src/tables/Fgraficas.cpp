#include "Fgraficas.h"

TGraficas::TGraficas(QWidget* owner, TGridTable* table) : TForm(owner), m_Table(table) {
    SetCaption("Gráficas");
    resize(640, 420);
    if (owner) connect(owner, &QObject::destroyed, this, [this] { Free(); });
}

void TGraficas::AddLineSerie(TParametrosGrafica& parametros, TMultimapStringDouble& valores) {
    TSerie serie{tsLineas, parametros, {valores.begin(), valores.end()}, {}};
    m_Series.push_back(std::move(serie));
}

void TGraficas::AddBarSerie(TParametrosGrafica& parametros, TMapStringDouble& valores) {
    TSerie serie{tsBarras, parametros, {valores.begin(), valores.end()}, {}};
    m_Series.push_back(std::move(serie));
}

void TGraficas::AddBarSerie(TParametrosGrafica& parametros, TIntervalosCalculados& intervalos) {
    TSerie serie{tsIntervalos, parametros, {}, intervalos};
    m_Series.push_back(std::move(serie));
}
