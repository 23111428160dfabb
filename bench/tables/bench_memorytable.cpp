// The in-memory table beside SQLite ":memory:" doing the same work on the same 1,000,000 rows
// of 10 columns (a reference, three integers, two doubles, two short texts, a date and a
// currency), in the same run:
//   - filling the rows (typed sets beside prepared INSERTs in one transaction),
//   - sorting by two keys (a text and an integer) beside ORDER BY, every result row stepped,
//   - a filter of two relations on two columns beside WHERE,
//   - subtotals over a key of 1,000 groups with five more numeric columns (sort and subtotals)
//     beside GROUP BY with SUM.
// Each benchmark reports the table's time; the counters give SQLite's time of the same work
// (sqlite_ms) and the ratio table / SQLite (below 1: the table is faster).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Memorytable.h"

namespace {

constexpr unsigned Filas = 1000000;
using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

// One row of the data, the same for both sides.
struct TDatos {
    int32_t Id, Grupo, A, B;
    double D, E;
    char F[8], G[8];
    double Fecha;   // days since 30/12/1899
    double Importe; // currency
};

std::vector<TDatos> Generar() {
    std::vector<TDatos> datos(Filas);
    uint64_t s = 88172645463325252ull;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    };
    for (unsigned i = 0; i < Filas; ++i) {
        TDatos& d = datos[i];
        d.Id = int32_t(i);
        d.Grupo = int32_t(next() % 1000);
        d.A = int32_t(next() % 100000);
        d.B = int32_t(next() % 50) - 25;
        d.D = double(next() % 1000000) / 100.0;
        d.E = double(next() % 5000) / 7.0;
        std::snprintf(d.F, sizeof d.F, "F%05u", unsigned(next() % 100000));
        std::snprintf(d.G, sizeof d.G, "Z%03u", unsigned(next() % 1000));
        d.Fecha = 44000.0 + double(next() % 2000) + double(next() % 24) / 24.0;
        d.Importe = double(next() % 10000000) / 100.0;
    }
    return datos;
}

const std::vector<TDatos>& Datos() {
    static const std::vector<TDatos> datos = Generar();
    return datos;
}

// The table with access to its row vector, so each run sorts the same unsorted rows.
class TTablaBench : public TMemoryTable {
public:
    TFilaDatos& Filas() { return m_Filas; }
};

void Columnas(TMemoryTable& t) {
    t.AddColumna("Id", utReferencia);
    t.AddColumna("Grupo", utInteger);
    t.AddColumna("A", utInteger);
    t.AddColumna("B", utInteger);
    t.AddColumna("D", utDouble);
    t.AddColumna("E", utDouble);
    t.AddColumna("F", utString);
    t.AddColumna("G", utString);
    t.AddColumna("Fecha", utFechaHora);
    t.AddColumna("Importe", utMoneda);
}

void Llenar(TMemoryTable& t) {
    for (const TDatos& d : Datos()) {
        const unsigned r = t.AddFila();
        TFila* f = t.GetFila(r);
        f->GetCelda(0)->Set(d.Id);
        f->GetCelda(1)->Set(d.Grupo);
        f->GetCelda(2)->Set(d.A);
        f->GetCelda(3)->Set(d.B);
        f->GetCelda(4)->Set(d.D);
        f->GetCelda(5)->Set(d.E);
        f->GetCelda(6)->Set(std::string(d.F));
        f->GetCelda(7)->Set(std::string(d.G));
        f->GetCelda(8)->Set(d.Fecha);
        f->GetCelda(9)->Set(d.Importe);
    }
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error ? error : "sqlite");
        sqlite3_free(error);
    }
}

sqlite3* AbrirSQLite() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    Exec(db, "CREATE TABLE t (Id INTEGER, Grupo INTEGER, A INTEGER, B INTEGER, D REAL, E REAL, F TEXT, G TEXT, "
             "Fecha REAL, Importe REAL)");
    return db;
}

void LlenarSQLite(sqlite3* db) {
    Exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    for (const TDatos& d : Datos()) {
        sqlite3_bind_int(st, 1, d.Id);
        sqlite3_bind_int(st, 2, d.Grupo);
        sqlite3_bind_int(st, 3, d.A);
        sqlite3_bind_int(st, 4, d.B);
        sqlite3_bind_double(st, 5, d.D);
        sqlite3_bind_double(st, 6, d.E);
        sqlite3_bind_text(st, 7, d.F, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, d.G, -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 9, d.Fecha);
        sqlite3_bind_double(st, 10, d.Importe);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Exec(db, "COMMIT");
}

// Runs a query and steps through every result row; returns the number of rows.
size_t Consulta(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    size_t n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

// Shared by the benchmarks that work on filled data: built once.
struct TFixture {
    TFixture() : db(AbrirSQLite()) {
        Columnas(tabla);
        Llenar(tabla);
        original = tabla.Filas();
        LlenarSQLite(db);
    }
    ~TFixture() { sqlite3_close(db); }
    void Restaurar() {
        tabla.iDesactivaSumasIntermedias();
        tabla.EliminarFiltros();
        tabla.EliminarOrdenes();
        tabla.Filas() = original;
        tabla.AutoControlLinesCount(Filas);
    }
    TTablaBench tabla;
    TFilaDatos original;
    sqlite3* db;
};

TFixture& Fixture() {
    static TFixture f;
    return f;
}

void Report(benchmark::State& state, const char* nombre, double tablaSeconds, double sqliteSeconds) {
    const double n = static_cast<double>(state.iterations());
    state.counters["sqlite_ms"] = benchmark::Counter(sqliteSeconds * 1000.0 / n);
    state.counters["ratio"] = benchmark::Counter(sqliteSeconds > 0 ? tablaSeconds / sqliteSeconds : 0.0);
    std::printf("%s: table %.1f ms, SQLite %.1f ms, SQLite / table = %.2f\n", nombre,
                tablaSeconds * 1000.0 / n, sqliteSeconds * 1000.0 / n, tablaSeconds > 0 ? sqliteSeconds / tablaSeconds : 0.0);
}

long ResidentKB() {
    long paginas = 0, residentes = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2) residentes = 0;
        std::fclose(f);
    }
    return residentes * 4;
}

void BM_Llenar(benchmark::State& state) {
    Datos();
    double tablaTime = 0, sqliteTime = 0;
    long memoria = 0;
    for (auto _ : state) {
        const long antes = ResidentKB();
        auto inicio = TClock::now();
        auto t = std::make_unique<TMemoryTable>();
        Columnas(*t);
        Llenar(*t);
        const double tt = Seconds(inicio);
        memoria = std::max(memoria, ResidentKB() - antes);
        t.reset();
        tablaTime += tt;
        state.SetIterationTime(tt);

        inicio = TClock::now();
        sqlite3* db = AbrirSQLite();
        LlenarSQLite(db);
        sqliteTime += Seconds(inicio);
        sqlite3_close(db);
    }
    Report(state, __func__, tablaTime, sqliteTime);
    state.counters["table_MB"] = benchmark::Counter(double(memoria) / 1024.0);
}
BENCHMARK(BM_Llenar)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OrdenarDosClaves(benchmark::State& state) {
    TFixture& f = Fixture();
    double tablaTime = 0, sqliteTime = 0;
    for (auto _ : state) {
        f.Restaurar();
        auto inicio = TClock::now();
        f.tabla.AddOrden({"G", "A"});
        f.tabla.SetDescendente(false);
        f.tabla.iAplicarOrden();
        const double tt = Seconds(inicio);
        tablaTime += tt;
        state.SetIterationTime(tt);
        f.tabla.EliminarOrdenes();

        inicio = TClock::now();
        const size_t n = Consulta(f.db, "SELECT * FROM t ORDER BY G, A");
        sqliteTime += Seconds(inicio);
        if (n != Filas) state.SkipWithError("SQLite no devolvió todas las filas");
    }
    Report(state, __func__, tablaTime, sqliteTime);
}
BENCHMARK(BM_OrdenarDosClaves)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FiltroDosRelaciones(benchmark::State& state) {
    TFixture& f = Fixture();
    double tablaTime = 0, sqliteTime = 0;
    for (auto _ : state) {
        f.Restaurar();
        f.tabla.AddToFiltro("A", "50000", rMenor, true);
        f.tabla.AddToFiltro("B", "0", rMayorIgual, false);
        auto inicio = TClock::now();
        f.tabla.iAplicarFiltro();
        const double tt = Seconds(inicio);
        tablaTime += tt;
        state.SetIterationTime(tt);

        inicio = TClock::now();
        const size_t n = Consulta(f.db, "SELECT * FROM t WHERE A < 50000 AND B >= 0");
        sqliteTime += Seconds(inicio);
        if (n != f.tabla.GetNumFilasVisibles()) state.SkipWithError("el filtro y SQLite no dan las mismas filas");
    }
    Report(state, __func__, tablaTime, sqliteTime);
}
BENCHMARK(BM_FiltroDosRelaciones)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Subtotales(benchmark::State& state) {
    TFixture& f = Fixture();
    double tablaTime = 0, sqliteTime = 0, sumasTime = 0;
    for (auto _ : state) {
        f.Restaurar();
        auto inicio = TClock::now();
        f.tabla.AddOrden({"Grupo"});
        f.tabla.SetDescendente(false);
        f.tabla.iAplicarOrden();
        const auto ordenada = TClock::now();
        f.tabla.iActivaSumasIntermedias();
        sumasTime += Seconds(ordenada);
        const double tt = Seconds(inicio);
        tablaTime += tt;
        state.SetIterationTime(tt);

        inicio = TClock::now();
        const size_t n = Consulta(f.db, "SELECT Grupo, SUM(Grupo), SUM(A), SUM(B), SUM(D), SUM(E), SUM(Importe) "
                                        "FROM t GROUP BY Grupo ORDER BY Grupo");
        sqliteTime += Seconds(inicio);
        if (n + 1 != f.tabla.GetNumFilasVisibles() - Filas) state.SkipWithError("los grupos no coinciden");
    }
    Report(state, __func__, tablaTime, sqliteTime);
    state.counters["subtotals_only_ms"] = benchmark::Counter(sumasTime * 1000.0 / double(state.iterations()));
}
BENCHMARK(BM_Subtotales)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
