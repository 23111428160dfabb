// The world of the import fuzz targets: a database of its own with employees (the benchmarks'
// employee class, two references) and the calendars and incidences they name by code ("C-1",
// "I-1"), the pool, the dataset manager and the three managers, for the whole run.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <sqlite3.h>

#include "../bench/objects/Benchworker.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Fuzzsupport.h"
#include "Genericquery.h"
#include "Globalmgr.h"

namespace fuzzsupport {

using namespace benchworker;

inline const char* const kColumns = "ID INTEGER PRIMARY KEY, ACTIVITY SMALLINT, CODEX TEXT, EXTNAME TEXT, DESCRIPTION TEXT, "
                             "CREATED DATETIME, LASTCHANGE DATETIME";

// Made once per process (World()), torn down at exit.
struct TImportWorld {
    TImportWorld() {
        const std::string db = dir.path + "fuzz.db";
        sqlite3* handle = nullptr;
        sqlite3_open(db.c_str(), &handle);
        const std::string tables = std::string("PRAGMA journal_mode=WAL; CREATE TABLE WORKERS_TB (") + kColumns +
                                   ", CALENDAR INTEGER, INCIDENCE INTEGER, HOURS FLOAT, ISMODEL SMALLINT);" + "CREATE TABLE CALS_TB (" +
                                   kColumns + "); CREATE TABLE INCS_TB (" + kColumns +
                                   "); INSERT INTO CALS_TB VALUES (1, 1, 'C-1', ' ', ' ', 45000, 45000);"
                                   "INSERT INTO INCS_TB VALUES (1, 1, 'I-1', ' ', ' ', 45000, 45000);";
        sqlite3_exec(handle, tables.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        TGlobalMgr::Instance().SetFileEnv(dir.path + "Enviroment.xml");
        TGlobalMgr::Instance().SetValueEnv("DataBase", "dbName", db);
        ConnectionMgr = new TDBConnectionMgr();
        ConnectionMgr->CreateConnections();
        DatasetMgr = new TDatasetMgr();
        calendars = std::make_unique<TBenchMgr<TBenchPlain<bcCalendario>, bcCalendario>>("CALS_TB");
        incidences = std::make_unique<TBenchMgr<TBenchPlain<bcIncidencia>, bcIncidencia>>("INCS_TB");
        workers = std::make_unique<TBenchMgr<TBenchWorker, bcEmpleado>>("WORKERS_TB");
    }
    ~TImportWorld() {
        workers.reset();
        incidences.reset();
        calendars.reset();
        delete DatasetMgr;
        DatasetMgr = nullptr;
        delete ConnectionMgr;
        ConnectionMgr = nullptr;
    }
    // In memory where the machine offers it: every import commits.
    TFuzzDir dir;
    std::unique_ptr<TBasicObjectMgrS> calendars, incidences, workers;
};

// Emptied now and then, so that a run does not slow down as the table grows.
inline void EmptyWorkersNowAndThen(TImportWorld& world) {
    static int runs = 0;
    if (++runs % 500 != 0) return;
    std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
    if (query) {
        query->SQL.Add("DELETE FROM WORKERS_TB");
        query->ExecSQL();
    }
    world.workers->Reset();
}

} // namespace fuzzsupport
