// Closing a grid window writes its settings: a record per column, the filter history and the sort
// history (what the grid table writes when it is destroyed). Each round closes the window twice
// on its own settings file, in the same run:
//   - key by key, as every write did before batches (each changed key writes and syncs the file);
//   - in one batch (the file written and synced once);
// the window's columns are 64 or 80 pixels wide in turn, so that every column record changes at
// every close. A third close with nothing changed shows that it writes nothing at all.
// Counters: keys written per close, files synced per close key by key (syncs_base), in a batch
// (syncs_batch) and with nothing changed (syncs_same); the key-by-key time (base_ms) and the
// ratio key-by-key / batch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Encoding.h"
#include "Inifile.h"
#include "Memorytable.h"
#include "Rutinasconfig.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_settingswrites {

namespace {

using TClock = std::chrono::steady_clock;

constexpr unsigned kColumnas = 30;
constexpr int kFiltros = 10;
constexpr int kOrdenes = 10;
const char* const kSeccion = "TListaEmpleados_GridDatos";

// A grid window's table: columns, a filter history and a sort history.
void Llenar(TMemoryTable& t) {
    for (unsigned c = 0; c < kColumnas; ++c) t.AddColumna("COL" + std::to_string(c), utString);
    for (int i = 0; i < kFiltros; ++i) t.AddToFiltro("COL" + std::to_string(i % 5), std::to_string(i), rIgual, true);
    for (int i = 0; i < kOrdenes; ++i) t.AddOrden({"COL" + std::to_string(i), "COL" + std::to_string(i + 1)});
}

void Anchos(TMemoryTable& t, int ancho) {
    for (unsigned c = 0; c < t.GetNumCols(); ++c) t.GetColumna(c)->GetProperties().Ancho = ancho;
}

// The writes of the grid table's settings, as its destruction makes them.
void Cerrar(TIniFile& ini, const TMemoryTable& t) {
    TColumnas columnas;
    for (unsigned c = 0; c < t.GetNumCols(); ++c) columnas.push_back(t.GetColumna(c));
    RutinasConfig::SaveColumnas(ini, kSeccion, columnas);
    TFiltrosAplicados filtros;
    int actual = -1;
    t.GetFiltros(filtros, actual);
    RutinasConfig::SaveHistoriaFiltros(ini, kSeccion, actual, filtros);
    RutinasConfig::SaveHistoriaOrdenes(ini, kSeccion, t.GetIndiceOrden(), t.GetHistoriaOrdenes());
}

void BM_GridWindowCloseSettings(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vardex-bench-settings";
    std::filesystem::create_directories(dir);
    TIniFile base((dir / "base.ini").string()), batch((dir / "batch.ini").string());
    TMemoryTable tabla;
    Llenar(tabla);
    // Settled first: the first save of a history puts its numbered keys after the others.
    for (int ancho : {64, 80}) {
        Anchos(tabla, ancho);
        Cerrar(base, tabla);
        Cerrar(batch, tabla);
    }
    double baseSeconds = 0, batchSeconds = 0;
    uint64_t syncsBase = 0, syncsBatch = 0, syncsSame = 0, closes = 0;
    int ancho = 80; // as the settling left it
    for (auto _ : state) {
        ancho = ancho == 64 ? 80 : 64;
        Anchos(tabla, ancho);

        uint64_t writes = AtomicWriteCount();
        auto start = TClock::now();
        Cerrar(base, tabla);
        baseSeconds += std::chrono::duration<double>(TClock::now() - start).count();
        syncsBase += AtomicWriteCount() - writes;

        writes = AtomicWriteCount();
        start = TClock::now();
        {
            TIniFile::TBatch lote(batch);
            Cerrar(batch, tabla);
            lote.End();
        }
        batchSeconds += std::chrono::duration<double>(TClock::now() - start).count();
        syncsBatch += AtomicWriteCount() - writes;

        state.PauseTiming();
        writes = AtomicWriteCount();
        {
            TIniFile::TBatch lote(batch);
            Cerrar(batch, tabla);
        }
        syncsSame += AtomicWriteCount() - writes;
        ++closes;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(closes);
    state.counters["keys"] = static_cast<double>(batch.ReadSection(kSeccion).size());
    state.counters["syncs_base"] = static_cast<double>(syncsBase) / n;
    state.counters["syncs_batch"] = static_cast<double>(syncsBatch) / n;
    state.counters["syncs_same"] = static_cast<double>(syncsSame) / n;
    state.counters["base_ms"] = baseSeconds * 1000 / n;
    state.counters["batch_ms"] = batchSeconds * 1000 / n;
    state.counters["ratio"] = batchSeconds > 0 ? baseSeconds / batchSeconds : 0;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_GridWindowCloseSettings)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

}  // namespace bench_settingswrites
