// Arbitrary XML to the import of objects: the first byte gives the number of records to import,
// the rest is the text. The import runs against a database of its own with the employee class of
// the database benchmarks (two references); it may refuse records or the whole text with its messages, and nothing else may
// escape, leak or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <sqlite3.h>

#include "../bench/objects/Benchworker.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Fuzzsupport.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Xmlstream.h"

using namespace benchworker;

namespace {

const char* const kColumns = "ID INTEGER PRIMARY KEY, ACTIVITY SMALLINT, CODEX TEXT, EXTNAME TEXT, DESCRIPTION TEXT, "
                             "CREATED DATETIME, LASTCHANGE DATETIME";

// The database, the pool, the dataset manager and the three managers, for the whole run.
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

TImportWorld& World() {
    static TImportWorld world;
    return world;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        // Records as the object list writer writes them: a header row, then one row per object,
        // the references given by code as the import reads them.
        World();
        std::vector<std::unique_ptr<TBenchWorker>> owned;
        TAutomaticObjectList list;
        for (int i = 1; i <= 3; ++i) {
            auto w = std::make_unique<TBenchWorker>();
            w->SetRef(i);
            w->SetCode("E" + std::to_string(i));
            w->SetDescription("importado\r\ncon dos líneas");
            w->SetHours(7.5);
            list.push_back(w.get());
            owned.push_back(std::move(w));
        }
        std::string xml;
        TXMLStream::WriteObjects(list, bcEmpleado, xml);
        std::string withCodes = xml;
        for (const char* from : {"CALENDAR=\"0\"", "INCIDENCE=\"0\""}) {
            const std::string to = std::string(from).substr(0, std::string(from).find('=')) + "=\"" +
                                   (from[0] == 'C' ? "C-1" : "I-1") + "\"";
            for (size_t at = withCodes.find(from); at != std::string::npos; at = withCodes.find(from, at))
                withCodes.replace(at, std::string(from).size(), to);
        }
        return std::vector<std::string>{Chosen(3, xml), Chosen(3, withCodes), Chosen(5, withCodes)};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TImportWorld& world = World();
    const std::string xml(reinterpret_cast<const char*>(data) + 1, size - 1);
    world.workers->ImportFromXML(nullptr, data[0] % 8, xml, bsGenerico);
    MessagesMgr->PopMessages();
    static int runs = 0;
    if (++runs % 500 == 0) {
        // The table is emptied now and then, so that the run does not slow down as it grows.
        std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
        if (query) {
            query->SQL.Add("DELETE FROM WORKERS_TB");
            query->ExecSQL();
        }
        world.workers->Reset();
    }
    return 0;
}
