// Arbitrary XML to the import of objects: the first byte gives the number of records to import,
// the rest is the text. The import runs against a database of its own with a class of two
// references; it may refuse records or the whole text with its messages, and nothing else may
// escape, leak or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <sqlite3.h>

#include "Basicobjectmgrs.h"
#include "Complexproperty.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Fuzzseeds.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Xmlstream.h"

namespace {

template <TBasicClass C> class TPlain : public TBasicObject {
public:
    TPlain() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return C; }
    TAutomaticObject* InstanceOf() override { return new TPlain<C>; }
};

// An employee with a calendar (reference), an incidence type (multiple reference) and hours.
class TWorker : public TBasicObject {
public:
    TWorker() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return bcEmpleado; }
    TAutomaticObject* InstanceOf() override { return new TWorker; }
    int32_t GetCalendar() const { return m_Calendar; }
    void SetCalendar(const int32_t& v) { m_Calendar = v; }
    TSmartRef GetIncidence() const { return m_Incidence; }
    void SetIncidence(const TSmartRef& v) { m_Incidence = v; }
    double GetHours() const { return m_Hours; }
    void SetHours(const double& v) { m_Hours = v; }

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(bcEmpleado)) return;
        TBasicObject::iStartAutomatization();
        auto* calendar =
            new AutomaticProperty<int32_t>(utReferencia, "CALENDAR", &TWorker::GetCalendar, &TWorker::SetCalendar);
        calendar->m_Class = bcCalendario;
        AddAutomaticProperty(bcEmpleado, calendar);
        auto* incidence = new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "INCIDENCE", &TWorker::GetIncidence,
                                                           &TWorker::SetIncidence);
        incidence->m_Class = bcIncidencia;
        AddAutomaticProperty(bcEmpleado, incidence);
        AddAutomaticProperty(bcEmpleado,
                             new AutomaticProperty<double>(utDouble, "HOURS", &TWorker::GetHours, &TWorker::SetHours));
    }

private:
    int32_t m_Calendar = 0;
    TSmartRef m_Incidence;
    double m_Hours = 0;
};

template <class T, TBasicClass C> class TMgr : public TBasicObjectMgrS {
public:
    explicit TMgr(const std::string& table) {
        m_MainTableName = table;
        T prototype;
        iReinit(false);
        iVerifyTables();
    }
    TBasicObject* iGetNewObject() override { return new T; }
    TBasicClass GetClass() const override { return C; }
};

const char* const kColumns = "ID INTEGER PRIMARY KEY, ACTIVITY SMALLINT, CODEX TEXT, EXTNAME TEXT, DESCRIPTION TEXT, "
                             "CREATED DATETIME, LASTCHANGE DATETIME";

// The database, the pool, the dataset manager and the three managers, for the whole run.
struct TImportWorld {
    TImportWorld() {
        const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm/vardex-fuzz-XXXXXX" : "/tmp/vardex-fuzz-XXXXXX";
        std::string tmpl = base;
        const char* made = ::mkdtemp(tmpl.data());
        dir = std::string(made ? made : "/tmp") + "/";
        const std::string db = dir + "fuzz.db";
        sqlite3* handle = nullptr;
        sqlite3_open(db.c_str(), &handle);
        const std::string tables = std::string("PRAGMA journal_mode=WAL; CREATE TABLE WORKERS_TB (") + kColumns +
                                   ", CALENDAR INTEGER, INCIDENCE INTEGER, HOURS FLOAT);" + "CREATE TABLE CALS_TB (" +
                                   kColumns + "); CREATE TABLE INCS_TB (" + kColumns +
                                   "); INSERT INTO CALS_TB VALUES (1, 1, 'C-1', ' ', ' ', 45000, 45000);"
                                   "INSERT INTO INCS_TB VALUES (1, 1, 'I-1', ' ', ' ', 45000, 45000);";
        sqlite3_exec(handle, tables.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        TGlobalMgr::Instance().SetFileEnv(dir + "Enviroment.xml");
        TGlobalMgr::Instance().SetValueEnv("DataBase", "dbName", db);
        ConnectionMgr = new TDBConnectionMgr();
        ConnectionMgr->CreateConnections();
        DatasetMgr = new TDatasetMgr();
        calendars = std::make_unique<TMgr<TPlain<bcCalendario>, bcCalendario>>("CALS_TB");
        incidences = std::make_unique<TMgr<TPlain<bcIncidencia>, bcIncidencia>>("INCS_TB");
        workers = std::make_unique<TMgr<TWorker, bcEmpleado>>("WORKERS_TB");
    }
    ~TImportWorld() {
        workers.reset();
        incidences.reset();
        calendars.reset();
        delete DatasetMgr;
        DatasetMgr = nullptr;
        delete ConnectionMgr;
        ConnectionMgr = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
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
        std::vector<std::unique_ptr<TWorker>> owned;
        TAutomaticObjectList list;
        for (int i = 1; i <= 3; ++i) {
            auto w = std::make_unique<TWorker>();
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
