// The chart window of a grid table: line series of keyed values and bar series of per-text or
// per-interval values, shown beside the grid (not modal). It lives as long as the grid.
//
// This frame keeps the series it is given.
#pragma once

#include <string>
#include <vector>

#include "Forms.h"
#include "Gridtable.h"

class TGraficas : public TForm {
    Q_OBJECT
public:
    TGraficas(QWidget* owner, TGridTable* table);

    enum TTipoSerie { tsLineas, tsBarras, tsIntervalos };
    struct TSerie {
        TTipoSerie Tipo = tsLineas;
        TParametrosGrafica Parametros;
        std::vector<std::pair<std::string, double>> Puntos;   // key text and value
        TIntervalosCalculados Intervalos;
    };

    void AddLineSerie(TParametrosGrafica& parametros, TMultimapStringDouble& valores);
    void AddBarSerie(TParametrosGrafica& parametros, TMapStringDouble& valores);
    void AddBarSerie(TParametrosGrafica& parametros, TIntervalosCalculados& intervalos);
    const std::vector<TSerie>& GetSeries() const { return m_Series; }
    TGridTable* GetTabla() const { return m_Table; }

private:
    TGridTable* m_Table;
    std::vector<TSerie> m_Series;
};
