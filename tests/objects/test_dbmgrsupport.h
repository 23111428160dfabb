// Shared pieces of the database-backed manager tests: a test class of employees (class 14) with
// two references (a calendar, class 7, and a catalogue entry, class 11) and one secondary row, the
// managers of the three classes over tables of their own, a recording classification service, and
// a fixture that builds a fresh database file, the pool and the dataset manager.
#pragma once

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Basicobjectmgrs.h"
#include "Complexproperty.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Testsupport.h"
#include "Tseance.h"

namespace dbmgrtest {

// Columns of every main table: the write properties of the entity base.
inline const char* const BaseColumns = "ID INTEGER PRIMARY KEY, ACTIVITY SMALLINT, CODEX TEXT, EXTNAME TEXT, "
                                       "DESCRIPTION TEXT, CREATED DATETIME, LASTCHANGE DATETIME";

// An entity of class C with only the base properties.
template <TBasicClass C> class TPlain : public TBasicObject {
public:
    TPlain() {
        StartAutomatization();
        Reset();
    }
    TBasicClass GetClass() const override { return C; }
    TAutomaticObject* InstanceOf() override { return new TPlain<C>; }

protected:
    void iStartAutomatization() override { TBasicObject::iStartAutomatization(); }
};

using TCalendarItem = TPlain<bcCalendario>;
using TSimpleItem = TPlain<bcObjetoAuxiliar>;

// The test employee: a calendar reference (type 11), a profession (type 12), hours and a model
// flag; its note lives in a secondary table.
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
    TSmartRef GetProfession() const { return m_Profession; }
    void SetProfession(const TSmartRef& v) { m_Profession = v; }
    double GetHours() const { return m_Hours; }
    void SetHours(const double& v) { m_Hours = v; }
    short GetIsModel() const { return m_IsModel; }
    void SetIsModel(const short& v) { m_IsModel = v; }

    std::string m_Note; // secondary row, not a property

protected:
    void iStartAutomatization() override {
        if (IsAutomatizationInited(bcEmpleado)) return;
        TBasicObject::iStartAutomatization();
        auto* calendar = new AutomaticProperty<int32_t>(utReferencia, "CALENDAR", &TWorker::GetCalendar,
                                                        &TWorker::SetCalendar);
        calendar->m_Class = bcCalendario;
        AddAutomaticProperty(bcEmpleado, calendar);
        auto* profession = new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "PROFESSION",
                                                            &TWorker::GetProfession, &TWorker::SetProfession);
        profession->m_Class = bcObjetoAuxiliar;
        AddAutomaticProperty(bcEmpleado, profession);
        AddAutomaticProperty(bcEmpleado, new AutomaticProperty<double>(utDouble, "HOURS", &TWorker::GetHours,
                                                                       &TWorker::SetHours));
        AddAutomaticProperty(bcEmpleado, new AutomaticProperty<short>(
                                             utShort, "ISMODEL", &TWorker::GetIsModel, &TWorker::SetIsModel));
    }

private:
    int32_t m_Calendar = 0;
    TSmartRef m_Profession;
    double m_Hours = 0;
    short m_IsModel = 0;
};

inline const char* const WorkerTable = "TESTWORKERS_TB";
inline const char* const NotesTable = "TESTNOTES_TB";

// The manager of the plain entities of class C over `table`.
template <TBasicClass C> class TPlainMgr : public TBasicObjectMgrS {
public:
    explicit TPlainMgr(const std::string& table) {
        m_MainTableName = table;
        TPlain<C> prototype;
        iReinit(false);
        iVerifyTables();
    }
    TBasicObject* iGetNewObject() override { return new TPlain<C>; }
    TBasicClass GetClass() const override { return C; }
};

// The manager of the test employees: the note is written and read beside the main row. A note
// "FAIL" is written and then reported as a failed save.
class TWorkerMgr : public TBasicObjectMgrS {
public:
    explicit TWorkerMgr(const std::string& table = WorkerTable) {
        m_MainTableName = table;
        m_FilterColumn = "ISMODEL";
        TWorker prototype;
        iReinit(false);
        iVerifyTables();
    }
    TBasicObject* iGetNewObject() override { return new TWorker; }
    TBasicClass GetClass() const override { return bcEmpleado; }

    bool iCompleteLoad(TGenericQuery* source, TBasicObject* object) override {
        std::unique_ptr<TGenericQuery> q(iGetQuery(source ? source->GetSeance() : nullptr));
        if (!q) return false;
        q->SQL.Add(std::string("SELECT NOTE FROM ") + NotesTable + " WHERE ID=:pID");
        q->ParamByName("pID").SetInteger(object->GetRef());
        q->Open();
        static_cast<TWorker*>(object)->m_Note = q->IsEmpty() ? std::string() : q->Fields(0).AsString();
        return true;
    }
    bool iCompleteSave(TGenericQuery* target, TBasicObject* object) override {
        TWorker* worker = static_cast<TWorker*>(object);
        std::unique_ptr<TGenericQuery> q(iGetQuery(target->GetSeance()));
        q->SQL.Add(std::string("INSERT OR REPLACE INTO ") + NotesTable + " (ID, NOTE) VALUES (:pID, :pNOTE)");
        q->ParamByName("pID").SetInteger(worker->GetRef());
        q->ParamByName("pNOTE").SetString(worker->m_Note);
        q->ExecSQL();
        return worker->m_Note != "FAIL";
    }
    // A NOTE "RAISE" fails the completion as no value of a column does.
    void iCompleteImportObj(TBasicObject* object, pugi::xml_node node) override {
        ++ImportHookCalls;
        static_cast<TWorker*>(object)->m_Note = node.attribute("NOTE").value();
        if (static_cast<TWorker*>(object)->m_Note == "RAISE") throw std::runtime_error("sin memoria");
    }

    int ImportHookCalls = 0;
};

// The workers of a table whose CALENDAR column is a foreign key (to the calendars' table) checked
// at commit (TDbMgrTest::AddKeyedTable); the manager stores a calendar of 0 (none) as NULL.
inline const char* const KeyedTable = "KEYED_TB";
class TKeyedWorkerMgr : public TWorkerMgr {
public:
    TKeyedWorkerMgr() : TWorkerMgr(KeyedTable) { iStoreNoReferenceAsNull("CALENDAR"); }
    void iVerifyTables() override {
        TWorkerMgr::iVerifyTables();
        iStoreNoReferenceAsNull("CALENDAR");
    }
};

// Records what the managers ask of the classification.
class TRecordingClasify : public TClasifyService {
public:
    struct TCall {
        int32_t Node;
        TBasicClass Class;
        int32_t ID;
    };
    bool ClasifyObject(TSeance* session, int32_t node, TBasicObject* object) override {
        Sessions.push_back(session);
        Clasified.push_back({node, object->GetClass(), object->GetRef()});
        return true;
    }
    bool UnclasifyObject(TBasicClass cls, int32_t id) override {
        Unclasified.push_back({0, cls, id});
        return true;
    }
    std::vector<TCall> Clasified;
    std::vector<TCall> Unclasified;
    std::vector<TSeance*> Sessions;
};

// Runs SQL on the database file directly, beside the pool.
class TDirectDb {
public:
    explicit TDirectDb(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_busy_timeout(m_Db, 5000);
    }
    ~TDirectDb() { sqlite3_close(m_Db); }
    TDirectDb(const TDirectDb&) = delete;
    TDirectDb& operator=(const TDirectDb&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_Db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string why = error ? error : "?";
            sqlite3_free(error);
            ADD_FAILURE() << sql << ": " << why;
        }
    }
    // The first column of the first row as text ("" for no row or NULL).
    std::string Text(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(m_Db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* text = sqlite3_column_text(st, 0))
                result = reinterpret_cast<const char*>(text);
        sqlite3_finalize(st);
        return result;
    }
    long long Number(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        long long result = 0;
        if (sqlite3_prepare_v2(m_Db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return result;
    }
    double Real(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        double result = 0;
        if (sqlite3_prepare_v2(m_Db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = sqlite3_column_double(st, 0);
        sqlite3_finalize(st);
        return result;
    }
    sqlite3* Handle() const { return m_Db; }

private:
    sqlite3* m_Db = nullptr;
};

// A working folder with the environment file and a database holding the three test tables, the
// process's pool with one session and the dataset manager, and the recording classification.
class TDbMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        TGlobalMgr::Instance().SetFileEnv(m_Dir.File("Enviroment.xml"));
        m_Path = m_Dir.File("vardex.db");
        Db = std::make_unique<TDirectDb>(m_Path);
        Db->Exec("PRAGMA journal_mode=WAL");
        Db->Exec(std::string("CREATE TABLE ") + WorkerTable + " (" + BaseColumns +
                 ", CALENDAR INTEGER, PROFESSION INTEGER, HOURS FLOAT, ISMODEL SMALLINT)");
        Db->Exec(std::string("CREATE TABLE ") + NotesTable + " (ID INTEGER PRIMARY KEY, NOTE TEXT)");
        Db->Exec(std::string("CREATE TABLE TESTCALENDARS_TB (") + BaseColumns + ")");
        Db->Exec(std::string("CREATE TABLE TESTSIMPLE_TB (") + BaseColumns + ")");
        TGlobalMgr::Instance().SetValueEnv("DataBase", "dbName", m_Path);
        ConnectionMgr = new TDBConnectionMgr();
        ConnectionMgr->CreateConnections();
        DatasetMgr = new TDatasetMgr();
        TBasicObjectMgrS::SetClasifyService(&Clasify);
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        TBasicObjectMgrS::SetClasifyService(nullptr);
        delete DatasetMgr;
        DatasetMgr = nullptr;
        delete ConnectionMgr;
        ConnectionMgr = nullptr;
        Db.reset();
        TAutomaticObject::ResetLists();
        TGlobalMgr::Instance().SetFileEnv("Enviroment.xml");
        MessagesMgr->PopMessages();
    }

    // The table of TKeyedWorkerMgr.
    void AddKeyedTable() {
        Db->Exec(std::string("CREATE TABLE ") + KeyedTable + " (" + BaseColumns +
                 ", CALENDAR INTEGER REFERENCES TESTCALENDARS_TB (ID) DEFERRABLE INITIALLY DEFERRED, "
                 "PROFESSION INTEGER, HOURS FLOAT, ISMODEL SMALLINT)");
    }
    // A stored row of the worker table.
    void AddWorker(int32_t id, const std::string& code, int activity = 1, int isModel = 0, double hours = 0) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            Db->Handle(),
            "INSERT INTO TESTWORKERS_TB (ID, ACTIVITY, CODEX, EXTNAME, DESCRIPTION, CREATED, LASTCHANGE, "
            "CALENDAR, PROFESSION, HOURS, ISMODEL) VALUES (?, ?, ?, ' ', 'd', 45000, 45000, 0, 0, ?, ?)",
            -1, &st, nullptr);
        sqlite3_bind_int(st, 1, id);
        sqlite3_bind_int(st, 2, activity);
        sqlite3_bind_text(st, 3, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, hours);
        sqlite3_bind_int(st, 5, isModel);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(Db->Handle());
        sqlite3_finalize(st);
    }
    void AddPlain(const std::string& table, int32_t id, const std::string& code) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            Db->Handle(),
            ("INSERT INTO " + table +
             " (ID, ACTIVITY, CODEX, EXTNAME, DESCRIPTION, CREATED, LASTCHANGE) VALUES (?, 1, ?, ' ', "
             "' ', 45000, 45000)")
                .c_str(),
            -1, &st, nullptr);
        sqlite3_bind_int(st, 1, id);
        sqlite3_bind_text(st, 2, code.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(Db->Handle());
        sqlite3_finalize(st);
    }
    long long Count(const std::string& table, const std::string& where = "") {
        return Db->Number("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
    }
    // The messages pushed since the last call, oldest first.
    static std::vector<std::string> Messages() {
        std::vector<std::string> result;
        while (!MessagesMgr->GetMessages().empty())
            result.insert(result.begin(), MessagesMgr->PopLastMessage());
        return result;
    }
    static bool HasMessage(const std::vector<std::string>& messages, const std::string& text) {
        for (const std::string& m : messages)
            if (m == text) return true;
        return false;
    }

    ScopedWorkDir m_Dir;
    std::string m_Path;
    std::unique_ptr<TDirectDb> Db;
    TRecordingClasify Clasify;
};

} // namespace dbmgrtest
