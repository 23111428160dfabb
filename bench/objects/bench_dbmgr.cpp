// The database-backed manager beside the same work done directly with SQLite, in the same run:
//   - loading 50,000 rows into the cache (with the peak memory of both),
//   - saving 10,000 new objects in one transaction,
//   - importing 10,000 XML records with two references each (resolved by code).
// Each iteration runs both. The load's counters give the median thread processor time of each
// side and their ratio; the others give the best time of each side over the iterations
// (layer_ms, sqlite_ms) and their ratio, so that a pause of the machine in one iteration does
// not decide it.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "../support/Benchdb.h"
#include "../support/Measures.h"
#include "Benchworker.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Tseance.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_dbmgr {

using namespace benchworker;
using benchsupport::TDirect;

namespace {

constexpr int LoadRows = 50000;
constexpr int SaveObjects = 10000;
constexpr int ImportRecords = 10000;
constexpr int ReferenceRows = 100;

const char* const Columns =
    "ID INTEGER PRIMARY KEY, ACTIVITY SMALLINT, CODEX TEXT, EXTNAME TEXT, DESCRIPTION TEXT, "
    "CREATED DATETIME, LASTCHANGE DATETIME";
const char* const WorkerColumns = ", CALENDAR INTEGER, INCIDENCE INTEGER, HOURS FLOAT, ISMODEL SMALLINT";
const char* const InsertWorker =
    "(ID,ACTIVITY,CODEX,EXTNAME,DESCRIPTION,CALENDAR,INCIDENCE,HOURS,ISMODEL,CREATED,"
    "LASTCHANGE) VALUES (?,?,?,?,?,?,?,?,?,?,?)";

using TClock = std::chrono::steady_clock;

// The prefix followed by the number (appended, not concatenated: sidesteps a false -Wrestrict of
// GCC 12 in optimised builds).
std::string Numbered(const char* prefix, int64_t i) {
    std::string text = prefix;
    text += std::to_string(i);
    return text;
}

// "INSERT INTO <table> (...) VALUES (...)" of the worker columns (appended piece by piece, which
// keeps GCC's restrict check quiet).
std::string InsertInto(const char* table) {
    std::string text = "INSERT INTO ";
    text += table;
    text += ' ';
    text += InsertWorker;
    return text;
}

using benchsupport::TPeakMemory;

double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

using TWorkerMgr = TBenchMgr<TBenchWorker, bcEmpleado>;

// What the direct SQLite work reads a row into.
struct TRow {
    int32_t ID, Calendar, Incidence;
    int16_t Activity, IsModel;
    std::string Code, ExtName, Description;
    double Created, LastChange, Hours;
};

void BindWorker(sqlite3_stmt* st, int32_t id, const std::string& code, int32_t calendar, int32_t incidence) {
    sqlite3_bind_int(st, 1, id);
    sqlite3_bind_int(st, 2, 1);
    sqlite3_bind_text(st, 3, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, " ", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 5, "descripción", -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 6, calendar);
    sqlite3_bind_int(st, 7, incidence);
    sqlite3_bind_double(st, 8, 7.5);
    sqlite3_bind_int(st, 9, 0);
    sqlite3_bind_double(st, 10, 45000.5);
    sqlite3_bind_double(st, 11, 45000.5);
}

// The bench database: a temporary folder, its environment file, the tables, the pool and the
// dataset manager. Each benchmark builds its own, so that the pool it sets for the process is
// gone when the benchmark ends.
class TBenchDb {
public:
    TBenchDb() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vardex-bench-XXXXXX").string();
        m_Dir = ::mkdtemp(tmpl.data()) ? tmpl : std::filesystem::temp_directory_path().string();
        Path = m_Dir + "/bench.db";
        TGlobalMgr::Instance().SetFileEnv(m_Dir + "/Enviroment.xml");
        Direct = std::make_unique<TDirect>(Path);
        // The engine settings of the layer's sessions, so that only the layer's own work differs.
        Direct->Exec("PRAGMA cache_size=-32768");
        Direct->Exec("PRAGMA journal_mode=WAL");
        for (const char* table : {"LOADWORKERS_TB", "SAVEWORKERS_TB", "IMPORTWORKERS_TB"})
            Direct->Exec(std::string("CREATE TABLE ") + table + " (" + Columns + WorkerColumns + ")");
        Direct->Exec(std::string("CREATE TABLE BENCHCAL_TB (") + Columns + ")");
        Direct->Exec(std::string("CREATE TABLE BENCHINC_TB (") + Columns + ")");
        Direct->Exec("CREATE INDEX IMPORTWORKERS_CODEX ON IMPORTWORKERS_TB (CODEX)");
        Direct->Exec("CREATE INDEX BENCHCAL_CODEX ON BENCHCAL_TB (CODEX)");
        Direct->Exec("CREATE INDEX BENCHINC_CODEX ON BENCHINC_TB (CODEX)");

        Direct->Exec("BEGIN");
        sqlite3_stmt* st = Direct->Prepare(InsertInto("LOADWORKERS_TB"));
        for (int i = 1; i <= LoadRows; ++i) {
            BindWorker(st, i, Numbered("W", i), i % ReferenceRows + 1, i % ReferenceRows + 1);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        for (const char* table : {"BENCHCAL_TB", "BENCHINC_TB"})
            for (int i = 1; i <= ReferenceRows; ++i)
                Direct->Exec(std::string("INSERT INTO ") + table + " VALUES (" + std::to_string(i) +
                             ", 1, 'R-" + std::to_string(i) + "', ' ', ' ', 45000, 45000)");
        Direct->Exec("COMMIT");

        TGlobalMgr::Instance().SetValueEnv("DataBase", "dbName", Path);
        ConnectionMgr = new TDBConnectionMgr();
        ConnectionMgr->CreateConnections();
        DatasetMgr = new TDatasetMgr();
    }
    ~TBenchDb() {
        delete DatasetMgr;
        DatasetMgr = nullptr;
        delete ConnectionMgr;
        ConnectionMgr = nullptr;
        Direct.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }

    std::string Path;
    std::unique_ptr<TDirect> Direct;

private:
    std::string m_Dir;
};

using TTimes = benchsupport::TBestTimes;

// The rows of the load read directly: the same columns stepped into plain structures in a hash
// map, on a connection of its own opened as every session opens its own.
size_t BareLoad(sqlite3* session) {
    std::unordered_map<int32_t, std::unique_ptr<TRow>> rows;
    rows.reserve(100);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(session, "SELECT * FROM LOADWORKERS_TB WHERE ACTIVITY = 1", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto row = std::make_unique<TRow>();
        auto text = [st](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        row->ID = sqlite3_column_int(st, 0);
        row->Activity = static_cast<int16_t>(sqlite3_column_int(st, 1));
        row->Code = text(2);
        row->ExtName = text(3);
        row->Description = text(4);
        row->Created = sqlite3_column_double(st, 5);
        row->LastChange = sqlite3_column_double(st, 6);
        row->Calendar = sqlite3_column_int(st, 7);
        row->Incidence = sqlite3_column_int(st, 8);
        row->Hours = sqlite3_column_double(st, 9);
        row->IsModel = static_cast<int16_t>(sqlite3_column_int(st, 10));
        rows.emplace(row->ID, std::move(row));
    }
    sqlite3_finalize(st);
    return rows.size();
}

// Loading: every active row into the cache, beside reading the rows into structures in a hash
// map. Both sides run in every iteration, in alternating order, timed in thread processor time;
// the counters give the median of each side (layer_ms, sqlite_ms) and their ratio.
void BM_Load50000(benchmark::State& state) {
    using benchsupport::ThreadSeconds;
    TBenchDb db;
    TWorkerMgr mgr("LOADWORKERS_TB");
    sqlite3* session = TDBConnection::OpenEngine(db.Path);
    std::vector<double> layer, bare;
    double layerPeak = 0, barePeak = 0;
    bool swapped = false;
    for (auto _ : state) {
        mgr.iReinit(true);
        const bool measureMemory = layerPeak == 0;
        double managerTime = 0, sqliteTime = 0;
        auto runLayer = [&] {
            std::unique_ptr<TPeakMemory> memory;
            if (measureMemory) memory = std::make_unique<TPeakMemory>();
            const double start = ThreadSeconds();
            const int loaded = mgr.LoadObjects();
            managerTime = ThreadSeconds() - start;
            if (memory) layerPeak = memory->StopMb();
            if (loaded != LoadRows) state.SkipWithError("the manager did not load every row");
        };
        auto runBare = [&] {
            std::unique_ptr<TPeakMemory> memory;
            if (measureMemory) memory = std::make_unique<TPeakMemory>();
            const double start = ThreadSeconds();
            const size_t read = BareLoad(session);
            sqliteTime = ThreadSeconds() - start;
            if (memory) barePeak = memory->StopMb();
            if (read != LoadRows) state.SkipWithError("the direct read did not read every row");
        };
        benchsupport::RunAlternating(swapped, runLayer, runBare);
        state.SetIterationTime(managerTime);
        layer.push_back(managerTime);
        bare.push_back(sqliteTime);
    }
    mgr.iReinit(true);
    sqlite3_close_v2(session);
    const double layerMedian = benchsupport::MedianOf(layer), bareMedian = benchsupport::MedianOf(bare);
    state.counters["layer_ms"] = layerMedian * 1000.0;
    state.counters["sqlite_ms"] = bareMedian * 1000.0;
    state.counters["ratio"] = bareMedian > 0 ? layerMedian / bareMedian : 0.0;
    state.counters["layer_peak_mb"] = layerPeak;
    state.counters["sqlite_peak_mb"] = barePeak;
    state.SetItemsProcessed(state.iterations() * LoadRows);
    std::printf("Load 50000 objects, thread CPU, median of %zu: manager %.1f ms, bare SQLite on a session's "
                "connection %.1f ms, ratio %.2f (goal 1.50 or less)\n",
                layer.size(), layerMedian * 1000.0, bareMedian * 1000.0,
                bareMedian > 0 ? layerMedian / bareMedian : 0.0);
}
BENCHMARK(BM_Load50000)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// Saving: 10,000 new objects in one transaction, beside one prepared INSERT per row.
void BM_Save10000(benchmark::State& state) {
    TBenchDb db;
    TWorkerMgr mgr("SAVEWORKERS_TB");
    TTimes times;
    for (auto _ : state) {
        db.Direct->Exec("DELETE FROM SAVEWORKERS_TB");
        mgr.Reset();
        std::vector<std::unique_ptr<TBasicObject>> owned;
        TBasicObjectList objects;
        for (int i = 0; i < SaveObjects; ++i) {
            auto* w = static_cast<TBenchWorker*>(mgr.GetNewObject(bsGenerico, true));
            w->SetDescription("descripción");
            w->SetCalendar(i % ReferenceRows + 1);
            w->SetHours(7.5);
            owned.emplace_back(w);
            objects.push_back(w);
        }
        auto start = TClock::now();
        const int saved = mgr.SaveObjects(objects);
        const double managerTime = Seconds(start);
        if (saved != SaveObjects) state.SkipWithError("the manager did not save every object");

        db.Direct->Exec("DELETE FROM SAVEWORKERS_TB");
        start = TClock::now();
        db.Direct->Exec("BEGIN IMMEDIATE");
        sqlite3_stmt* st = db.Direct->Prepare(InsertInto("SAVEWORKERS_TB"));
        for (int i = 1; i <= SaveObjects; ++i) {
            BindWorker(st, i, Numbered("W", i), i % ReferenceRows + 1, 0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        db.Direct->Exec("COMMIT");
        const double sqliteTime = Seconds(start);

        state.SetIterationTime(managerTime);
        times.Add(managerTime, sqliteTime);
    }
    times.Report(state);
    state.SetItemsProcessed(state.iterations() * SaveObjects);
}
BENCHMARK(BM_Save10000)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string ImportText() {
    std::string xml = "<DATAPACKET><ROWDATA><RECORD CODEX=\"Código\" CALENDAR=\"Calendario\"/>";
    for (int i = 1; i <= ImportRecords; ++i) {
        const std::string ref = std::to_string(i % ReferenceRows + 1);
        xml += "<RECORD CODEX=\"I" + std::to_string(i) +
               "\" DESCRIPTION=\"importado\" HOURS=\"7.5\" CALENDAR=\"R-" + ref + "\" INCIDENCE=\"R-" + ref +
               "\"/>";
    }
    return xml + "</ROWDATA></DATAPACKET>";
}

// Import: 10,000 records, each with two references given by code, beside parsing the same text
// and resolving and inserting with prepared statements in one transaction.
void BM_Import10000(benchmark::State& state) {
    TBenchDb db;
    TBenchMgr<TBenchPlain<bcCalendario>, bcCalendario> calendars("BENCHCAL_TB");
    TBenchMgr<TBenchPlain<bcIncidencia>, bcIncidencia> incidences("BENCHINC_TB");
    TWorkerMgr mgr("IMPORTWORKERS_TB");
    const std::string xml = ImportText();
    TTimes times;
    for (auto _ : state) {
        db.Direct->Exec("DELETE FROM IMPORTWORKERS_TB");
        mgr.Reset();
        MessagesMgr->PopMessages();
        auto start = TClock::now();
        const int imported = mgr.ImportFromXML(nullptr, ImportRecords, xml, bsGenerico);
        const double managerTime = Seconds(start);
        MessagesMgr->PopMessages();
        if (imported != ImportRecords) state.SkipWithError("the manager did not import every record");

        db.Direct->Exec("DELETE FROM IMPORTWORKERS_TB");
        start = TClock::now();
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        db.Direct->Exec("BEGIN IMMEDIATE");
        sqlite3_stmt* calendar = db.Direct->Prepare("SELECT ID FROM BENCHCAL_TB WHERE CODEX=?");
        sqlite3_stmt* incidence = db.Direct->Prepare("SELECT ID FROM BENCHINC_TB WHERE CODEX=?");
        sqlite3_stmt* own = db.Direct->Prepare("SELECT ID FROM IMPORTWORKERS_TB WHERE CODEX=?");
        sqlite3_stmt* insert =
            db.Direct->Prepare(InsertInto("IMPORTWORKERS_TB"));
        auto lookUp = [](sqlite3_stmt* st, const char* code) {
            sqlite3_bind_text(st, 1, code, -1, SQLITE_TRANSIENT);
            const int32_t id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
            sqlite3_reset(st);
            return id;
        };
        int32_t next = 0;
        bool header = true;
        for (pugi::xml_node record : doc.document_element().first_child().children()) {
            if (header) {
                header = false;
                continue;
            }
            const int32_t cal = lookUp(calendar, record.attribute("CALENDAR").value());
            const int32_t inc = lookUp(incidence, record.attribute("INCIDENCE").value());
            const char* code = record.attribute("CODEX").value();
            if (lookUp(own, code) == 0) {
                BindWorker(insert, ++next, code, cal, inc);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
        for (sqlite3_stmt* st : {calendar, incidence, own, insert})
            sqlite3_finalize(st);
        db.Direct->Exec("COMMIT");
        const double sqliteTime = Seconds(start);

        state.SetIterationTime(managerTime);
        times.Add(managerTime, sqliteTime);
    }
    times.Report(state);
    state.SetItemsProcessed(state.iterations() * ImportRecords);
}
BENCHMARK(BM_Import10000)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_dbmgr
