// The client managers of posts, employees, units, incidence types and schedule sequences over the
// whole model start-up: the view window, expansions for charts and reports, the reports' rows, the
// incidence dialog, the base-unit picker and the saving of sequences against the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Clientstartupsupport.h"
#include "Hoursduration.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Propertyhooks.h"
#include "Seqschedule.h"
#include "Simpleobjectsmgr.h"
#include "Testschedules.h"
#include "Unity.h"
#include "Xmldoc.h"
#include "Xmlstream.h"

using namespace clienttest;
using workertest::At;
using workertest::Day;

namespace {

// Adds nothing to the start-up fixture. The separate name only groups these tests, so set-up and
// helpers such as ViewWindow, NewPost and NewWorker must keep coming from the client test support.
class PlanningClientsTest : public ClientStartUpTest {};

// The points of a post or employee by day (dd) and type.
std::vector<std::string> DaysAndTypes(const TBasicPointMgr& points) {
    // Only the day of the month goes into the text, so points of different months would look
    // alike. The tests below therefore stay within one March. The order of GetPoints is kept,
    // which makes the expectations check the order as well.
    std::vector<std::string> result;
    for (const TBasicPoint* point : points.GetPoints())
        result.push_back(std::to_string(point->GetInicio().Day()) + ":" + std::to_string(point->GetType()));
    return result;
}

// Matches by reference number and returns a borrowed pointer, or nullptr when the list lacks the
// id. The tests use that both to check identity with an object they hold and to check absence.
TBasicObject* Find(const TBasicObjectList& objects, int32_t id) {
    for (TBasicObject* object : objects)
        if (object->GetRef() == id) return object;
    return nullptr;
}

TEST_F(PlanningClientsTest, BrowsersShowWhatMeetsTheViewWindow) {
    // The window ends at 31 March 00:00, not at the end of that day, and this is what separates
    // posts from employees in the last case below.
    ViewWindow(Day(2006, 3, 1), Day(2006, 3, 31));
    // Posts compare whole date-times, employees days: a post that starts at 10:00 on the window's
    // last day starts after the window.
    struct TCase {
        // One period is tried on both classes: post and worker say whether the client must show a
        // post, or an employee, with exactly that period.
        TFecha from, to;
        bool post, worker;
    };
    // Both ends are inclusive: a period that ends on 1 March or starts on 31 March still meets the
    // window. In the last case 31 March 10:00 lies after 31 March 00:00, so the post is hidden,
    // while the employee is compared as 31 March against 31 March and stays visible.
    const std::vector<TCase> cases = {
        {Day(2006, 1, 1), Day(2006, 2, 28), false, false}, {Day(2006, 1, 1), Day(2006, 3, 1), true, true},
        {Day(2006, 3, 31), Day(2006, 12, 31), true, true}, {Day(2006, 4, 1), Day(2006, 12, 31), false, false},
        {At(2006, 3, 1, 9), At(2006, 3, 1, 9), true, true}, {At(2006, 3, 31, 10), Day(2006, 12, 31), false, true},
    };
    // Each round builds fresh objects that no manager holds. VisibleObject and HiddenReason thus
    // have only the object's own dates and the window to go by.
    for (const TCase& c : cases) {
        TActivity post;
        post.SetInitTasks(c.from.AsDateTime());
        post.SetEndTasks(c.to.AsDateTime());
        EXPECT_EQ(ActivityC->VisibleObject(&post), c.post) << c.from.SmartString() << " " << c.to.SmartString();
        TWorker worker;
        worker.SetInitWork(c.from.AsDateTime());
        worker.SetEndWork(c.to.AsDateTime());
        EXPECT_EQ(WorkerC->VisibleObject(&worker), c.worker) << c.from.SmartString() << " " << c.to.SmartString();
        // What keeps one out of the lists is said.
        EXPECT_EQ(ActivityC->HiddenReason(&post).empty(), c.post);
        // The reason and the visibility must agree in both directions: a text exactly when the
        // object is hidden, and an empty string when it is shown.
        EXPECT_EQ(WorkerC->HiddenReason(&worker).empty(), c.worker);
    }
    TWorker worker;
    worker.SetInitWork(Day(2006, 1, 1).AsDateTime());
    worker.SetEndWork(Day(2006, 2, 28).AsDateTime());
    EXPECT_EQ(WorkerC->HiddenReason(&worker),
              "su empleo, del 01/01/2006 al 28/02/2006, queda fuera del período de visualización 01/03/2006 - "
              "31/03/2006");
    // A window from 1 January to the last second of 31 December is worded as a year, "año de
    // visualización 2007", where the March window above was worded with its two dates. The
    // employee is the same one, so only the window changes the message.
    ViewWindow(Day(2007, 1, 1), TFecha(EncodeDateTime(2007, 12, 31, 23, 59, 59, 0)));
    EXPECT_EQ(WorkerC->HiddenReason(&worker),
              "su empleo, del 01/01/2006 al 28/02/2006, queda fuera del año de visualización 2007");
    TActivity post;
    post.SetInitTasks(Day(2006, 1, 1).AsDateTime());
    post.SetEndTasks(Day(2006, 12, 31).AsDateTime());
    EXPECT_EQ(ActivityC->HiddenReason(&post),
              "sus tareas, del 01/01/2006 al 31/12/2006, quedan fuera del año de visualización 2007");
    // No object means no reason; the call must accept nullptr and answer with an empty text.
    EXPECT_EQ(ActivityC->HiddenReason(nullptr), "");
    std::unique_ptr<TBasicObject> fresh(ActivityC->iGetNewObject());
    EXPECT_EQ(static_cast<TActivity*>(fresh.get())->GetCalendar(), 1);
}

// The client gives a new employee the year worked on, the view window's, whoever makes him; the
// model alone goes by the clock.
TEST_F(PlanningClientsTest, ANewEmployeeIsEmployedForTheYearWorkedOn) {
    // Neither year is 2006, the one the model manager answers with below, so a client that forgot
    // to apply its window would fail in both rounds.
    for (const int year : {2007, 2005}) {
        ViewWindow(Day(year, 1, 1), TFecha(EncodeDateTime(year, 12, 31, 23, 59, 59, 0)));
        // The dates must be set whether or not a real id is asked for, so both ways of creating
        // the object are tried.
        for (const bool realId : {false, true}) {
            std::unique_ptr<TBasicObject> made(WorkerC->GetNewObject(bsGenerico, realId));
            const auto* worker = dynamic_cast<TWorker*>(made.get());
            ASSERT_NE(worker, nullptr);
            EXPECT_EQ(TFecha(worker->GetInitWork()), Day(year, 1, 1)) << realId;
            // The end reaches the last second of the year. An end at 31 December 00:00 would not
            // equal this value.
            EXPECT_EQ(worker->GetAlterEnd(), TFecha(EncodeDateTime(year, 12, 31, 23, 59, 59, 0))) << realId;
        }
        // Asked directly, the model manager ignores the window: it gives 1 January 2006 in the
        // 2007 round and in the 2005 round alike.
        std::unique_ptr<TBasicObject> model(WorkerMgr->GetNewObject(bsGenerico, false));
        EXPECT_EQ(TFecha(static_cast<TWorker*>(model.get())->GetInitWork()), Day(2006, 1, 1));
    }
}

TEST_F(PlanningClientsTest, PostsAndEmployeesCarryTheirHooksAndJoinTheStructure) {
    struct TCase {
        TBasicClass cls;
        const char* key;
        TChangeRefHook ref;
        TChangePropHook prop;
        TShowControlHook view;
    };
    // A nullptr here is an expectation too: the property must not carry that hook. PROFESSIONS,
    // for instance, has a change hook for the property but neither a reference hook nor a control
    // to show.
    const std::vector<TCase> cases = {
        {bcPlaza, "CALENDAR", &usrChangeRef, nullptr, &TCalendarMgrC::usrShowCalendar},
        {bcPlaza, "PROFESSIONS", nullptr, &usrChangeSmartRefAux, nullptr},
        {bcEmpleado, "CALENDAR", &usrChangeRef, nullptr, &TCalendarMgrC::usrShowCalendar},
        {bcEmpleado, "PROFESSIONS", nullptr, &usrChangeSmartRefAux, nullptr},
        {bcEmpleado, "RESTRICTIONS", nullptr, nullptr, &TWorkerMgrC::usrShowRestrictions},
        {bcCalendario, "ID", nullptr, nullptr, &TCalendarMgrC::usrShowCalendar},
        {bcCalendario, "TEMPLATE", &usrChangeTemplate, nullptr, nullptr},
        {bcHorarios, "ID_TURN", nullptr, &usrChangeSimpleRef, nullptr},
        {bcHorarios, "SCHEDULES", nullptr, nullptr, &TSeqScheduleMgrC::usrShowScheduleGrid},
    };
    for (const TCase& c : cases) {
        AutomaticPropertyBase* property = TAutomaticObject::GetProperty(c.cls, c.key);
        // Stops the test before the hooks are read through the pointer, and names the key that is
        // not registered for the class.
        ASSERT_NE(property, nullptr) << c.key;
        EXPECT_EQ(property->m_ChangeRef, c.ref) << c.cls << " " << c.key;
        EXPECT_EQ(property->m_ChangeProp, c.prop) << c.cls << " " << c.key;
        EXPECT_EQ(property->m_ShowControl, c.view) << c.cls << " " << c.key;
    }
    EXPECT_FALSE(TAutomaticObject::GetProperty(bcEmpleado, "DESCRIPTION")->m_Flags.Contains(opBrowser));

    TActivity* post = NewPost("P1");
    TWorker* worker = NewWorker("E1");
    // The classifying step is called directly, with no connection, and must place both classes in
    // the same tree, bcEstructura. The client's classifier is then asked, not the model's.
    ActivityC->iCompleteClasify(nullptr, post);
    WorkerC->iCompleteClasify(nullptr, worker);
    EXPECT_TRUE(ClasifyC->IsClasified(bcPlaza, post->GetRef(), bcEstructura));
    EXPECT_TRUE(ClasifyC->IsClasified(bcEmpleado, worker->GetRef(), bcEstructura));

    // The restriction editor gets the employee's working period.
    TScriptedWindows windows;
    std::vector<std::pair<TFecha, TFecha>> shown;
    // The handler records the period of each request. Calls that never reach the window service
    // leave no entry, and that is how the ignored ones below are noticed.
    WindowServices.OnShowRestrictions = [&](const TRestrictionViewRequest& request) {
        EXPECT_EQ(request.Worker, worker);
        shown.emplace_back(request.From, request.To);
    };
    // Only the address of this variable matters: it plays the window that the control would be
    // shown in.
    int page = 0;
    // Of these three calls only the first has both a page and an employee. The other two lack one
    // of them and must return without asking for the editor, so a single period is recorded: 1
    // January to 31 December 2006.
    TWorkerMgrC::usrShowRestrictions(&page, worker, nullptr, true, nullptr);
    TWorkerMgrC::usrShowRestrictions(&page, nullptr, nullptr, true, nullptr);
    TWorkerMgrC::usrShowRestrictions(nullptr, worker, nullptr, true, nullptr);
    EXPECT_EQ(shown, (std::vector<std::pair<TFecha, TFecha>>{{Day(2006, 1, 1), Day(2006, 12, 31)}}));
}

TEST_F(PlanningClientsTest, ASavedOrReplicatedPostOrEmployeeJoinsTheClientsClassificationAtOnce) {
    // A real id is requested because the object is going to be stored and then looked up by its
    // reference.
    std::unique_ptr<TBasicObject> post(ActivityC->GetNewObject(bsGenerico, true));
    post->SetCode("NUEVA");
    static_cast<TActivity*>(post.get())->SetProfessions(TSmartRef(Profession()));
    std::unique_ptr<TBasicObject> worker(WorkerC->GetNewObject(bsGenerico, true));
    worker->SetCode("NUEVO");
    static_cast<TWorker*>(worker.get())->SetProfessions(TSmartRef(Profession()));
    static_cast<TWorker*>(worker.get())->SetInitWork(Day(2006, 1, 1).AsDateTime());
    // Posts and employees go through the same steps by way of their class, so the managers are
    // fetched with GetMgrC and GetMgr instead of being named.
    for (TBasicObject* object : {post.get(), worker.get()}) {
        const TBasicClass cls = object->GetClass();
        // The save goes through the client manager, and the registration through the model manager
        // of the same class. The messages are popped into the failure text, since they tell why a
        // save was refused.
        ASSERT_TRUE(TBasicObjectMgrC::GetMgrC(cls)->SaveObject(object)) << MessagesMgr->PopMessages();
        ASSERT_TRUE(TBasicObjectMgr::GetMgr(cls)->RegisterObject(object));
        // The client holds what the model stored, the very memberships.
        TClasifiedSet stored, held;
        ClasifyMgr->GetObjectMemberships(cls, object->GetRef(), stored);
        ClasifyC->GetObjectMemberships(cls, object->GetRef(), held);
        ASSERT_EQ(held.size(), 1u) << cls;
        EXPECT_EQ(*held.begin(), *stored.begin());
        // "Replicar": each copy too, as it is announced.
        TBasicObjectList copies;
        ASSERT_TRUE(TBasicObjectMgrC::GetMgrC(cls)->ReplicateObject(object, {object->GetCode() + "_C"}, copies, true))
            << MessagesMgr->PopMessages();
        ASSERT_EQ(copies.size(), 1u);
        // Both sets are emptied before they are filled for the copy. Otherwise a membership of the
        // original could pass for the copy's single one.
        stored.clear();
        held.clear();
        ClasifyMgr->GetObjectMemberships(cls, copies[0]->GetRef(), stored);
        ClasifyC->GetObjectMemberships(cls, copies[0]->GetRef(), held);
        ASSERT_EQ(held.size(), 1u) << cls;
        EXPECT_EQ(*held.begin(), *stored.begin());
    }
    // Both objects were registered with their model managers, so the unique pointers give them up
    // here instead of deleting them.
    post.release();
    worker.release();
}

TEST_F(PlanningClientsTest, WhatAStoredObjectStillUsesIsNotDeleted) {
    // Creates, saves and registers an auxiliary object of the professions subclass and returns it
    // by plain pointer, for the callers to refer to by its id.
    auto category = [](const std::string& code) {
        TBasicObject* entry = SimpleObjectsMgr->GetNewObject(bsProfesiones, true);
        entry->SetCode(code);
        EXPECT_TRUE(SimpleObjectsMgr->SaveObject(entry)) << MessagesMgr->PopMessages();
        EXPECT_TRUE(SimpleObjectsMgr->RegisterObject(entry));
        return entry;
    };
    // Saves through the model manager of the object's own class, so one helper serves posts,
    // employees, calendars and plans.
    auto save = [](TBasicObject* object) {
        EXPECT_TRUE(TBasicObjectMgr::GetMgr(object->GetClass())->SaveObject(object)) << MessagesMgr->PopMessages();
    };
    // A category of two employees and a post; a calendar that an employee keeps and another
    // calendar takes as its base; a post that a contract prefers and a plan includes; an incidence
    // type of an employee's incidence; the schedule sequence of the contracts.
    TBasicObject* nurse = category("ENF");
    TActivity* post = NewPost("P1");
    post->SetProfessions(TSmartRef(nurse->GetRef()));
    save(post);
    TWorker* first = NamedWorker("E1", "Uno");
    TWorker* second = NamedWorker("E2", "Dos");
    TCalendar* base = NewCalendar("BASE", {});
    TCalendar* child = NewCalendar("HIJO", {});
    child->SetTemplate(base->GetRef());
    save(child);
    // This only changes the object in memory. The loop further down saves both employees, after
    // the calendar, the preferred post, the incidence and the professions have all been set.
    second->SetCalendar(base->GetRef());
    TActivity* preferred = NewPost("P2");
    preferred->SetProfessions(TSmartRef(nurse->GetRef()));
    save(preferred);
    // The first cycle point of the employee is the contract. Its preferred post is what makes E1 a
    // user of P2.
    TPlanifyRest::Cast(first->GetCyclePoints().front())->SetActivity(preferred->GetRef());
    const int32_t flu = NewIncidenceType("GRIPE");
    // An incidence of eight hours: 8 * 3600 = 28800 seconds, starting on 6 March at 08:00. Its
    // type is set before the point is added to the employee.
    auto* sick = new TCyclePoint(At(2006, 3, 6, 8), tpIncidencia, TDuration(8 * 3600));
    sick->SetIncidence(flu);
    ASSERT_TRUE(first->AddIncidence(sick));
    for (TWorker* worker : {first, second}) {
        worker->SetProfessions(TSmartRef(nurse->GetRef()));
        save(worker);
    }
    std::unique_ptr<TPlann> plan(static_cast<TPlann*>(PlannMgr->GetNewObject(bsGenerico, true)));
    plan->SetCode("PLAN");
    plan->AddObjectClass(bcPlaza, preferred->GetRef());
    save(plan.get());
    // An employee stored and not loaded: only his row tells what he uses.
    std::unique_ptr<TWorker> third(static_cast<TWorker*>(WorkerMgr->GetNewObject(bsGenerico, true)));
    third->SetCode("E3");
    // E3 takes the fixture's profession and not ENF, so the refusal for ENF must list E1 and E2
    // only.
    third->SetProfessions(TSmartRef(Profession()));
    third->SetCalendar(child->GetRef());
    // The contract is what makes E3 a user of schedule sequence 1, which is why the last refusal
    // below counts three employees.
    TPlanifyRest contract = workertest::Entry(rtContrato, Day(2006, 1, 1), Day(2006, 12, 31), 1);
    third->AddCycle(&contract, nullptr, false);
    auto* cold = new TCyclePoint(At(2006, 4, 3, 8), tpIncidencia, TDuration(3600));
    cold->SetIncidence(flu);
    ASSERT_TRUE(third->AddIncidence(cold));
    save(third.get());
    // The name of sequence 1 comes from the start-up data, so it is read here and not written into
    // the expected text.
    const std::string sequence = SeqScheduleMgr->GetObjectName(1, false);
    // Empties the messages left by the preparation, so that what is popped after each deletion is
    // the refusal alone.
    MessagesMgr->PopMessages();

    struct TCase {
        TBasicClass cls;
        int32_t id;
        std::string refusal;
    };
    // Users are grouped by class with a count, in singular or plural, and their codes in brackets.
    // Only direct use counts: E3 keeps HIJO, whose base is BASE, yet the refusal for BASE names
    // HIJO and E2 but not E3.
    const std::vector<TCase> cases = {
        {bcObjetoAuxiliar, nurse->GetRef(), "Objeto auxiliar 'ENF': está en uso por 2 Plazas (P1, P2) y 2 Empleados (E1, E2)."},
        {bcCalendario, base->GetRef(), "Calendario 'BASE': está en uso por 1 Calendario (HIJO) y 1 Empleado (E2)."},
        {bcCalendario, child->GetRef(), "Calendario 'HIJO': está en uso por 1 Empleado (E3)."},
        {bcPlaza, preferred->GetRef(), "Plaza 'P2': está en uso por 1 Empleado (E1) y 1 Plan (PLAN)."},
        {bcIncidencia, flu, "Incidencia 'GRIPE': está en uso por 2 Empleados (E1, E3)."},
        {bcHorarios, 1, "Horario '" + sequence + "': está en uso por 3 Empleados (E1, E2, E3)."},
    };
    for (const TCase& c : cases) {
        TBasicObjectMgr* mgr = TBasicObjectMgr::GetMgr(c.cls);
        // Zero means that nothing was deleted. The object is fetched by id from its model manager,
        // so one loop can serve five different classes.
        EXPECT_EQ(mgr->DelObject(mgr->GetObjectA(c.id, false), false), 0) << c.refusal;
        EXPECT_EQ(MessagesMgr->PopMessages(), "ERR - No se puede eliminar " + c.refusal);
        // The row must still read ACTIVITY = 1: a refused deletion may not touch the table.
        EXPECT_EQ(Db->Number("SELECT ACTIVITY FROM " + mgr->GetMainTableName() + " WHERE ID = " + IntToStr(c.id)), 1)
            << c.refusal;
    }
    // Deleted together, a calendar and its base: only the employees hold them back.
    TObjectRefList both{child->GetRef(), base->GetRef()};
    // HIJO no longer appears among the users of BASE, because it is in the same list to be
    // deleted. One refusal per calendar comes out, in the order of the list.
    EXPECT_FALSE(CalendarMgr->DelObjects(both));
    EXPECT_EQ(MessagesMgr->PopMessages(), "ERR - No se puede eliminar Calendario 'HIJO': está en uso por 1 Empleado (E3).\r\n"
                                          "ERR - No se puede eliminar Calendario 'BASE': está en uso por 1 Empleado (E2).");
    // Moving E2 and E3 to calendar 1 removes the last users from outside the list. Both must be
    // saved as well, because E3 is known to the check only by its row.
    second->SetCalendar(1);
    save(second);
    third->SetCalendar(1);
    save(third.get());
    EXPECT_TRUE(CalendarMgr->DelObjects(both)) << MessagesMgr->PopMessages();
    // What nothing uses goes as before.
    TBasicObject* unused = category("LIBRE");
    EXPECT_EQ(SimpleObjectsMgr->DelObject(unused, false), 1);
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
}

TEST_F(PlanningClientsTest, PostsExpandOverThePeriodAskedWithoutTasksOnTheirHolidays) {
    // 8 March is the only holiday. It falls in the middle of the period asked for, so the days on
    // either side show that nothing else is affected.
    TCalendar* holidays = NewCalendar("FESTIVOS", {Day(2006, 3, 8)});
    TActivity* post = NewPost("P1", holidays->GetRef());
    const TFecha from = Day(2006, 3, 6), to = Day(2006, 3, 10);

    // The flag asks for the calendar to be expanded too. The holiday then carries a point of type
    // 4 in place of the type 3 point that the other days have.
    TBasicObjectList posts = ActivityC->ExpandBoxes(from, to, true);
    // The list must hold the very post created above, since the points are read from that instance
    // afterwards.
    ASSERT_EQ(Find(posts, post->GetRef()), post);
    EXPECT_EQ(DaysAndTypes(*post), (std::vector<std::string>{"6:3", "7:3", "8:4", "9:3", "10:3"}));
    // Without the calendar, the post's own boxes only, holidays gone: none on its holiday either.
    ActivityC->ExpandBoxes(from, to, false);
    EXPECT_EQ(DaysAndTypes(*post), (std::vector<std::string>{"6:3", "7:3", "9:3", "10:3"}));
    // Another period replaces the first.
    ActivityC->ExpandBoxes({post->GetRef()}, Day(2006, 3, 20), Day(2006, 3, 21), false);
    EXPECT_EQ(DaysAndTypes(*post), (std::vector<std::string>{"20:3", "21:3"}));
}

TEST_F(PlanningClientsTest, ChartsTakeWhatTheClassificationShows) {
    TClasifyNode* team = NewNode(bcEstructura, "Equipo");
    TActivity* inside = NewPost("DENTRO");
    TActivity* outside = NewPost("FUERA");
    TWorker* member = NewWorker("E1");
    TWorker* stranger = NewWorker("E2");
    // Only one post and one employee go under the node. The other two exist in the model but stay
    // out of it, so they must be missing from the charts.
    ASSERT_TRUE(ClasifyMgr->ClasifyObject(nullptr, team->GetRef(), inside));
    ASSERT_TRUE(ClasifyMgr->ClasifyObject(nullptr, team->GetRef(), member));
    // The memberships were made on the model's classifier, so the client has to load them before
    // it takes the node as the one shown. In the opposite order the list would be worked out
    // without them.
    ClasifyC->LoadObjects();
    ClasifyC->ActualizeClasifiedList(team->GetRef());

    // Three ids are asked for: one outside the node, one inside and one that does not exist. Only
    // the inside one comes back, and 999 is passed over without an error.
    const TBasicObjectList posts = ActivityC->ExpandBoxes({outside->GetRef(), inside->GetRef(), 999}, Day(2006, 3, 6),
                                                          Day(2006, 3, 6), false);
    EXPECT_EQ(posts, TBasicObjectList{inside});
    // With no ids given, the expansion takes everything the classification shows, which is again
    // just the one post.
    EXPECT_EQ(ActivityC->ExpandBoxes(Day(2006, 3, 6), Day(2006, 3, 6), false), TBasicObjectList{inside});
    // The working period does not filter the chart.
    ViewWindow(Day(2007, 1, 1), Day(2007, 1, 31));
    const TBasicObjectList workers = WorkerC->Expand(Day(2006, 3, 6), Day(2006, 3, 7), false);
    EXPECT_EQ(workers, TBasicObjectList{member});
    // The employee is hidden from the browser by the 2007 window and yet was charted with points
    // for March 2006. This pair of checks keeps the two filters apart.
    EXPECT_FALSE(WorkerC->VisibleObject(member));
    EXPECT_FALSE(member->Empty());
    EXPECT_TRUE(Find(workers, stranger->GetRef()) == nullptr);
}

TEST_F(PlanningClientsTest, WeeklyReportsListTheirRows) {
    TScriptedWindows windows;
    struct TReport {
        std::string Title;
        TTimePointType Type;
        std::map<int32_t, std::vector<std::string>> Rows;
    };
    std::vector<TReport> reports;
    // Stands in for the report window: it copies the texts of every row, so the checks can run
    // after both reports have been handed over. Each entry's key must also equal the id held in
    // its points manager.
    WindowServices.OnReportOrganize = [&](TWindowRef, const std::string& title, TTimePointType type,
                                          TListPointsMgr points) {
        TReport report{title, type, {}};
        for (const auto& [id, manager] : points) {
            EXPECT_EQ(manager->m_Id, static_cast<uint32_t>(id));
            report.Rows[id] = {manager->m_Code, manager->m_Code2, manager->m_Group1};
        }
        reports.push_back(report);
    };
    TRecordingBar bar;
    MessagesMgr->SetStatusBar(&bar);
    ViewWindow(Day(2006, 3, 1), Day(2006, 3, 31));
    TActivity* post = NewPost("P1");
    TActivity* old = NewPost("P2");
    // This post's tasks end in 2005, before the March 2006 window begins. It is there to show that
    // the weekly report does not leave it out.
    old->SetInitTasks(Day(2005, 1, 1).AsDateTime());
    old->SetEndTasks(Day(2005, 12, 31).AsDateTime());
    ASSERT_TRUE(ActivityMgr->SaveObject(old));
    TWorker* worker = NewWorker("E1");
    worker->SetFullName("Ana Pérez");
    ASSERT_TRUE(WorkerMgr->SaveObject(worker));
    TWorker* nameless = NewWorker("E2");

    ActivityC->ExecuteReport(nullptr);
    WorkerC->ExecuteReport(nullptr);
    // The bar is a local variable, so the manager must drop its pointer before the test ends. By
    // this point both reports have written their status texts.
    MessagesMgr->SetStatusBar(nullptr);

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].Title, "Distribución semanal de plazas");
    EXPECT_EQ(reports[0].Type, tpTarea);
    const std::string profession = post->GetProfessionsName();
    EXPECT_EQ(reports[0].Rows[post->GetRef()], (std::vector<std::string>{"P1", profession, "Operario"}));
    // Uses count because operator[] would add an empty row for a missing id and hide the absence.
    EXPECT_EQ(reports[0].Rows.count(old->GetRef()), 1u);
    EXPECT_EQ(reports[1].Title, "Horas semanales asignadas");
    EXPECT_EQ(reports[1].Type, tpHorario);
    // The heading joins code and full name, the second text is the professions, and the group is
    // the bare code.
    EXPECT_EQ(reports[1].Rows[worker->GetRef()],
              (std::vector<std::string>{"E1 - Ana Pérez", worker->GetProfessionsName(), "E1"}));
    // Without a full name his code heads the row.
    EXPECT_EQ(reports[1].Rows[nameless->GetRef()],
              (std::vector<std::string>{"E2", nameless->GetProfessionsName(), "E2"}));
    // The texts are trimmed before comparing, so padding in the status line does not matter. Each
    // report gives two texts: one while it loads its list and one while it loads the report data.
    std::vector<std::string> status;
    for (const std::string& text : bar.Texts)
        status.push_back(Trim(text));
    EXPECT_EQ(status, (std::vector<std::string>{"Cargando lista de actividades", "Cargando datos del reporte",
                                                "Cargando lista de empleados", "Cargando datos del reporte"}));
}

TEST_F(PlanningClientsTest, HoursBecomeSecondsToTheNearestMillisecond) {
    // 2.3f is stored slightly below 2.3, so times 3600 it gives about 8279.9998 seconds. Cutting
    // that off would give 8279, while rounding to milliseconds first gives 8280.000 and so 8280.
    // 1.15f behaves the same way and gives 4140. For 0.0001f the product is 0.36 seconds, which is
    // 360 milliseconds and no whole second, so the result is 0.
    const std::vector<std::pair<float, int64_t>> cases = {
        {7.5f, 27000}, {0.0001f, 0}, {2.3f, 8280}, {1.15f, 4140}, {8.0f, 28800}, {0.0f, 0}};
    for (const auto& [hours, seconds] : cases)
        EXPECT_EQ(HoursToDuration(hours).Value(), seconds) << hours;
}

TEST_F(PlanningClientsTest, TheIncidenceDialogStartsFromTheDayAndHours) {
    TScriptedWindows windows;
    // The point is copied into the list before the handler changes it, so these entries show what
    // the dialog was given and not what it returned.
    std::vector<std::pair<TDateTime, TCyclePoint>> asked;
    // Captured by reference, so changing it between the calls turns the same handler from
    // cancelling into accepting.
    bool confirm = false;
    WindowServices.OnSelIncidence = [&](TDateTime day, TCyclePoint& point) {
        asked.emplace_back(day, point);
        point.SetIncidence(3);
        return confirm;
    };
    TCyclePoint result;
    EXPECT_FALSE(IncidenceC->SelIncidence(Day(2006, 3, 8), 7.5f, result));
    confirm = true;
    EXPECT_TRUE(IncidenceC->SelIncidence(Day(2006, 3, 9), 0.0001f, result));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(TFecha(asked[0].first), Day(2006, 3, 8));
    EXPECT_EQ(asked[0].second.GetInicio(), Day(2006, 3, 8));
    EXPECT_EQ(asked[0].second.GetType(), tpIncidencia);
    // 7.5 hours times 3600 is 27000 seconds.
    EXPECT_EQ(asked[0].second.GetDuration().Value(), 27000);
    // The second call asked for 0.0001 hours, which is less than a second and becomes 0. A
    // duration of zero does not stop the dialog from being accepted.
    EXPECT_EQ(result.GetDuration().Value(), 0);
    // The type was set by the handler on the point it received by reference, so this shows that
    // the choice travels back to the caller.
    EXPECT_EQ(result.GetIncidence(), 3);
}

TEST_F(PlanningClientsTest, AddingAnIncidenceNeedsTheClientService) {
    TWorker* worker = NewWorker("E1");
    // The client must hold the same instance as the model. The last check of this test reads the
    // change from the service's reply through this pointer.
    ASSERT_EQ(WorkerC->GetObjectA(worker->GetRef(), true), worker);
    TCyclePoint point(At(2006, 3, 8, 9), tpIncidencia, TDuration(3600));
    point.SetIncidence(1);
    // Both overloads are tried, the one with a finished point and the one with type, day and
    // hours. Each must refuse and leave its own message, hence two equal texts.
    EXPECT_FALSE(WorkerC->AddIncidence(worker->GetRef(), &point));
    EXPECT_FALSE(WorkerC->AddIncidence(worker->GetRef(), 1, Day(2006, 3, 8), 2.0f));
    EXPECT_EQ(workertest::Messages(),
              std::vector<std::string>(2, "Esta funcionalidad sólo está activa en la versión Multi-Cliente"));

    // With a service: the point travels as text and the employee comes back.
    std::vector<std::string> sent;
    // Plays the server: it notes the employee and the point's text, then answers with the whole
    // employee as XML. The changed description marks the reply, so it can be recognised in the
    // client's object later.
    TWorkerMgrC::AddIncidenceService = [&](const std::string&, int32_t employee, const std::string& text,
                                           std::string& reply) {
        sent.push_back(std::to_string(employee) + "|" + text);
        TWorker copy;
        copy.CopyFrom(*worker, true);
        copy.SetDescription("con incidencia");
        TXMLStream::WriteObject(reply, bcEmpleado, &copy);
        return true;
    };
    TScriptedWindows windows;
    // Type 0 means that none was given, so the dialog is asked, and this handler cancels it. The
    // service must not be called in that case.
    WindowServices.OnSelIncidence = [](TDateTime, TCyclePoint&) { return false; };
    EXPECT_FALSE(WorkerC->AddIncidence(worker->GetRef(), 0, Day(2006, 3, 8), 2.0f)); // cancelled: no type
    EXPECT_FALSE(WorkerC->AddIncidence(worker->GetRef(), 999, Day(2006, 3, 8), 2.0f)); // no such type
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(WorkerC->AddIncidence(worker->GetRef(), 1, Day(2006, 3, 8), 2.3f));
    // The service is static and its handler refers to locals of this test. It is removed before
    // the ASSERT below, which would leave the function early if it failed.
    TWorkerMgrC::AddIncidenceService = nullptr;
    ASSERT_EQ(sent.size(), 1u);
    // 2.3 hours are 8280 seconds, by the same rounding that the duration test checks. The text
    // sent must equal that of a point built by hand.
    TCyclePoint expected(Day(2006, 3, 8), tpIncidencia, TDuration(8280));
    expected.SetIncidence(1);
    EXPECT_EQ(sent[0], std::to_string(worker->GetRef()) + "|" + expected.WriteToStr());
    // The reply was read into the employee the client already held, so pointers taken earlier see
    // the new data.
    EXPECT_EQ(worker->GetDescription(), "con incidencia");
}

TEST_F(PlanningClientsTest, UnitsShowTheirFamilyAndPickABaseOfIt) {
    AutomaticPropertyBase* family = TAutomaticObject::GetProperty(bcUnidadFisica, "FAMILY");
    AutomaticPropertyBase* base = TAutomaticObject::GetProperty(bcUnidadFisica, "BASE");
    ASSERT_TRUE(family && base);
    // The family can be seen but not changed: it has no change hook and is read-only. The base has
    // a hook of its own, which is called directly further down.
    EXPECT_EQ(family->m_ChangeRef, nullptr);
    EXPECT_TRUE(family->m_Flags.Contains(opReadOnly));
    EXPECT_EQ(base->m_ChangeProp, &TUnityMgrC::usrChangeBase);

    // The client emptied the default units; the model's refresh fills them again.
    EXPECT_EQ(TBasicObjectMgr::m_UnityTime.GetRef(), 0);
    UnityC->ActualizeDefault();
    EXPECT_GT(TBasicObjectMgr::m_UnityTime.GetRef(), 0);

    UnityC->LoadObjects();
    auto* seconds = dynamic_cast<TUnity*>(UnityC->GetObjectA(TBasicObjectMgr::m_UnityTime.GetRef(), true));
    auto* hours = dynamic_cast<TUnity*>(UnityC->GetObjectA(TBasicObjectMgr::m_UnityHour.GetRef(), true));
    ASSERT_TRUE(seconds && hours);
    // A shared family is what makes seconds a possible base for hours. Without it the accepted
    // choice below would have no meaning.
    ASSERT_EQ(seconds->GetFamily(), hours->GetFamily());
    EXPECT_FALSE(UnityC->ForceLoadF(seconds->GetFamily())); // not a composite family
    EXPECT_FALSE(UnityC->ForceLoadF(999));

    TScriptedWindows windows;
    int changes = 0;
    auto notify = [&](void*) { ++changes; };
    // Starts with no base, so that the first accepted choice is a real change.
    hours->SetBase(0);
    struct TCase {
        // An empty choice stands for a picker closed without choosing.
        std::optional<int32_t> choice;
        short result;
        int32_t base;
        const char* stop;
    };
    // The cases build on each other. Cancelling keeps base 0, and so does picking the unit itself,
    // which also raises a stop message. Picking seconds sets the base and returns 1. Picking
    // seconds again returns 0, since the base already has that value.
    const std::vector<TCase> cases = {
        {std::nullopt, 0, 0, nullptr},
        {hours->GetRef(), 0, 0, "El objeto no puede referenciarse a sí mismo"},
        {seconds->GetRef(), 1, seconds->GetRef(), nullptr},
        {seconds->GetRef(), 0, seconds->GetRef(), nullptr},
    };
    for (const TCase& c : cases) {
        // Each case must see its own stop messages only, so those of the previous one are removed.
        windows.Stops.clear();
        windows.Choose(c.choice);
        EXPECT_EQ(TUnityMgrC::usrChangeBase(nullptr, hours, base, notify), c.result);
        EXPECT_EQ(hours->GetBase(), c.base);
        EXPECT_EQ(windows.Stops, c.stop ? std::vector<std::string>{c.stop} : std::vector<std::string>{});
        EXPECT_EQ(windows.Picks.back().Caption, "Seleccionar Unidad Física");
    }
    // Four picks but one notification: only the third case changed the base.
    EXPECT_EQ(changes, 1);

    // No unit belongs to family 999, so there is nothing to offer: the user gets a stop message,
    // the result is 0, and the count of changes was checked before this call.
    TUnity lonely;
    lonely.SetFamily(999);
    windows.Stops.clear();
    EXPECT_EQ(TUnityMgrC::usrChangeBase(nullptr, &lonely, base, notify), 0);
    EXPECT_EQ(windows.Stops, std::vector<std::string>{"No hay Unidades Físicas para seleccionar"});
}

// A sequence of two days of the spans, each day a new schedule of its own.
std::unique_ptr<TSeqSchedule> Sequence(const std::string& code, const TSpans& spans) {
    auto sequence = std::make_unique<TSeqSchedule>();
    sequence->SetRef(SeqScheduleMgr->iGetLastValidID());
    sequence->SetCode(code);
    sequence->SetCountDays(2);
    TScheduleList days;
    // Each day takes the next schedule id and is marked as new, so the two days begin as separate
    // objects with equal spans. The sharing test needs this: if they were one object from the
    // start, it could not tell that saving merged them.
    for (int day = 0; day < 2; ++day)
        days.push_back(MakeSchedule(++TSeqSchedule::m_LastScheduleId, TSchedule::MarkNew, spans));
    sequence->SetScheduleList(days);
    return sequence;
}

TEST_F(PlanningClientsTest, SavedSequencesShareThePoolsSchedules) {
    // Listens to the changes announced for sequences only, and must exist before the first save to
    // catch it.
    TCallRecorder recorder{bcHorarios};
    // A stored schedule the model pool gains after the client copied it.
    TSchedule* afternoon = MakeSchedule(++TSeqSchedule::m_LastScheduleId, TSchedule::MarkStored, {{Hm(14), Hm(18)}});
    // Goes straight into the model's pool, so the client's own copy of the pool does not contain
    // this schedule when the saves begin.
    ASSERT_TRUE(SeqScheduleMgr->iAddSchedule(afternoon));
    auto first = Sequence("MAÑANA", {{Hm(8), Hm(12)}});
    auto second = Sequence("MAÑANA2", {{Hm(8), Hm(12)}});
    auto third = Sequence("TARDE", {{Hm(14), Hm(18)}});
    ASSERT_TRUE(SequencesC->SaveObject(first.get()));
    ASSERT_TRUE(SequencesC->SaveObject(second.get()));
    ASSERT_TRUE(SequencesC->SaveObject(third.get()));
    // These compare pointers and not spans. The four morning days, made as four objects, must all
    // end up as the first sequence's first schedule.
    EXPECT_EQ(second->GetSchedule(0), first->GetSchedule(0));
    EXPECT_EQ(second->GetSchedule(1), first->GetSchedule(0));
    // Both afternoon days must become the schedule already stored in the model's pool, although
    // the client had not seen it when it copied the pool.
    EXPECT_EQ(third->GetSchedule(0), afternoon);
    EXPECT_EQ(third->GetSchedule(1), afternoon);
    // Drops the last announcement, that of the third sequence, so that the list compared below
    // covers the first two saves only.
    recorder.Calls.pop_back();

    // Each was cached, announced as changed and classified under its class.
    for (TSeqSchedule* sequence : {first.get(), second.get()}) {
        EXPECT_EQ(SequencesC->GetObjectA(sequence->GetRef(), false), sequence);
        EXPECT_TRUE(ClasifyC->IsClasified(bcHorarios, sequence->GetRef(), bcHorarios));
    }
    EXPECT_EQ(recorder.Calls,
              (std::vector<TCallRecorder::TCall>{{first.get(), 2, bcHorarios, first->GetRef()},
                                                 {second.get(), 2, bcHorarios, second->GetRef()}}));
    // The client cache never owns them: the model manager does not either, so they stay ours.
    SequencesC->Reset();
}

// A sequence the model stored on daily schedules new to both pools after the client copied the
// model's (an import: "Integración" stores behind the client's back) reaches the client with its
// days, whichever way the client takes it; the instance is the model's, so a planning run finds
// them too. Taken again after a second import gave it other days, it shows those.
TEST_F(PlanningClientsTest, ASequenceTheModelStoredSinceThePoolWasCopiedKeepsItsDaysInTheClient) {
    using TTake = std::function<TBasicObject*(const std::string& code)>;
    // Asks the model manager anew each time, so the comparisons below are made with the instance
    // the model holds at that moment.
    const auto model = [](const std::string& code) { return SeqScheduleMgr->GetObjectS(code, false); };
    // Four ways for the client to obtain a sequence: by code, by id, from the full list and by
    // reloading. Each must give the same result, so a new way of loading belongs in this table.
    const std::vector<std::pair<const char*, TTake>> routes = {
        {"GetObjectS", [this](const std::string& code) { return SequencesC->GetObjectS(code, false); }},
        {"GetObjectA", [&](const std::string& code) { return SequencesC->GetObjectA(model(code)->GetRef(), true); }},
        {"GetObjectList",
         [&](const std::string& code) {
             TBasicObjectList all;
             SequencesC->GetObjectList(all, bsGenerico, 0, false);
             return Find(all, model(code)->GetRef());
         }},
        {"ReloadObject", [&](const std::string& code) { return SequencesC->ReloadObject(model(code)->GetRef()); }},
    };
    // Wraps one record in a packet whose first ROW is empty. The import runs on the model manager
    // alone, so the client is not told of it.
    const auto import = [](const std::string& record) {
        const std::string xml = "<DATAPACKET><ROWDATA><ROW/><ROW " + record + "/></ROWDATA></DATAPACKET>";
        EXPECT_EQ(SeqScheduleMgr->ImportFromXML(nullptr, 1, xml, bsGenerico), 1) << MessagesMgr->PopMessages();
    };
    for (const auto& [name, take] : routes) {
        SCOPED_TRACE(name);
        // Every route gets its own code, such as IMP_GetObjectS, so the sequence it takes is newly
        // imported and was not fetched by an earlier route.
        const std::string code = std::string("IMP_") + name;
        import("CODEX=\"" + code + "\" D1=\"09:00-13:00\" D2=\"22:00-06:00\"");
        TBasicObject* taken = take(code);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken, model(code));
        // A reference and not a copy: the texts read after the second import must come from this
        // same object.
        const auto& sequence = dynamic_cast<const TSeqSchedule&>(*taken);
        EXPECT_EQ(sequence.GetScheduleStr(0), "Lunes:  [09:00 - 13:00] 4 h ");
        // The span crosses midnight: from 22:00 to 06:00 is 8 hours, and it belongs to the day it
        // starts on.
        EXPECT_EQ(sequence.GetScheduleStr(1), "Martes:  [22:00 - 06:00] 8 h ");

        import("CODEX=\"" + code + "\" D3=\"07:00-15:00\"");
        // The second record names only the third day. The same instance must then show Wednesday
        // from 07:00 to 15:00, and the Monday it had from the first import must be empty.
        EXPECT_EQ(take(code), taken);
        EXPECT_EQ(sequence.GetScheduleStr(0), "");
        EXPECT_EQ(sequence.GetScheduleStr(2), "Miércoles:  [07:00 - 15:00] 8 h ");
    }
}

TEST_F(PlanningClientsTest, ASequenceAsXmlListsItsRealDays) {
    auto longDays = Sequence("LARGO", {{Hm(8), Hm(12)}});
    // The span is only 100 long, counted in the units of Hm. Days like this are stored in the
    // sequence but must be left out of the XML list.
    auto shortDays = Sequence("CORTO", {{Hm(8), Hm(8) + 100}});
    std::string text;
    ASSERT_TRUE(SequencesC->iWriteObject(longDays.get(), text));
    TXMLDocument doc;
    LoadXMLText(doc, text);
    EXPECT_EQ(doc.child("DATAPACKET").child("SEQSCHEDULES").child("CODEX").text().as_string(), std::string("LARGO"));
    int count = 0;
    // The list is walked together with the sequence: the n-th SCHEDULE element must hold the text
    // that the n-th day saves for itself. The count afterwards catches missing or extra elements.
    for (pugi::xml_node day : doc.child("DATAPACKET").child("SCHEDULE_LIST").children("SCHEDULE")) {
        std::string expected;
        longDays->GetSchedule(count)->SaveToString(expected);
        EXPECT_EQ(day.attribute("value").as_string(), expected);
        ++count;
    }
    EXPECT_EQ(count, 2);
    // The same string is used again, so the second write has to replace the first document and not
    // add to it.
    ASSERT_TRUE(SequencesC->iWriteObject(shortDays.get(), text));
    LoadXMLText(doc, text);
    // pugixml gives an empty node for a missing child, and first_child of that is empty too. The
    // element itself is checked first, so that an empty list is told apart from an absent one.
    EXPECT_TRUE(doc.child("DATAPACKET").child("SCHEDULE_LIST"));
    EXPECT_FALSE(doc.child("DATAPACKET").child("SCHEDULE_LIST").first_child());
    EXPECT_FALSE(SequencesC->iWriteObject(nullptr, text));
}

// A sequence with one more property, whose reading fails.
class TBrokenSequence : public TSeqSchedule {
public:
    // Throws on every read, so writing the object fails while its properties are being gone
    // through.
    std::string GetBroken() const { throw Exception("sin datos"); }
};

TEST_F(PlanningClientsTest, AFailureWritingASequenceIsReported) {
    TAutomaticObject::AddAutomaticProperty(
        bcHorarios, new AutomaticProperty<std::string>(utString, "BROKEN", &TBrokenSequence::GetBroken));
    TBrokenSequence sequence;
    std::string text = "antes";
    // The exception must not reach the caller: it becomes a false result and a message.
    EXPECT_FALSE(SequencesC->iWriteObject(&sequence, text));
    // The output string keeps its earlier content when the writing fails, so a caller never gets
    // half a document.
    EXPECT_EQ(text, "antes");
    const std::string message = MessagesMgr->PopLastMessage();
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the heading. The text of the exception may stand anywhere after it.
    EXPECT_EQ(message.rfind("EXP - Excepción al grabar los horarios\r\n", 0), 0u) << message;
    EXPECT_NE(message.find("sin datos"), std::string::npos) << message;
}

TEST_F(PlanningClientsTest, TheScheduleGridIsMadeOncePerPageAndToldOfChanges) {
    TScriptedWindows windows;
    std::vector<std::string> calls;
    // Its address serves as the handle of the grid window. The handlers return it and compare it
    // but never use it as a window.
    int grid = 0;
    // Writes down each call with its flags as one line of text, so that the sequence of calls can
    // be compared as a whole at the end.
    WindowServices.OnMakeScheduleGrid = [&](TWindowRef, TSeqSchedule* sequence, bool editable, TPropertyNotify notify) {
        calls.push_back("make " + sequence->GetCode() + (editable ? " editable" : "") + (notify ? " notify" : ""));
        return static_cast<TWindowRef>(&grid);
    };
    WindowServices.OnRebindScheduleGrid = [&](TWindowRef shown, TSeqSchedule* sequence, bool editable,
                                              TPropertyNotify notify) {
        EXPECT_EQ(shown, &grid);
        calls.push_back("rebind " + (sequence ? sequence->GetCode() : "none") + (editable ? " editable" : "") +
                        (notify ? " notify" : ""));
    };
    AutomaticPropertyBase* days = TAutomaticObject::GetProperty(bcHorarios, "SCHEDULES");
    ASSERT_TRUE(days && days->m_ShowControl);
    auto a = Sequence("A", {{Hm(8), Hm(12)}});
    auto b = Sequence("B", {{Hm(8), Hm(12)}});
    int page = 0;
    auto notify = [](void*) {};
    // The first call for a page makes the grid. The second finds it and rebinds it to B, this time
    // not editable. The third passes no sequence and no event, and rebinds it to nothing.
    days->m_ShowControl(&page, a.get(), days, true, notify);
    days->m_ShowControl(&page, b.get(), days, false, notify);
    days->m_ShowControl(&page, nullptr, days, false, nullptr);
    // After being shown with no sequence, the grid is still known for the page and can be used
    // again.
    EXPECT_EQ(SequencesC->GetScheduleGrid(&page), &grid);
    // From here the client must forget the page's grid. The next call uses the same page address
    // and still has to make a new grid, or it would rebind one that went away with its parent.
    SequencesC->ParentDestroyed(&page);
    days->m_ShowControl(&page, a.get(), days, true, notify);
    // The page's release call leaves the grid in place, holding neither sequence nor event.
    EXPECT_EQ(calls, (std::vector<std::string>{"make A editable notify", "rebind B notify", "rebind none",
                                               "make A editable notify"}));
}

} // namespace
