// Posts: defaults and properties, the checks before saving, display texts, preparation and the
// box expansion, and the need list's text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Activity.h"
#include "Basicbox.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Rutinasfecha.h"
#include "Sysutils.h"
#include "Testproperties.h"
#include "Testunitymgr.h"

namespace {

TFecha Day(int y, int m, int d) {
    return TFecha(EncodeDate(y, m, d));
}

TFecha At(int y, int m, int d, int hour) {
    // The value of a TFecha counts seconds, so an hour of the day is added as 3600 of them.
    return TFecha(Day(y, m, d).Value() + hour * 3600);
}

// A weekly task of `hours` from `start`.
TCyclePoint Weekly(const TFecha& start, int hours, bool withWeekend = false) {
    TCyclePoint task(start, tpTarea, TDuration(hours * 3600));
    task.SetPeriodicity(tgSemanal);
    task.SetWithWeekend(withWeekend);
    return task;
}

// The start times are listed in the order the manager holds its points, so a comparison also
// checks that order.
std::vector<TFecha> Starts(const TCyclePointMgr& mgr) {
    std::vector<TFecha> starts;
    for (const TBasicPoint* p : mgr.GetPoints())
        starts.push_back(p->GetInicio());
    return starts;
}

// Messages are taken from the last to the first and each is put in front, so the result reads
// oldest first. The manager is empty afterwards, which lets one case follow another without
// leftovers.
std::vector<std::string> Messages() {
    std::vector<std::string> result;
    while (!MessagesMgr->GetMessages().empty())
        result.insert(result.begin(), MessagesMgr->PopLastMessage());
    return result;
}

// These texts are compared whole. A calendar that is missing produces this message and the next
// one together, in this order.
const std::string NoCalendar = "El calendario del puesto de trabajo no existe";
const std::string NoAssociatedCalendar = "El calendario asociado no existe";
const std::string NoProfession = "La profesión asociada no existe";
const std::string BadRange = "El rango de validez del puesto es inválido";
const std::string Overlapping = "ERR - No se puede grabar cuando hay TAREAS solapadas";

class ActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The class's properties are set up here, before the tests ask for its property lists.
        TActivity().StartAutomatization();
        // This limit is the default end of a new post's tasks, so it is fixed to make that date
        // predictable.
        TGlobalMgr::Instance().MaxDate = Day(2028, 12, 31);
        RutinasFecha::StartViewDate = Day(2025, 1, 1);
        // The visible range ends on the last second of 31 December: 86399 is 24 * 3600 - 1.
        RutinasFecha::EndViewDate = TFecha(Day(2025, 12, 31).Value() + 86399);
        m_Calendars.Add(1, "CAL1");
        m_Professions.Add(1, "MEDICO");
        // The node has number 40 and the profession number 1, with no number in common. A look-up
        // in the wrong manager therefore finds nothing.
        m_Nodes.Add(40, "URGENCIAS");
        MessagesMgr->PopMessages();
    }
    // The limit and the visible range are shared by the whole program, so they go back to the
    // values the fixture kept.
    void TearDown() override {
        TGlobalMgr::Instance().MaxDate = m_MaxDate;
        RutinasFecha::StartViewDate = m_ViewStart;
        RutinasFecha::EndViewDate = m_ViewEnd;
        MessagesMgr->PopMessages();
    }

    // A post that passes its checks: calendar 1, profession 1, no tasks.
    static std::unique_ptr<TActivity> Valid() {
        auto post = std::make_unique<TActivity>();
        post->SetCode("P1");
        post->SetDescription("Puesto uno");
        post->SetCalendar(1);
        post->SetProfessions(1);
        return post;
    }

    // Friday 14 March 2025; 1 January 2025 is a Wednesday.
    FixedClock m_Clock{EncodeDateTime(2025, 3, 14, 10, 30, 0, 0)};
    ScopedClassLists m_Lists{bcPlaza, bcCalendario, bcObjetoAuxiliar, bcClasificacion};
    ScopedEnvironment m_Env;
    TTestObjectMgr m_Calendars{bcCalendario};
    TTestObjectMgr m_Professions{bcObjetoAuxiliar};
    TTestObjectMgr m_Nodes{bcClasificacion};
    // These three are read while the fixture is built, which is before SetUp changes the
    // originals. Reading them later would keep the test's own values.
    TFecha m_MaxDate = TGlobalMgr::Instance().MaxDate;
    TFecha m_ViewStart = RutinasFecha::StartViewDate;
    TFecha m_ViewEnd = RutinasFecha::EndViewDate;
};

TEST_F(ActivityTest, ANewPostAndItsProperties) {
    TActivity post;
    EXPECT_EQ(post.GetClass(), bcPlaza);
    EXPECT_EQ(post.GetActivityType(), atOperario);
    EXPECT_EQ(post.GetPriority(), apNormal);
    EXPECT_EQ(post.GetCalendar(), 0);
    EXPECT_EQ(post.GetProfessions().Value(), 0);
    // The start keeps the clock's time of day, 10:30. Read through GetInitTasks below, the same
    // start is the bare date.
    EXPECT_EQ(post.GetAlterInit(), TFecha(EncodeDateTime(2025, 3, 14, 10, 30, 0, 0)));
    EXPECT_EQ(post.GetAlterEnd(), Day(2028, 12, 31));
    EXPECT_TRUE(post.GetCyclePoints().empty());
    EXPECT_TRUE(post.Empty());
    // The task range reads as whole days.
    EXPECT_EQ(TFecha(post.GetInitTasks()), Day(2025, 3, 14));

    struct TExpected {
        const char* Key;
        const char* Label;
        std::vector<int> Flags;
    };
    const std::vector<TExpected> expected = {
        {"TYPEX", "Tipo puesto", {0, 1, 2, 5, 6, 7, 8}},
        {"PRIORITY", "Prioridad", {0, 1, 2, 5, 7, 8}},
        {"CALENDAR", "Calendario", {0, 1, 2, 4, 5, 7, 8}},
        {"PROFESSIONS", "Cat.profesional", {0, 1, 2, 3, 4, 5, 7, 8}},
        {"INITACTIVITY", "Inicio tareas", {0, 1, 2, 7, 8}},
        {"ENDACTIVITY", "Fin tareas", {0, 1, 2, 7, 8}},
        {"NEEDLIST", "Necesidades", {0, 1, 2, 8}},
    };
    // The post's own properties follow the base ones, in column order.
    const TPropertyList write = TAutomaticObject::GetWriteProperties(bcPlaza);
    std::vector<AutomaticPropertyBase*> own;
    // The list holds the inherited properties too. They are taken out by name, so a new property
    // in the base class would show up here as one too many.
    for (AutomaticPropertyBase* p : write)
        if (p->m_Name != "ID" && p->m_Name != "ACTIVITY" && p->m_Name != "CODEX" && p->m_Name != "EXTNAME" &&
            p->m_Name != "DESCRIPTION" && p->m_Name != "CREATED" && p->m_Name != "LASTCHANGE")
            own.push_back(p);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(own.size(), expected.size());
    for (size_t i = 0; i < own.size(); ++i) {
        SCOPED_TRACE(expected[i].Key);
        EXPECT_EQ(own[i]->m_Name, expected[i].Key);
        EXPECT_EQ(own[i]->m_Label, expected[i].Label);
        EXPECT_EQ(Flags(own[i]), expected[i].Flags);
    }
    // The calendar and the professions hold references, and this is the class each refers to. The
    // priority below is a choice from 0 to 4, where 3 reads "Alta".
    EXPECT_EQ(own[2]->m_Class, bcCalendario);
    EXPECT_EQ(own[3]->m_Class, bcObjetoAuxiliar);
    EXPECT_EQ(own[1]->m_EnumMin, 0);
    EXPECT_EQ(own[1]->m_EnumMax, 4);
    EXPECT_EQ(own[1]->m_EnumToStr(3), "Alta");
    // The need list is stored only: no editor row, no column.
    const std::vector<std::string> edit = Names(TAutomaticObject::GetEditProperties(bcPlaza));
    // PRIORITY is counted as well, to show that the editor's list is filled and that the need list
    // is really left out.
    EXPECT_EQ(std::count(edit.begin(), edit.end(), "NEEDLIST"), 0);
    EXPECT_EQ(std::count(edit.begin(), edit.end(), "PRIORITY"), 1);
}

TEST_F(ActivityTest, TheChecksBeforeSavingReportEveryProblemInOrder) {
    struct TCase {
        const char* Name;
        std::function<void(TActivity&)> Change;
        bool Result;
        std::vector<std::string> Messages;
    };
    // The sign of the professions number selects the manager. -40 is node 40 and passes; -1 would
    // be node 1, which does not exist, although profession 1 does; 40 would be a profession, and
    // only a node has that number. Reset clears the code, so it is set again to get past the base
    // check. A range whose end equals its start is already invalid.
    const std::vector<TCase> cases = {
        {"valid", [](TActivity&) {}, true, {}},
        {"new post", [](TActivity& p) { p.Reset(), p.SetCode("P1"); }, false,
         {NoCalendar, NoAssociatedCalendar, NoProfession}},
        {"calendar that does not exist", [](TActivity& p) { p.SetCalendar(9); }, false,
         {NoCalendar, NoAssociatedCalendar}},
        {"group of professions", [](TActivity& p) { p.SetProfessions(-40); }, true, {}},
        {"group that does not exist", [](TActivity& p) { p.SetProfessions(-1); }, false, {NoProfession}},
        {"profession that does not exist", [](TActivity& p) { p.SetProfessions(40); }, false, {NoProfession}},
        {"tasks end when they start", [](TActivity& p) { p.SetEndTasks(p.GetAlterInit().AsDateTime()); }, false,
         {BadRange}},
        {"tasks end before they start", [](TActivity& p) { p.SetEndTasks(EncodeDate(2024, 1, 1)); }, false,
         {BadRange}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case changes a fresh valid post, so its messages come from that one change.
        auto post = Valid();
        c.Change(*post);
        EXPECT_EQ(post->AutoControl(), c.Result);
        EXPECT_EQ(Messages(), c.Messages);
    }

    // Without a code the base check speaks first.
    auto post = Valid();
    post->SetCode("");
    EXPECT_FALSE(post->AutoControl());
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    // Only the start of the text is compared, since the rest depends on the property named.
    EXPECT_EQ(messages[0].rfind("La propiedad '", 0), 0u);
}

TEST_F(ActivityTest, OverlappingTasksAreFoundOverAYearFromThisYearOrTheFirstDayOfTasks) {
    // Mondays 08:00-15:00 and 14:00-16:00 meet every week.
    auto post = Valid();
    TCyclePoint morning = Weekly(At(2025, 1, 6, 8), 7);
    TCyclePoint afternoon = Weekly(At(2025, 1, 6, 14), 2);
    post->AddCycle(&morning, nullptr, false);
    post->AddCycle(&afternoon, nullptr, false);
    // The two tasks share the hour from 14:00 to 15:00, which is enough to refuse the save.
    EXPECT_FALSE(post->AutoControl());
    std::vector<std::string> messages = Messages();
    // The first message gives a day on which the tasks meet, and the second the general refusal.
    // One day is reported, not each week of the year.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("ERR - El día ", 0), 0u);
    EXPECT_NE(messages[0].find("hay solape de horas"), std::string::npos);
    EXPECT_EQ(messages[1], Overlapping);

    // Tasks that met only last year are no concern.
    auto past = Valid();
    TCyclePoint a = Weekly(At(2024, 1, 1, 8), 7);
    TCyclePoint b = Weekly(At(2024, 1, 1, 14), 2);
    // Only the second task ends with 2024. The first goes on into 2025, where it has nothing left
    // to meet.
    b.SetEndDate(Day(2024, 12, 31));
    past->AddCycle(&a, nullptr, false);
    past->AddCycle(&b, nullptr, false);
    EXPECT_TRUE(past->AutoControl());
    EXPECT_TRUE(Messages().empty());

    // A post whose tasks start in a later year is checked from its first day of tasks.
    auto later = Valid();
    // The clock stands in 2025, so a year counted from there would end long before these tasks
    // begin. The overlap is found only because the check starts from the post's own first day.
    later->SetInitTasks(EncodeDate(2027, 2, 1));
    TCyclePoint c = Weekly(At(2027, 2, 1, 8), 7);
    TCyclePoint d = Weekly(At(2027, 2, 1, 14), 2);
    later->AddCycle(&c, nullptr, false);
    later->AddCycle(&d, nullptr, false);
    EXPECT_FALSE(later->AutoControl());
    messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], Overlapping);
}

TEST_F(ActivityTest, CheckingAPreparedPostLeavesItsBoxes) {
    auto post = Valid();
    TCyclePoint monday = Weekly(At(2025, 1, 6, 8), 7);
    post->AddCycle(&monday, nullptr, false);
    post->Prepare();
    const int count = post->Count();
    // From the default start, 14 March, to the end of the visible year there are 42 Mondays: 17
    // March to 29 December.
    ASSERT_GT(count, 40);
    // The address is kept, not just the number: a check that expanded the post again could give
    // the same count with new boxes.
    const TBasicPoint* first = post->GetPoint(0);

    EXPECT_TRUE(post->AutoControl());
    EXPECT_EQ(post->Count(), count);
    EXPECT_EQ(post->GetPoint(0), first);
    EXPECT_NE(dynamic_cast<const TBasicBox*>(first), nullptr);
    // The check does not count as a preparation of its own, so a caller's Cancel or Fix still
    // matches his own Prepare.
    EXPECT_EQ(post->PrepareCount(), 1);
}

TEST_F(ActivityTest, DisplayTexts) {
    struct TEnumCase {
        short Value;
        const char* Type;
        const char* Priority;
    };
    // The type has names for 0 to 2 and the priority for 0 to 4. Values outside, negative ones
    // included, give "<Unknown>" instead of failing.
    for (const TEnumCase& c : {TEnumCase{0, "Operario", "Muy baja"}, TEnumCase{1, "Administrativa", "Baja"},
                               TEnumCase{2, "Dirección", "Normal"}, TEnumCase{3, "<Unknown>", "Alta"},
                               TEnumCase{4, "<Unknown>", "Muy alta"}, TEnumCase{5, "<Unknown>", "<Unknown>"},
                               TEnumCase{-1, "<Unknown>", "<Unknown>"}}) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(GetActivityTypeAsStr(c.Value), c.Type);
        EXPECT_EQ(GetActivityPriorityAsStr(c.Value), c.Priority);
    }
    TActivity post;
    // The setters accept values that have no name; only the display text shows it.
    post.SetActivityType(3);
    post.SetPriority(-1);
    EXPECT_EQ(post.GetActivityTypeStr(), "<Unknown>");
    EXPECT_EQ(post.GetPriorityTypeStr(), "<Unknown>");

    // Without calendar and professions both read "<N/A>", and so does the code of its boxes.
    EXPECT_EQ(post.GetCalendarName(), "<N/A>");
    EXPECT_EQ(post.GetProfessionsName(), "<N/A>");
    post.SetDescription("Sin referencias");
    TCyclePoint monday = Weekly(At(2025, 1, 6, 8), 7);
    post.AddCycle(&monday, nullptr, false);
    // The week from 17 to 23 March 2025 has one Monday, after the post's first day of tasks, so
    // there is one box.
    ASSERT_EQ(post.ExpandBoxes(Day(2025, 3, 17), Day(2025, 3, 23), true), 1);
    const auto* box = dynamic_cast<const TBasicBox*>(post.GetPoint(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCode(), "<N/A>");
    EXPECT_EQ(box->GetDescription(), "Sin referencias");

    // A negative PROFESSIONS names a classification node; a positive one a profession.
    post.SetCalendar(1);
    EXPECT_EQ(post.GetCalendarName(), "CAL1");
    // The same stored number serves both: the sign chooses and the amount without its sign is the
    // reference, so -40 is found as node 40.
    post.SetProfessions(-40);
    EXPECT_TRUE(post.GetProfessions().IsNegative());
    EXPECT_EQ(post.GetProfessionsName(), "URGENCIAS");
    post.SetProfessions(1);
    EXPECT_EQ(post.GetProfessionsName(), "MEDICO");
    post.SetProfessions(40);
    // As a positive number 40 is looked for among the professions, where there is none.
    EXPECT_EQ(post.GetProfessionsName(), "<N/A>");
    // The profession labels the boxes of a new expansion.
    post.SetProfessions(1);
    // A box takes its code when it is made. The expansion is forced, since otherwise the box
    // labelled "<N/A>" would be kept.
    post.ExpandBoxes(Day(2025, 3, 17), Day(2025, 3, 23), true);
    EXPECT_EQ(dynamic_cast<const TBasicBox*>(post.GetPoint(0))->GetCode(), "MEDICO");
}

TEST_F(ActivityTest, PreparationAndBoxExpansion) {
    auto post = Valid();
    // The tasks repeat from January, but the post starts on 2 June, a Monday, so the earlier
    // occurrences must be cut off.
    post->SetInitTasks(EncodeDate(2025, 6, 2));
    TCyclePoint monday = Weekly(At(2025, 1, 6, 8), 7);
    TCyclePoint saturday = Weekly(At(2025, 1, 11, 8), 4);
    TCyclePoint sunday = Weekly(At(2025, 1, 12, 8), 4, true);
    post->AddCycle(&monday, nullptr, false);
    post->AddCycle(&saturday, nullptr, false);
    post->AddCycle(&sunday, nullptr, false);

    // Prepare expands over the task range within the visible year: 2 June to 31 December, 31
    // Mondays and 30 Sundays; Saturdays without the weekend flag are left out.
    post->Prepare();
    EXPECT_EQ(post->Count(), 61);
    EXPECT_EQ(post->GetPoint(0)->GetInicio(), At(2025, 6, 2, 8));
    // The qualified name reads the point manager's own code, which Prepare fills along with the
    // profession and the type text.
    EXPECT_EQ(post->TBasicPointMgr::m_Code, "P1");
    EXPECT_EQ(post->m_Code2, "MEDICO");
    EXPECT_EQ(post->m_Group1, "Operario");

    // Without force an expanded post keeps what it holds.
    const TBasicPoint* first = post->GetPoint(0);
    // January lies outside the task range and would give no boxes. The 61 returned are those
    // already held, and the first is still the same object.
    EXPECT_EQ(post->ExpandBoxes(Day(2025, 1, 1), Day(2025, 1, 31), false), 61);
    EXPECT_EQ(post->GetPoint(0), first);

    // This second Prepare is matched by the Fix after it, so the count is back at 1 and the boxes
    // stay.
    post->Prepare();
    post->Fix();
    EXPECT_EQ(post->Count(), 61);
    EXPECT_EQ(post->PrepareCount(), 1);
    // Cancel gives back the last preparation, and the boxes go with it.
    post->Cancel();
    EXPECT_TRUE(post->Empty());
    EXPECT_EQ(post->PrepareCount(), 0);
    // A Fix with nothing prepared leaves the count at 0 and does not take it below.
    post->Fix();
    EXPECT_EQ(post->PrepareCount(), 0);

    // Forced, it expands again; the task range still cuts the interval.
    EXPECT_EQ(post->ExpandBoxes(Day(2025, 5, 26), TFecha(Day(2025, 6, 8).Value() + 86399), true), 2);
    EXPECT_EQ(Starts(*post), (std::vector<TFecha>{At(2025, 6, 2, 8), At(2025, 6, 8, 8)}));
}

TEST_F(ActivityTest, TheNeedListAsText) {
    TActivity post;
    // An empty need list is written as a single blank, not as an empty text. Setting that blank
    // again, as at the end of this test, clears the list.
    EXPECT_EQ(post.GetNeedList(), " ");
    post.SetNeedList("<POINTSMGR/>");
    EXPECT_TRUE(post.GetCyclePoints().empty());

    TCyclePoint monday = Weekly(At(2025, 1, 6, 8), 7, true);
    monday.SetEndDate(Day(2025, 12, 31));
    post.AddCycle(&monday, nullptr, false);
    const std::string text = post.GetNeedList();
    TActivity copy;
    // The text must carry the whole cycle: start, length, period, weekend flag and end date. Each
    // is read back from the copy, and the copy then writes the same text again.
    copy.SetNeedList(text);
    ASSERT_EQ(copy.GetCyclePoints().size(), 1u);
    const auto* cycle = dynamic_cast<const TCyclePoint*>(copy.GetCyclePoints()[0]);
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->GetInicio(), At(2025, 1, 6, 8));
    EXPECT_EQ(cycle->GetDurationValue(), 7 * 3600);
    EXPECT_EQ(cycle->GetPeriodicity(), tgSemanal);
    EXPECT_TRUE(cycle->GetWithWeekend());
    EXPECT_EQ(cycle->GetEndDate(), Day(2025, 12, 31));
    EXPECT_EQ(copy.GetNeedList(), text);

    // A text that does not read leaves the need list as it was.
    for (const char* broken : {"<POINTSMGR><POINT>", "<POINTSMGR><POINT>a;b;c;d;e;f;g;h</POINT></POINTSMGR>"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(copy.SetNeedList(broken), Exception);
        EXPECT_EQ(copy.GetNeedList(), text);
    }
    copy.SetNeedList(" ");
    EXPECT_TRUE(copy.GetCyclePoints().empty());
}

} // namespace
