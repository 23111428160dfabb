// A line series of 200,000 points (half keyed by numbers, half by texts) added to the chart
// window with its value table shown, beside the same points given in one append call to a bare
// QLineSeries, in the same run. The benchmark reports the
// window's time; the counters give the baseline's time (base_ms) and the ratio window /
// baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include <QChart>
#include <QLineSeries>
#include <QToolButton>

#include "Fgraficas.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_grafica {

namespace {

constexpr int Puntos = 200000;
using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

void BM_SerieLineas(benchmark::State& state) {
    TMultimapStringDouble datos;
    char texto[32];
    for (int i = 0; i < Puntos / 2; ++i) {
        std::snprintf(texto, sizeof texto, "%d.5", i);
        datos.emplace(texto, i % 97);
        std::snprintf(texto, sizeof texto, "Clave %06d", i);
        datos.emplace(texto, i % 89);
    }
    // The baseline's points: what the window makes of the keys (numbers, then texts in order).
    QList<QPointF> puntos;
    puntos.reserve(Puntos);
    {
        TSerieGrafica s;
        for (const auto& [clave, valor] : datos) s.AddPoint(clave, valor);
        for (const TPuntoSerie& p : s.Puntos) puntos.append(QPointF(p.X, p.Y));
    }
    TStringGrid grid;
    TGridTable tabla(&grid, "", "");
    tabla.AddColumna("Clave", utString);

    double ventana = 0, base = 0;
    int vueltas = 0;
    for (auto _ : state) {
        TGraficas* g = TForm::Create<TGraficas>(&grid, &tabla);
        g->resize(700, 450);
        TParametrosGrafica p{"Valor", "Clave", false, false};
        auto t0 = TClock::now();
        g->AddLineSerie(p, datos);
        g->TB_MuestraValores->setChecked(true);
        g->PasoTablaValores();
        ventana += Seconds(t0);
        state.PauseTiming();
        g->Free();
        {
            // A series on a chart redraws itself after every point of an append (it grows with the
            // square of the points): the bare series stands alone.
            QLineSeries serie;
            t0 = TClock::now();
            serie.append(puntos);
            base += Seconds(t0);
        }
        ++vueltas;
        state.ResumeTiming();
    }
    state.counters["base_ms"] = base * 1000.0 / vueltas;
    state.counters["ratio"] = ventana / base;
    std::printf("Line series of %d points with its value table: window / bare QLineSeries = %.2f\n", Puntos,
                ventana / base);
}

} // namespace

BENCHMARK(BM_SerieLineas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace bench_grafica
