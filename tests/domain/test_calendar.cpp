// Holiday calendars: the national holidays of a new calendar, properties and their texts, the
// template chain, the expansion cache, preparation and the checks before saving.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Basicbox.h"
#include "Calendar.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Rutinasfecha.h"
#include "Testproperties.h"
#include "Testunitymgr.h"
#include "Xmldoc.h"
#include "Xmlstream.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_calendar {

namespace {

// Builds holiday calendars in memory and compares their stored cycles, expanded occurrences, texts
// and save checks with fixed dates. The fixture registers numbered calendars with a test manager,
// through which a template identifier is resolved to the calendar whose holidays are taken over.
// Stored cycles define a holiday and its repetition; an expansion turns those of the calendar and
// its template chain into dated occurrences, which stay held as a cache. The clock, the maximum
// date, the view dates and the message list are global, so the fixture sets them before a test and
// restores or empties them afterwards.
TFecha Day(int y, int m, int d) {
    return TFecha(EncodeDate(y, m, d));
}

// The last second of the day, 86400 - 1 after midnight, so a period ending here covers the whole
// day without touching the midnight that starts the next one.
TFecha EndOfDay(int y, int m, int d) {
    return TFecha(Day(y, m, d).Value() + 86399);
}

// A yearly holiday that also falls on weekends.
TCyclePoint Holiday(const TFecha& start) {
    TCyclePoint c(start, tpFestivo, TDuration(86400));
    c.SetPeriodicity(tgAnual);
    c.SetWithWeekend(true);
    return c;
}

// The PERIODSLIST text of yearly holidays on those days.
std::string Holidays(std::initializer_list<TFecha> days) {
    // The text keeps the order of the days given. Passing 15 August before 15 February stores
    // August first, and tests that index the own cycles rely on this.
    TBasicPointMgr list;
    for (const TFecha& d : days) {
        TCyclePoint c = Holiday(d);
        list.Add(c.Instance());
    }
    std::string xml;
    list.SaveToXML(xml);
    return xml;
}

std::vector<TFecha> Starts(const TBasicPointMgr::TPointList& points) {
    std::vector<TFecha> starts;
    for (const TBasicPoint* p : points)
        starts.push_back(p->GetInicio());
    return starts;
}

// Reads the dated results of the last expansion, not the stored cycles, so it is meaningful only
// after an expansion. For the cycles, pass GetCyclePoints to Starts.
std::vector<TFecha> Occurrences(const TCyclePointMgr& mgr) {
    return Starts(mgr.GetPoints());
}

// The group number ties an occurrence to the cycle it came from; GetCycleGroup looks the cycle up
// by it.
std::vector<int> Groups(const TBasicPointMgr::TPointList& points) {
    std::vector<int> groups;
    for (const TBasicPoint* p : points)
        groups.push_back(p->GetGroup());
    return groups;
}

class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        TCalendar prototype;
        prototype.StartAutomatization();
        // Expansions stop at this date and new calendars take it as their end of validity, so the
        // expected lists would change with it.
        TGlobalMgr::Instance().MaxDate = Day(2028, 12, 31);
        RutinasFecha::StartViewDate = Day(2024, 1, 1);
        RutinasFecha::EndViewDate = EndOfDay(2024, 12, 31);
        // Several tests compare the complete message text, so anything left by an earlier test
        // must be emptied first.
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        TGlobalMgr::Instance().MaxDate = m_MaxDate;
        RutinasFecha::StartViewDate = m_ViewStart;
        RutinasFecha::EndViewDate = m_ViewEnd;
        MessagesMgr->PopMessages();
    }

    // A calendar cached by the calendar manager of the tests, which owns it.
    TCalendar* Add(int32_t id, std::initializer_list<TFecha> holidays, int32_t templateId = 0) {
        // Until the manager accepts the calendar, the unique_ptr owns it, so a refused
        // registration deletes it and returns null. After acceptance ownership passes on, and the
        // returned pointer must not be deleted by the test.
        auto calendar = std::make_unique<TCalendar>();
        calendar->SetRef(id);
        calendar->SetCode("CAL" + std::to_string(id));
        calendar->SetDescription("Calendario " + std::to_string(id));
        calendar->SetCycles(Holidays(holidays));
        // The template need not be registered yet, or exist at all: the loop test adds calendar 5
        // with template 6 before 6 is there, and others point to a missing one on purpose.
        calendar->SetTemplate(templateId);
        if (!m_Calendars->RegisterObject(calendar.get())) return nullptr;
        return calendar.release();
    }

    FixedClock m_Clock{EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)};
    ScopedClassLists m_Lists{bcCalendario};
    ScopedEnvironment m_Env;
    // Declared after the clock, the class lists and the environment, so it is destroyed before
    // them, together with the calendars it owns.
    std::unique_ptr<TTestObjectMgr> m_Calendars = std::make_unique<TTestObjectMgr>(bcCalendario);
    // This and the two view dates are read while the fixture is constructed, before SetUp
    // overwrites the globals. Reading them in SetUp after the assignments would make TearDown
    // restore the test values.
    TFecha m_MaxDate = TGlobalMgr::Instance().MaxDate;
    TFecha m_ViewStart = RutinasFecha::StartViewDate;
    TFecha m_ViewEnd = RutinasFecha::EndViewDate;
};

TEST_F(CalendarTest, AHolidayCalendarStartsWithTheFiveNationalHolidaysOfItsYear) {
    // The counter is static and shared by the calendars. Starting at 254, the five holidays take
    // 254, 255, 0, 1 and 2, which covers the wrap in one calendar.
    TCalendar::m_HolidayGroup = 254; // the counter wraps after 255
    TCalendar national(ctFestivos);
    EXPECT_EQ(national.GetCalendarType(), ctFestivos);
    const std::vector<TFecha> days{Day(2024, 1, 1), Day(2024, 1, 6), Day(2024, 5, 1), Day(2024, 12, 25),
                                   Day(2024, 12, 26)};
    const std::vector<int> groups{254, 255, 0, 1, 2};
    ASSERT_EQ(national.GetCyclePointsMgr()->Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const auto* c = dynamic_cast<const TCyclePoint*>(national.GetCyclePointsMgr()->GetPoint(i));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetInicio(), days[i]);
        EXPECT_EQ(c->GetType(), tpFestivo);
        EXPECT_EQ(c->GetDurationValue(), 86400);
        EXPECT_EQ(c->GetPeriodicity(), tgAnual);
        // Unlike those made by the Holiday helper, the national holidays skip weekends, which is
        // why the expansion of 2024 below gives four days and not five.
        EXPECT_FALSE(c->GetWithWeekend());
        EXPECT_TRUE(c->GetEndDate().IsZero());
        EXPECT_EQ(c->GetGroup(), groups[i]);
    }
    // A second calendar goes on from where the first stopped: after group 2 its first holiday
    // takes 3.
    EXPECT_EQ(TCalendar(ctFestivos).GetCyclePointsMgr()->GetPoint(0)->GetGroup(), 3);

    // 6 January 2024 is a Saturday: no holiday that year.
    EXPECT_EQ(national.Expand(Day(2024, 1, 1), EndOfDay(2024, 12, 31), true), 4);
    EXPECT_EQ(Occurrences(national), (std::vector<TFecha>{days[0], days[2], days[3], days[4]}));

    // Years later the horizon has moved on: the stored holidays go on with it.
    const std::string stored = national.GetCycles();
    // The stored cycles have no end date of their own, so moving the maximum date is enough to let
    // them reach 2030. It is moved before the new calendar is built, whose validity ends at that
    // date.
    TGlobalMgr::Instance().MaxDate = Day(2035, 12, 31);
    TCalendar later;
    later.SetCycles(stored);
    later.SetInit(EncodeDate(2024, 1, 1));
    later.Expand(Day(2030, 1, 1), EndOfDay(2030, 12, 31), true);
    // 6 January 2030 is a Sunday, so again four of the five holidays remain.
    EXPECT_EQ(Occurrences(later),
              (std::vector<TFecha>{Day(2030, 1, 1), Day(2030, 5, 1), Day(2030, 12, 25), Day(2030, 12, 26)}));
}

TEST_F(CalendarTest, NewAndResetCalendarsHoldNothing) {
    const TCalendar normal;
    // InstanceOf gives an empty calendar of the normal type even when called on a holiday
    // calendar: neither the type nor the five national holidays carry over.
    std::unique_ptr<TAutomaticObject> made(TCalendar(ctFestivos).InstanceOf());
    auto* instance = dynamic_cast<TCalendar*>(made.get());
    ASSERT_NE(instance, nullptr);

    TCalendar* filled = Add(1, {Day(2024, 2, 15)}, 1);
    filled->SetCalendarType(ctFestivos);
    filled->SetIsTemplate(true);
    filled->SetInit(EncodeDate(2019, 6, 1));
    filled->SetAlterEnd(Day(2030, 1, 1));
    // Expanded before the reset so that there is an occurrence to lose; otherwise the later Count
    // of 0 would not show that Reset drops occurrences as well as cycles.
    filled->ExpandBoxes(Day(2024, 1, 1), EndOfDay(2024, 12, 31), true);
    ASSERT_EQ(filled->Count(), 1);
    filled->Reset();

    for (const TCalendar* c :
         {&normal, static_cast<const TCalendar*>(instance), static_cast<const TCalendar*>(filled)}) {
        EXPECT_EQ(c->GetCalendarType(), ctNormal);
        EXPECT_FALSE(c->GetIsTemplate());
        EXPECT_EQ(c->GetTemplate(), 0);
        EXPECT_TRUE(c->GetCyclePointsMgr()->Empty());
        EXPECT_EQ(c->Count(), 0);
        // An empty list is written as a single space, not as an empty text. SetCycles accepts both
        // forms as no holidays.
        EXPECT_EQ(c->GetCycles(), " ");
        // The start of validity is 1 January of the clock's year: 15 March 2024 gives 1 January
        // 2024. The start and end set on the filled calendar must be gone too.
        EXPECT_EQ(c->GetAlterInit(), Day(2024, 1, 1));
        EXPECT_EQ(c->GetAlterEnd(), Day(2028, 12, 31));
        EXPECT_EQ(c->GetClass(), bcCalendario);
    }
    EXPECT_EQ(filled->GetCode(), "");
    EXPECT_EQ(normal.ClassName(), "TCalendar");
    EXPECT_EQ(normal.ObjectLabel(), "Calendario");
}

TEST_F(CalendarTest, PropertiesFollowTheBaseOnes) {
    // The order is compared as well as the names: the calendar's own properties stand between the
    // general ones and the pair CREATED and LASTCHANGE.
    EXPECT_EQ(
        Names(TAutomaticObject::GetWriteProperties(bcCalendario)),
        (std::vector<std::string>{"ID", "ACTIVITY", "CODEX", "EXTNAME", "DESCRIPTION", "TYPEX", "ISMODEL",
                                  "TEMPLATE", "CALINIT", "PERIODSLIST", "CREATED", "LASTCHANGE"}));
    struct Expected {
        const char* key;
        TEnumUserTypes type;
        const char* label;
        const char* description;
        std::vector<int> flags;
    };
    const Expected expected[] = {
        {"TYPEX", utEnumerado, "Tipo calendario", "El tipo del calendario", {0, 1, 2, 4, 5, 7, 8}},
        {"ISMODEL",
         utBoolean,
         "Es modelo",
         "Indica si el calendario sirve de modelo a otros de su misma clase.",
         {0, 1, 2, 5, 7, 8}},
        {"TEMPLATE",
         utReferencia,
         "Calendario Modelo",
         "Modelo del cual se copiaron las propiedades del calendario",
         {0, 1, 2, 5, 7, 8}},
        {"CALINIT",
         utFecha,
         "Inicio calendario",
         "Fecha de inicio de validez del calendario",
         {0, 1, 2, 4, 7, 8}},
        {"PERIODSLIST",
         utStringMemo,
         "Incidencias",
         "Lista de Incidencias aplicadas al calendario",
         {0, 1, 2, 8}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        const AutomaticPropertyBase* p = TAutomaticObject::GetProperty(bcCalendario, e.key);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_Type, e.type);
        EXPECT_EQ(p->m_Label, e.label);
        EXPECT_EQ(p->m_Description, e.description);
        EXPECT_EQ(Flags(p), e.flags);
    }
    // A template is itself a calendar, so the reference is looked up in the same class.
    EXPECT_EQ(TAutomaticObject::GetProperty(bcCalendario, "TEMPLATE")->m_Class, bcCalendario);
    const AutomaticPropertyBase* type = TAutomaticObject::GetProperty(bcCalendario, "TYPEX");
    // The position in this list is the stored value: 0 is Normal and 1 is Festivos. Reordering the
    // texts would relabel stored calendars.
    EXPECT_EQ(type->GetTypeList(), "Normal\r\nFestivos");
    // The holidays are edited in the calendar views, never in editors or browsers.
    for (auto list : {TAutomaticObject::GetEditProperties(bcCalendario),
                      TAutomaticObject::GetBrowserProperties(bcCalendario)})
        for (const std::string& name : Names(list))
            EXPECT_NE(name, "PERIODSLIST");
}

TEST_F(CalendarTest, DisplayTexts) {
    Add(5, {}, 0);
    TCalendar calendar;
    auto text = [&](const char* key) {
        return calendar.GetAsString(TAutomaticObject::GetProperty(bcCalendario, key), true);
    };
    const struct {
        // Values outside the list, on either side, show the same text as a missing reference
        // instead of failing.
        short type;
        const char* text;
    } types[] = {{0, "Normal"}, {1, "Festivos"}, {7, "<N/A>"}, {-1, "<N/A>"}};
    for (const auto& t : types) {
        calendar.SetCalendarType(t.type);
        EXPECT_EQ(text("TYPEX"), t.text);
    }
    EXPECT_EQ(text("ISMODEL"), "No");
    calendar.SetIsTemplate(true);
    EXPECT_EQ(text("ISMODEL"), "Sí");
    EXPECT_EQ(text("TEMPLATE"), "<N/A>");
    calendar.SetTemplate(5);
    EXPECT_EQ(text("TEMPLATE"), "CAL5");
    // No calendar 6 is registered, so the text falls back to the one shown for no template,
    // although the identifier itself is kept.
    calendar.SetTemplate(6);
    EXPECT_EQ(text("TEMPLATE"), "<N/A>");
    EXPECT_EQ(m_Calendars->Uses(5), 1) << "changing the template gives the old one's use back";
}

TEST_F(CalendarTest, StoredFormRoundTripsAndBadHolidayTextsChangeNothing) {
    // Template 7 is not registered: the identifier must survive the round trip without being
    // resolved. The holidays are given out of date order to show that storing does not sort them.
    TCalendar* source = Add(1, {Day(2024, 8, 15), Day(2024, 2, 15)}, 7);
    source->SetCalendarType(ctFestivos);
    source->SetIsTemplate(true);
    source->SetInit(EncodeDateTime(2023, 5, 2, 8, 0, 0, 0));
    EXPECT_EQ(source->GetInit(), EncodeDate(2023, 5, 2)) << "CALINIT shows the day";

    std::string xml;
    ASSERT_TRUE(TXMLStream::WriteObject(xml, bcCalendario, source));
    TCalendar copy;
    ASSERT_TRUE(TXMLStream::ReadObject(xml, bcCalendario, &copy));
    EXPECT_EQ(copy.GetCycles(), source->GetCycles());
    EXPECT_EQ(Starts(copy.GetCyclePoints()), (std::vector<TFecha>{Day(2024, 8, 15), Day(2024, 2, 15)}));
    EXPECT_EQ(copy.GetTemplate(), 7);
    EXPECT_EQ(copy.GetCalendarType(), ctFestivos);
    EXPECT_TRUE(copy.GetIsTemplate());
    EXPECT_EQ(copy.GetAlterInit(), Day(2023, 5, 2));

    const std::string before = copy.GetCycles();
    // The first point is valid and only the second holds a letter where a number belongs. The text
    // must therefore be read completely before the old list is replaced, or half of the new one
    // would stay.
    EXPECT_THROW(copy.SetCycles("<POINTSMGR><POINT>1;2;3;4;4;1;0;0</POINT><POINT>1;x;3;4;4;1;0;0</POINT>"
                                "</POINTSMGR>"),
                 EConvertError);
    EXPECT_THROW(copy.SetCycles("<POINTSMGR>"), EXMLDocError);
    EXPECT_EQ(copy.GetCycles(), before);

    for (const char* none : {"", " "}) {
        // Fills the list again before each empty text, so that the second one also has something
        // to clear.
        copy.SetCycles(before);
        copy.SetCycles(none);
        EXPECT_TRUE(copy.GetCyclePointsMgr()->Empty());
    }
}

// CAL3 (15 February, 15 August) takes over CAL2 (1 March, 1 October).
TEST_F(CalendarTest, TemplateHolidaysExpandWithTheOwnButStayTheTemplates) {
    TCalendar* base = Add(2, {Day(2024, 3, 1), Day(2024, 10, 1)});
    TCalendar* calendar = Add(3, {Day(2024, 8, 15), Day(2024, 2, 15)}, 2);
    // A list of pointers, so the later comparison shows that the very same cycles remain in the
    // same order: own[0] is 15 August and own[1] is 15 February.
    const TBasicPointMgr::TPointList own = calendar->GetCyclePoints();

    EXPECT_EQ(calendar->ExpandBoxes(Day(2024, 1, 1), EndOfDay(2024, 12, 31), true), 4);
    EXPECT_EQ(Occurrences(*calendar),
              (std::vector<TFecha>{Day(2024, 2, 15), Day(2024, 3, 1), Day(2024, 8, 15), Day(2024, 10, 1)}));
    EXPECT_EQ(calendar->GetCyclePoints(), own) << "the own list keeps only its own";
    // Numbered together in start order; the view finds the own cycle behind an own holiday only.
    EXPECT_EQ(Groups(calendar->GetPoints()), (std::vector<int>{1, 2, 3, 4}));
    // Occurrences 1 and 3 in date order are the calendar's own, 15 February and 15 August. Numbers
    // 2 and 4 belong to the template, and the lookup gives null for them.
    EXPECT_EQ(calendar->GetCycleGroup(1), own[1]);
    EXPECT_EQ(calendar->GetCycleGroup(3), own[0]);
    EXPECT_EQ(calendar->GetCycleGroup(2), nullptr);
    EXPECT_EQ(calendar->GetCycleGroup(4), nullptr);
    // The template's own numbering, and so its own view, is left alone.
    EXPECT_EQ(Groups(base->GetCyclePoints()), (std::vector<int>{1, 2}));
    EXPECT_EQ(base->Expand(Day(2024, 1, 1), EndOfDay(2024, 12, 31), true), 2);
    // The second occurrence of the template, 1 October, has group 2 and leads to its second cycle.
    // Had the expansion above renumbered the shared cycles, it would carry 4.
    EXPECT_EQ(base->GetCycleGroup(base->GetPoint(1)->GetGroup()), base->GetCyclePointsMgr()->GetPoint(1));

    // The gathered cycles are the calendars' own objects, in start order.
    const TBasicPointMgr::TPointList all = calendar->GetAllCycles();
    EXPECT_EQ(Starts(all),
              (std::vector<TFecha>{Day(2024, 2, 15), Day(2024, 3, 1), Day(2024, 8, 15), Day(2024, 10, 1)}));
    // The same addresses show that GetAllCycles hands out the calendars' objects and not copies: a
    // caller must not delete them, and a change to one alters the calendar that owns it.
    EXPECT_EQ(all[1], base->GetCyclePointsMgr()->GetPoint(0));
    EXPECT_EQ(all[2], own[0]);
}

TEST_F(CalendarTest, TheChainEndsAtATemplateThatDoesNotLoadOrRepeats) {
    Add(1, {Day(2024, 6, 3)});
    Add(2, {Day(2024, 3, 1)}, 1);
    TCalendar* three = Add(3, {Day(2024, 2, 15)}, 2);
    EXPECT_EQ(three->Expand(Day(2024, 1, 1), EndOfDay(2024, 12, 31), true), 3);
    EXPECT_EQ(three->GetAllCycles().size(), 3u);

    // A missing template ends the chain quietly: the own holiday is still expanded and no message
    // is left.
    TCalendar* broken = Add(4, {Day(2024, 2, 15)}, 50); // no calendar 50
    EXPECT_EQ(broken->Expand(Day(2024, 1, 1), EndOfDay(2024, 12, 31), true), 1);
    EXPECT_EQ(broken->GetAllCycles().size(), 1u);
    EXPECT_EQ(MessagesMgr->GetMessages(), "");

    // Loops: 5 and 6 take each other over; 7 is its own template.
    Add(5, {Day(2024, 4, 1)}, 6);
    TCalendar* six = Add(6, {Day(2024, 4, 2)}, 5);
    TCalendar* seven = Add(7, {Day(2024, 4, 3)}, 7);
    // The walk takes 6, then 5, and stops on meeting 6 again, so each holiday appears once.
    // Without that stop it would never end.
    EXPECT_EQ(six->Expand(Day(2024, 1, 1), EndOfDay(2024, 12, 31), true), 2);
    EXPECT_EQ(Occurrences(*six), (std::vector<TFecha>{Day(2024, 4, 1), Day(2024, 4, 2)}));
    EXPECT_EQ(six->GetAllCycles().size(), 2u);
    EXPECT_EQ(seven->Expand(Day(2024, 1, 1), EndOfDay(2024, 12, 31), true), 1);
    // Without force the held occurrences are checked against the chain first, so this walk needs
    // the same protection from loops as the expansion.
    EXPECT_EQ(six->Expand(Day(2024, 1, 1), EndOfDay(2024, 12, 31), false), 2) << "the cache check ends too";
}

TEST_F(CalendarTest, AHolidayShownNamesTheTemplateItComesFrom) {
    Add(1, {Day(2024, 6, 3)});
    Add(2, {Day(2024, 3, 1)}, 1);
    TCalendar* three = Add(3, {Day(2024, 2, 15)}, 2);
    ASSERT_EQ(three->ExpandBoxes(Day(2024, 1, 1), EndOfDay(2024, 12, 31), true), 3);
    const struct {
        TFecha Day;
        int32_t From; // 0: the calendar's own
    } cases[] = {{Day(2024, 2, 15), 0}, {Day(2024, 3, 1), 2}, {Day(2024, 6, 3), 1}};
    for (const auto& c : cases) {
        const auto shown = three->GetPointsInitDay(c.Day);
        ASSERT_EQ(shown.size(), 1u) << c.Day.GetString();
        // The template named is the one that holds the cycle, however far up: 3 June comes from
        // calendar 1, reached through 2. Null means an own holiday, and a null point gives null as
        // well.
        TCalendar* from = three->HolidayTemplate(shown.front());
        EXPECT_EQ(from ? from->GetRef() : 0, c.From) << c.Day.GetString();
    }
    EXPECT_EQ(three->HolidayTemplate(nullptr), nullptr);
}

TEST_F(CalendarTest, TheCacheServesOnlyWhatItWasMadeFor) {
    TCalendar* base = Add(2, {Day(2024, 3, 1)});
    TCalendar* other = Add(4, {Day(2024, 7, 1)});
    TCalendar* calendar = Add(3, {Day(2024, 2, 15)}, 2);
    const TFecha from = Day(2024, 1, 1), to = EndOfDay(2024, 12, 31);

    // Points do not serve a request for boxes; boxes serve both.
    calendar->Expand(from, to, false);
    EXPECT_EQ(dynamic_cast<TBasicBox*>(calendar->GetPoint(0)), nullptr);
    calendar->ExpandBoxes(from, to, false);
    // Kept to compare addresses: if a later request rebuilt the occurrences, the first one would
    // normally be another object.
    TBasicPoint* first = calendar->GetPoint(0);
    EXPECT_NE(dynamic_cast<TBasicBox*>(first), nullptr);
    // The same period again, or a part of it, is free.
    EXPECT_EQ(calendar->ExpandBoxes(from, to, false), 2);
    // The count returned is that of everything held, not of the period asked for: only 15 February
    // lies in this range, yet the result is 2.
    EXPECT_EQ(calendar->Expand(Day(2024, 2, 1), Day(2024, 2, 20), false), 2);
    EXPECT_EQ(calendar->GetPoint(0), first);

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<TFecha> expected; // over 2025
    };
    // The steps build on one another, so their order matters. Switching to template 4, for
    // instance, drops March and November and brings 1 July; giving 4 the template 2 then brings
    // both back from two levels up.
    const std::vector<Step> steps{
        {"another period", [] {}, {Day(2025, 2, 15), Day(2025, 3, 1)}},
        {"the template's holidays replaced",
         [&] {
             base->SetCycles(Holidays({Day(2024, 3, 1), Day(2024, 11, 1)}));
         },
         {Day(2025, 2, 15), Day(2025, 3, 1), Day(2025, 11, 1)}},
        {"a holiday added through the cycle manager",
         [&] {
             // Adds through a pointer to the base class, so the change has to be noticed without
             // going through a function called on the calendar type.
             TCyclePointMgr* asCycles = calendar;
             TCyclePoint added = Holiday(Day(2024, 5, 2));
             asCycles->AddCycle(&added, nullptr, false);
         },
         {Day(2025, 2, 15), Day(2025, 3, 1), Day(2025, 5, 2), Day(2025, 11, 1)}},
        {"a holiday's day moved in place",
         [&] { calendar->GetCyclePointsMgr()->GetPoint(0)->SetInicio(Day(2024, 2, 14)); },
         {Day(2025, 2, 14), Day(2025, 3, 1), Day(2025, 5, 2), Day(2025, 11, 1)}},
        {"another template",
         [&] { calendar->SetTemplate(4); },
         {Day(2025, 2, 14), Day(2025, 5, 2), Day(2025, 7, 1)}},
        {"the template's template",
         [&] { other->SetTemplate(2); },
         {Day(2025, 2, 14), Day(2025, 3, 1), Day(2025, 5, 2), Day(2025, 7, 1), Day(2025, 11, 1)}},
        {"the occurrences taken away",
         [&] { calendar->ResetPoints(); },
         {Day(2025, 2, 14), Day(2025, 3, 1), Day(2025, 5, 2), Day(2025, 7, 1), Day(2025, 11, 1)}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Not forced on purpose: after the first step the period stays the same, so a new list can
        // appear only if the calendar notices the change itself.
        calendar->ExpandBoxes(Day(2025, 1, 1), EndOfDay(2025, 12, 31), false);
        EXPECT_EQ(Occurrences(*calendar), step.expected);
        // Every own holiday's cycle is found by its group; a new cycle took a free number.
        for (TBasicPoint* p : calendar->GetPoints()) {
            // Null for a holiday taken from a template. For an own one only the day is compared,
            // because the cycle starts in 2024 and the occurrence is in 2025.
            const TBasicPoint* cycle = calendar->GetCycleGroup(p->GetGroup());
            if (cycle) {
                EXPECT_EQ(cycle->GetInicio().Day(), p->GetInicio().Day());
            }
        }
    }

    // A forced expansion replaces whatever is there.
    EXPECT_EQ(calendar->ExpandBoxes(Day(2026, 7, 1), EndOfDay(2026, 7, 31), true), 1);
    EXPECT_EQ(Occurrences(*calendar), (std::vector<TFecha>{Day(2026, 7, 1)}));
}

TEST_F(CalendarTest, ExpansionKeepsWithinTheValidity) {
    // A calendar stored in 2023: a plan of December and January keeps last December's holidays.
    TCalendar national;
    national.SetCycles(Holidays({Day(2023, 1, 1), Day(2023, 12, 25), Day(2023, 12, 26)}));
    national.SetInit(EncodeDate(2023, 1, 1));
    national.Expand(Day(2023, 12, 1), EndOfDay(2024, 1, 31), false);
    EXPECT_EQ(Occurrences(national),
              (std::vector<TFecha>{Day(2023, 12, 25), Day(2023, 12, 26), Day(2024, 1, 1)}));

    // A new calendar is valid from 1 January of this year up to the maximum date.
    TCalendar fresh(ctFestivos);
    fresh.Expand(Day(2023, 12, 1), EndOfDay(2024, 1, 31), false);
    // December 2023 lies before the validity, and 6 January 2024 is a Saturday, which leaves one
    // day.
    EXPECT_EQ(Occurrences(fresh), (std::vector<TFecha>{Day(2024, 1, 1)}));
    fresh.Expand(Day(2028, 12, 1), EndOfDay(2029, 1, 31), false);
    // The maximum date, 31 December 2028, cuts the period, so 1 January 2029 is missing although
    // it is a Monday.
    EXPECT_EQ(Occurrences(fresh), (std::vector<TFecha>{Day(2028, 12, 25), Day(2028, 12, 26)}));

    // A later start of validity cuts a cache made before it.
    national.SetInit(EncodeDate(2024, 1, 1));
    // Same period as before and no force: the moved start of validity alone must make the held
    // December days go.
    national.Expand(Day(2023, 12, 1), EndOfDay(2024, 1, 31), false);
    EXPECT_EQ(Occurrences(national), (std::vector<TFecha>{Day(2024, 1, 1)}));
}

TEST_F(CalendarTest, PreparationKeepsBoxesOfTheCalendarUntilTheLastFix) {
    TCalendar* calendar = Add(3, {Day(2024, 2, 15), Day(2024, 5, 31)});
    calendar->SetDescription("Festivos locales");
    calendar->Prepare();
    // Preparations are counted, so the calendar prepared twice has to be released twice before its
    // occurrences go.
    calendar->Prepare();
    ASSERT_EQ(calendar->Count(), 2);
    for (const TBasicPoint* p : calendar->GetPoints()) {
        const auto* box = dynamic_cast<const TBasicBox*>(p);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetType(), tpFestivo);
        EXPECT_EQ(box->GetCode(), "CAL3");
        EXPECT_EQ(box->GetDescription(), "Festivos locales");
        EXPECT_EQ(box->GetColor(), GetTypeColor(tpFestivo));
        EXPECT_EQ(box->GetEndDate(), p->GetInicio() + TDuration(86400));
    }
    // Preparing also leaves the calendar's code in this static member, which has one value for the
    // whole program.
    EXPECT_EQ(TCyclePointMgr::Code, "CAL3");

    // An employee expanding over the prepared year copies the holidays, the calendar keeps them.
    TBasicPointMgr::TPointList copies = calendar->GetPointsCopy(Day(2024, 1, 1), EndOfDay(2024, 12, 31));
    EXPECT_EQ(copies.size(), 2u);
    for (TBasicPoint* c : copies)
        delete c;

    calendar->Fix();
    EXPECT_EQ(calendar->Count(), 2);
    // Cancel gives back the second preparation just as Fix gave back the first; with none left the
    // occurrences are dropped.
    calendar->Cancel();
    EXPECT_EQ(calendar->Count(), 0);
    EXPECT_EQ(calendar->PrepareCount(), 0);
    // One release too many leaves the count at 0. A negative count would upset the next
    // preparation.
    calendar->Fix();
    EXPECT_EQ(calendar->PrepareCount(), 0);
}

TEST_F(CalendarTest, CheckBeforeSaving) {
    TCalendar* calendar = Add(3, {Day(2024, 2, 15)}, 99);
    // A template that does not exist is only reported: the check still passes and the calendar can
    // be saved.
    EXPECT_TRUE(calendar->AutoControl());
    EXPECT_EQ(MessagesMgr->PopMessages(), "El calendario MAESTRO no existe");

    calendar->SetTemplate(0);
    // The end may equal the start; one day earlier is refused.
    calendar->SetAlterEnd(calendar->GetAlterInit());
    EXPECT_TRUE(calendar->AutoControl());
    calendar->SetAlterEnd(calendar->GetAlterInit().IncDay(-1));
    EXPECT_FALSE(calendar->AutoControl());
    EXPECT_EQ(MessagesMgr->PopMessages(), "ERR - La fecha de inicio debe ser menor que la fecha de fin");

    calendar->SetCode("");
    // A zero end date adds no message of its own here: the text compared below holds just the one
    // about the empty code.
    calendar->SetAlterEnd(TFecha());
    EXPECT_FALSE(calendar->AutoControl());
    EXPECT_EQ(MessagesMgr->PopMessages(), "La propiedad 'Código' no debe estar vacía");
}

TEST_F(CalendarTest, OverlappingHolidaysOfTheChainCannotBeSaved) {
    Add(2, {Day(2024, 3, 1)});
    TCalendar* calendar = Add(3, {Day(2024, 2, 15)}, 2);
    EXPECT_TRUE(calendar->AutoControl());
    // The own holiday and the template's, because the check expands the whole chain to look for
    // overlaps.
    EXPECT_EQ(calendar->Count(), 2) << "the expansion made for the check stays";

    // An import replaces the holidays after the check: the next check sees the new ones.
    calendar->SetCycles(Holidays({Day(2024, 3, 1), Day(2024, 2, 15)}));
    EXPECT_FALSE(calendar->AutoControl());
    // Serves only to write the day in the form the message uses, so the expected text follows the
    // date format instead of repeating it.
    const TBasicPoint overlap(Day(2024, 3, 1), TDuration(86400));
    EXPECT_EQ(MessagesMgr->PopMessages(), "ERR - El día " + overlap.ToString(4) +
                                              " hay solape de horas\r\nERR - No se puede grabar cuando hay "
                                              "FESTIVOS solapados");
}

} // namespace

}  // namespace test_calendar
