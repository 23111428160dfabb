// Contract restrictions and staff movements: defaults, the 16-field text, the end and its day
// count, copies, the display texts and the entry inside point and cycle lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Cyclepoint.h"
#include "Cyclepointmgr.h"
#include "Planifyrest.h"
#include "Rutinastext.h"
#include "Testproperties.h"
#include "Testunitymgr.h"

namespace {

// Tests contract restrictions and staff movements: their 16-field text, the link between start,
// end, duration and day count, copies, property texts and their life inside cycle lists. Secs
// gives a calendar time as the seconds a TFecha holds, the unit of all the expected durations.
// SampleMovement builds an entry with no field at its default, and ExpectSameEntry compares two
// entries after a text, copy or list round trip. The clock is fixed, because a new entry starts on
// the Monday of the current week.
int64_t Secs(int y, int m, int d, int h = 0, int n = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, n, 0, 0)).Value();
}

// A movement with every field away from its default.
std::unique_ptr<TPlanifyRest> SampleMovement() {
    auto r = std::make_unique<TPlanifyRest>();
    // The start goes in before the end, because SetEndWork computes the duration and the days from
    // the start in force. From 2 May 09:00 to 20 May 17:00 that is 18 days and 8 hours, 1584000
    // seconds, and 19 days counting both ends.
    r->SetInitWorkRest(TFecha(Secs(2006, 5, 2, 9)));
    r->SetEndWork(TFecha(Secs(2006, 5, 20, 17)));
    r->SetType(tpBajaLaboral);
    r->SetLevel(3);
    r->SetGroup(5);
    r->SetColor(0x00AB12CD);
    r->SetCode("BAJA");
    r->SetDescription("IT - Incapacidad temporal");
    r->SetRestType(rtBaja);
    r->SetId(TPlanifyRest::NoCover);
    r->SetActivityGroup(31);
    r->SetActivity(4);
    r->SetSchedule(8);
    r->SetFixedSchedule(true);
    r->SetDailySchedule(77);
    return r;
}

// The group is left out, because the text does not carry it; tests that expect it to survive check
// it themselves. Duration, end and days are compared separately, since they are stored separately
// and may disagree.
void ExpectSameEntry(const TPlanifyRest& a, const TPlanifyRest& b) {
    EXPECT_EQ(a.StartValue(), b.StartValue());
    EXPECT_EQ(a.GetDurationValue(), b.GetDurationValue());
    EXPECT_EQ(a.GetType(), b.GetType());
    EXPECT_EQ(a.GetLevel(), b.GetLevel());
    EXPECT_EQ(a.GetColor(), b.GetColor());
    EXPECT_EQ(a.GetCode(), b.GetCode());
    EXPECT_EQ(a.GetDescription(), b.GetDescription());
    EXPECT_EQ(a.GetEndWork().Value(), b.GetEndWork().Value());
    EXPECT_EQ(a.GetRestType(), b.GetRestType());
    EXPECT_EQ(a.GetId(), b.GetId());
    EXPECT_EQ(a.GetDaysWork(), b.GetDaysWork());
    EXPECT_EQ(a.GetActivityGroup(), b.GetActivityGroup());
    EXPECT_EQ(a.GetActivity(), b.GetActivity());
    EXPECT_EQ(a.GetSchedule(), b.GetSchedule());
    EXPECT_EQ(a.GetFixedSchedule(), b.GetFixedSchedule());
    EXPECT_EQ(a.GetDailySchedule(), b.GetDailySchedule());
}

// Fixture for entries that depend on the current date and on references to nodes, posts and
// schedules.
class PlanifyRestTest : public ::testing::Test {
protected:
    // Wednesday 15/03/2006 10:30: the current week starts on Monday 13/03/2006.
    void SetUp() override { m_Clock = std::make_unique<FixedClock>(EncodeDateTime(2006, 3, 15, 10, 30, 0, 0)); }
    // The clock is released while the environment and the class lists still exist.
    void TearDown() override { m_Clock.reset(); }

    // Besides the entry's own class, these are the three classes that its ACTIVITYGROUP, ACTIVITY
    // and SCHEDULE refer to.
    ScopedClassLists m_Lists{bcRestriccion, bcClasificacion, bcPlaza, bcHorarios};
    ScopedEnvironment m_Env;
    std::unique_ptr<FixedClock> m_Clock;
};

} // namespace

TEST_F(PlanifyRestTest, FreshEntryWritesItsDefaults) {
    TPlanifyRest r;
    // The colour is asked for, not written out, and cast because the text holds it as a signed
    // 32-bit number.
    const std::string colour = std::to_string(static_cast<int32_t>(GetTypeColor(tpAny)));
    // In order: start, duration, type, level, colour, code, description, end, kind, id, days,
    // activity group, activity, schedule, fixed schedule and daily schedule. Code and description
    // stand as one space each, the end is 0, not the start, and the days are 7.
    EXPECT_EQ(r.WriteToStr(),
              std::to_string(Secs(2006, 3, 13)) + ";0;0;1;" + colour + "; ; ;0;0;0;7;0;0;0;0;0");
    EXPECT_EQ(r.GetRestTypeStr(), "Contrato");
    EXPECT_FALSE(r.GetFixedSchedule());
}

TEST_F(PlanifyRestTest, TextReadsBackEveryFieldButTheGroup) {
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh entry" : "movement");
        std::unique_ptr<TPlanifyRest> written = fresh ? std::make_unique<TPlanifyRest>() : SampleMovement();
        TPlanifyRest read;
        // A code that neither written entry has, so a read that left the old one in place would
        // fail.
        read.SetCode("otro");
        read.ReadFromStr(written->WriteToStr());
        ExpectSameEntry(read, *written);
        // The movement was written with group 5; the reader keeps its own 0.
        EXPECT_EQ(read.GetGroup(), 0);
        // Writing what was read gives the same text again, so repeated saving does not drift.
        EXPECT_EQ(read.WriteToStr(), written->WriteToStr());
    }
}

TEST_F(PlanifyRestTest, IncompleteOrUnreadableTextChangesNothing) {
    auto entry = SampleMovement();
    const std::string before = entry->WriteToStr();
    std::vector<std::string> fields;
    RutinasText::GetStrings(before, ";", fields);

    // One field short of the sixteen: the text is ignored without an exception, unlike the
    // unreadable number below.
    std::vector<std::string> fifteen(fields.begin(), fields.begin() + 15);
    entry->ReadFromStr(RutinasText::ToString(";", fifteen));
    EXPECT_EQ(entry->WriteToStr(), before);

    // A field that is no number, late in the text, raises and leaves the entry whole.
    TPlanifyRest other;
    other.SetActivity(12);
    std::vector<std::string> bad = fields;
    // The first field is changed to a readable value on purpose. Assigning fields while parsing
    // would already have moved the start by the time field 13, the schedule, fails; so everything
    // must be parsed before anything is stored.
    bad[0] = "100";
    bad[13] = "x8";
    EXPECT_THROW(entry->ReadFromStr(RutinasText::ToString(";", bad)), EConvertError);
    EXPECT_EQ(entry->WriteToStr(), before);
}

TEST_F(PlanifyRestTest, CodeAndDescriptionNeverShiftTheFieldsAfterThem) {
    // The separator has no escape: a semicolon inside a text is written as a comma and stays one
    // when read, so "BA;JA" comes back as "BA,JA". An empty text is written as a space and is read
    // back as that space.
    struct Case {
        std::string code, description, codeRead, descriptionRead;
    } cases[] = {
        {"", "", " ", " "},
        {"", "Vacaciones", " ", "Vacaciones"},
        {"BA;JA", "motivo; con punto y coma;", "BA,JA", "motivo, con punto y coma,"},
        {";", "x", ",", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + "|" + c.description);
        auto written = SampleMovement();
        written->SetCode(c.code);
        written->SetDescription(c.description);
        TPlanifyRest read;
        read.ReadFromStr(written->WriteToStr());
        EXPECT_EQ(read.GetCode(), c.codeRead);
        EXPECT_EQ(read.GetDescription(), c.descriptionRead);
        // The end is the field right after the description and the daily schedule is the last one,
        // so a shift by even one field shows here.
        EXPECT_EQ(read.GetEndWork().Value(), written->GetEndWork().Value());
        EXPECT_EQ(read.GetSchedule(), 8);
        EXPECT_EQ(read.GetDailySchedule(), 77);
    }
}

TEST_F(PlanifyRestTest, SetEndWorkComputesDurationAndDays) {
    // The days are the calendar days between the two dates plus one, whatever the hours: 22:00 to
    // 06:00 is 8 hours but 2 days, and an end on the day before gives 0. The count is clamped to a
    // short, 32767 or -32768, while the duration keeps its full 64-bit value, negative when the
    // end comes first.
    struct Case {
        const char* name;
        int64_t start, end, days, duration;
    } cases[] = {
        // Both the first and the last day count: January is 31 days long.
        {"one month", Secs(2006, 1, 1), Secs(2006, 1, 31), 31, 30 * 86400},
        {"one day", Secs(2006, 1, 1, 9), Secs(2006, 1, 1, 18), 1, 32400},
        {"overnight", Secs(2006, 1, 1, 22), Secs(2006, 1, 2, 6), 2, 8 * 3600},
        {"to the day before", Secs(2006, 1, 2), Secs(2006, 1, 1), 0, -86400},
        {"open-ended", Secs(2006, 1, 1), Secs(9999, 12, 31), 32767, Secs(9999, 12, 31) - Secs(2006, 1, 1)},
        {"far backwards", Secs(9999, 12, 31), Secs(1900, 1, 1), -32768,
         Secs(1900, 1, 1) - Secs(9999, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPlanifyRest r;
        // The start must be set first; the next test shows what the other order leaves behind.
        r.SetInitWorkRest(TFecha(c.start));
        r.SetEndWork(TFecha(c.end));
        EXPECT_EQ(r.GetDaysWork(), c.days);
        EXPECT_EQ(r.GetDurationValue(), c.duration);
        EXPECT_EQ(r.GetEndWork().Value(), c.end);
        EXPECT_EQ(r.GetEndDate().Value(), c.end);
    }
}

TEST_F(PlanifyRestTest, EndSetBeforeStartKeepsTheOldStartsFigures) {
    TPlanifyRest r; // starts on Monday 13/03/2006
    // From the 13th to the 20th: 8 days counting both ends, and a duration of 7 times 86400
    // seconds.
    r.SetEndWork(TFecha(Secs(2006, 3, 20)));
    // Moving the start recomputes nothing, so the days and the duration still describe the 13th to
    // the 20th until one of the Actualize methods or SetEndWork is called.
    r.SetInitWorkRest(TFecha(Secs(2006, 3, 18)));
    EXPECT_EQ(r.GetDaysWork(), 8);
    EXPECT_EQ(r.GetDurationValue(), 7 * 86400);
    EXPECT_EQ(r.GetInitWorkRest().Value(), Secs(2006, 3, 18));
    // The days follow the new start when asked to: 18, 19 and 20 March.
    r.ActualizeDaysWork();
    EXPECT_EQ(r.GetDaysWork(), 3);
    EXPECT_EQ(r.GetDurationValue(), 7 * 86400) << "the duration is ActualizeDuration's";

    // The end is rebuilt as start plus duration: the 18th plus the 7 days still held gives the
    // 25th.
    r.RestartEnd();
    EXPECT_EQ(r.GetEndWork().Value(), Secs(2006, 3, 25));
    r.SetEndWork(TFecha(Secs(2006, 3, 20)));
    r.ActualizeDuration();
    // From the 18th to the 20th is two days of 86400 seconds, while the day count for the same
    // dates is three.
    EXPECT_EQ(r.GetDurationValue(), 2 * 86400);
}

TEST_F(PlanifyRestTest, CopiesKeepEveryFieldAndAReductionsPercentage) {
    auto reduction = SampleMovement();
    reduction->SetRestType(rtReduccion);
    reduction->SetType(tpReduccionJornada);
    // In a reduction this field holds a percentage, not days. It is set after the end, because
    // SetEndWork would replace it with a count of 19.
    reduction->SetDaysWork(75);
    // An expanded occurrence: the end is not start + duration.
    reduction->SetDuration(TDuration(int64_t(6 * 3600)));

    // A direct copy takes the stored fields as they are, including the 6-hour duration that does
    // not match the end, and also the group, which the text would lose.
    TPlanifyRest copy(reduction.get());
    ExpectSameEntry(copy, *reduction);
    EXPECT_EQ(copy.GetGroup(), 5);

    // Instance without an argument clones the entry itself; the caller owns the result.
    std::unique_ptr<TBasicPoint> instance(reduction->Instance());
    const TPlanifyRest* entry = TPlanifyRest::Cast(instance.get());
    ASSERT_NE(entry, nullptr);
    ExpectSameEntry(*entry, *reduction);

    // The reflective copy passes through SetEndWork and still ends with the percentage.
    TPlanifyRest reflective;
    ASSERT_TRUE(reflective.CopyFrom(reduction.get()));
    EXPECT_EQ(reflective.GetDaysWork(), 75);
    EXPECT_EQ(reflective.GetRestType(), rtReduccion);
    EXPECT_EQ(reflective.GetEndWork().Value(), reduction->GetEndWork().Value());
    // Here the duration is computed again from the end, so the copy holds 1584000 seconds and not
    // the 6 hours of its source. Code that needs an occurrence's own duration must not copy it
    // this way.
    EXPECT_EQ(reflective.GetDurationValue(), reduction->GetEndWork().Value() - reduction->StartValue());
    EXPECT_EQ(reflective.GetDailySchedule(), 0); // not a property
}

TEST_F(PlanifyRestTest, InstanceFromAPointThatIsNoEntryMakesADefaultEntry) {
    // A plain cycle has a start, duration, type and level, but no kind, end or day count to hand
    // on.
    TCyclePoint cycle(TFecha(Secs(2006, 4, 3, 8)), tpIncidencia, TDuration(int64_t(3600)));
    cycle.SetLevel(2);
    cycle.SetIncidence(99);
    TBasicBox box(&cycle);
    TPlanifyRest prototype;
    // A bare cycle and the same cycle inside a box must give the same entry, so Instance has to
    // look through the box.
    for (TBasicPoint* p : {static_cast<TBasicPoint*>(&cycle), static_cast<TBasicPoint*>(&box)}) {
        std::unique_ptr<TBasicPoint> made(prototype.Instance(p));
        const TPlanifyRest* entry = TPlanifyRest::Cast(made.get());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->StartValue(), Secs(2006, 4, 3, 8));
        EXPECT_EQ(entry->GetDurationValue(), 3600);
        // The end is derived as start plus duration: 08:00 plus 3600 seconds.
        EXPECT_EQ(entry->GetEndWork().Value(), Secs(2006, 4, 3, 9));
        EXPECT_EQ(entry->GetType(), tpIncidencia);
        EXPECT_EQ(entry->GetLevel(), 2);
        EXPECT_EQ(entry->GetColor(), GetTypeColor(tpIncidencia));
        EXPECT_EQ(entry->GetRestType(), rtContrato);
        // The days keep the default of 7 although this entry lasts an hour; they are not derived
        // from the end here.
        EXPECT_EQ(entry->GetDaysWork(), 7);
        EXPECT_EQ(entry->GetDailySchedule(), 0);
    }
    // Cast looks at what the box holds, and this one holds a plain cycle.
    EXPECT_EQ(TPlanifyRest::Cast(&box), nullptr);
}

TEST_F(PlanifyRestTest, KindTextsAndTheirEditorRange) {
    const char* texts[] = {"Contrato",   "Pacto",        "Reducción", "Baja",
                           "Vacaciones", "Cambio plaza", "Cobertura", "Aumento j."};
    TPlanifyRest r;
    // The loop runs one step past each end of the eight texts, so -1 and 8 must give "<N/A>".
    for (short kind = -1; kind <= 8; ++kind) {
        r.SetRestType(kind);
        EXPECT_EQ(r.GetRestTypeStr(), kind >= 0 && kind <= 7 ? texts[kind] : "<N/A>") << kind;
    }
    r.SetRestType(rtAumentoJornada);
    AutomaticPropertyBase* kind = TAutomaticObject::GetProperty(TPlanifyRest::Class, "RESTTYPE");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(r.GetAsString(kind, true), "Aumento j.");
    EXPECT_EQ(kind->m_EnumMin, 0);
    // Kind 7 has a text and is shown when an entry holds it, but the editor's range stops at 6, so
    // the list of choices below leaves out "Aumento j.".
    EXPECT_EQ(kind->m_EnumMax, 6);
    EXPECT_EQ(kind->GetTypeList(), "Contrato\r\nPacto\r\nReducción\r\nBaja\r\nVacaciones\r\nCambio plaza\r\nCobertura");
    // The stored low byte reads back sign-extended.
    r.SetRestType(200);
    // 200 does not fit a signed byte: 200 - 256 = -56.
    EXPECT_EQ(r.GetRestType(), -56);
}

TEST_F(PlanifyRestTest, PropertiesInOrderWithTheirFlagsAndClasses) {
    TPlanifyRest r;
    EXPECT_EQ(r.ClassName(), "WorkerRest");
    EXPECT_EQ(r.ClassDescription(), "La clase que representa las restricciones del Worker");
    EXPECT_EQ(r.ObjectLabel(), "Worker_Rest");
    std::unique_ptr<TAutomaticObject> made(r.InstanceOf());
    EXPECT_NE(dynamic_cast<TPlanifyRest*>(made.get()), nullptr);

    // One row per property, in registration order. The three properties that refer to a known
    // class carry it; the others, ID included, carry 1.
    struct Expected {
        const char* key;
        TEnumUserTypes type;
        const char* label;
        std::vector<int> flags;
        int referenced;
        bool shown; // has a display getter
    } expected[] = {
        {"RESTTYPE", utEnumerado, "Tipo", {0, 1, 2, 3, 4, 5, 7, 8}, 1, true},
        {"ID", utReferencia, "Identificador", {0, 1, 2, 7, 8}, 1, false},
        {"DESCRIPTION", utString, "Descripción", {0, 1, 2, 3, 7, 8}, 1, false},
        {"INITWORKREST", utTFecha, "Inicio", {0, 1, 2, 3, 7, 8}, 1, false},
        {"ENDWORK", utTFecha, "Fin", {0, 1, 2, 3, 7, 8}, 1, false},
        {"ACTIVITYGROUP", utNodoClasificacion, "Plazas", {0, 1, 2, 3, 7, 8}, bcEstructura, true},
        {"ACTIVITY", utReferencia, "Plaza", {0, 1, 2, 3, 7, 8}, bcPlaza, true},
        {"SCHEDULE", utReferencia, "Horario preferente", {0, 1, 2, 3, 7, 8}, bcHorarios, true},
        {"DAYSWORK", utShort, "Nº días", {0, 1, 2, 3, 6, 7, 8}, 1, false},
        {"FIXEDSCHEDULE", utBoolean, "Horario fijo", {0, 1, 2, 3, 5, 7, 8}, 1, true},
    };
    const TPropertyList props = TAutomaticObject::GetWriteProperties(TPlanifyRest::Class);
    // The sizes must agree before the loop, which indexes both lists with the same number.
    ASSERT_EQ(props.size(), std::size(expected));
    for (size_t i = 0; i < props.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(props[i]->m_Name, expected[i].key);
        EXPECT_EQ(props[i]->m_Type, expected[i].type);
        EXPECT_EQ(props[i]->m_Label, expected[i].label);
        EXPECT_FALSE(props[i]->m_Description.empty());
        EXPECT_EQ(Flags(props[i]), expected[i].flags);
        EXPECT_EQ(props[i]->m_Class, expected[i].referenced);
        EXPECT_EQ(props[i]->HasGetDatoStr(), expected[i].shown);
    }
    // Nine of the ten: ID is the one row above without flag 3.
    EXPECT_EQ(Names(TAutomaticObject::GetBrowserProperties(TPlanifyRest::Class)).size(), 9u);
}

TEST_F(PlanifyRestTest, ReferencesShowTheCodesOfTheirObjects) {
    // These managers answer the lookups for their class; the ids added below are the ones
    // SampleMovement refers to.
    TTestObjectMgr nodes(bcClasificacion), posts(bcPlaza), sequences(bcHorarios);
    nodes.Add(31, "URGENCIAS");
    posts.Add(4, "P-04");
    sequences.Add(8, "TURNO-M");

    auto r = SampleMovement();
    // The entry is captured by reference, so later calls show the references changed further down.
    auto shown = [&r](const char* key) {
        return r->GetAsString(TAutomaticObject::GetProperty(TPlanifyRest::Class, key), true);
    };
    EXPECT_EQ(shown("ACTIVITYGROUP"), "URGENCIAS");
    EXPECT_EQ(shown("ACTIVITY"), "P-04");
    EXPECT_EQ(shown("SCHEDULE"), "TURNO-M");
    EXPECT_EQ(shown("FIXEDSCHEDULE"), "Sí");
    // With false the stored id comes back as text, without a lookup.
    EXPECT_EQ(r->GetAsString(TAutomaticObject::GetProperty(TPlanifyRest::Class, "ACTIVITY"), false), "4");
    // Looking a code up holds no use of the object.
    EXPECT_EQ(posts.Uses(4), 1);

    // Two ways to have no object, an id that no post has and the empty reference 0, give the same
    // text.
    r->SetActivity(5);
    r->SetSchedule(0);
    EXPECT_EQ(shown("ACTIVITY"), "<N/A>");
    EXPECT_EQ(shown("SCHEDULE"), "<N/A>");
}

// The lines a weekly report shows of a point: its code, its hours and the post it works on.
// A post that is not there gives an empty line, never "<N/A>"; time off has no post (a leave's
// ACTIVITY is its reason).
TEST_F(PlanifyRestTest, TheReportLinesNameCodeHoursAndThePostWorked) {
    TTestObjectMgr posts(bcPlaza);
    // Only post 4 exists, so the row with post 5 points at nothing and the row with 0 at no post.
    posts.Add(4, "P-04");
    struct TCase {
        const char* Name;
        short Type;
        int32_t Post;
        std::string Shown;
    } cases[] = {
        {"horario", tpHorario, 4, "P-04"},
        {"cobertura", tpCobertura, 4, "P-04"},
        {"sin puesto", tpHorario, 0, ""},
        {"puesto que no existe", tpHorario, 5, ""},
        {"baja", tpBajaLaboral, 4, ""},
        {"vacaciones", tpVacaciones, 4, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto r = SampleMovement();
        // Type and post are all that varies between rows. The leave and holiday rows keep the
        // existing post 4, so their empty line comes from the type and not from a failed lookup.
        r->SetType(c.Type);
        r->SetActivity(c.Post);
        const std::vector<std::string> lines = r->GetStrings();
        // There are always three lines, the last one empty when there is no post, so a caller can
        // rely on their positions.
        EXPECT_EQ(lines, (std::vector<std::string>{"BAJA", r->ToString(2), c.Shown}));
        // The hours come from ToString itself, so this pins at least the start, 09:00 in
        // SampleMovement.
        EXPECT_EQ(lines[1].substr(0, 8), "09:00 - ");
    }
    // Looking the code up holds no use of the post.
    EXPECT_EQ(posts.Uses(4), 1);
}

TEST_F(PlanifyRestTest, CycleListsStoreAndExpandEntriesThroughTheirBox) {
    TPlanifyRest prototype;
    auto entry = SampleMovement();
    TCyclePointMgr employee;
    employee.SetAlterInit(TFecha(int64_t(0)));
    employee.SetAlterEnd(TFecha(int64_t(0)));
    // The test goes on owning both points, one in a unique_ptr and one on the stack, so the list
    // must not delete them.
    employee.AddCycle(entry.get(), nullptr, false);
    TCyclePoint incidence(TFecha(Secs(2006, 5, 10, 8)), tpIncidencia, TDuration(int64_t(7200)));
    employee.AddCycle(&incidence, nullptr, false);

    std::string xml;
    ASSERT_TRUE(employee.SaveCyclesToXML(xml));
    TCyclePointMgr loaded;
    // The prototype tells the loader which class to build for a stored entry; the text alone is
    // not turned into a TPlanifyRest without it.
    ASSERT_TRUE(loaded.LoadCyclesFromXML(xml, &prototype));
    const auto cycles = loaded.GetCyclePoints();
    ASSERT_EQ(cycles.size(), 2u);
    // The list hands out its points, and Cast reaches the entry that each one carries.
    const TPlanifyRest* first = TPlanifyRest::Cast(cycles[0]);
    ASSERT_NE(first, nullptr);
    ExpectSameEntry(*first, *entry);

    // Expanding over May: the entry and the plain cycle both become entries.
    ASSERT_EQ(employee.Expand(TFecha(Secs(2006, 5, 1)), TFecha(Secs(2006, 5, 31)), &prototype, true), 2);
    const TPlanifyRest* occurrence = TPlanifyRest::Cast(employee.GetPoint(0));
    ASSERT_NE(occurrence, nullptr);
    EXPECT_EQ(occurrence->GetActivity(), 4);
    // The daily schedule is no property, so it gets here only if expansion clones the entry
    // instead of using the reflective copy.
    EXPECT_EQ(occurrence->GetDailySchedule(), 77);
    // An occurrence ends at its own start plus duration, whatever end the original entry holds.
    EXPECT_EQ(occurrence->GetEndDate().Value(), occurrence->EndValue());
    const TPlanifyRest* plain = TPlanifyRest::Cast(employee.GetPoint(1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetType(), tpIncidencia);
    // The cycle had no post to give, so the entry made from it keeps the default 0.
    EXPECT_EQ(plain->GetActivity(), 0);
}
