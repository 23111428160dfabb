// Employees: defaults, registered properties, stored forms of the lists, checks, preparation,
// copies and how rows name them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Automaticobject.h"
#include "Workermgr.h"
#include "test_workersupport.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_worker {

namespace {

using namespace workertest;
// Other sources bring names of the same spelling into view; these are the ones meant here.
using workertest::Messages;

// Adds nothing to WorkerFixture; it gives the tests below a suite name of their own, while the
// managers they fill, such as m_Professions, m_Nodes and m_Posts, come with the fixture.
class WorkerTest : public WorkerFixture {};

TEST_F(WorkerTest, ANewEmployeeCoversTheYearHeIsGivenWithEmptyLists) {
    // The model's default is the clock's year, whatever window the client shows; the client gives
    // a new employee the year it works on.
    RutinasFecha::StartViewDate = Day(2007, 1, 1);
    RutinasFecha::EndViewDate = Day(2007, 12, 31);
    // 0 stands for an employee left with his default, so 2006 is expected from the clock although
    // the view shows 2007. 2005 is neither the clock's year nor the view's, so that result can
    // only come from SetEmploymentYear.
    for (const int year : {0, 2007, 2005}) {
        TWorker worker;
        if (year) worker.SetEmploymentYear(year);
        const int expected = year ? year : 2006;
        EXPECT_EQ(TFecha(worker.GetInitWork()), Day(expected, 1, 1)) << year;
        // The employment runs to the last second of the year, not to midnight of 31 December, so
        // that whole day belongs to it.
        EXPECT_EQ(worker.GetAlterEnd(), TFecha(EncodeDateTime(expected, 12, 31, 23, 59, 59, 0))) << year;
    }
    // The view dates are shared state outside the employee. They are emptied here so that the
    // second half finds 2006 again with no window set.
    RutinasFecha::StartViewDate = RutinasFecha::EndViewDate = TFecha();

    // No unit manager at all: building still works and the check reports the salary's unit.
    m_Units.reset();
    TWorker worker;
    EXPECT_EQ(TFecha(worker.GetInitWork()), Day(2006, 1, 1));
    EXPECT_EQ(worker.GetAlterEnd(), TFecha(EncodeDateTime(2006, 12, 31, 23, 59, 59, 0)));
    EXPECT_EQ(worker.GetWorkerType(), 0);
    EXPECT_EQ(worker.GetWorkerTypeStr(), "Normal");
    EXPECT_EQ(worker.GetDNI(), "");
    EXPECT_EQ(worker.GetFullName(), "");
    EXPECT_EQ(worker.GetProfessions().Value(), 0);
    // A single space is the stored form of an empty list. The getters give it and the setters take
    // it back, as SetIncidences(" ") does further on, so comparing with an empty string would
    // fail.
    EXPECT_EQ(worker.GetRestrictions(), " ");
    EXPECT_EQ(worker.GetIncidences(), " ");
    EXPECT_EQ(worker.GetSueldo().GetUnity(), 1);
    EXPECT_EQ(worker.GetSueldo().GetValue(), 0.0);
    EXPECT_EQ(static_cast<THoursRest*>(worker.GetYearHours())->GetMaxHours(), 1800.0);

    // Profession and calendar are still 0, which the check takes as "none given" and does not
    // report. The unit's message must therefore be the only one.
    worker.SetCode("E1");
    EXPECT_FALSE(worker.AutoControl());
    EXPECT_EQ(Messages(), std::vector<std::string>{"La unidad asociada al sueldo no existe"});
}

TEST_F(WorkerTest, TheTwelvePropertiesFollowTheBaseOnesWithTheirFlags) {
    // Building an employee registers the properties of his class, so this comes before the list of
    // bcEmpleado is asked for.
    TWorker worker;
    struct TRow {
        const char* Key;
        TEnumUserTypes Type;
        const char* Label;
        TBasicClass Class;
        bool Browser, Required, Visible;
    };
    const TRow rows[] = {
        {"FULLNAME", utString, "Nombre completo", TBasicClass(1), true, false, true},
        {"DNI", utString, "DNI", TBasicClass(1), false, false, true},
        {"TYPEX", utEnumerado, "Tipo empleado", TBasicClass(1), false, false, true},
        {"INITWORK", utFecha, "Inicio empleo", TBasicClass(1), false, true, true},
        {"ENDWORK", utFecha, "Fin empleo", TBasicClass(1), false, false, true},
        {"PROFESSIONS", utReferenciaMultiple, "Cat.profesional", bcObjetoAuxiliar, true, true, true},
        {"CALENDAR", utReferencia, "Calendario", bcCalendario, true, true, true},
        {"TELEFONO", utString, "Teléfono", TBasicClass(1), false, false, true},
        {"PROPAUX", utStringMemo, "Auxiliares", TBasicClass(1), false, false, false},
        {"RESTRICTIONS", utStringMemo, "Restricciones", bcRestriccion, false, false, true},
        {"HOURSRESTRICTIONS", utReferenciaObjeto, "Restricciones", bcRestriccionHoras, false, false, true},
        {"INCIDENCES", utStringMemo, "Incidencias", TBasicClass(1), false, false, false},
    };
    const TPropertyList all = TAutomaticObject::GetWriteProperties(bcEmpleado);
    // The base properties, the twelve, then CREATED and LASTCHANGE, which always come last.
    ASSERT_GE(all.size(), 2u + std::size(rows));
    // Counts back from the end, so the number of base properties may change without touching the
    // test. With 20 properties the twelve rows would start at 20 - 2 - 12 = 6 and fill 6 to 17,
    // leaving 18 and 19 to CREATED and LASTCHANGE. The assertion above keeps this unsigned
    // subtraction from wrapping round.
    const size_t first = all.size() - 2 - std::size(rows);
    EXPECT_EQ(all[first - 1]->m_Name, "DESCRIPTION");
    EXPECT_EQ(all.back()->m_Name, "LASTCHANGE");
    for (size_t i = 0; i < std::size(rows); ++i) {
        const TRow& row = rows[i];
        const AutomaticPropertyBase* p = all[first + i];
        SCOPED_TRACE(row.Key);
        EXPECT_EQ(p->m_Name, row.Key);
        EXPECT_EQ(p->m_Type, row.Type);
        EXPECT_EQ(p->m_Label, row.Label);
        EXPECT_EQ(p->m_Class, row.Class);
        EXPECT_EQ(p->m_Flags.Contains(opBrowser), row.Browser);
        EXPECT_EQ(p->m_Flags.Contains(opRequired), row.Required);
        EXPECT_EQ(p->m_Flags.Contains(opVisible), row.Visible);
    }
    // The references show as codes, without flag 5; TYPEX shows its text with it.
    auto* professions = TAutomaticObject::GetProperty(bcEmpleado, "PROFESSIONS");
    auto* calendar = TAutomaticObject::GetProperty(bcEmpleado, "CALENDAR");
    auto* type = TAutomaticObject::GetProperty(bcEmpleado, "TYPEX");
    EXPECT_FALSE(professions->m_Flags.Contains(opDatoStr));
    EXPECT_TRUE(type->m_Flags.Contains(opDatoStr));
    // The same id goes into both managers, so only the sign of the stored number can decide which
    // name is shown.
    m_Professions->Add(5, "ENFERMERA");
    m_Nodes->Add(5, "URGENCIAS");
    Calendar(2, {});
    worker.SetProfessions(5);
    worker.SetCalendar(2);
    EXPECT_EQ(worker.GetAsString(professions, true), "ENFERMERA");
    EXPECT_EQ(worker.GetAsString(calendar, true), "CAL2");
    // One field holds two kinds of reference: a positive number is a profession, a negative one is
    // the node with that id, here node 5, and 0 is neither and shows as "<N/A>".
    worker.SetProfessions(-5);
    EXPECT_EQ(worker.GetAsString(professions, true), "URGENCIAS");
    worker.SetProfessions(0);
    EXPECT_EQ(worker.GetProfessionsName(), "<N/A>");
    worker.SetWorkerType(1);
    EXPECT_EQ(worker.GetAsString(type, true), "Temporal");
    // 3 has no text of its own. The setter still takes it, and the shown text falls back to
    // "<N/A>" instead of failing.
    worker.SetWorkerType(3);
    EXPECT_EQ(worker.GetAsString(type, true), "<N/A>");
}

TEST_F(WorkerTest, TheListsReadBackFromTheirTextsAndCopiesShareNothing) {
    Weekly(1);
    IncidenceType(4, "IT", 0x123456);
    auto worker = Employee(1);
    TPlanifyRest leave = Entry(rtBaja, Day(2006, 5, 2), Day(2006, 5, 10));
    // In a leave this field holds the id of the incidence type that is its reason, here type 4,
    // and not a daily schedule.
    leave.SetDailySchedule(4);
    // Employee has already given him a contract entry at index 0, so the leave becomes entry 1.
    // The checks of GetPoint(1) and of the count of 2 below rest on that order.
    worker->AddCycle(&leave, nullptr, false);
    ASSERT_TRUE(worker->AddIncidence(Incidence(At(2006, 3, 1, 8), 3600, 4)));
    // Type 9 is not registered, yet the incidence is accepted and must keep its number through the
    // copy: the list stores the reference as it is.
    ASSERT_TRUE(worker->AddIncidence(Incidence(At(2006, 3, 2, 8), 7200, 9)));
    auto* hours = static_cast<THoursRest*>(worker->GetYearHours());
    // Differs from the default of 1800, so a copy that missed the hours would show up.
    hours->SetMaxHours(1650.0);

    TWorker copy;
    copy.CopyFrom(*worker, true);
    // Equal texts compare the lists as a whole, but a field missing from both texts would go
    // unseen. The single points are therefore read as well, down to type, duration and reason.
    EXPECT_EQ(copy.GetRestrictions(), worker->GetRestrictions());
    EXPECT_EQ(copy.GetIncidences(), worker->GetIncidences());
    EXPECT_EQ(static_cast<THoursRest*>(copy.GetYearHours())->GetMaxHours(), 1650.0);
    ASSERT_EQ(copy.GetIncidencesMgr()->Count(), 2);
    const auto* second = dynamic_cast<const TCyclePoint*>(copy.GetIncidencesMgr()->GetPoint(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetIncidence(), 9);
    EXPECT_EQ(second->GetDurationValue(), 7200);
    const auto* entry = TPlanifyRest::Cast(copy.GetCyclePointsMgr()->GetPoint(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetRestType(), rtBaja);
    EXPECT_EQ(entry->GetDailySchedule(), 4);

    // The copy constructor keeps the contract and starts every list empty.
    TWorker constructed(*worker);
    EXPECT_EQ(constructed.GetRef(), 7);
    EXPECT_EQ(constructed.GetAlterInit(), worker->GetAlterInit());
    EXPECT_EQ(constructed.GetRestrictions(), " ");
    EXPECT_TRUE(constructed.GetIncidencesMgr()->Empty());

    // Setting the restrictions drops the expansion; setting the incidences keeps it.
    ASSERT_GT(worker->Expand(Day(2006, 3, 1), Day(2006, 3, 7), true), 0);
    // The incidences go first because this step must leave the expansion standing. After
    // SetRestrictions there would be no points left to show the difference.
    worker->SetIncidences(worker->GetIncidences());
    EXPECT_FALSE(worker->Empty());
    worker->SetRestrictions(worker->GetRestrictions());
    EXPECT_TRUE(worker->Empty());
    // Empty() speaks of the expanded points; this manager holds the entries they are made from.
    // The contract and the leave are both still there, so he can be expanded again.
    EXPECT_EQ(worker->GetCyclePointsMgr()->Count(), 2);
    // A blank text empties the lists; a text that is not XML raises.
    worker->SetIncidences(" ");
    EXPECT_TRUE(worker->GetIncidencesMgr()->Empty());
    EXPECT_THROW(worker->SetRestrictions("<POINTSMGR><POINT>"), std::exception);
}

TEST_F(WorkerTest, TheChecksOfDatesAndReferences) {
    // Id 5 exists only as a profession and 6 only as a node. That makes -6 and 5 valid, while -5
    // and 6 must fail even though the other manager knows the number.
    m_Professions->Add(5, "ENFERMERA");
    m_Nodes->Add(6, "URGENCIAS");
    struct TCase {
        const char* Name;
        TFecha Init, End;
        int32_t Professions;
        int32_t Calendar;
        std::vector<std::string> Expected;
    };
    // Employment dates are compared by day, without the hour. An end at 09:00 passes with a start
    // at 18:00 of the same 1 March, but 1 March 23:00 against a start on 2 March is refused,
    // though only an hour apart. Calendar 0 means none and is not looked up; calendar 3 is looked
    // up and missing.
    const TCase cases[] = {
        {"same day", At(2006, 3, 1, 18), At(2006, 3, 1, 9), 5, 0, {}},
        {"end a day early", Day(2006, 3, 2), At(2006, 3, 1, 23), 5, 0,
         {"La fecha de fin de empleo ha de ser mayor que la de inicio."}},
        {"no start", TFecha(), TFecha(), 5, 0, {}},
        {"node", Day(2006, 1, 1), Day(2006, 12, 31), -6, 0, {}},
        {"missing node", Day(2006, 1, 1), Day(2006, 12, 31), -5, 0, {"La categoría asociada no existe"}},
        {"missing profession", Day(2006, 1, 1), Day(2006, 12, 31), 6, 0, {"La profesión asociada no existe"}},
        {"missing calendar", Day(2006, 1, 1), Day(2006, 12, 31), 5, 3, {"El calendario asociado no existe"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorker worker;
        worker.SetCode("E1");
        worker.SetAlterInit(c.Init);
        worker.SetAlterEnd(c.End);
        worker.SetProfessions(c.Professions);
        worker.SetCalendar(c.Calendar);
        EXPECT_EQ(worker.AutoControl(), c.Expected.empty());
        // Messages() has to give only what was reported since it was last read. If it kept the
        // earlier ones, each failing row would also show those of the rows before it.
        EXPECT_EQ(Messages(), c.Expected);
    }
}

// Hour limits that reach an employee without an editor, as his stored row or an import gives
// them, are taken as written and refused by his check, which tells every finding.
TEST_F(WorkerTest, TheCheckRefusesHourLimitsGivenAsStoredText) {
    // With a valid profession in place the hour limits are the only thing left for the check to
    // report.
    m_Professions->Add(5, "ENFERMERA");
    struct TCase {
        const char* Stored;
        std::vector<std::string> Expected;
    };
    // The first row breaks two rules and gets both messages, the range of the extra hours before
    // the comparison of 3000 with 100. In the second, -5 is out of range but not above the
    // maximum, so one message comes. The third uses 0 and 8784 themselves, which are both allowed.
    const TCase cases[] = {
        {"TYPE=2||ACTIVE=1||MINHOURS=3000||MAXHOURS=100||MAXEXTRAHOURS=1000000000",
         {"ERR - El valor de \"Máximo horas extra\" debe ser un número de horas entre 0 y 8784.",
          "ERR - El valor de \"Mínimo horas\" no puede ser mayor que el de \"Máximo horas\" (100)."}},
        {"TYPE=2||ACTIVE=1||MINHOURS=-5||MAXHOURS=1800||MAXEXTRAHOURS=40",
         {"ERR - El valor de \"Mínimo horas\" debe ser un número de horas entre 0 y 8784."}},
        {"TYPE=2||ACTIVE=1||MINHOURS=100||MAXHOURS=8784||MAXEXTRAHOURS=0", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        TWorker worker;
        worker.SetCode("E1");
        worker.SetProfessions(5);
        AutomaticPropertyBase* limits = TAutomaticObject::GetProperty(bcEmpleado, "HOURSRESTRICTIONS");
        ASSERT_NE(limits, nullptr);
        // The setter accepts the text whatever its limits and gives it back unchanged below.
        // Refusing is left to AutoControl, so a wrong stored row can still be loaded and reported.
        ASSERT_TRUE(worker.SetProperty(limits, std::string(c.Stored)));
        EXPECT_EQ(worker.GetAsString(limits, false), c.Stored);
        EXPECT_EQ(worker.AutoControl(), c.Expected.empty());
        EXPECT_EQ(Messages(), c.Expected);
    }
}

TEST_F(WorkerTest, TheChecksOfRestrictionsAndMovements) {
    m_Professions->Add(5, "ENFERMERA");
    // The number after the post's code is its profession. Post 40 fits the employee, who has
    // profession 5; post 41 belongs to 9 and must be refused for him.
    m_Posts->Add(40, "P40", 5);
    m_Posts->Add(41, "P41", 9);
    Weekly(1);
    const std::string range = "no será tomada en cuenta porque está fuera del rango de validez del empleado";
    struct TCase {
        const char* Name;
        std::vector<TPlanifyRest> Entries;
        bool Result;
        std::vector<std::string> Expected;
    };
    // Takes the entry by value and returns the changed copy, so that an entry with a post can be
    // written in place inside the table.
    auto withPost = [](TPlanifyRest e, int32_t post) {
        e.SetActivity(post);
        return e;
    };
    // Messages beginning with "ERR - " make the check fail; the others only inform. The employment
    // is the default one, the year 2006. In the row with two failures the third entry also lacks a
    // schedule and names the unknown post 99, yet only its overlap with the second, from 1 May to
    // 1 June, is told. Contracts are compared with contracts and movements with movements, so
    // holidays inside a contract do not count as an overlap.
    const TCase cases[] = {
        {"a valid contract on its post",
         {withPost(Entry(rtContrato, Day(2006, 1, 1), Day(2006, 12, 31), 1), 40)},
         true,
         {}},
        {"out of the contract is only reported",
         {Entry(rtContrato, Day(2005, 1, 1), Day(2005, 6, 30), 1),
          Entry(rtContrato, Day(2007, 1, 1), Day(2007, 2, 1), 1)},
         true,
         {"La restricción 1 " + range, "La restricción 2 " + range}},
        {"partly out of the contract is reported too, with the employment's days",
         {Entry(rtContrato, Day(2005, 12, 1), Day(2006, 3, 31), 1),
          Entry(rtContrato, Day(2006, 4, 1), Day(2007, 1, 31), 1),
          Entry(rtBaja, Day(2006, 12, 31), Day(2006, 12, 31))},
         true,
         {"La restricción 1 sale del rango de validez del empleado (01/01/2006 - 31/12/2006): fuera de él no "
          "será "
          "tomada en cuenta",
          "La restricción 2 sale del rango de validez del empleado (01/01/2006 - 31/12/2006): fuera de él no "
          "será "
          "tomada en cuenta"}},
        {"second fails its schedule, third only its overlap",
         {Entry(rtContrato, Day(2006, 1, 1), Day(2006, 3, 1), 1),
          Entry(rtContrato, Day(2006, 4, 1), Day(2006, 6, 1), 0),
          withPost(Entry(rtContrato, Day(2006, 5, 1), Day(2006, 7, 1), 0), 99)},
         false,
         {"ERR - En la restricción 2 el HORARIO preferente es incorrecto",
          "ERR - Hay un solapamiento de restricciones de contrato"}},
        {"post of another profession",
         {withPost(Entry(rtContrato, Day(2006, 1, 1), Day(2006, 12, 31), 1), 41)},
         false,
         {"ERR - En la restricción 1 la ACTIVIDAD a desarrollar no coincide con la profesión del empleado"}},
        {"unknown post",
         {withPost(Entry(rtContrato, Day(2006, 1, 1), Day(2006, 12, 31), 1), 42)},
         false,
         {"ERR - En la restricción 1 la ACTIVIDAD preferente es incorrecta"}},
        {"unknown node",
         {[] {
             TPlanifyRest e = Entry(rtContrato, Day(2006, 1, 1), Day(2006, 12, 31), 1);
             // No node 3 is registered here, so the group cannot be found, while the schedule of
             // the entry is valid.
             e.SetActivityGroup(3);
             return e;
         }()},
         false,
         {"ERR - En la restricción 1 el NODO de actividades es incorrecto"}},
        {"end before start",
         {Entry(rtVacaciones, Day(2006, 8, 10), Day(2006, 8, 1))},
         false,
         {"ERR - El rango de validez de la restricción 1 es incorrecto"}},
        {"overlapping movements; a movement over a contract is fine",
         {Entry(rtContrato, Day(2006, 1, 1), Day(2006, 12, 31), 1),
          Entry(rtVacaciones, Day(2006, 8, 1), Day(2006, 8, 15)),
          Entry(rtBaja, Day(2006, 8, 10), Day(2006, 8, 20))},
         false,
         {"ERR - Hay un solapamiento en los movimientos de contrato"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorker worker;
        worker.SetCode("E1");
        worker.SetProfessions(5);
        // The order of adding gives each entry its number in the messages, counted from 1.
        for (const TPlanifyRest& e : c.Entries) {
            worker.GetCyclePointsMgr()->Add(e.Instance());
        }
        // The result is kept apart from the messages because a row may report something and still
        // pass, as the entries outside the employment do.
        EXPECT_EQ(worker.AutoControl(), c.Result);
        EXPECT_EQ(Messages(), c.Expected);
    }
}

// The employment reaches every day of the restriction rows: "Inicio empleo" no later than the
// earliest start of a row, "Fin empleo" no earlier than the latest end, each limit naming its row.
TEST_F(WorkerTest, TheEmploymentKeepsToItsRestrictionRows) {
    TWorker worker; // its class's properties, registered
    AutomaticPropertyBase* init = TAutomaticObject::GetProperty(bcEmpleado, "INITWORK");
    AutomaticPropertyBase* end = TAutomaticObject::GetProperty(bcEmpleado, "ENDWORK");
    ASSERT_NE(init, nullptr);
    ASSERT_NE(end, nullptr);
    // Starts from a range without limits and lets the employee narrow it for the given property.
    // Gives an empty text if the day fits and otherwise the refusal that the user would read.
    const auto told = [](TWorker& worker, AutomaticPropertyBase* property, TFecha day) {
        RutinasFecha::TDateRange range = RutinasFecha::TDateRange::Open();
        worker.NarrowByRestrictions(*property, range);
        return range.Holds(day.AsDate()) ? std::string()
                                         : RutinasFecha::DateRangeRefusal(day.AsDate(), range);
    };
    EXPECT_EQ(told(worker, init, Day(2030, 1, 1)), "") << "no rows, no limit";
    for (const TPlanifyRest& e : {Entry(rtContrato, Day(2006, 3, 1), Day(2006, 6, 30), 1),
                                  Entry(rtBaja, Day(2006, 2, 1), Day(2006, 2, 5)),
                                  Entry(rtContrato, Day(2006, 7, 1), Day(2006, 12, 30), 1)})
        worker.GetCyclePointsMgr()->Add(e.Instance());
    // The earliest start is that of the second row, a leave, so movements limit the employment as
    // contracts do, and the order of the rows does not matter. The limit itself is allowed: 1
    // February fits and 2 February is refused.
    EXPECT_EQ(told(worker, init, Day(2006, 2, 1)), "");
    EXPECT_EQ(told(worker, init, Day(2006, 2, 2)),
              "La fecha 02/02/2006 no se admite aquí: debe ser igual o anterior al 01/02/2006 («Inicio de la "
              "restricción 2»).");
    EXPECT_EQ(told(worker, end, Day(2006, 12, 30)), "");
    EXPECT_EQ(told(worker, end, Day(2006, 12, 29)),
              "La fecha 29/12/2006 no se admite aquí: debe ser igual o posterior al 30/12/2006 («Fin de la "
              "restricción 3»).");
    // Only the two employment dates are narrowed. For another property the range stays open, even
    // with rows present.
    EXPECT_EQ(told(worker, TAutomaticObject::GetProperty(bcEmpleado, "CODEX"), Day(2030, 1, 1)), "");
}

TEST_F(WorkerTest, CtrlDNICountsCharacters) {
    // The length decides in these rows: none, eight or nine characters pass, seven and ten do not.
    // An empty DNI is accepted because the property is not required.
    for (const auto& [dni, ok] : std::vector<std::pair<std::string, bool>>{
             {"", true}, {"1234567", false}, {"1234567Z", true}, {"12345678Z", true}, {"123456789Z", false},
             {"1234567Ñ", true}}) {
        SCOPED_TRACE(dni);
        EXPECT_EQ(TWorker::CtrlDNI(dni), ok);
        EXPECT_EQ(Messages().size(), ok ? 0u : 1u);
    }
    TWorker::CtrlDNI("1");
    EXPECT_EQ(Messages(), std::vector<std::string>{"El número de carácteres en el DNI no es correcto"});
}

TEST_F(WorkerTest, PreparationLabelsExpandsAndCountsDown) {
    Weekly(1);
    m_Professions->Add(5, "ENFERMERA");
    auto worker = Employee(1);
    worker->SetFullName("Ana Pérez");
    worker->SetProfessions(5);
    // The view has to be set before Prepare, which takes from it the days to expand.
    RutinasFecha::StartViewDate = Day(2006, 3, 1);
    RutinasFecha::EndViewDate = Day(2006, 3, 7);

    worker->Prepare();
    EXPECT_EQ(worker->m_Id, 7u);
    // The first text heads his row, the second is his profession's name and the third his code.
    // They are made during Prepare, so a later change of name needs another one.
    EXPECT_EQ(worker->GetStrings(), (std::vector<std::string>{"EMP7 - Ana Pérez", "ENFERMERA", "EMP7"}));
    // 1 to 8 March: the view's last day and the following one.
    EXPECT_EQ(worker->Count(), 8);
    EXPECT_EQ(worker->GetPoint(0)->GetInicio(), At(2006, 3, 1, 8));
    // Preparations are counted. Two calls and one Cancel leave one standing, so the eight points
    // stay. Fix then drops the points and brings the count to 0, and a further Cancel leaves it at
    // 0 instead of going below.
    worker->Prepare();
    worker->Cancel();
    EXPECT_EQ(worker->Count(), 8);
    worker->Fix();
    EXPECT_TRUE(worker->Empty());
    EXPECT_EQ(worker->PrepareCount(), 0);
    worker->Cancel();
    EXPECT_EQ(worker->PrepareCount(), 0);

    // Prepared again without a full name: his code heads his rows, never his profession.
    worker->SetFullName("");
    worker->Prepare();
    EXPECT_EQ(worker->GetStrings(), (std::vector<std::string>{"EMP7", "ENFERMERA", "EMP7"}));
    worker->Cancel();
}

TEST_F(WorkerTest, RowsNameTheCodeAndTheNameWhenItSaysMore) {
    const struct {
        const char* Name;
        const char* Dash;
        const char* Brackets;
    } cases[] = {
        {"Ana Gil", "E04 - Ana Gil", "E04 (Ana Gil)"},
        {"", "E04", "E04"},
        {"   ", "E04", "E04"},
        {"E04", "E04", "E04"}, // a new employee's name starts as his code
        {" Ana ", "E04 - Ana", "E04 (Ana)"},
    };
    // The name is trimmed before it is judged: one made of spaces counts as empty, and " Ana "
    // shows as "Ana". A name equal to the code is left out, so that the code is not shown twice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(EmployeeLabel("E04", c.Name), c.Dash);
        EXPECT_EQ(EmployeeLabel("E04", c.Name, TNameForm::Brackets), c.Brackets);
    }
    TWorker worker;
    worker.SetCode("E04");
    worker.SetFullName("Ana Gil");
    // The same employee is named in two forms: ShownName uses the dash, the default of
    // EmployeeLabel, and WorkerName uses the brackets.
    EXPECT_EQ(worker.ShownName(), "E04 - Ana Gil");
    EXPECT_EQ(TWorkerMgr::WorkerName(worker), "E04 (Ana Gil)");
}

TEST_F(WorkerTest, OutOfPeriodNamesWhatDoesNotReachThePlannedMonth) {
    // January 2007 planned by an employee made on 15 March 2006: his employment and his contract
    // end with 2006 unless they are moved on.
    const TFecha from = Day(2007, 1, 1), to = Day(2007, 2, 1);
    struct TCase {
        const char* Name;
        TFecha EndWork;
        std::vector<TPlanifyRest> Sets;
        std::string Expected;
    };
    const TFecha endOf2006(EncodeDateTime(2006, 12, 31, 23, 59, 59, 0));
    // The period runs up to but not including "to", so 31 January is its last day. A contract need
    // only touch the period: one ending on 1 January or starting on the 31st is enough. Movements
    // do not stand in for a contract, and a missing end of employment is reported rather than read
    // as unlimited. When both employment and contract fall short, the employment comes first,
    // parted by a semicolon.
    const TCase cases[] = {
        {"as made", endOf2006, {Entry(rtContrato, Day(2006, 3, 13), Day(2006, 12, 31))},
         "su empleo termina el 31/12/2006; su contrato termina el 31/12/2006"},
        {"employment moved on", Day(2007, 12, 31), {Entry(rtContrato, Day(2006, 3, 13), Day(2006, 12, 31))},
         "su contrato termina el 31/12/2006"},
        {"both moved on", Day(2007, 12, 31), {Entry(rtContrato, Day(2006, 3, 13), Day(2007, 1, 1))}, ""},
        {"a contract on the period's last day", Day(2007, 12, 31),
         {Entry(rtContrato, Day(2006, 3, 13), Day(2006, 6, 30)),
          Entry(rtContrato, Day(2007, 1, 31), Day(2007, 6, 30))},
         ""},
        {"a contract after the period", Day(2007, 12, 31),
         {Entry(rtContrato, Day(2007, 2, 1), Day(2007, 6, 30))},
         "su contrato empieza el 01/02/2007"},
        {"only movements", Day(2007, 12, 31), {Entry(rtVacaciones, Day(2007, 1, 1), Day(2007, 1, 31))},
         "no tiene restricciones de contrato"},
        {"no end of employment", TFecha(), {Entry(rtContrato, Day(2006, 3, 13), Day(2007, 12, 31))},
         "su empleo no tiene fecha de fin"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorker worker;
        worker.SetAlterEnd(c.EndWork);
        // The loop copies each entry because AddCycle takes a pointer to one it may change, and
        // the table is const.
        for (TPlanifyRest set : c.Sets) worker.AddCycle(&set, nullptr, false);
        EXPECT_EQ(worker.OutOfPeriod(from, to), c.Expected);
    }
    // Both start on 1 February, which is "to" itself and so already outside the period. Each is
    // reported by its start, where the rows above report an employment by its end.
    TWorker later;
    later.SetAlterInit(Day(2007, 2, 1));
    later.SetAlterEnd(Day(2007, 12, 31));
    TPlanifyRest contract = Entry(rtContrato, Day(2007, 2, 1), Day(2007, 12, 31));
    later.AddCycle(&contract, nullptr, false);
    EXPECT_EQ(later.OutOfPeriod(from, to),
              "su empleo empieza el 01/02/2007; su contrato empieza el 01/02/2007");
}

} // namespace

}  // namespace test_worker
