// The plan manager over a database made from the project's scripts: storage of plans with their
// included objects and items, the real plan of a year, the guard and the save of an edit, plans
// received as packed XML, failing saves, and the real plan made at start-up.
#include <gtest/gtest.h>

#include "Activity.h"
#include "Activitymgr.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../domain/test_clasifysupport.h"
#include "../domain/test_storesupport.h"
#include "../domain/test_workersupport.h"
#include "../objects/test_failingvfs.h"
#include "test_plannsupport.h"
#include "Algorithm.h"
#include "Controlmgrs.h"
#include "Cyclepointmgr.h"
#include "Itemplann.h"
#include "Paramsalgorithm.h"
#include "Planifyrest.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Tinflaterdeflater.h"
#include "Worker.h"
#include "Workermgr.h"

namespace {

constexpr int64_t Hour = 3600;

int64_t Secs(int y, int m, int d, int h = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, 0, 0, 0)).Value();
}

// An item of an employee with every stored field set from `n`.
TItemPlann* NewItem(int64_t start, int64_t length, int n, short type = tpTarea) {
    auto* item = new TItemPlann();
    item->SetState(type);
    item->SetInicio(TFecha(start));
    item->SetDuration(TDuration(length));
    item->SetActivity(100 + n);
    item->SetActivityGroup(200 + n);
    item->SetSeqSchedule(300 + n);
    item->SetSchedule(400 + n);
    item->SetOrigWorker(500 + n);
    item->SetFixed(n % 2 == 0);
    item->SetDone(n % 3 == 0);
    return item;
}

// Gives the employee `count` items of 8 hours, one a day from 2 January 2024 + `shift` hours.
void GiveItems(TPlann& plan, int32_t emp, int count, int shift = 0) {
    for (int i = 0; i < count; ++i) {
        TItemPlann* item =
            NewItem(Secs(2024, 1, 2 + i, 8 + shift), 8 * Hour, emp + i, i == 1 ? tpLibre : tpTarea);
        EXPECT_TRUE(plan.AddItemWorker(emp, item));
    }
}

std::string Packed(const TPlann& plan) {
    std::string xml;
    EXPECT_TRUE(plan.SaveToXML(xml));
    return RutinasText::ZipAndCode64(xml);
}

// The plan manager built directly over a database made from the scripts; no employee or post
// manager is there, so the real plan made by the constructor includes nobody.
class PlannMgrTest : public storetest::TStoreTest {
protected:
    void SetUp() override {
        TStoreTest::SetUp();
        OpenPool();
        Mgr = std::make_unique<TPlannMgr>();
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        Mgr.reset();
        m_Pool.reset();
        TStoreTest::TearDown();
    }

    // A new plan with employees (three items each) and posts, saved and cached.
    TPlann* Stored(const std::vector<int32_t>& employees, const std::vector<int32_t>& posts,
                   const std::string& description = "plan de pruebas") {
        auto* plan = static_cast<TPlann*>(Mgr->GetNewObject(bsGenerico, true));
        plan->SetDescription(description);
        for (int32_t emp : employees) {
            plan->AddWorker(emp);
            GiveItems(*plan, emp, 3);
        }
        for (int32_t post : posts)
            plan->AddObjectClass(bcPlaza, post);
        EXPECT_TRUE(Mgr->SaveObject(plan));
        EXPECT_TRUE(Mgr->RegisterObject(plan));
        return plan;
    }
    // The three plan tables.
    std::vector<std::vector<std::string>> Tables() const {
        return {Rows("SELECT * FROM PLANN_TB ORDER BY ID"),
                Rows("SELECT * FROM PLANNOBJECTS_TB ORDER BY ID_PLAN, CLASS, ID_OBJECT"),
                Rows("SELECT * FROM PLANNITEMS_TB ORDER BY ID_PLAN, ID_WORKER, INICIO")};
    }
    // A plan read afresh from the database (outside the manager's cache).
    std::unique_ptr<TPlann> Reread(int32_t id) {
        TPlannMgr fresh;
        TPlann* read = fresh.LoadPlann(id);
        if (!read) return nullptr;
        return std::make_unique<TPlann>(*read);
    }
    // The messages pushed since the last look, one text.
    static std::string Told() {
        std::string told;
        for (const std::string& message : Messages())
            told += message + "\n";
        return told;
    }
    static TParamsAlgorithm Params(bool immediate) {
        TParamsAlgorithm params;
        params.SetInmediateSave(immediate);
        return params;
    }

    std::unique_ptr<TPlannMgr> Mgr;
};

// Storage -----------------------------------------------------------------------------------------

TEST_F(PlannMgrTest, APlanSavesAndLoadsBackEqual) {
    auto* plan = static_cast<TPlann*>(Mgr->GetNewObject(bsGenerico, true));
    std::unique_ptr<TPlann> owned(plan);
    plan->SetStart(TFecha(Secs(2025, 1, 1)));
    plan->SetEnd(TFecha(Secs(2025, 12, 31)));
    plan->SetInitPlanify(TFecha(Secs(2025, 3, 1)));
    plan->SetReal(false);
    plan->SetMaster(true);
    plan->SetLocked(true);
    plan->SetLastPlanify(EncodeDateTime(2025, 2, 3, 10, 20, 30, 0));
    plan->SetPropauxStr("A=1");
    plan->SetFreeTasksStr("H4sIAAAAAAAA");
    for (int32_t emp : {5, 7}) {
        plan->AddWorker(emp);
        GiveItems(*plan, emp, 3, emp);
    }
    plan->AddWorker(9); // included, without items
    plan->AddObjectsClass(bcPlaza, {3, 11});
    plan->AddObjectClass(bcHorarios, 4);
    ASSERT_TRUE(Mgr->SaveObject(plan));
    EXPECT_EQ(Count("PLANNOBJECTS_TB", "ID_PLAN = " + std::to_string(plan->GetRef())), 6);
    EXPECT_EQ(Count("PLANNITEMS_TB", "ID_PLAN = " + std::to_string(plan->GetRef())), 6);
    // Each property in its own column: employee 7's last item is the ninth of NewItem.
    EXPECT_EQ(
        Rows(
            "SELECT STATE, ID_ACTIVITY, ACTIVITYGROUP, INICIO, DURACION, ID_SEQSCHEDULE, ID_SCHEDULE, "
            "ID_ORIGWORKER, FIXED, DONE FROM PLANNITEMS_TB WHERE ID_WORKER = 7 ORDER BY INICIO DESC LIMIT 1"),
        std::vector<std::string>{"3|109|209|" + std::to_string(Secs(2024, 1, 4, 15)) +
                                 "|28800|309|409|509|0|1"});

    std::unique_ptr<TPlann> read = Reread(plan->GetRef());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->Compare(*plan, true));
    EXPECT_EQ(read->GetFreeTasksStr(), plan->GetFreeTasksStr());
    EXPECT_EQ(read->GetPropauxStr(), "A=1");
    ASSERT_NE(read->GetWorker(9), nullptr);
    EXPECT_EQ(read->GetWorker(9)->Count(), 0);
    EXPECT_EQ(read->m_State, TBasicObject::StateStored);
    // Items carry their employee and their display fields.
    const auto* first = TItemPlann::Cast(read->GetWorker(7)->GetPoint(0));
    EXPECT_EQ(first->GetWorker(), 7);
    EXPECT_EQ(first->GetEndDate().Value(), first->EndValue());

    // Saving again rewrites the rows instead of adding to them.
    plan->DelWorker(5);
    ASSERT_TRUE(Mgr->SaveObject(plan));
    EXPECT_EQ(Count("PLANNITEMS_TB", "ID_PLAN = " + std::to_string(plan->GetRef())), 3);
    EXPECT_TRUE(Reread(plan->GetRef())->Compare(*plan, true));
}

TEST_F(PlannMgrTest, ItemRowsLoadAsTheyAreReadWhateverTheIncludedObjects) {
    TPlann* plan = Stored({5}, {});
    const std::string id = std::to_string(plan->GetRef());
    env.Exec("DELETE FROM PLANNITEMS_TB");
    auto item = [&](int emp, int64_t start, int64_t length) {
        env.Exec("INSERT INTO PLANNITEMS_TB VALUES (" + id + ", " + std::to_string(emp) + ", 3, 0, " +
                 std::to_string(start) + ", " + std::to_string(length) + ", 0, 0, 0, 0, 0, 0)");
    };
    const int64_t day = Secs(2024, 2, 1);
    item(5, day, 10 * Hour);
    item(5, day + 5 * Hour, 10 * Hour); // overlaps the first: dropped
    item(5, day + 10 * Hour, Hour);     // only touches it: kept
    item(8, day, Hour);                 // employee 8 is not included

    std::unique_ptr<TPlann> read = Reread(plan->GetRef());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetWorker(5), nullptr);
    EXPECT_EQ(plantest::Starts(read->GetWorker(5)->GetPoints()),
              (std::vector<int64_t>{day, day + 10 * Hour}));
    ASSERT_NE(read->GetWorker(8), nullptr);
    EXPECT_EQ(read->GetWorker(8)->Count(), 1);
    EXPECT_TRUE(read->Contain(bcEmpleado, 5));
    EXPECT_FALSE(read->Contain(bcEmpleado, 8));
}

TEST_F(PlannMgrTest, UpdateListRewritesTheListedEmployeesOrAllIncluded) {
    TPlann* plan = Stored({5, 7, 9}, {});
    const std::string id = std::to_string(plan->GetRef());
    auto itemRows = [&](int emp) {
        return Rows("SELECT STATE, INICIO, DURACION, ID_ACTIVITY FROM PLANNITEMS_TB WHERE ID_PLAN = " + id +
                    " AND ID_WORKER = " + std::to_string(emp) + " ORDER BY INICIO");
    };
    const std::vector<std::string> before7 = itemRows(7);
    for (int32_t emp : {5, 7, 9}) {
        plan->DelWorker(emp);
        plan->AddWorker(emp);
        GiveItems(*plan, emp, 2, 1);
    }
    plan->DelWorker(9); // no planned object: only loses its rows

    auto update = [&](TObjectRefList& workers) {
        std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
        TScopedTransaction transaction(query->GetSeance());
        const bool written = Mgr->iUpdateList(query.get(), plan, workers);
        EXPECT_TRUE(transaction.Commit());
        return written;
    };
    TObjectRefList listed{5, 9, 5};
    ASSERT_TRUE(update(listed));
    EXPECT_EQ(itemRows(5).size(), 2u);
    EXPECT_EQ(itemRows(7), before7);
    EXPECT_TRUE(itemRows(9).empty());

    plan->AddObjectClass(bcEmpleado, 9);
    TObjectRefList all;
    ASSERT_TRUE(update(all));
    EXPECT_EQ(all, (TObjectRefList{5, 7, 9}));
    EXPECT_EQ(itemRows(7).size(), 2u);
    EXPECT_EQ(Count("PLANNITEMS_TB", "ID_PLAN = " + id), 4);
}

TEST_F(PlannMgrTest, APlanThatCannotBeReadWholeIsNeitherReturnedNorCached) {
    TPlann* plan = Stored({5}, {});
    const int32_t id = plan->GetRef();
    env.Exec("UPDATE PLANNITEMS_TB SET INICIO = 'ayer'");
    Mgr->Reset();
    EXPECT_EQ(Mgr->LoadPlann(id), nullptr);
    EXPECT_FALSE(Mgr->ObjectExists(id, true));
    EXPECT_TRUE(HasMessageStarting(Messages(), "EXP - Excepción al cargar los datos del plan\r\n"));
    EXPECT_EQ(Mgr->LoadPlann(9999), nullptr);
}

// A plan that a list or a reference names is read as its row only and cached so. Whoever takes
// it next, for showing, editing, a run or the control, gets it whole, and nothing stored is lost.
TEST_F(PlannMgrTest, APlanNamedByItsRowIsReadWholeBeforeAnyoneTakesIt) {
    TPlann* plan = Stored({5, 7}, {3});
    const int32_t id = plan->GetRef();
    const std::string code = plan->GetCode();
    const TFecha start = plan->GetStart();
    // What the plan holds: its included objects and its employees' items.
    const auto content = [](const TPlann& read) {
        std::string text;
        for (const ItemContainer& object : read.GetObjects().Objects())
            text += std::to_string(object.m_Class) + ":" + std::to_string(object.m_ID) + " ";
        for (const auto& [emp, planned] : read.GetPlanifiedWorkers())
            text += "| " + std::to_string(emp) + ": " +
                    ::testing::PrintToString(plantest::Starts(planned->GetPoints()));
        return text;
    };
    const std::string whole = content(*plan);
    const auto tables = Tables();
    const struct {
        const char* Name;
        std::function<void()> Name_;
    } namers[] = {
        {"por su ID", [&] { Mgr->GetObjectA(id, true); }},
        {"por su código", [&] { Mgr->GetObjectS(code, true); }},
        {"en la lista de planes",
         [&] {
             TBasicObjectList plans;
             Mgr->GetObjectList(plans, bsGenerico, 0, true);
         }},
    };
    const struct {
        const char* Name;
        std::function<TPlann*()> Take;
    } takers[] = {
        {"LoadPlann", [&] { return Mgr->LoadPlann(id); }},
        {"LoadPlanReal", [&] { return Mgr->LoadPlanReal(start); }},
        {"iPrepareForUpdate",
         [&] {
             TParamsAlgorithm params = Params(true);
             auto* copy = dynamic_cast<TPlann*>(Mgr->iPrepareForUpdate(id, &params));
             TAlgorithm algorithm;
             EXPECT_TRUE(copy && content(*copy) == whole && Mgr->iUpdateAndSave(&algorithm, copy)) << Told();
             Mgr->iUnprepareUpdate(id, &params);
             return dynamic_cast<TPlann*>(Mgr->TBasicObjectMgr::GetObjectA(id, false));
         }},
        {"ReloadObject", [&] { return dynamic_cast<TPlann*>(Mgr->ReloadObject(id)); }},
    };
    // The year's real plan is this one.
    env.Exec("UPDATE PLANN_TB SET MASTER = (ID = " + std::to_string(id) + ")");
    for (const auto& namer : namers)
        for (const auto& taker : takers) {
            SCOPED_TRACE(std::string(namer.Name) + ", " + taker.Name);
            Mgr->Reset();
            namer.Name_();
            auto* named = dynamic_cast<TPlann*>(Mgr->TBasicObjectMgr::GetObjectA(id, false));
            ASSERT_NE(named, nullptr);
            EXPECT_FALSE(named->IsWhole());
            TPlann* taken = taker.Take();
            ASSERT_NE(taken, nullptr) << Told();
            EXPECT_TRUE(taken->IsWhole());
            EXPECT_EQ(content(*taken), whole);
            EXPECT_EQ(content(*named), whole);
            ASSERT_TRUE(Mgr->SaveObject(named)) << Told();
            EXPECT_EQ(Tables()[1], tables[1]);
            EXPECT_EQ(Tables()[2], tables[2]);
        }
}

// A plan not read whole (its row only, or a copy of such a one) is never saved over the stored
// plan: the save is refused aloud and the three tables keep what they held.
TEST_F(PlannMgrTest, ASaveOfAPlanNotReadWholeIsRefusedAloudAndLosesNothing) {
    TPlann* plan = Stored({5, 7}, {3});
    const int32_t id = plan->GetRef();
    const auto tables = Tables();
    Mgr->Reset();
    auto* row = dynamic_cast<TPlann*>(Mgr->GetObjectA(id, true));
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->IsWhole());
    std::unique_ptr<TPlann> copy(dynamic_cast<TPlann*>(Mgr->GetCopyObject(row, false)));
    ASSERT_NE(copy, nullptr);
    TAlgorithm algorithm;
    const struct {
        const char* Name;
        std::function<bool()> Save;
    } saves[] = {
        {"SaveObject", [&] { return Mgr->SaveObject(row); }},
        {"SaveObject de una copia", [&] { return Mgr->SaveObject(copy.get()); }},
        {"iUpdateAndSave", [&] { return Mgr->iUpdateAndSave(&algorithm, copy.get()); }},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.Name);
        EXPECT_FALSE(save.Save());
        EXPECT_NE(Told().find("El plan \"" + row->GetCode() +
                              "\" no se ha leído entero y no se graba, para no perder lo que tiene grabado"),
                  std::string::npos);
        EXPECT_EQ(Tables(), tables);
    }
    // Read whole, the same plan saves again as it was.
    ASSERT_EQ(Mgr->LoadPlann(id), row);
    ASSERT_TRUE(Mgr->SaveObject(row)) << Told();
    EXPECT_EQ(Tables()[2], tables[2]);
}

// The real plan of a year ------------------------------------------------------------------------

// The master plan of the year, or else the first one stored with a start in it.
TEST_F(PlannMgrTest, TheRealPlanOfAYearIsItsMasterPlanOrTheFirstStoredWithAStartInIt) {
    // The constructor stored the plan of the clock's year.
    EXPECT_EQ(Count("PLANN_TB"), 1);
    const int32_t current = Mgr->iGetPlanReal(TFecha(Secs(2024, 7, 1)));
    ASSERT_GT(current, 0);
    EXPECT_EQ(Text("SELECT CODEX FROM PLANN_TB WHERE ID = " + std::to_string(current)), "Plan Real");

    auto inYear = [&](int year, bool real) {
        auto* plan = static_cast<TPlann*>(Mgr->GetNewObject(bsGenerico, true));
        std::unique_ptr<TPlann> owned(plan);
        plan->SetStart(TFecha(Secs(year, 6, 1)));
        plan->SetReal(real);
        plan->SetMaster(real);
        EXPECT_TRUE(Mgr->SaveObject(plan));
        return plan->GetRef();
    };
    const int32_t first = inYear(2025, false);
    EXPECT_EQ(Mgr->iGetPlanReal(TFecha(Secs(2025, 12, 31, 23))), first);
    const int32_t master = inYear(2025, true);
    inYear(2025, true);
    EXPECT_EQ(Mgr->iGetPlanReal(TFecha(Secs(2025, 12, 31, 23))), master);
    EXPECT_EQ(Mgr->iGetPlanReal(TFecha(Secs(2030, 1, 1))), 0);

    // A year with a plan: the cached plan, or the plan loaded; none made.
    bool created = true;
    TPlann* loaded = Mgr->LoadPlanReal(TFecha(Secs(2025, 2, 1)), &created);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(created);
    EXPECT_EQ(loaded->GetRef(), master);
    EXPECT_EQ(Mgr->LoadPlanReal(TFecha(Secs(2025, 3, 1))), loaded);

    // A year without one: a new plan of that year, saved and cached, and said to be new.
    TPlann* made = Mgr->LoadPlanReal(TFecha(Secs(2030, 5, 5)), &created);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(Mgr->LoadPlanReal(TFecha(Secs(2030, 6, 1)), &created), made);
    EXPECT_FALSE(created);
    EXPECT_EQ(made->GetStart().Value(), Secs(2030, 1, 1));
    EXPECT_EQ(made->GetEnd().Value(), Secs(2030, 12, 31));
    EXPECT_TRUE(made->GetMaster());
    EXPECT_EQ(Text("SELECT MASTER FROM PLANN_TB WHERE ID = " + std::to_string(made->GetRef())), "1");
    EXPECT_EQ(Mgr->GetObjectA(made->GetRef(), false), made);
    EXPECT_EQ(Mgr->iGetPlanReal(TFecha(Secs(2030, 1, 1))), made->GetRef());
    // Its edits can be prepared, since the cache holds it.
    TParamsAlgorithm params = Params(false);
    EXPECT_NE(Mgr->iPrepareForUpdate(made->GetRef(), &params), nullptr);
}

// The edit guard and the save of an edit -------------------------------------------------------

TEST_F(PlannMgrTest, WithoutImmediateSaveEditsPileUpOnOneWorkingCopy) {
    TPlann* plan = Stored({5}, {});
    const int32_t id = plan->GetRef();
    const TPlann kept(*plan);
    TParamsAlgorithm params = Params(false);

    auto* copy = dynamic_cast<TPlann*>(Mgr->iPrepareForUpdate(id, &params));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, plan);
    EXPECT_FALSE(Mgr->IsLocked(id));
    copy->AddObjectClass(bcPlaza, 40);
    Mgr->iUnprepareUpdate(id, &params);

    EXPECT_EQ(Mgr->iPrepareForUpdate(id, &params), copy);
    EXPECT_TRUE(copy->Contain(bcPlaza, 40));
    EXPECT_EQ(Mgr->LoadPlann(id), plan);
    EXPECT_TRUE(plan->Compare(kept, true));
    // Nothing is stored.
    EXPECT_EQ(Count("PLANNOBJECTS_TB", "CLASS = 12"), 0);
}

TEST_F(PlannMgrTest, WithImmediateSaveALockedPlanIsRefusedAndOnlyItsLockerReleasesIt) {
    TPlann* plan = Stored({5}, {});
    const int32_t id = plan->GetRef();
    TParamsAlgorithm params = Params(true);

    TBasicObject* copy = Mgr->iPrepareForUpdate(id, &params);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Mgr->IsLocked(id));

    // An edit of another thread is refused; its release (the services' handlers release also
    // what they did not prepare) leaves the first edit's lock and working copy alone.
    std::thread other([&] {
        MessagesMgr->PopMessages();
        EXPECT_EQ(Mgr->iPrepareForUpdate(id, &params), nullptr);
        EXPECT_EQ(Messages(), std::vector<std::string>{
                                  "El cambio en el plan no se puede realizar porque está bloqueado"});
        Mgr->iUnprepareUpdate(id, &params);
    });
    other.join();
    EXPECT_TRUE(Mgr->IsLocked(id));
    TParamsAlgorithm shared = Params(false);
    EXPECT_EQ(Mgr->iPrepareForUpdate(id, &shared), copy);

    // Releasing the lock discards the working copy.
    Mgr->iUnprepareUpdate(id, &params);
    EXPECT_FALSE(Mgr->IsLocked(id));
    EXPECT_EQ(Mgr->TBasicObjectMgr::GetObjectA(-id, false), nullptr);

    // A lock that no preparation took is not released either.
    ASSERT_TRUE(Mgr->LockObject(id));
    Mgr->iUnprepareUpdate(id, &params);
    EXPECT_TRUE(Mgr->IsLocked(id));
    EXPECT_TRUE(Mgr->UnlockObject(id));

    // A plan that is not cached has no working copy.
    EXPECT_EQ(Mgr->iPrepareForUpdate(9999, &params), nullptr);
    EXPECT_FALSE(Mgr->IsLocked(9999));
}

TEST_F(PlannMgrTest, AnEditSavesTheRowTheObjectsAndTheChangedEmployeesOnly) {
    TPlann* plan = Stored({5, 7}, {3});
    const int32_t id = plan->GetRef();
    const std::string where = "ID_PLAN = " + std::to_string(id);
    const auto items7 =
        Rows("SELECT * FROM PLANNITEMS_TB WHERE " + where + " AND ID_WORKER = 7 ORDER BY INICIO");
    TParamsAlgorithm params = Params(true);
    auto* copy = dynamic_cast<TPlann*>(Mgr->iPrepareForUpdate(id, &params));
    ASSERT_NE(copy, nullptr);

    copy->SetDescription("editado");
    copy->AddObjectClass(bcPlaza, 11);
    for (int32_t emp : {5, 7}) {
        copy->DelWorker(emp);
        copy->AddWorker(emp);
        GiveItems(*copy, emp, 1, 2);
    }
    TAlgorithm algorithm;
    for (int32_t emp : {5, 5})
        algorithm.iAddModifiedWorker(emp);
    ASSERT_TRUE(Mgr->iUpdateAndSave(&algorithm, copy));

    EXPECT_EQ(Text("SELECT DESCRIPTION FROM PLANN_TB WHERE ID = " + std::to_string(id)), "editado");
    EXPECT_EQ(
        Rows("SELECT CLASS, ID_OBJECT FROM PLANNOBJECTS_TB WHERE " + where + " ORDER BY CLASS, ID_OBJECT"),
        (std::vector<std::string>{"12|3", "12|11", "14|5", "14|7"}));
    EXPECT_EQ(Count("PLANNITEMS_TB", where + " AND ID_WORKER = 5"), 1);
    EXPECT_EQ(Rows("SELECT * FROM PLANNITEMS_TB WHERE " + where + " AND ID_WORKER = 7 ORDER BY INICIO"),
              items7);
    // The cached plan is the same object, now equal to the copy.
    EXPECT_EQ(Mgr->LoadPlann(id), plan);
    EXPECT_TRUE(plan->Compare(*copy, true));
    EXPECT_EQ(plan->GetDescription(), "editado");
    Mgr->iUnprepareUpdate(id, &params);
}

// Another program on the same database saved the plan (without employee 7) since it was read:
// neither an edit nor a whole save overwrites it; read again, the cached plan is the stored one,
// whole, and the next edit is stored.
TEST_F(PlannMgrTest, APlanAnotherProgramSavedIsNotOverwrittenUntilReadAgain) {
    TPlann* plan = Stored({5, 7}, {3});
    const int32_t id = plan->GetRef();
    {
        TPlannMgr theirs;
        TPlann* other = theirs.LoadPlann(id);
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other, plan);
        other->SetDescription("del otro programa");
        other->DelWorker(7);
        other->DelObjectClass(bcEmpleado, 7);
        ASSERT_TRUE(theirs.SaveObject(other)) << MessagesMgr->PopMessages();
    }
    const auto tables = Tables();
    const std::string refusal =
        "ERR - " + TBasicObjectMgrS::ChangedElsewhereText(bcPlan, plan->GetCode(), false);

    TParamsAlgorithm params = Params(true);
    auto* copy = dynamic_cast<TPlann*>(Mgr->iPrepareForUpdate(id, &params));
    ASSERT_NE(copy, nullptr);
    copy->SetDescription("editado");
    TAlgorithm algorithm;
    algorithm.iAddModifiedWorker(5);
    EXPECT_FALSE(Mgr->iUpdateAndSave(&algorithm, copy));
    EXPECT_EQ(MessagesMgr->PopMessages(), refusal);
    Mgr->iUnprepareUpdate(id, &params);
    EXPECT_FALSE(Mgr->SaveObject(plan));
    EXPECT_EQ(MessagesMgr->PopMessages(), refusal);
    EXPECT_EQ(Tables(), tables);

    EXPECT_EQ(Mgr->ReloadChanged(), 1);
    EXPECT_EQ(Mgr->LoadPlann(id), plan);
    EXPECT_EQ(plan->GetDescription(), "del otro programa");
    EXPECT_EQ(plan->GetWorker(7), nullptr);
    EXPECT_TRUE(plan->Compare(*Reread(id), true));
    copy = dynamic_cast<TPlann*>(Mgr->iPrepareForUpdate(id, &params));
    ASSERT_NE(copy, nullptr);
    copy->SetDescription("editado");
    EXPECT_TRUE(Mgr->iUpdateAndSave(&algorithm, copy)) << MessagesMgr->PopMessages();
    EXPECT_EQ(Text("SELECT DESCRIPTION FROM PLANN_TB WHERE ID = " + std::to_string(id)), "editado");
    Mgr->iUnprepareUpdate(id, &params);
}

// Plans received as packed XML --------------------------------------------------------------------

TEST_F(PlannMgrTest, TextsThatAreNoStorablePlanChangeNothing) {
    TPlann* plan = Stored({5}, {});
    const int32_t id = plan->GetRef();
    TParamsAlgorithm params = Params(false);
    auto* copy = dynamic_cast<TPlann*>(Mgr->iPrepareForUpdate(id, &params));
    ASSERT_NE(copy, nullptr);
    const auto tables = Tables();
    const size_t cached = Mgr->CacheSize();

    auto withId = [&](int32_t other) {
        TPlann text(*plan);
        text.SetRef(other);
        text.SetCode("OTRO");
        return Packed(text);
    };
    const std::vector<std::string> texts{"", "esto no es un plan",
                                         RutinasText::ZipAndCode64("<DATAPACKET><PLANNVALUES/></DATAPACKET>"),
                                         withId(0), withId(-id)};
    for (const std::string& text : texts) {
        EXPECT_EQ(Mgr->SaveObjectFromString(text), 0) << text;
        EXPECT_EQ(Tables(), tables);
        EXPECT_EQ(Mgr->CacheSize(), cached);
        EXPECT_EQ(Mgr->TBasicObjectMgr::GetObjectA(id, false), plan);
        EXPECT_EQ(Mgr->TBasicObjectMgr::GetObjectA(-id, false), copy);
    }
}

TEST_F(PlannMgrTest, ARefusedTextOfAPlanNotCachedLeavesItWholeForTheNextLoadAndSave) {
    TPlann* plan = Stored({5, 7}, {3});
    const int32_t id = plan->GetRef();
    const TPlann stored(*plan);
    const std::string where = "ID_PLAN = " + std::to_string(id);
    Mgr->Reset(); // stored, not cached
    const auto tables = Tables();
    const size_t cached = Mgr->CacheSize();

    // A text of that plan without a code cannot be stored.
    TPlann refused(stored);
    refused.SetCode("");
    EXPECT_EQ(Mgr->SaveObjectFromString(Packed(refused)), 0);
    EXPECT_EQ(Tables(), tables);
    EXPECT_EQ(Mgr->CacheSize(), cached);
    EXPECT_FALSE(Mgr->ObjectExists(id, true));

    // Loaded afterwards the plan is whole, and an ordinary save keeps it whole.
    TPlann* loaded = Mgr->LoadPlann(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->Compare(stored, true));
    ASSERT_TRUE(Mgr->SaveObject(loaded));
    EXPECT_EQ(Count("PLANNOBJECTS_TB", where), 3);
    EXPECT_EQ(Count("PLANNITEMS_TB", where), 6);
    EXPECT_TRUE(Reread(id)->Compare(stored, true));

    // A text that is stored updates the row of a plan not cached, and the cache then holds the
    // plan received.
    Mgr->Reset();
    TPlann received(stored);
    received.SetDescription("recibido");
    EXPECT_EQ(Mgr->SaveObjectFromString(Packed(received)), id);
    EXPECT_EQ(Count("PLANN_TB", "ID = " + std::to_string(id)), 1);
    auto* now = dynamic_cast<TPlann*>(Mgr->TBasicObjectMgr::GetObjectA(id, false));
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->Compare(received, true));
    EXPECT_EQ(Count("PLANNITEMS_TB", where), 6);
}

TEST_F(PlannMgrTest, APackedPlanUpdatesItsStoredPlanOrBecomesANewOne) {
    TPlann* plan = Stored({5}, {});
    const int32_t id = plan->GetRef();
    TParamsAlgorithm params = Params(false);
    ASSERT_NE(Mgr->iPrepareForUpdate(id, &params), nullptr);

    TPlann received(*plan);
    received.SetDescription("recibido");
    received.AddWorker(8);
    GiveItems(received, 8, 2);
    EXPECT_EQ(Mgr->SaveObjectFromString(Packed(received)), id);
    EXPECT_EQ(Count("PLANN_TB", "ID = " + std::to_string(id)), 1);
    EXPECT_EQ(Text("SELECT DESCRIPTION FROM PLANN_TB WHERE ID = " + std::to_string(id)), "recibido");
    EXPECT_EQ(Mgr->TBasicObjectMgr::GetObjectA(id, false), plan);
    EXPECT_TRUE(plan->Compare(received, true));
    EXPECT_EQ(Mgr->TBasicObjectMgr::GetObjectA(-id, false), nullptr);
    EXPECT_TRUE(Reread(id)->Compare(received, true));

    // An ID that is not stored yet: a new row, and a new cached plan.
    received.SetRef(id + 50);
    received.SetCode("NUEVO");
    EXPECT_EQ(Mgr->SaveObjectFromString(Packed(received)), id + 50);
    auto* cached = dynamic_cast<TPlann*>(Mgr->TBasicObjectMgr::GetObjectA(id + 50, false));
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(cached->Compare(received, true));
    EXPECT_TRUE(Reread(id + 50)->Compare(received, true));
}

// Failing saves -----------------------------------------------------------------------------------

// The pool's sessions go through a VFS whose writes can be made to fail.
class PlannMgrFailureTest : public PlannMgrTest {
protected:
    void SetUp() override {
        TFailingVfs::Install();
        PlannMgrTest::SetUp();
    }
    void TearDown() override {
        TFailingVfs::Disarm();
        PlannMgrTest::TearDown();
        TFailingVfs::Uninstall();
    }
};

TEST_F(PlannMgrFailureTest, ASaveFailingAtTheCommitOrAtAnItemLeavesTablesAndCachedPlanAsTheyWere) {
    TPlann* plan = Stored({5, 7}, {3});
    const int32_t id = plan->GetRef();
    const int64_t failingStart = Secs(2024, 1, 2, 8 + 5); // the edit's only item of employee 7

    enum class Fault { Commit, Item };
    enum class Save { FromString, Edit };
    for (Fault fault : {Fault::Commit, Fault::Item}) {
        for (Save save : {Save::FromString, Save::Edit}) {
            SCOPED_TRACE(testing::Message() << "fault " << int(fault) << ", save " << int(save));
            TParamsAlgorithm params = Params(true);
            auto* copy = dynamic_cast<TPlann*>(Mgr->iPrepareForUpdate(id, &params));
            ASSERT_NE(copy, nullptr);
            copy->SetDescription("editado " + std::to_string(int(fault)) + std::to_string(int(save)));
            copy->AddObjectClass(bcPlaza, 20 + int(save));
            copy->DelWorker(7);
            copy->AddWorker(7);
            ASSERT_TRUE(copy->AddItemWorker(7, NewItem(failingStart, Hour, int(save))));
            TAlgorithm algorithm;
            algorithm.iAddModifiedWorker(7);
            const auto tables = Tables();
            const TPlann kept(*plan);
            const TPlann edited(*copy);
            auto run = [&] {
                return save == Save::Edit ? Mgr->iUpdateAndSave(&algorithm, copy)
                                          : Mgr->SaveObjectFromString(Packed(*copy)) == id;
            };

            if (fault == Fault::Commit) {
                TFailingVfs::Arm(1, true);
            } else {
                env.Exec("CREATE TRIGGER PLANNITEMS_FAIL BEFORE INSERT ON PLANNITEMS_TB WHEN NEW.INICIO = " +
                         std::to_string(failingStart) + " BEGIN SELECT RAISE(ABORT, 'falla'); END");
            }
            EXPECT_FALSE(run());
            TFailingVfs::Disarm();
            EXPECT_EQ(Tables(), tables);
            EXPECT_EQ(Mgr->TBasicObjectMgr::GetObjectA(id, false), plan);
            EXPECT_TRUE(plan->Compare(kept, true));
            EXPECT_EQ(plan->GetDescription(), kept.GetDescription());
            EXPECT_FALSE(Messages().empty());

            // Without the fault the same save goes through.
            if (fault == Fault::Item) env.Exec("DROP TRIGGER PLANNITEMS_FAIL");
            ASSERT_TRUE(run());
            EXPECT_TRUE(plan->Compare(edited, true));
            EXPECT_EQ(Count("PLANNITEMS_TB", "INICIO = " + std::to_string(failingStart)), 1);
            Mgr->iUnprepareUpdate(id, &params);
        }
    }
}

// Start-up ----------------------------------------------------------------------------------------

class PlannStartUpTest : public clasifytest::ClasifyDbTest {
protected:
    void SetUp() override {
        ClasifyDbTest::SetUp();
    }
    void TearDown() override {
        ShutDown();
        ClasifyDbTest::TearDown();
    }

    // An employee working [from, to], stored through the employee manager.
    void Employee(const std::string& code, int64_t from, int64_t to, bool active = true) {
        auto* worker = static_cast<TWorker*>(WorkerMgr->GetNewObject(bsGenerico, true));
        std::unique_ptr<TWorker> owned(worker);
        worker->SetCode(code);
        worker->SetInitWork(TFecha(from).AsDate());
        worker->SetEndWork(TFecha(to).AsDate());
        TPlanifyRest contract = workertest::Entry(rtContrato, TFecha(from), TFecha(to), 1);
        worker->AddCycle(&contract, nullptr, false);
        worker->SetActivity(active ? 1 : 0);
        EXPECT_TRUE(WorkerMgr->SaveObject(worker)) << code;
    }
    // A post whose tasks run [from, to], stored through the post manager.
    void Post(const std::string& code, int64_t from, int64_t to, bool active = true) {
        auto* post = static_cast<TActivity*>(ActivityMgr->GetNewObject(bsGenerico, true));
        std::unique_ptr<TActivity> owned(post);
        post->SetCode(code);
        post->SetInitTasks(TFecha(from).AsDateTime());
        post->SetEndTasks(TFecha(to).AsDateTime());
        post->SetProfessions(TSmartRef(static_cast<int32_t>(Db->Number("SELECT MIN(ID) FROM SIMPLEOBJECTS_TB"))));
        post->SetActivity(active ? 1 : 0);
        EXPECT_TRUE(ActivityMgr->SaveObject(post)) << code;
    }
    int32_t PostId(const std::string& code) {
        return static_cast<int32_t>(Db->Number("SELECT ID FROM ACTIVITY_TB WHERE CODEX = '" + code + "'"));
    }
    int32_t EmployeeId(const std::string& code) {
        return static_cast<int32_t>(Db->Number("SELECT ID FROM EMPLOYEES_TB WHERE CODEX = '" + code + "'"));
    }

    FixedClock m_Clock{EncodeDateTime(2024, 3, 15, 10, 0, 0, 0)};
};

TEST_F(PlannStartUpTest, AnEmptyPlanTableGetsTheRealPlanOfTheClocksYearOnce) {
    ASSERT_TRUE(StartUp());
    ASSERT_NE(_PlannMgr, nullptr);
    EXPECT_EQ(PlannMgr, _PlannMgr);
    EXPECT_EQ(ControlMgrs::GetModelMgr(ControlMgrs::msPlann), _PlannMgr);

    // Staff whose ranges do or do not meet 2024 (the last day of the year counts).
    Employee("DENTRO", Secs(2024, 3, 1), Secs(2024, 6, 30));
    Employee("ULTIMO_DIA", Secs(2024, 12, 31), Secs(2025, 6, 30));
    Employee("ANTES", Secs(2023, 1, 1), Secs(2023, 12, 31));
    Employee("DESPUES", Secs(2025, 1, 1), Secs(2025, 12, 31));
    Employee("INACTIVO", Secs(2024, 1, 1), Secs(2024, 12, 31), false);
    Post("JUNIO", Secs(2024, 6, 1), Secs(2024, 6, 30));
    Post("ULTIMO_DIA", Secs(2024, 12, 31), Secs(2025, 1, 31));
    Post("DESPUES", Secs(2025, 1, 1), Secs(2025, 1, 31));
    Post("ANTES", Secs(2023, 12, 1), Secs(2023, 12, 31));
    Post("INACTIVO", Secs(2024, 1, 1), Secs(2024, 12, 31), false);

    // Start again on an empty plan table.
    ShutDown();
    Db->Exec("DELETE FROM PLANNITEMS_TB");
    Db->Exec("DELETE FROM PLANNOBJECTS_TB");
    Db->Exec("DELETE FROM PLANN_TB");
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Count("PLANN_TB"), 1);
    const int32_t id = PlannMgr->iGetPlanReal(TFecha(Secs(2024, 1, 1)));
    ASSERT_GT(id, 0);
    TPlann* plan = PlannMgr->LoadPlann(id);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetCode(), "Plan Real");
    EXPECT_EQ(plan->GetDescription(), "Plan real de trabajo");
    EXPECT_TRUE(plan->GetMaster());
    EXPECT_TRUE(plan->GetReal());
    EXPECT_EQ(plan->GetStart().Value(), Secs(2024, 1, 1));
    EXPECT_EQ(plan->GetEnd().Value(), Secs(2024, 12, 31));
    std::vector<int32_t> employees, posts;
    plan->GetObjectsClass(bcEmpleado, employees);
    plan->GetObjectsClass(bcPlaza, posts);
    EXPECT_EQ(employees, (std::vector<int32_t>{EmployeeId("DENTRO"), EmployeeId("ULTIMO_DIA")}));
    EXPECT_EQ(posts, (std::vector<int32_t>{PostId("JUNIO"), PostId("ULTIMO_DIA")}));

    ShutDown();
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Count("PLANN_TB"), 1);
}

} // namespace
