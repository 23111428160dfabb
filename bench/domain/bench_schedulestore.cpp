// The storage of schedule sequences beside bare SQLite reads of the same rows, in the same run:
//   - loading the pool: 100,000 daily schedules read from SCHEDULE_TB into a new manager, beside
//     stepping through the same rows and copying their three columns;
//   - resolving sequences: 20,000 seven-day sequences read from SCHEDULES_TB into the cache,
//     each with its days resolved in the pool, beside stepping through the same rows and copying
//     every column.
// Each benchmark reports the manager's time; the counters give the bare SQLite time of the same
// rows (sqlite_ms) and the ratio manager / SQLite.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Seqschedule.h"
#include "Seqschedulemgr.h"
#include "../support/Benchdb.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_schedulestore {

namespace {

using benchsupport::ReportRatio;
using benchsupport::Seconds;
using benchsupport::TClock;
using benchsupport::TDirect;

constexpr int DailySchedules = 100000;
constexpr int Sequences = 20000;
constexpr int Days = 7;

std::string ScriptsPath() {
    return (std::filesystem::path(VARDEX_SOURCE_DIR) / "db" / "scripts" / "Vardex.sql").string();
}

// The bench database of one benchmark: the project's tables filled directly, the pool and the
// dataset manager; the classes started meanwhile are taken back with it.
class TStoreDb {
    benchsupport::TRegistrations m_Registrations;

public:
    TStoreDb() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vardex-bench-XXXXXX").string();
        m_Dir = ::mkdtemp(tmpl.data()) ? tmpl : std::filesystem::temp_directory_path().string();
        ::setenv("VARDEX_WORKDIR", m_Dir.c_str(), 1);
        const std::string path = m_Dir + "/bench.db";
        TGlobalMgr& global = TGlobalMgr::Instance();
        global.SetFileEnv(m_Dir + "/Enviroment.xml");
        global.SetValueEnv("DataBase", "dbName", path);
        global.SetValueEnv("DataBase", "ScriptsLocation", ScriptsPath());

        Direct = std::make_unique<TDirect>(path);
        Direct->Exec("PRAGMA journal_mode=WAL");
        ConnectionMgr = new TDBConnectionMgr();
        ConnectionMgr->CreateConnections();
        DatasetMgr = new TDatasetMgr();
        for (const char* table : {TSeqScheduleMgr::SequencesTable, TSeqScheduleMgr::SchedulesTable})
            ConnectionMgr->ControlTable(table, "ID");
        Fill();
    }
    ~TStoreDb() {
        delete DatasetMgr;
        DatasetMgr = nullptr;
        delete ConnectionMgr;
        ConnectionMgr = nullptr;
        Direct.reset();
        ::unsetenv("VARDEX_WORKDIR");
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }

    std::unique_ptr<TDirect> Direct;

private:
    // Runs an INSERT of three parameters (ID, CODEX, one text) for the identifiers 1 .. count.
    template <class TText> void Insert(const std::string& sql, int count, const char* prefix, TText text) {
        sqlite3_stmt* st = Direct->Prepare(sql);
        for (int id = 1; id <= count; ++id) {
            const std::string code = prefix + std::to_string(id);
            const std::string value = text(id);
            sqlite3_bind_int(st, 1, id);
            sqlite3_bind_text(st, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, value.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }

    // Daily schedules of one or two intervals; sequences of five working days and two off.
    void Fill() {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> hour(5, 10), pick(1, DailySchedules);
        Direct->Exec("BEGIN");
        Insert("INSERT INTO SCHEDULE_TB (ID,CODEX,DURATION,REALDURATION,POINTLIST) VALUES (?,?,0,0,?)",
               DailySchedules, "Schedule_", [&](int id) {
                   const int start = hour(random) * 3600;
                   std::string points = std::to_string(start) + ";14400;0;1";
                   if (id % 2 == 0) points += "[]" + std::to_string(start + 5 * 3600) + ";10800;0;1";
                   return points;
               });
        Insert("INSERT INTO SCHEDULES_TB (ID,CODEX,EXTNAME,DESCRIPTION,CREATED,LASTCHANGE,ACTIVITY,ID_TURN,"
               "PRECISIONS,COUNTDAYS,INITDAY,INITHOUR,DURATIONHOURS,COLOR,SCHEDULES) "
               "VALUES (?,?,' ','secuencia',45000,45000,1,0,0,7,0,0.2083333,86400,8421376,?)",
               Sequences, "SEQ", [&](int) {
                   std::string days;
                   for (int day = 0; day < Days; ++day)
                       days += (day ? ";" : "") + std::to_string(day < 5 ? pick(random) : 0);
                   return days;
               });
        Direct->Exec("COMMIT");
    }

    std::string m_Dir;
};

std::string Text(sqlite3_stmt* st, int column) {
    const unsigned char* text = sqlite3_column_text(st, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Steps through a statement copying every column of every row; the number of rows.
int ReadAll(TStoreDb& db, const std::string& sql, std::vector<std::vector<std::string>>& rows) {
    sqlite3_stmt* st = db.Direct->Prepare(sql);
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(Text(st, c));
    }
    sqlite3_finalize(st);
    return static_cast<int>(rows.size());
}

void BM_LoadDailySchedules(benchmark::State& state) {
    TStoreDb db;
    double managerTotal = 0, sqliteTotal = 0;
    for (auto _ : state) {
        {
            TSeqScheduleMgr mgr;
            auto start = TClock::now();
            const int loaded = mgr.LoadSecondaryObjects(bcHorarios);
            const double managerTime = Seconds(start);
            if (loaded != DailySchedules || mgr.ScheduleCount() != DailySchedules)
                state.SkipWithError("the manager did not load every daily schedule");
            state.SetIterationTime(managerTime);
            managerTotal += managerTime;
        }
        auto start = TClock::now();
        std::vector<std::vector<std::string>> rows;
        rows.reserve(DailySchedules);
        ReadAll(db, "SELECT ID, CODEX, POINTLIST FROM SCHEDULE_TB ORDER BY ID", rows);
        sqliteTotal += Seconds(start);
    }
    ReportRatio(state, managerTotal, sqliteTotal, "sqlite_ms");
    state.SetItemsProcessed(state.iterations() * DailySchedules);
}
BENCHMARK(BM_LoadDailySchedules)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ResolveSequences(benchmark::State& state) {
    TStoreDb db;
    TSeqScheduleMgr mgr;
    mgr.LoadSecondaryObjects(bcHorarios);
    double managerTotal = 0, sqliteTotal = 0;
    for (auto _ : state) {
        mgr.iReinit(true);
        auto start = TClock::now();
        TBasicObjectList sequences;
        const int loaded = mgr.GetObjectList(sequences, bsGenerico, 0, false);
        const double managerTime = Seconds(start);
        const auto* last = loaded > 0 ? dynamic_cast<const TSeqSchedule*>(sequences.back()) : nullptr;
        if (loaded != Sequences || !last || !last->GetSchedule(0))
            state.SkipWithError("the manager did not resolve every sequence");
        state.SetIterationTime(managerTime);
        managerTotal += managerTime;

        start = TClock::now();
        std::vector<std::vector<std::string>> rows;
        rows.reserve(Sequences);
        ReadAll(db, "SELECT * FROM SCHEDULES_TB WHERE ACTIVITY = 1", rows);
        sqliteTotal += Seconds(start);
    }
    mgr.iReinit(true);
    ReportRatio(state, managerTotal, sqliteTotal, "sqlite_ms");
    state.SetItemsProcessed(state.iterations() * Sequences);
}
BENCHMARK(BM_ResolveSequences)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_schedulestore
