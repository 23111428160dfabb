// The in-memory table beside SQLite ":memory:" doing the same work on the same rows of 10
// columns (a reference, three integers, two doubles, two short texts, a date and a currency), in
// the same run:
//   - filling the rows (typed sets beside prepared INSERTs in one transaction),
//   - sorting by two keys (a text and an integer) beside ORDER BY, every result row stepped,
//   - a filter of two relations on two columns beside WHERE, at 100,000, 1,000,000 and 4,000,000
//     rows,
//   - subtotals over a key of 1,000 groups with five more numeric columns (sort and subtotals)
//     beside GROUP BY with SUM, at the same three sizes.
// Times are the thread's CPU time. Filter and subtotals run five times per size and report the
// median of each side and the speed-up SQLite / table (above 1: the table is faster).
//
// SQLite is given its best for the same work: statements prepared before the clock starts and
// reused, no index (the table has none), the default page cache and temporary store (a sorter
// kept in memory, or a larger cache, made GROUP BY 2-2.5 times slower here), and the result
// materialised as the table's is: the filter collects the ids of the passing rows in order, the
// subtotals collect each group's sums.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Memorytable.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_memorytable {

namespace {

constexpr unsigned FilasBase = 1000000;
constexpr int Repeticiones = 5;

// The CPU time of the calling thread, in seconds.
double CpuHilo() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// One row of the data, the same for both sides.
struct TDatos {
    int32_t Id, Grupo, A, B;
    double D, E;
    char F[8], G[8];
    double Fecha;   // days since 30/12/1899
    double Importe; // currency
};

// The first n rows of one fixed sequence: every size starts with the same rows.
std::vector<TDatos> Generar(unsigned n) {
    std::vector<TDatos> datos(n);
    uint64_t s = 88172645463325252ull;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    };
    for (unsigned i = 0; i < n; ++i) {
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

// The table with access to its row vector, so each run works on the same unsorted rows.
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

void Llenar(TMemoryTable& t, const std::vector<TDatos>& datos) {
    for (const TDatos& d : datos) {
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

void LlenarSQLite(sqlite3* db, const std::vector<TDatos>& datos) {
    Exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    for (const TDatos& d : datos) {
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

// A statement prepared once and finalised at the end.
class TSentencia {
public:
    TSentencia(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_St, nullptr); }
    ~TSentencia() { sqlite3_finalize(m_St); }
    TSentencia(const TSentencia&) = delete;
    TSentencia& operator=(const TSentencia&) = delete;
    sqlite3_stmt* get() const { return m_St; }

private:
    sqlite3_stmt* m_St = nullptr;
};

// Steps a query through every result row, handing each to `leer`; returns the number of rows.
template <class F> size_t Consulta(sqlite3_stmt* st, F leer) {
    size_t n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        leer(st);
        ++n;
    }
    sqlite3_reset(st);
    return n;
}

size_t Consulta(sqlite3* db, const char* sql) {
    TSentencia st(db, sql);
    return Consulta(st.get(), [](sqlite3_stmt* s) { benchmark::DoNotOptimize(sqlite3_column_int(s, 0)); });
}

// The table and the SQLite database of one size, built when first asked for; one size at a time
// is kept, so that the largest ones are not in memory together.
struct TFixture {
    explicit TFixture(unsigned n) : filas(n), db(AbrirSQLite()) {
        const std::vector<TDatos> datos = Generar(n);
        Columnas(tabla);
        Llenar(tabla, datos);
        original = tabla.Filas();
        LlenarSQLite(db, datos);
    }
    ~TFixture() { sqlite3_close(db); }
    void Restaurar() {
        tabla.iDesactivaSumasIntermedias();
        tabla.EliminarFiltros();
        tabla.EliminarOrdenes();
        tabla.Filas() = original;
        tabla.AutoControlLinesCount(filas);
    }
    unsigned filas;
    TTablaBench tabla;
    TFilaDatos original;
    sqlite3* db;
};

TFixture& Fixture(unsigned n) {
    static std::unique_ptr<TFixture> f;
    if (!f || f->filas != n) {
        f.reset();
        f = std::make_unique<TFixture>(n);
    }
    return *f;
}

// Medians of the two sides, printed with the speed-up and given as counters.
void Report(benchmark::State& state, const char* nombre, unsigned filas, const std::vector<double>& tabla,
            const std::vector<double>& sqlite) {
    const double t = Mediana(tabla), s = Mediana(sqlite);
    state.counters["table_ms"] = benchmark::Counter(t * 1000.0);
    state.counters["sqlite_ms"] = benchmark::Counter(s * 1000.0);
    state.counters["speedup"] = benchmark::Counter(t > 0 ? s / t : 0.0);
    std::printf("%s %u rows: table %.1f ms, SQLite %.1f ms (thread CPU, median of %zu), SQLite / table = %.2f\n",
                nombre, filas, t * 1000.0, s * 1000.0, tabla.size(), t > 0 ? s / t : 0.0);
    std::fflush(stdout);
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
    const std::vector<TDatos> datos = Generar(FilasBase);
    std::vector<double> tablaTimes, sqliteTimes;
    long memoria = 0;
    for (auto _ : state) {
        const long antes = ResidentKB();
        double inicio = CpuHilo();
        auto t = std::make_unique<TMemoryTable>();
        Columnas(*t);
        Llenar(*t, datos);
        const double tt = CpuHilo() - inicio;
        memoria = std::max(memoria, ResidentKB() - antes);
        t.reset();
        tablaTimes.push_back(tt);
        state.SetIterationTime(tt);

        inicio = CpuHilo();
        sqlite3* db = AbrirSQLite();
        LlenarSQLite(db, datos);
        sqliteTimes.push_back(CpuHilo() - inicio);
        sqlite3_close(db);
    }
    Report(state, "Llenar", FilasBase, tablaTimes, sqliteTimes);
    state.counters["table_MB"] = benchmark::Counter(double(memoria) / 1024.0);
}
BENCHMARK(BM_Llenar)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OrdenarDosClaves(benchmark::State& state) {
    TFixture& f = Fixture(FilasBase);
    std::vector<double> tablaTimes, sqliteTimes;
    for (auto _ : state) {
        f.Restaurar();
        double inicio = CpuHilo();
        f.tabla.AddOrden({"G", "A"});
        f.tabla.SetDescendente(false);
        f.tabla.iAplicarOrden();
        const double tt = CpuHilo() - inicio;
        tablaTimes.push_back(tt);
        state.SetIterationTime(tt);
        f.tabla.EliminarOrdenes();

        inicio = CpuHilo();
        const size_t n = Consulta(f.db, "SELECT * FROM t ORDER BY G, A");
        sqliteTimes.push_back(CpuHilo() - inicio);
        if (n != f.filas) state.SkipWithError("SQLite no devolvió todas las filas");
    }
    Report(state, "OrdenarDosClaves", f.filas, tablaTimes, sqliteTimes);
}
BENCHMARK(BM_OrdenarDosClaves)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FiltroDosRelaciones(benchmark::State& state) {
    TFixture& f = Fixture(unsigned(state.range(0)));
    TSentencia st(f.db, "SELECT rowid FROM t WHERE A < 50000 AND B >= 0");
    std::vector<double> tablaTimes, sqliteTimes;
    for (auto _ : state) {
        f.Restaurar();
        f.tabla.AddToFiltro("A", "50000", rMenor, true);
        f.tabla.AddToFiltro("B", "0", rMayorIgual, false);
        double inicio = CpuHilo();
        f.tabla.iAplicarFiltro();
        const double tt = CpuHilo() - inicio;
        tablaTimes.push_back(tt);
        state.SetIterationTime(tt);

        // The passing rows' ids in row order, as the table's visible rows are.
        std::vector<int64_t> ids;
        inicio = CpuHilo();
        ids.reserve(f.filas);
        Consulta(st.get(), [&](sqlite3_stmt* s) { ids.push_back(sqlite3_column_int64(s, 0)); });
        sqliteTimes.push_back(CpuHilo() - inicio);
        bool mismas = ids.size() == f.tabla.GetNumFilasVisibles();
        for (size_t r = 0; mismas && r < ids.size(); ++r)
            mismas = f.tabla.GetCelda(unsigned(r), 0)->Raw().l + 1 == ids[r];
        if (!mismas) state.SkipWithError("el filtro y SQLite no dan las mismas filas");
    }
    Report(state, "FiltroDosRelaciones", f.filas, tablaTimes, sqliteTimes);
}

void BM_Subtotales(benchmark::State& state) {
    TFixture& f = Fixture(unsigned(state.range(0)));
    TSentencia st(f.db, "SELECT Grupo, SUM(Grupo), SUM(A), SUM(B), SUM(D), SUM(E), SUM(Importe) "
                        "FROM t GROUP BY Grupo ORDER BY Grupo");
    struct TSumas {
        int64_t Grupo, SGrupo, A, B;
        double D, E, Importe;
    };
    std::vector<double> tablaTimes, sqliteTimes, sumasTimes;
    for (auto _ : state) {
        f.Restaurar();
        double inicio = CpuHilo();
        f.tabla.AddOrden({"Grupo"});
        f.tabla.SetDescendente(false);
        f.tabla.iAplicarOrden();
        const double ordenada = CpuHilo();
        f.tabla.iActivaSumasIntermedias();
        const double fin = CpuHilo();
        sumasTimes.push_back(fin - ordenada);
        tablaTimes.push_back(fin - inicio);
        state.SetIterationTime(fin - inicio);

        std::vector<TSumas> sumas;
        inicio = CpuHilo();
        Consulta(st.get(), [&](sqlite3_stmt* s) {
            sumas.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                             sqlite3_column_int64(s, 3), sqlite3_column_double(s, 4), sqlite3_column_double(s, 5),
                             sqlite3_column_double(s, 6)});
        });
        sqliteTimes.push_back(CpuHilo() - inicio);
        if (sumas.size() + 1 != f.tabla.GetNumFilasVisibles() - f.filas) state.SkipWithError("los grupos no coinciden");
    }
    Report(state, "Subtotales", f.filas, tablaTimes, sqliteTimes);
    state.counters["subtotals_only_ms"] = benchmark::Counter(Mediana(sumasTimes) * 1000.0);
}
// Both operations per size, so that each size's table and database are built once.
const bool Registradas = [] {
    for (const int64_t filas : {100000, 1000000, 4000000}) {
        for (auto [nombre, funcion] : {std::pair{"BM_FiltroDosRelaciones", &BM_FiltroDosRelaciones},
                                       std::pair{"BM_Subtotales", &BM_Subtotales}})
            benchmark::RegisterBenchmark(nombre, funcion)
                ->Arg(filas)
                ->Iterations(Repeticiones)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

}  // namespace bench_memorytable
