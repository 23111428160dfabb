// Opening the grid's value check list on a column of 1,000,000 distinct values, beside filling a
// bare QListWidget with the same checkable texts, in the same run. The benchmark reports the
// check list's time; the counters give the baseline's time (base_ms) and the ratio list /
// baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>

#include <QListWidget>
#include <QToolButton>

#include "Fgraphicscontainer.h"
#include "Gridtable.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_listavalores {

namespace {

// VARDEX_BENCH_VALORES sets another size (a quick look at how the time grows).
int NumValores() {
    const char* n = std::getenv("VARDEX_BENCH_VALORES");
    return n ? std::atoi(n) : 1000000;
}
using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

void BM_ListaValores(benchmark::State& state) {
    const int Valores = NumValores();
    TStringGrid grid;
    grid.resize(600, 400);
    TGridTable tabla(&grid, "", "");
    tabla.AddColumna("Clave", utString);
    TColumna* columna = tabla.GetColumna(0);
    char texto[32];
    for (int i = 0; i < Valores; ++i) {
        std::snprintf(texto, sizeof texto, "Valor %07d", i);
        columna->GetListaValores().emplace(texto, i);
    }
    std::vector<std::pair<QString, int>> textos;
    textos.reserve(Valores);
    for (const auto& [t, n] : columna->GetListaValores()) textos.emplace_back(QString::fromStdString(t), n);
    TGraphicContainer* host = tabla.GetContenedor();
    const TRect celda{0, 0, 96, 20};

    double lista = 0, base = 0;
    int vueltas = 0;
    for (auto _ : state) {
        auto t0 = TClock::now();
        host->MostrarListaValores(columna, {}, 0, celda);
        lista += Seconds(t0);
        state.PauseTiming();
        host->ButCancelarFiltro->click();
        t0 = TClock::now();
        {
            QListWidget bare;
            for (const auto& [t, n] : textos) {
                // Made first, then added: an item made with its list as parent costs a look
                // through the whole list.
                auto* item = new QListWidgetItem(t);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
                item->setData(Qt::UserRole, n);
                bare.addItem(item);
            }
            base += Seconds(t0);
        }
        ++vueltas;
        state.ResumeTiming();
    }
    state.counters["base_ms"] = base * 1000.0 / vueltas;
    state.counters["ratio"] = lista / base;
    std::printf("Value check list of %d values: list / bare QListWidget = %.2f\n", Valores, lista / base);
}

} // namespace

BENCHMARK(BM_ListaValores)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace bench_listavalores
