// The step-by-step creator of posts without its window: the control of each step, the values kept
// from a step, the last page's checks, the weekly task cycles given to the post and the copies
// stored through the client manager; and the one-subclass lists of the catalogue browser.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "Activitysteps.h"
#include "Clientstartupsupport.h"
#include "Cyclepoint.h"
#include "Hoursduration.h"
#include "Simpleobject.h"
#include "Subclasslist.h"

using namespace clienttest;
using workertest::At;
using workertest::Day;

namespace {

// The posts' client manager, refusing the copies while told to.
class TRefusingActivityMgrC : public TActivityMgrC {
public:
    bool ReplicateObject(TBasicObject* source, const std::vector<std::string>& codes,
                         TBasicObjectList& objects, bool doRegister) override {
        if (Refuse) {
            objects.clear();
            MessagesMgr->PushMessage("ERR - refused");
            return false;
        }
        return TActivityMgrC::ReplicateObject(source, codes, objects, doRegister);
    }
    bool Refuse = false;
};

class ActivityStepsTest : public ClientStartUpTest {
protected:
    void SetUp() override {
        ClientStartUpTest::SetUp();
        ActivityC.reset();
        auto refusing = std::make_unique<TRefusingActivityMgrC>();
        Refusing = refusing.get();
        ActivityC = std::move(refusing);
        ActivityMgrC = ActivityC.get();
    }
    // A wizard whose post has a code and a profession, and so passes its own checks.
    std::unique_ptr<TActivitySteps> Wizard(const std::string& code) {
        auto steps = std::make_unique<TActivitySteps>(bcPlaza);
        auto* post = static_cast<TActivity*>(steps->Object());
        post->SetCode(code);
        post->SetProfessions(TSmartRef(Profession()));
        return steps;
    }
    static TWizardSchedule Schedule(TFecha start) {
        TWizardSchedule schedule;
        schedule.StartDate = start.AsDateTime();
        schedule.StartHour = EncodeTime(9, 30, 0, 0);
        return schedule;
    }
    static std::vector<TBasicPoint*> Cycles(TBasicObject* post) {
        return static_cast<TActivity*>(post)->GetCyclePoints();
    }
    std::string Messages() const { return MessagesMgr->GetMessages(); }

    TRefusingActivityMgrC* Refusing = nullptr;
};

TEST(StepControlTest, EachDataTypeGetsItsControl) {
    struct TCase {
        TEnumUserTypes type;
        bool hook;
        TStepControl control;
    };
    const std::vector<TCase> cases = {
        {utFecha, false, TStepControl::Date},
        {utHora, false, TStepControl::Time},
        {utFecha, true, TStepControl::Date},
        {utFechaHora, false, TStepControl::Button},
        {utDuracion, false, TStepControl::Button},
        {utReferencia, false, TStepControl::Button},
        {utReferenciaMultiple, false, TStepControl::Button},
        {utNodoClasificacion, false, TStepControl::Button},
        {utPropiedadFisica, false, TStepControl::Button},
        {utTFecha, false, TStepControl::Button},
        {utColor, false, TStepControl::Button},
        {utString, true, TStepControl::Button},
        {utShort, false, TStepControl::Text},
        {utLong, false, TStepControl::Text},
        {utDouble, false, TStepControl::Text},
        {utMoneda, false, TStepControl::Text},
        {utString, false, TStepControl::Text},
        {utStringMemo, false, TStepControl::Text},
        {utBoolean, false, TStepControl::List},
        {utEnumerado, false, TStepControl::List},
        {utInteger, false, TStepControl::None},
        {utListaStrings, false, TStepControl::None},
    };
    for (const TCase& c : cases) {
        AutomaticProperty<std::string> property(c.type, "P", nullptr, nullptr);
        if (c.hook) property.m_ChangeRef = [](void*, TBasicClass, int32_t, int32_t&) -> short { return 0; };
        EXPECT_EQ(StepControlFor(property), c.control) << int(c.type) << " hook " << c.hook;
    }
}

TEST_F(ActivityStepsTest, StepsAreTheWritableEditPropertiesInOrder) {
    TActivitySteps steps(bcPlaza);
    ASSERT_NE(steps.Object(), nullptr);
    EXPECT_EQ(steps.Object()->GetClass(), bcPlaza);
    EXPECT_GT(steps.Object()->GetRef(), 0);
    std::vector<AutomaticPropertyBase*> expected;
    for (AutomaticPropertyBase* property : TAutomaticObject::GetEditProperties(bcPlaza))
        if (!property->m_Flags.Contains(opReadOnly)) expected.push_back(property);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(steps.Steps(), expected);
    // The buttons along the way: back from the second step, next while one follows, accept last.
    EXPECT_FALSE(steps.CanBack());
    EXPECT_FALSE(steps.Back());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(steps.Step(), expected[i]);
        EXPECT_EQ(steps.CanBack(), i > 0) << i;
        EXPECT_EQ(steps.CanNext(), i + 1 < expected.size()) << i;
        EXPECT_EQ(steps.CanAccept(), i + 1 == expected.size()) << i;
        EXPECT_EQ(steps.Next(), i + 1 < expected.size()) << i;
    }
}

TEST_F(ActivityStepsTest, AStepWritesOnlyWhatDiffersFromWhatItShowed) {
    TActivitySteps steps(bcPlaza);
    AutomaticPropertyBase* code = nullptr;
    while (steps.Step() && steps.Step()->m_Name != "CODEX")
        steps.Next();
    code = steps.Step();
    ASSERT_NE(code, nullptr);
    const std::string shown = steps.StepText();
    EXPECT_FALSE(steps.KeepText(shown));
    EXPECT_TRUE(steps.KeepText("P"));
    EXPECT_EQ(steps.Object()->GetCode(), "P");
    EXPECT_EQ(steps.StepText(), "P");
    EXPECT_FALSE(steps.KeepText("P"));

    // A link takes the code of its object typed; a code of none is refused in plain words for
    // one box, naming the step, the list and the code, is no message, and leaves the link as it was.
    TCalendar* calendar = NewCalendar("CAL27", {});
    while (steps.Step() && steps.Step()->m_Name != "CALENDAR")
        steps.Next();
    ASSERT_NE(steps.Step(), nullptr);
    MessagesMgr->PopMessages();
    EXPECT_TRUE(steps.KeepText("CAL27"));
    EXPECT_EQ(static_cast<TActivity*>(steps.Object())->GetCalendar(), calendar->GetRef());
    EXPECT_FALSE(steps.KeepText("doce"));
    EXPECT_EQ(steps.TakeRefused(), "«Calendario» no es un código de la lista de Calendarios: doce");
    EXPECT_EQ(steps.TakeRefused(), "");
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
    EXPECT_EQ(steps.StepText(), "CAL27");
}

TEST_F(ActivityStepsTest, TheLastPageRefusesWhatCannotMakeTasks) {
    struct TCase {
        bool anyDay;
        const char* duration;
        bool ok;
        const char* message;
    };
    const std::vector<TCase> cases = {
        {true, "8", true, ""},
        {true, "7.5", true, ""},
        {true, "0.25", true, ""},
        {false, "8", false, "ERR - Debe seleccionar los días de trabajo"},
        {true, "", false, "ERR - La duración de la presencia es incorrecta"},
        {true, "ocho", false, "ERR - La duración de la presencia es incorrecta"},
        {true, "-1", false, "ERR - La duración de la presencia es incorrecta"},
        // Below zero the tasks would end before they start; at zero no planning could cover them.
        {true, "-2", false, "ERR - La duración de la presencia es incorrecta"},
        {true, "-3", false, "ERR - La duración de la presencia es incorrecta"},
        {true, "0", false, "ERR - La duración de la presencia es incorrecta"},
        {true, "0.0", false, "ERR - La duración de la presencia es incorrecta"},
    };
    for (const TCase& c : cases) {
        auto steps = Wizard("P");
        TWizardSchedule schedule = Schedule(Day(2006, 3, 20));
        if (!c.anyDay) schedule.Days.fill(false);
        schedule.Duration = c.duration;
        MessagesMgr->PopMessages();
        EXPECT_EQ(steps->Check(schedule), c.ok) << c.duration;
        EXPECT_NE(Messages().find(c.message), std::string::npos) << c.duration << ": " << Messages();
    }
    // Both failures show together, and the post's own checks join them.
    auto steps = std::make_unique<TActivitySteps>(bcPlaza);
    TWizardSchedule schedule = Schedule(Day(2006, 3, 20));
    schedule.Days.fill(false);
    schedule.Duration = "x";
    MessagesMgr->PopMessages();
    EXPECT_FALSE(steps->Accept(schedule));
    EXPECT_NE(Messages().find("Debe seleccionar"), std::string::npos);
    EXPECT_NE(Messages().find("duración de la presencia"), std::string::npos);
    EXPECT_TRUE(Cycles(steps->Object()).empty());
}

// "Inicio tareas" keeps before "Fin tareas", which keeps after it (the post refuses them on one
// day); the post's first day keeps before "Fin tareas", as its field shows it on that step, and
// the last page refuses one on or after it, which would give the post no task.
TEST_F(ActivityStepsTest, TheTaskDatesKeepToEachOtherAndTheFirstDayToTheirEnd) {
    auto steps = Wizard("P");
    auto* post = static_cast<TActivity*>(steps->Object());
    post->SetInitTasks(Day(2006, 3, 1).AsDateTime());
    post->SetEndTasks(Day(2006, 12, 31).AsDateTime());
    const auto narrowed = [&](const char* stepName, TDateTime shown = TDateTime()) {
        while (steps->Back()) {
        }
        while (steps->Step() && steps->Step()->m_Name != stepName)
            steps->Next();
        RutinasFecha::TDateRange range = RutinasFecha::TDateRange::Open();
        if (shown.Val() != 0)
            steps->NarrowStart(range, shown);
        else
            steps->NarrowStep(range);
        return range;
    };
    const RutinasFecha::TDateRange start = narrowed("INITACTIVITY");
    EXPECT_TRUE(start.Holds(Day(2006, 12, 30).AsDateTime()));
    EXPECT_FALSE(start.Holds(Day(2006, 12, 31).AsDateTime()));
    EXPECT_EQ(start.Last.Name, "Fin tareas");
    const RutinasFecha::TDateRange end = narrowed("ENDACTIVITY");
    EXPECT_FALSE(end.Holds(Day(2006, 3, 1).AsDateTime()));
    EXPECT_TRUE(end.Holds(Day(2006, 3, 2).AsDateTime()));
    EXPECT_EQ(end.First.Name, "Inicio tareas");
    EXPECT_TRUE(narrowed("CODEX").Holds(Day(2030, 1, 1).AsDateTime())) << "no limit but its own";
    // On the step of "Fin tareas" its field's date, not kept yet, is the first day's limit.
    EXPECT_EQ(TFecha(narrowed("ENDACTIVITY", Day(2006, 6, 30).AsDateTime()).LastDay()), Day(2006, 6, 29));
    EXPECT_EQ(TFecha(narrowed("CODEX", Day(2006, 6, 30).AsDateTime()).LastDay()), Day(2006, 12, 30));

    MessagesMgr->PopMessages();
    EXPECT_TRUE(steps->Check(Schedule(Day(2006, 12, 30)))) << Messages();
    MessagesMgr->PopMessages();
    EXPECT_FALSE(steps->Accept(Schedule(Day(2006, 12, 31))));
    EXPECT_NE(Messages().find("ERR - La fecha 31/12/2006 no se admite en «Inicio puesto»: debe ser anterior "
                              "al 31/12/2006 («Fin tareas»)."),
              std::string::npos)
        << Messages();
    EXPECT_TRUE(Cycles(post).empty());
    EXPECT_EQ(TFecha(post->GetAlterInit()), Day(2006, 3, 1)) << "a refused accept gives it back";
}

// The tasks do not start before the post: "Inicio tareas" and the post's first day ("Inicio
// puesto") keep to each other once the user gave them, and the one he has not given follows the
// other: a first day given moves "Inicio tareas", and the accept makes "Inicio tareas" the first
// day. "Inicio tareas" given before the first day given is refused in the last page, naming both.
TEST_F(ActivityStepsTest, TheTasksStartAndThePostsFirstDayKeepToEachOther) {
    auto steps = Wizard("P");
    auto* post = static_cast<TActivity*>(steps->Object());
    while (steps->Step() && !steps->OnTasksStart())
        steps->Next();
    ASSERT_NE(steps->Step(), nullptr);
    const auto limits = [&](TDateTime firstDay) {
        RutinasFecha::TDateRange step = RutinasFecha::TDateRange::Open();
        steps->NarrowStep(step, firstDay);
        RutinasFecha::TDateRange first = RutinasFecha::TDateRange::Open();
        steps->NarrowStart(first);
        return std::pair{step, first};
    };
    // Neither given: neither limits the other.
    auto [step, first] = limits(Day(2006, 12, 1).AsDateTime());
    EXPECT_TRUE(step.Holds(Day(2006, 11, 1).AsDateTime()));
    EXPECT_TRUE(first.Holds(Day(2007, 1, 1).AsDateTime()));

    // The first day given: "Inicio tareas", not given, takes it and keeps not before it.
    EXPECT_TRUE(steps->GiveFirstDay(Day(2006, 12, 1).AsDateTime()));
    EXPECT_EQ(TFecha(post->GetInitTasks()), Day(2006, 12, 1));
    std::tie(step, first) = limits(Day(2006, 12, 1).AsDateTime());
    EXPECT_FALSE(step.Holds(Day(2006, 11, 1).AsDateTime()));
    EXPECT_EQ(step.First.Name, "Inicio puesto");
    EXPECT_TRUE(first.Holds(Day(2007, 1, 1).AsDateTime())) << "Inicio tareas not given";

    // "Inicio tareas" given on its step: the first day keeps no later; the last page refuses one
    // after it, whatever the order they were given in.
    EXPECT_TRUE(steps->KeepDate(Day(2006, 11, 1).AsDateTime(), false));
    EXPECT_TRUE(steps->TasksStartGiven());
    EXPECT_FALSE(steps->GiveFirstDay(Day(2006, 12, 1).AsDateTime())) << "given: it stays";
    std::tie(step, first) = limits(Day(2006, 12, 1).AsDateTime());
    EXPECT_FALSE(first.Holds(Day(2006, 11, 2).AsDateTime()));
    EXPECT_EQ(first.Last.Name, "Inicio tareas");
    MessagesMgr->PopMessages();
    EXPECT_FALSE(steps->Accept(Schedule(Day(2006, 12, 1))));
    EXPECT_NE(Messages().find("ERR - La fecha 01/12/2006 no se admite en «Inicio puesto»: debe ser igual o "
                              "anterior al 01/11/2006 («Inicio tareas»)."),
              std::string::npos)
        << Messages();
    ASSERT_TRUE(steps->Accept(Schedule(Day(2006, 11, 1)))) << Messages();
    EXPECT_EQ(TFecha(post->GetInitTasks()), Day(2006, 11, 1));

    // Not given, "Inicio tareas" is the first day accepted, its time of day dropped.
    auto other = Wizard("Q");
    ASSERT_TRUE(other->Accept(Schedule(Day(2006, 3, 20)))) << Messages();
    EXPECT_EQ(static_cast<TActivity*>(other->Object())->GetAlterInit(), Day(2006, 3, 20));
}

TEST_F(ActivityStepsTest, TickedDaysBecomeWeeklyTasksFromThePostsFirstDay) {
    // The post's first day is Wednesday 15 March 2006: its first week's Wednesday to Saturday
    // have their tasks, and Monday and Tuesday start on the 20th and 21st.
    auto steps = Wizard("P");
    TWizardSchedule schedule = Schedule(Day(2006, 3, 15));
    schedule.Days[5] = true; // Saturday as well
    schedule.Duration = "7.5";
    MessagesMgr->PopMessages();
    ASSERT_TRUE(steps->Accept(schedule)) << Messages();
    const std::vector<TBasicPoint*> cycles = Cycles(steps->Object());
    ASSERT_EQ(cycles.size(), 6u);
    std::map<int, int> dayOfWeekday;
    for (const TBasicPoint* cycle : cycles) {
        const auto* task = dynamic_cast<const TCyclePoint*>(cycle);
        ASSERT_NE(task, nullptr);
        const TFecha day(task->GetInicio().Date());
        dayOfWeekday[day.DayOfWeek()] = day.Day();
        EXPECT_EQ(task->GetInicio().Value(), day.Value() + 9 * 3600 + 30 * 60);
        EXPECT_EQ(task->GetDurationValue(), 27000);
        EXPECT_EQ(task->GetType(), tpTarea);
        EXPECT_EQ(task->GetPeriodicity(), tgSemanal);
    }
    EXPECT_EQ(dayOfWeekday, (std::map<int, int>{{1, 20}, {2, 21}, {3, 15}, {4, 16}, {5, 17}, {6, 18}}));
    // Expanded, the post needs the first week from its first day on.
    auto* post = static_cast<TActivity*>(steps->Object());
    post->SetInitTasks(Day(2006, 3, 1).AsDateTime());
    post->ExpandBoxes(Day(2006, 3, 13), Day(2006, 3, 21), true);
    std::vector<int> days;
    for (const TBasicPoint* point : post->GetPoints())
        days.push_back(point->GetInicio().Day());
    EXPECT_EQ(days, (std::vector<int>{15, 16, 17, 18, 20, 21}));
}

TEST_F(ActivityStepsTest, CopiesAreStoredWithTheirCodesAndTheSameNeeds) {
    auto steps = Wizard("P");
    TWizardSchedule schedule = Schedule(Day(2006, 3, 15));
    schedule.Days = {false, false, false, false, false, true, true}; // the weekend only
    schedule.Count = 3;
    TBasicObjectList made;
    ASSERT_TRUE(steps->Accept(schedule, &made)) << Messages();
    ASSERT_EQ(made.size(), 3u);
    const std::string needs = static_cast<TActivity*>(steps->Object())->GetNeedList();
    for (int i = 1; i <= 3; ++i) {
        const std::string code = "P_" + std::to_string(i);
        EXPECT_EQ(made[static_cast<size_t>(i - 1)]->GetCode(), code);
        EXPECT_EQ(Db->Number("SELECT COUNT(*) FROM ACTIVITY_TB WHERE CODEX = '" + code + "'"), 1) << code;
        EXPECT_EQ(Db->Text("SELECT NEEDLIST FROM ACTIVITY_TB WHERE CODEX = '" + code + "'"), needs) << code;
    }
    EXPECT_EQ(Db->Number("SELECT COUNT(*) FROM ACTIVITY_TB WHERE CODEX = 'P'"), 0);
    // A weekend day ticked is needed on that day, every week.
    auto* copy = static_cast<TActivity*>(made[0]);
    copy->ExpandBoxes(Day(2006, 3, 20), Day(2006, 4, 2), true);
    std::vector<int> days;
    for (const TBasicPoint* point : copy->GetPoints())
        days.push_back(point->GetInicio().Day());
    EXPECT_EQ(days, (std::vector<int>{25, 26, 1, 2}));
}

TEST_F(ActivityStepsTest, ARefusedCopyLeavesThePostAsItWas) {
    auto steps = Wizard("P");
    TWizardSchedule schedule = Schedule(Day(2006, 3, 20));
    Refusing->Refuse = true;
    MessagesMgr->PopMessages();
    EXPECT_FALSE(steps->Accept(schedule));
    EXPECT_NE(Messages().find("ERR - refused"), std::string::npos);
    EXPECT_TRUE(Cycles(steps->Object()).empty());
    EXPECT_EQ(Db->Number("SELECT COUNT(*) FROM ACTIVITY_TB WHERE CODEX = 'P_1'"), 0);
    // A second accept does not double the needs.
    Refusing->Refuse = false;
    ASSERT_TRUE(steps->Accept(schedule)) << Messages();
    EXPECT_EQ(Cycles(steps->Object()).size(), 5u);
}

TEST(WizardCalendarTest, WeeksFirstWeekdaysAndCodes) {
    const TDateTime wednesday = EncodeDate(2006, 3, 15);
    const auto week = TActivitySteps::WeekOf(wednesday + 0.5);
    EXPECT_EQ(week[0].Val(), EncodeDate(2006, 3, 13).Val());
    EXPECT_EQ(week[6].Val(), EncodeDate(2006, 3, 19).Val());
    // Monday 13 March 2006 is weekday 1.
    struct TCase {
        int day;
        int weekday;
        int first;
    };
    for (const TCase c : {TCase{13, 1, 13}, TCase{15, 1, 20}, TCase{19, 1, 20}, TCase{15, 3, 15},
                          TCase{15, 2, 21}, TCase{15, 7, 19}, TCase{19, 7, 19}})
        EXPECT_EQ(TActivitySteps::FirstWeekday(EncodeDate(2006, 3, static_cast<unsigned short>(c.day)) + 0.75,
                                               c.weekday)
                      .Val(),
                  EncodeDate(2006, 3, static_cast<unsigned short>(c.first)).Val())
            << c.day << " " << c.weekday;
    EXPECT_EQ(TActivitySteps::Codes("P", 3), (std::vector<std::string>{"P_1", "P_2", "P_3"}));
    EXPECT_TRUE(TActivitySteps::Codes("P", 0).empty());
}

TEST(UnitsToDurationTest, RoundsToTheMillisecondThenTakesWholeSeconds) {
    struct TCase {
        double amount;
        double factor;
        bool ok;
        int64_t seconds;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<TCase> cases = {
        {1.13, 3600, true, 4068},    {2.3, 3600, true, 8280}, {0.0001, 3600, true, 0},
        {-1.13, 3600, true, -4068},  {1e16, 3600, false, 7},  {inf, 3600, false, 7},
        {std::nan(""), 1, false, 7},
    };
    for (const TCase& c : cases) {
        TDuration out(7);
        EXPECT_EQ(UnitsToDuration(c.amount, c.factor, out), c.ok) << c.amount;
        EXPECT_EQ(out.Value(), c.seconds) << c.amount;
    }
}

// The catalogue browser's lists ----------------------------------------------------------------

TEST(SubclassListTest, KeepsOnlyTheEntriesOfTheSubclass) {
    std::vector<std::unique_ptr<TSimpleObject>> entries;
    TBasicObjectList list;
    for (short subclass : {0, 1, 3, 1, 0}) {
        entries.push_back(std::make_unique<TSimpleObject>());
        entries.back()->SetSubclass(subclass);
        entries.back()->SetRef(static_cast<int32_t>(entries.size()));
        list.push_back(entries.back().get());
    }
    TActivity post; // carries no subclass
    list.push_back(&post);
    struct TCase {
        TBasicSubclass subclass;
        std::vector<int32_t> ids;
    };
    for (const TCase& c : {TCase{bsGenerico, {1, 5}}, TCase{bsProfesiones, {2, 4}}, TCase{bsTurnos, {3}},
                           TCase{bsPresencia, {}}}) {
        TBasicObjectList kept = list;
        EXPECT_EQ(SubclassList::Keep(kept, c.subclass), !c.ids.empty());
        std::vector<int32_t> ids;
        for (TBasicObject* object : kept)
            ids.push_back(object->GetRef());
        EXPECT_EQ(ids, c.ids) << int(c.subclass);
    }
    EXPECT_FALSE(SubclassList::OfSubclass(&post, bsGenerico));
    EXPECT_FALSE(SubclassList::OfSubclass(nullptr, bsGenerico));
    TBasicObjectList out = list;
    EXPECT_FALSE(SubclassList::Fill(nullptr, bsProfesiones, out));
    EXPECT_TRUE(out.empty());
}

} // namespace
