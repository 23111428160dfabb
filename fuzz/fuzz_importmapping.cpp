// Arbitrary bytes as an import file and arbitrary text as the class's mapping section, through
// loading, the column map, the rendering and the import into a database of its own. The first
// byte chooses the file's kind (even: ".txt", odd: ".xml"); the rest is the section's text, a NUL,
// then the file's bytes. Files may be refused, maps may be empty, records may be refused: nothing
// may escape, leak or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sqlite3.h>

#include "../bench/objects/Benchworker.h"
#include "Fuzzsupport.h"
#include "Globalmgr.h"
#include "Importmapping.h"
#include "Messagesmgr.h"
#include "Tablefiles.h"

using namespace benchworker;

namespace {

const char* const kColumns = "ID INTEGER PRIMARY KEY, ACTIVITY SMALLINT, CODEX TEXT, EXTNAME TEXT, DESCRIPTION TEXT, "
                             "CREATED DATETIME, LASTCHANGE DATETIME";

// The database, the pool, the dataset manager and the managers of employees and of the classes
// they name, for the whole run.
struct TWorld {
    TWorld() {
        const std::string db = dir.path + "fuzz.db";
        sqlite3* handle = nullptr;
        sqlite3_open(db.c_str(), &handle);
        const std::string tables = std::string("PRAGMA journal_mode=WAL; CREATE TABLE WORKERS_TB (") + kColumns +
                                   ", CALENDAR INTEGER, INCIDENCE INTEGER, HOURS FLOAT, ISMODEL SMALLINT);"
                                   "CREATE TABLE CALS_TB (" + kColumns + "); CREATE TABLE INCS_TB (" + kColumns +
                                   "); INSERT INTO CALS_TB VALUES (1, 1, 'C-1', ' ', ' ', 45000, 45000);";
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
    ~TWorld() {
        workers.reset();
        incidences.reset();
        calendars.reset();
        delete DatasetMgr;
        DatasetMgr = nullptr;
        delete ConnectionMgr;
        ConnectionMgr = nullptr;
    }
    TFuzzDir dir{std::filesystem::exists("/dev/shm") ? "/dev/shm/vardex-fuzz-XXXXXX" : "/tmp/vardex-fuzz-XXXXXX"};
    std::unique_ptr<TBasicObjectMgrS> calendars, incidences, workers;
};

TWorld& World() {
    static TWorld world;
    return world;
}

std::string Input(int kind, const std::string& section, const std::string& file) {
    return std::string(1, static_cast<char>(kind)) + section + std::string(1, '\0') + file;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        const std::string section = "impCODEX=Cod\nimpDESCRIPTION=Nombre\nimpCALENDAR=Cal\nimpHOURS=Horas\nWASCONFIGURED=1\n";
        const std::string text = "Cod\tNombre\tCal\tHoras\tFecha alta\nE1\tUno\tC-1\t7.5\t01/02/2020\nE2\tDos\tC-9\t8\t\n";
        const std::string xml = "<DATAPACKET><ROWDATA><RECORD COLNAME0=\"Cod\" COLTYPE0=\"14\" COLNAME1=\"Horas\" "
                                "COLTYPE1=\"5\" COLNAME2=\"Alta\" COLTYPE2=\"8\"/><RECORD Cod=\"E1\" Horas=\"7,5\" "
                                "Alta=\"15/03/1960\"/></ROWDATA></DATAPACKET>";
        return std::vector<std::string>{Input(0, section, text), Input(1, section, xml), Input(0, "", text)};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TWorld& world = World();
    const std::vector<std::string> pieces = fuzzsupport::SplitAtNul(data + 1, size - 1);
    const std::string section = pieces[0];
    std::string file;
    for (size_t i = 1; i < pieces.size(); ++i) file += (i > 1 ? std::string(1, '\0') : std::string()) + pieces[i];

    const std::string path = world.dir.path + ((data[0] & 1) ? "datos.xml" : "datos.txt");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
    const std::string iniPath = world.dir.path + "CfgImport.ini";
    std::ofstream(iniPath, std::ios::binary | std::ios::trunc) << "[" + ImportMapping::Section(bcEmpleado) + "]\n" + section;

    TMemoryTable table;
    const bool loaded = (data[0] & 1) ? TablaFicheros::CargarXML(table, path, nullptr, true)
                                      : TablaFicheros::CargarTXT(table, path, true);
    if (loaded) {
        TIniFile ini(iniPath);
        ini.Reload();
        ImportMapping::RunImport(ini, bcEmpleado, bsGenerico, table);
    }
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
