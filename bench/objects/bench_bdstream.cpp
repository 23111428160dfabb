// Writing rows through the database layer (query with named parameters filled from the object's
// reflective properties) beside the same rows inserted with a bare prepared SQLite statement,
// in the same run: 100,000 rows of a 20-column object in one transaction. The counters give the
// best time of each side (layer_ms, sqlite_ms) and the ratio layer / bare.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "../support/Registrations.h"
#include "Basicobject.h"
#include "Bdstream.h"
#include "Genericquery.h"
#include "Tseance.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_bdstream {

namespace {

constexpr int Rows = 100000;
constexpr TBasicClass BenchClass = static_cast<TBasicClass>(170);

// The base properties plus a number, six reals and six texts: 20 columns with the write list.
class TBenchRow : public TBasicObject {
public:
    TBenchRow() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return BenchClass; }
    TAutomaticObject* InstanceOf() override { return new TBenchRow; }

    int32_t m_Number = 0;
    double m_Real[6] = {};
    std::string m_Text[6];

protected:
    int32_t GetNumber() const { return m_Number; }
    void SetNumber(const int32_t& v) { m_Number = v; }
    template <int I> double GetReal() const { return m_Real[I]; }
    template <int I> void SetReal(const double& v) { m_Real[I] = v; }
    template <int I> std::string GetText() const { return m_Text[I]; }
    template <int I> void SetText(const std::string& v) { m_Text[I] = v; }

    template <int I> void AddPair() {
        AddAutomaticProperty(BenchClass, new AutomaticProperty<double>(utDouble, "REAL" + std::to_string(I),
                                                                       &TBenchRow::GetReal<I>,
                                                                       &TBenchRow::SetReal<I>));
        AddAutomaticProperty(BenchClass, new AutomaticProperty<std::string>(utString, "TEXT" + std::to_string(I),
                                                                            &TBenchRow::GetText<I>,
                                                                            &TBenchRow::SetText<I>));
    }
    void iStartAutomatization() override {
        if (IsAutomatizationInited(BenchClass)) return;
        TBasicObject::iStartAutomatization();
        AddAutomaticProperty(BenchClass, new AutomaticProperty<int32_t>(utLong, "NUMBER", &TBenchRow::GetNumber,
                                                                        &TBenchRow::SetNumber));
        AddPair<0>();
        AddPair<1>();
        AddPair<2>();
        AddPair<3>();
        AddPair<4>();
        AddPair<5>();
    }
};

using TClock = std::chrono::steady_clock;

// The prefix followed by the number (appended, not concatenated: sidesteps a false -Wrestrict of
// GCC 12 in optimised builds).
std::string Numbered(const char* prefix, int64_t i) {
    std::string text = prefix;
    text += std::to_string(i);
    return text;
}

double Seconds(TClock::time_point from) { return std::chrono::duration<double>(TClock::now() - from).count(); }

// An empty database file of its own, with the table of the write properties.
class TBenchDb {
public:
    TBenchDb() {
        m_Path = (std::filesystem::temp_directory_path() / ("vardex-bench-" + std::to_string(::getpid()) + ".db"))
                     .string();
        std::filesystem::remove(m_Path);
        sqlite3* db = nullptr;
        sqlite3_open(m_Path.c_str(), &db);
        sqlite3_close(db);
    }
    ~TBenchDb() {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_Path + suffix, ec);
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

std::string ColumnType(TEnumUserTypes type) {
    switch (type) {
    case utDouble: return "REAL";
    case utString: return "VARCHAR(60)";
    case utFechaHora: return "DATETIME";
    default: return "INTEGER";
    }
}

void Fill(TBenchRow& row, int i) {
    row.SetRef(i + 1);
    row.SetCode(Numbered("C", i));
    row.SetDescription(Numbered("Fila de prueba ", i));
    row.m_Number = i * 7;
    for (int k = 0; k < 6; ++k) {
        row.m_Real[k] = i * 0.5 + k;
        row.m_Text[k] = "texto " + std::to_string(k) + " de la fila " + std::to_string(i);
    }
}

// The same rows with a bare prepared statement, bound by position in the write list's order.
double InsertBare(const std::string& path, const TPropertyList& props, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The same engine settings as the layer's sessions, so that only the layer's own work differs.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    std::string cols, marks;
    for (AutomaticPropertyBase* p : props) {
        cols += (cols.empty() ? "" : ",") + p->m_Name;
        marks += marks.empty() ? "?" : ",?";
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")").c_str(), -1, &st,
                       nullptr);
    TBenchRow row;
    auto start = TClock::now();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < Rows; ++i) {
        Fill(row, i);
        int col = 1;
        for (AutomaticPropertyBase* p : props) {
            switch (p->m_Type) {
            case utDouble: sqlite3_bind_double(st, col, p->GetValue<double>(&row)); break;
            case utString: {
                std::string text = p->GetValue<std::string>(&row);
                sqlite3_bind_text(st, col, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            }
            case utFechaHora: sqlite3_bind_double(st, col, p->GetValue<TDateTime>(&row).Val()); break;
            default: sqlite3_bind_int64(st, col, p->GetValue<int64_t>(&row)); break;
            }
            ++col;
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    double seconds = Seconds(start);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return seconds;
}

void BM_WriteRowsThroughTheLayer(benchmark::State& state) {
    benchsupport::TRegistrations registrations{BenchClass};
    TBenchRow prototype;
    const TPropertyList props = TAutomaticObject::GetWriteProperties(BenchClass);
    double layer = 1e300, bare = 1e300;
    for (auto _ : state) {
        state.PauseTiming();
        TBenchDb db;
        std::string create;
        for (AutomaticPropertyBase* p : props) create += (create.empty() ? "" : ", ") + p->m_Name + " " + ColumnType(p->m_Type);
        {
            TSeance setup(4);
            setup.GetConnection()->SetConnectionString("Provider=x;Data Provider=y;Data Source=" + db.Path());
            setup.Open();
            setup.GetConnection()->Execute("CREATE TABLE LAYER_TB (" + create + ")");
            setup.GetConnection()->Execute("CREATE TABLE BARE_TB (" + create + ")");
        }
        state.ResumeTiming();

        auto start = TClock::now();
        {
            TSeance session(4);
            session.GetConnection()->SetConnectionString("Provider=x;Data Provider=y;Data Source=" + db.Path());
            session.Open();
            TScopedTransaction transaction(&session);
            TGenericQuery query;
            query.SetSeance(&session);
            query.SQL.SetText(TAutomaticObject::GetTextQueryForInsert(BenchClass, nullptr, "LAYER_TB"));
            TBenchRow row;
            for (int i = 0; i < Rows; ++i) {
                Fill(row, i);
                // WriteObject fills the parameters and runs the statement: one row each.
                if (!TBDStream::WriteObject(&query, BenchClass, &row)) state.SkipWithError("a row was not written");
            }
            transaction.Commit();
        }
        layer = std::min(layer, Seconds(start));

        state.PauseTiming();
        bare = std::min(bare, InsertBare(db.Path(), props, "BARE_TB"));
        {
            TSeance check(4);
            check.GetConnection()->SetConnectionString("Provider=x;Data Provider=y;Data Source=" + db.Path());
            TGenericQuery count;
            count.SetSeance(&check);
            count.SQL.SetText("SELECT (SELECT COUNT(*) FROM LAYER_TB) - (SELECT COUNT(*) FROM BARE_TB)");
            count.Open();
            if (count.Fields(0).AsInteger() != 0) state.SkipWithError("the layer and the bare insert wrote different rows");
        }
        state.ResumeTiming();
    }
    // The best time of each side over the iterations, and their ratio.
    state.counters["columns"] = static_cast<double>(props.size());
    state.counters["layer_ms"] = layer * 1000;
    state.counters["sqlite_ms"] = bare * 1000;
    state.counters["ratio"] = bare > 0 ? layer / bare : 0;
}

} // namespace

BENCHMARK(BM_WriteRowsThroughTheLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace bench_bdstream
