// Start-up and shut-down of the model layer, with test managers in every slot.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Automaticobject.h"
#include "Basicobject.h"
#include "Basicobjectmgr.h"
#include "Complexproperty.h"
#include "Controlmgrs.h"
#include "Databaselock.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Holdingprogram.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Testsupport.h"
#include "Tinflaterdeflater.h"
#include "Underoperationmgr.h"

using namespace ControlMgrs;

namespace {

std::vector<std::string> Log;

// A manager that writes what happens to it into the log.
class TStepMgr : public TBasicObjectMgr {
public:
    TStepMgr(TBasicClass cls, std::string name, int loaded)
        : m_Cls(cls), m_Name(std::move(name)), m_Loaded(loaded) {
        Log.push_back("+" + m_Name);
    }
    ~TStepMgr() override {
        Log.push_back("-" + m_Name);
        if (OnDelete) OnDelete();
    }
    TBasicObject* iGetNewObject() override { return nullptr; }
    TBasicClass GetClass() const override { return m_Cls; }
    int SaveObjects(TBasicObjectList&) override { return 0; }
    short DelObject(TBasicObject*, bool) override { return 0; }
    bool DelObjects(TObjectRefList&) override { return false; }
    int LoadObjects() override {
        Log.push_back("load " + m_Name);
        return m_Loaded;
    }
    int LoadSecondaryObjects(TBasicClass cls) override {
        Log.push_back("secondary " + m_Name + " " + std::to_string(cls));
        return 0;
    }

    std::function<void()> OnDelete;

private:
    TBasicClass m_Cls;
    std::string m_Name;
    int m_Loaded;
};

// A class without a manager whose reflective properties the start-up starts.
class TPresenceLike : public TBasicObject {
public:
    TBasicClass GetClass() const override { return bcPresencia; }
};

struct TSlotInfo {
    TModelSlot slot;
    TBasicClass cls;
    const char* name;
};
const TSlotInfo Slots[] = {
    {msUser, bcUsuario, "user"},
    {msClasify, bcClasificacion, "clasify"},
    {msSimpleObjects, bcObjetoAuxiliar, "simple"},
    {msUnity, bcUnidadFisica, "unity"},
    {msCalendar, bcCalendario, "calendar"},
    {msIncidence, bcIncidencia, "incidence"},
    {msActivity, bcPlaza, "activity"},
    {msSeqSchedule, bcHorarios, "seqschedule"},
    {msWorker, bcEmpleado, "worker"},
    {msPlann, bcPlan, "plann"},
};

class ControlMgrsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TGlobalMgr& global = TGlobalMgr::Instance();
        global.SetFileEnv(m_Dir.File("Enviroment.xml"));
        m_Db = m_Dir.File("vardex.db");
        sqlite3* db = nullptr;
        sqlite3_open_v2(m_Db.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "CREATE TABLE T (ID INTEGER)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        global.SetValueEnv("DataBase", "dbName", m_Db);
        global.SetValueEnv("DataBase", "User", "dbuser");
        global.SetValueEnv("DataBase", "Password", RutinasText::ZipAndCode64("secreto"));
        Log.clear();
        Published.fill(nullptr);
        Loaded.fill(1);
        for (const TSlotInfo& info : Slots)
            Register(info);
        RegisterPrototype(bcPresencia, [] { return new TPresenceLike; });
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        Reset(true);
        for (const TSlotInfo& info : Slots)
            UnregisterFactory(info.slot);
        RegisterPrototype(bcPresencia, nullptr);
        TGlobalMgr::Instance().SetFileEnv("Enviroment.xml");
        MessagesMgr->PopMessages();
    }

    void Register(const TSlotInfo& info) {
        TMgrFactory factory;
        factory.Create = [this, info]() -> TBasicObjectMgr* {
            if (info.slot == FailingSlot) throw Exception("fallo al crear " + std::string(info.name));
            return new TStepMgr(info.cls, info.name, Loaded[info.slot]);
        };
        factory.Publish = [this, info](TBasicObjectMgr* mgr) {
            if (!mgr && info.slot == FailingPublish) throw Exception("puntero ocupado");
            Published[info.slot] = mgr;
        };
        if (info.slot == msUser)
            factory.Connect = [this](TBasicObjectMgr*, const std::string& user, const std::string& password) {
                Log.push_back("connect " + user + "/" + password);
                return ConnectResult;
            };
        RegisterFactory(info.slot, factory);
    }

    static bool NothingLeft() {
        for (const TSlotInfo& info : Slots)
            if (TBasicObjectMgr::GetMgr(info.cls) || GetModelMgr(info.slot)) return false;
        return !ConnectionMgr && !DatasetMgr && !UnderOperationMgr && !Connected;
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> result;
        while (!MessagesMgr->GetMessages().empty())
            result.insert(result.begin(), MessagesMgr->PopLastMessage());
        return result;
    }

    ScopedWorkDir m_Dir;
    std::string m_Db;
    std::array<TBasicObjectMgr*, msSlotCount> Published{};
    std::array<int, msSlotCount> Loaded{};
    TModelSlot FailingSlot = msSlotCount;
    TModelSlot FailingPublish = msSlotCount;
    bool ConnectResult = true;
};

TEST_F(ControlMgrsTest, InitBuildsInOrderAndResetTearsDownInOrder) {
    bool operationsBeforeUnits = true;
    bool operationsBeforeCalendars = false;
    TMgrFactory units;
    units.Create = [&]() -> TBasicObjectMgr* {
        operationsBeforeUnits = UnderOperationMgr != nullptr;
        return new TStepMgr(bcUnidadFisica, "unity", 1);
    };
    units.Publish = [this](TBasicObjectMgr* mgr) { Published[msUnity] = mgr; };
    RegisterFactory(msUnity, units);
    TMgrFactory calendars;
    calendars.Create = [&]() -> TBasicObjectMgr* {
        operationsBeforeCalendars =
            UnderOperationMgr != nullptr && DatasetMgr != nullptr && ConnectionMgr != nullptr;
        return new TStepMgr(bcCalendario, "calendar", 1);
    };
    calendars.Publish = [this](TBasicObjectMgr* mgr) { Published[msCalendar] = mgr; };
    RegisterFactory(msCalendar, calendars);

    ASSERT_TRUE(Init());
    EXPECT_TRUE(Connected);
    EXPECT_EQ(Log, (std::vector<std::string>{"+user", "connect dbuser/secreto", "+clasify", "load user",
                                             "+simple", "load simple", "+unity", "load unity", "+calendar",
                                             "+incidence", "+activity", "+seqschedule", "+worker",
                                             "load clasify", "secondary seqschedule 18", "+plann"}));
    EXPECT_FALSE(operationsBeforeUnits);
    EXPECT_TRUE(operationsBeforeCalendars);
    for (const TSlotInfo& info : Slots) {
        EXPECT_EQ(Published[info.slot], GetModelMgr(info.slot)) << info.name;
        EXPECT_EQ(TBasicObjectMgr::GetMgr(info.cls), GetModelMgr(info.slot)) << info.name;
    }
    EXPECT_EQ(ConnectionMgr->GetCountConnections(0), 1);
    EXPECT_TRUE(TAutomaticObject::IsAutomatizationInited(bcPresencia));
    EXPECT_TRUE(TAutomaticObject::IsAutomatizationInited(TComplexProperty(utString).GetClass()));
    EXPECT_TRUE(Messages().empty());

    // Connected: a second Init builds nothing.
    Log.clear();
    EXPECT_TRUE(Init());
    EXPECT_TRUE(Log.empty());

    EXPECT_TRUE(Reset(false));
    EXPECT_EQ(Log, (std::vector<std::string>{"-plann", "-worker", "-seqschedule", "-activity", "-user",
                                             "-unity", "-calendar", "-clasify", "-incidence", "-simple"}));
    EXPECT_TRUE(NothingLeft());
    for (TBasicObjectMgr* mgr : Published)
        EXPECT_EQ(mgr, nullptr);
    EXPECT_FALSE(TAutomaticObject::IsAutomatizationInited(bcPresencia));

    // Disconnected: Reset without force changes nothing.
    Log.clear();
    EXPECT_TRUE(Reset(false));
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ControlMgrsTest, FailedStartUpLeavesNothingBehind) {
    struct TCase {
        const char* name;
        int usersLoaded;
        int unitsLoaded;
        TModelSlot failing;
        bool connects;
        std::vector<std::string> messages;
    };
    const TCase cases[] = {
        {"no users", 0, 1, msSlotCount, true, {"ERR - No están definidos los usuarios"}},
        {"no units", 1, 0, msSlotCount, true, {}},
        {"users connection", 1, 1, msSlotCount, false, {}},
        {"exception",
         1,
         1,
         msWorker,
         true,
         {"EXP - Excepción en ControlMgrs::Init\r\nfallo al crear worker"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded[msUser] = c.usersLoaded;
        Loaded[msUnity] = c.unitsLoaded;
        FailingSlot = c.failing;
        ConnectResult = c.connects;
        Log.clear();

        EXPECT_FALSE(Init());
        EXPECT_TRUE(NothingLeft());
        EXPECT_EQ(Messages(), c.messages);
        // Everything built was deleted again.
        int built = 0, deleted = 0;
        for (const std::string& entry : Log) {
            built += entry[0] == '+';
            deleted += entry[0] == '-';
        }
        EXPECT_GT(built, 0);
        EXPECT_EQ(built, deleted);
    }

    // Once the fault is gone, a new start-up registers only its own managers.
    Loaded.fill(1);
    FailingSlot = msSlotCount;
    ConnectResult = true;
    ASSERT_TRUE(Init());
    EXPECT_EQ(TBasicObjectMgr::GetMgrs().size(), std::size(Slots));
}

TEST_F(ControlMgrsTest, MissingDatabaseFailsWithTheExceptionText) {
    TGlobalMgr::Instance().SetValueEnv("DataBase", "dbName", m_Dir.File("nada.db"));
    EXPECT_FALSE(Init());
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].rfind("EXP - Excepción en ControlMgrs::Init\r\n", 0), 0u) << m[0];
    EXPECT_EQ(m[0].find("secreto"), std::string::npos);
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(NothingLeft());
}

TEST_F(ControlMgrsTest, WithoutModelManagersBuildsTheDatabaseLayerAndOperations) {
    for (const TSlotInfo& info : Slots)
        UnregisterFactory(info.slot);
    ASSERT_TRUE(Init());
    EXPECT_NE(ConnectionMgr, nullptr);
    EXPECT_NE(DatasetMgr, nullptr);
    EXPECT_NE(UnderOperationMgr, nullptr);
    EXPECT_TRUE(Reset(true));
    EXPECT_TRUE(NothingLeft());
}

std::atomic<bool> WorkRunning{false};

void Work(TUnderOperation* operation) {
    WorkRunning = true;
    while (!operation->WaitForStop(5)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // still using the model
    WorkRunning = false;
}

TEST_F(ControlMgrsTest, ResetJoinsBackgroundOperationsBeforeDeletingManagers) {
    ASSERT_TRUE(Init());
    bool runningAtDelete = true;
    static_cast<TStepMgr*>(GetModelMgr(msPlann))->OnDelete = [&] { runningAtDelete = WorkRunning.load(); };
    TUnderOperation* operation = UnderOperationMgr->GetNewOperation();
    operation->AddEvent(&Work);
    ASSERT_TRUE(UnderOperationMgr->Run(operation->GetID()));
    while (!WorkRunning)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    EXPECT_TRUE(Reset(false));
    EXPECT_FALSE(runningAtDelete);
}

TEST_F(ControlMgrsTest, ResetGoesOnAfterAFailingStep) {
    ASSERT_TRUE(Init());
    FailingPublish = msPlann;
    Log.clear();
    EXPECT_FALSE(Reset(false));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "EXP - Excepción al eliminar gestores de persistencia: puntero ocupado"}));
    EXPECT_EQ(Log.size(), std::size(Slots)); // every manager deleted, the failing one included
    EXPECT_TRUE(NothingLeft());
}

// Whether another process could take the hold now (a child that asks with system calls alone:
// it would otherwise find this process's holds in its copy of the memory).
bool FreeForOthers(const std::string& database) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(database.c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = DatabaseLock::HoldOffset;
        lock.l_len = 1;
        ::_exit(fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST_F(ControlMgrsTest, ADatabaseAnotherProgramHoldsIsRefusedAtConnectUntilItEnds) {
    THoldingProgram other(m_Db);
    ASSERT_TRUE(other.Held());
    EXPECT_FALSE(Init());
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"ERR - La base de datos '" + m_Db +
                                       "' está abierta en otro programa (" + other.Who() +
                                       "). Sus bloqueos de edición no se ven desde aquí: cierre ese "
                                       "programa y vuelva a conectarse."});
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(NothingLeft());
    // The database wizard tests the connection without the hold.
    {
        TDBConnectionMgr wizard;
        EXPECT_TRUE(wizard.CreateConnections());
    }

    other.End();
    ASSERT_TRUE(Init()) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(DatabaseLock::IsHeld(m_Db));
    // Connecting again in the same process shares the hold; the last to go lets it go.
    ASSERT_TRUE(Reset(true));
    EXPECT_FALSE(DatabaseLock::IsHeld(m_Db));
    ASSERT_TRUE(Init());
    std::string detail;
    EXPECT_EQ(DatabaseLock::Acquire(m_Db, detail), DatabaseLock::THold::Held);
    DatabaseLock::Release(m_Db);
    EXPECT_TRUE(DatabaseLock::IsHeld(m_Db));
    EXPECT_FALSE(FreeForOthers(m_Db));
    ASSERT_TRUE(Reset(true));
    EXPECT_FALSE(DatabaseLock::IsHeld(m_Db));
    EXPECT_TRUE(FreeForOthers(m_Db));
}

// The refusal of a connection to a database another program holds, naming it.
std::string HeldElsewhere(const std::string& database, const THoldingProgram& other) {
    return "ERR - La base de datos '" + database + "' está abierta en otro programa (" + other.Who() +
           "). Sus bloqueos de edición no se ven desde aquí: cierre ese programa y vuelva a conectarse.";
}

// Users share a database their rights let them all open. The first connects and leaves; a lock
// file an earlier program left beside the database, which the others cannot read, stays there.
// The second user then takes the database; while he holds it, anyone else (the first user, or a
// third) is refused because it is held, naming him, never for want of rights; once he ends, the
// first connects again. Run as root, the second user is another uid ("nobody"); otherwise the
// left lock file is unreadable to this process too.
TEST_F(ControlMgrsTest, AnyUserWhoMayOpenTheDatabaseTakesItWhileNoOtherProgramHoldsIt) {
    const bool root = ::geteuid() == 0;
    const passwd* nobody = root ? ::getpwnam("nobody") : nullptr;
    if (root && !nobody) GTEST_SKIP() << "no hay usuario nobody";
    const uid_t other = nobody ? nobody->pw_uid : uid_t(-1);
    const gid_t otherGroup = nobody ? nobody->pw_gid : gid_t(-1);
    ASSERT_EQ(::chmod(m_Dir.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(m_Db.c_str(), 0666), 0);
    const std::string left = m_Db + ".lock";
    std::ofstream(left) << "otro, proceso 1\n";
    ASSERT_EQ(::chmod(left.c_str(), root ? 0600 : 0), 0);

    ASSERT_TRUE(Init()) << ::testing::PrintToString(Messages());
    ASSERT_TRUE(Reset(true));
    {
        THoldingProgram second(m_Db, other, otherGroup);
        ASSERT_EQ(second.Got(), 'H');
        EXPECT_FALSE(Init());
        EXPECT_EQ(Messages(), std::vector<std::string>{HeldElsewhere(m_Db, second)});
        EXPECT_TRUE(NothingLeft());
        THoldingProgram third(m_Db, other, otherGroup);
        EXPECT_EQ(third.Got(), 'E');
    }
    ASSERT_TRUE(Init()) << ::testing::PrintToString(Messages());
    ASSERT_TRUE(Reset(true));
    // The other way round: the first user holds it, the second is refused because it is held.
    {
        THoldingProgram first(m_Db);
        ASSERT_TRUE(first.Held());
        THoldingProgram second(m_Db, other, otherGroup);
        EXPECT_EQ(second.Got(), 'E');
    }
    EXPECT_TRUE(FreeForOthers(m_Db));
}

// A hard link, a symbolic link and a relative path reach the same file: one database for the
// hold. Another program holding it by one name refuses a connection by any other; in this
// process, holds by every name are one hold, given back when the last goes.
TEST_F(ControlMgrsTest, EveryNameOfTheDatabaseFileIsTheSameDatabaseForTheHold) {
    const std::string hard = m_Dir.File("enlace.db");
    const std::string symbolic = m_Dir.File("simbolico.db");
    ASSERT_EQ(::link(m_Db.c_str(), hard.c_str()), 0);
    ASSERT_EQ(::symlink(m_Db.c_str(), symbolic.c_str()), 0);
    const std::string relative = std::filesystem::relative(m_Db).string();
    ASSERT_NE(relative, m_Db);
    for (const std::string& name : {hard, symbolic, relative}) {
        SCOPED_TRACE(name);
        {
            THoldingProgram other(name);
            ASSERT_TRUE(other.Held());
            EXPECT_FALSE(Init());
            EXPECT_EQ(Messages(), std::vector<std::string>{HeldElsewhere(m_Db, other)});
        }
        TGlobalMgr::Instance().SetValueEnv("DataBase", "dbName", name);
        ASSERT_TRUE(Init()) << ::testing::PrintToString(Messages());
        std::string detail;
        EXPECT_EQ(DatabaseLock::Acquire(m_Db, detail), DatabaseLock::THold::Held);
        ASSERT_TRUE(Reset(true));
        EXPECT_TRUE(DatabaseLock::IsHeld(name));
        EXPECT_FALSE(FreeForOthers(m_Db));
        DatabaseLock::Release(m_Db);
        EXPECT_FALSE(DatabaseLock::IsHeld(name));
        EXPECT_TRUE(FreeForOthers(name));
        TGlobalMgr::Instance().SetValueEnv("DataBase", "dbName", m_Db);
    }
}

// The hold lives beside the engine's own locks: the engine's descriptors of the file opening and
// closing, its reads and writes, and a whole-file lock of another kind taken by someone else
// neither drop the hold nor are barred by it.
TEST_F(ControlMgrsTest, TheHoldOutlivesTheEnginesDescriptorsAndBarsNoneOfItsWork) {
    ASSERT_TRUE(Init()) << ::testing::PrintToString(Messages());
    for (int round = 0; round < 3; ++round) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(m_Db.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS HOLD_TB (N INTEGER); INSERT INTO HOLD_TB VALUES (1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        const int fd = ::open(m_Db.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_FALSE(FreeForOthers(m_Db));
    }
    ASSERT_TRUE(Reset(true));
    EXPECT_TRUE(FreeForOthers(m_Db));
}

// A user who may only read the database holds it shared: other readers alike, never beside a
// program that may write it. Run as root, the reader is another uid ("nobody").
TEST_F(ControlMgrsTest, AUserWhoMayOnlyReadTheDatabaseHoldsItSharedWithOtherReaders) {
    const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (!nobody) GTEST_SKIP() << "hace falta ser root y un usuario nobody";
    ASSERT_EQ(::chmod(m_Dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(m_Db.c_str(), 0644), 0);
    {
        THoldingProgram reader(m_Db, nobody->pw_uid, nobody->pw_gid);
        ASSERT_EQ(reader.Got(), 'H');
        THoldingProgram another(m_Db, nobody->pw_uid, nobody->pw_gid);
        EXPECT_EQ(another.Got(), 'H');
        EXPECT_FALSE(Init());
        EXPECT_EQ(Messages(), std::vector<std::string>{HeldElsewhere(m_Db, reader)});
    }
    THoldingProgram writer(m_Db);
    ASSERT_TRUE(writer.Held());
    THoldingProgram reader(m_Db, nobody->pw_uid, nobody->pw_gid);
    EXPECT_EQ(reader.Got(), 'E');
}

} // namespace
