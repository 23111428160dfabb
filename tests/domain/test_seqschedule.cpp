// Schedule sequences: defaults and properties, day editing, queries and validation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Datetime.h"
#include "Messagesmgr.h"
#include "Seqschedule.h"
#include "Testproperties.h"
#include "Testschedules.h"

namespace {

// GoogleTest builds a new fixture for each test, so the members below set up the class lists, the
// environment and the schedule statics again before each body.
class SeqScheduleTest : public ::testing::Test {
protected:
    // Popping also clears the messages, so what one test leaves unread does not reach the next.
    // This runs while the fixture members still exist.
    void TearDown() override { MessagesMgr->PopMessages(); }

    // Adds [from, to) to the day; the caller's point is deleted when refused.
    static short Add(TSeqSchedule& seq, int day, int64_t from, int64_t to) {
        std::unique_ptr<TBasicPoint> p(NewPoint(from, to));
        const short result = seq.AddInterval(day, p.get());
        // On success the sequence owns the point, and keeping it here would delete it twice.
        if (result > 0) p.release();
        return result;
    }
    static short Del(TSeqSchedule& seq, int day, int64_t from, int64_t to) {
        // DelInterval borrows the cut and may move its start to the previous day's clock. That
        // change is lost here, so tests that look at it call DelInterval themselves.
        TBasicPoint cut(TFecha(from), TDuration(to - from));
        return seq.DelInterval(day, &cut);
    }
    static TSpans DaySpans(const TSeqSchedule& seq, int day) {
        const TSchedule* s = seq.GetSchedule(day);
        // A day without a schedule and a schedule without intervals both give an empty list; tests
        // that care check GetSchedule for null.
        return s ? Spans(*s) : TSpans{};
    }

    ScopedClassLists m_Lists{bcHorarios, bcObjetoAuxiliar};
    ScopedEnvironment m_Env;
    // The last id used starts at 40, so the first schedule a test creates is number 41.
    ScopedScheduleStatics m_Statics{40};
};

TEST_F(SeqScheduleTest, ANewSequenceHasTheDefaults) {
    TSeqSchedule seq;
    EXPECT_EQ(seq.GetClass(), bcHorarios);
    EXPECT_EQ(seq.GetCountDays(), 7);
    EXPECT_EQ(seq.GetInitDay(), 0);
    // Weekdays count from Monday as 0.
    EXPECT_EQ(seq.GetInitDayStr(), "Lunes");
    EXPECT_EQ(seq.GetPrecisions(), 0);
    EXPECT_EQ(seq.GetPrecisionsStr(), "1 hora");
    EXPECT_EQ(FormatDateTime("hh:nn:ss", seq.GetInitHour()), "07:00:00");
    EXPECT_EQ(seq.GetDurationHours().Value(), 86400);
    // The value is in days: 7:00 plus 86400 seconds is one day and 7/24. It is a floating-point
    // number, hence the tolerance.
    EXPECT_NEAR(seq.GetEndHour().Val(), 1.0 + 7.0 / 24.0, 1e-9);
    EXPECT_EQ(seq.GetColor(), 0x808000u);
    // Ids and schedules are two parallel lists with one entry per day; an empty day is 0 in one
    // and null in the other.
    EXPECT_EQ(seq.GetSchedulesIds(), TObjectRefList(7, 0));
    EXPECT_EQ(seq.GetScheduleList(), TScheduleList(7, nullptr));
    EXPECT_EQ(seq.GetTurn(), 0);
    EXPECT_EQ(seq.GetTurnStr(), "<N/A>");

    // Reset brings an edited sequence back to them.
    seq.SetCountDays(14);
    seq.SetColor(0x0000FF);
    Add(seq, 1, Hm(9), Hm(13));
    seq.Reset();
    EXPECT_EQ(seq.GetCountDays(), 7);
    EXPECT_EQ(seq.GetColor(), 0x808000u);
    EXPECT_EQ(seq.GetScheduleList(), TScheduleList(7, nullptr));
    EXPECT_EQ(seq.GetSchedulesIds(), TObjectRefList(7, 0));
}

TEST_F(SeqScheduleTest, PropertiesAreRegisteredInOrderWithTheirFlags) {
    TSeqSchedule seq;
    // The whole list is compared in order, so adding, removing or moving a property makes this
    // fail.
    EXPECT_EQ(Names(TAutomaticObject::GetReadProperties(bcHorarios)),
              (std::vector<std::string>{"CLASS", "ID", "ACTIVITY", "CODEX", "EXTNAME", "DESCRIPTION", "ID_TURN",
                                        "PRECISIONS", "COUNTDAYS", "INITDAY", "INITHOUR", "DURATIONHOURS", "COLOR",
                                        "SCHEDULES", "CREATED", "LASTCHANGE"}));
    struct Expected {
        const char* name;
        TEnumUserTypes type;
        const char* label;
        const char* description;
        // Compared as a complete list: a flag too many fails just like a missing one.
        std::vector<int> flags;
        // True for the properties whose stored number is shown as another text, such as a turn by
        // its name.
        bool displayGetter;
    };
    const Expected expected[] = {
        {"ID_TURN", utReferencia, "Turno", "Turno al que pertenece el horario", {0, 1, 2, 3, 7, 8}, true},
        {"PRECISIONS", utEnumerado, "Precisión", "Precisión con que se muestra el horario", {0, 1, 2, 5, 7, 8}, true},
        {"COUNTDAYS", utShort, "# días", "Nº de días que comprende el horario", {0, 1, 2, 7, 8}, false},
        {"INITDAY", utEnumerado, "Día inicio", "Día de inicio del horario", {0, 1, 2, 5, 6, 7, 8}, true},
        {"INITHOUR", utHora, "Inicio horarios", "Indica la hora mínima de inicio de los horarios diarios",
         {0, 1, 2, 4, 7, 8}, false},
        {"DURATIONHOURS", utDuracion, "Duración horarios", "Indica la duración máxima de los horarios diarios",
         {0, 1, 2, 4, 6, 7, 8}, false},
        {"COLOR", utColor, "Color", "Color en que se mostrará el horario", {0, 1, 2, 7, 8}, false},
        {"SCHEDULES", utListaIDs, "Horarios", "La lista de horarios diarios", {0, 1, 2, 7, 8}, false},
    };
    for (const Expected& e : expected) {
        AutomaticPropertyBase* p = TAutomaticObject::GetProperty(bcHorarios, e.name);
        // An assertion, because the pointer is used right below.
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_EQ(p->m_Type, e.type) << e.name;
        EXPECT_EQ(p->m_Label, e.label) << e.name;
        EXPECT_EQ(p->m_Description, e.description) << e.name;
        EXPECT_EQ(Flags(p), e.flags) << e.name;
        EXPECT_EQ(p->HasGetDatoStr(), e.displayGetter) << e.name;
    }
    AutomaticPropertyBase* turn = TAutomaticObject::GetProperty(bcHorarios, "ID_TURN");
    EXPECT_EQ(turn->m_Class, bcObjetoAuxiliar);
    AutomaticPropertyBase* precision = TAutomaticObject::GetProperty(bcHorarios, "PRECISIONS");
    EXPECT_EQ(precision->m_EnumMax, 3);
    AutomaticPropertyBase* initDay = TAutomaticObject::GetProperty(bcHorarios, "INITDAY");
    // The highest value, not the number of values: seven weekdays run from 0 to 6.
    EXPECT_EQ(initDay->m_EnumMax, 6);
}

TEST_F(SeqScheduleTest, DisplayTextsComeFromTheGetters) {
    // Gives turn 5 a name to be found by; the sequence itself stores just the id.
    TTestObjectMgr turns(bcObjetoAuxiliar);
    turns.Add(5, "MAÑANA");
    TSeqSchedule seq;
    seq.SetTurn(5);
    seq.SetPrecisions(2);
    seq.SetInitDay(3);
    // The last argument asks for the display text; with false the stored value comes back, "5" for
    // the turn.
    auto text = [&](const char* name) { return seq.GetAsString(TAutomaticObject::GetProperty(bcHorarios, name), true); };
    EXPECT_EQ(text("ID_TURN"), "MAÑANA");
    EXPECT_EQ(text("PRECISIONS"), "15 minutos");
    EXPECT_EQ(text("INITDAY"), "Jueves");
    // This property has no display getter, so even the display text is the plain list of ids.
    EXPECT_EQ(text("SCHEDULES"), "0;0;0;0;0;0;0");
    EXPECT_EQ(seq.GetAsString(TAutomaticObject::GetProperty(bcHorarios, "ID_TURN"), false), "5");
}

TEST_F(SeqScheduleTest, AddingToAnEmptyDayMakesANumberedNewSchedule) {
    TSeqSchedule seq;
    EXPECT_EQ(Add(seq, 2, Hm(9), Hm(13)), 1);
    TSchedule* s = seq.GetSchedule(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetId(), 41);
    EXPECT_EQ(s->GetCode(), "Schedule_41");
    EXPECT_EQ(s->m_Mark, 'N');
    EXPECT_EQ(TSeqSchedule::m_LastScheduleId, 41);
    ASSERT_EQ(TSeqSchedule::m_NewSchedules.size(), 1u);
    // The list of new schedules holds the same object as the day, not a copy of it.
    EXPECT_EQ(TSeqSchedule::m_NewSchedules[0].get(), s);
    EXPECT_EQ(seq.GetSchedulesIds(), (TObjectRefList{0, 0, 41, 0, 0, 0, 0}));

    // A second interval edits the same new schedule in place.
    EXPECT_EQ(Add(seq, 2, Hm(15), Hm(18)), 1);
    // The schedule is marked 'N' and no other day holds it, so it can change in place and no
    // further id is used.
    EXPECT_EQ(seq.GetSchedule(2), s);
    EXPECT_EQ(Spans(*s), (TSpans{{Hm(9), Hm(13)}, {Hm(15), Hm(18)}}));
    EXPECT_EQ(TSeqSchedule::m_NewSchedules.size(), 1u);
    EXPECT_EQ(TSeqSchedule::m_LastScheduleId, 41);
}

TEST_F(SeqScheduleTest, EditingADayNeverChangesAScheduleOtherDaysSee) {
    // The test keeps its own reference, so the stored schedule can still be checked after a day
    // lets go of it.
    TScheduleRef stored(MakeSchedule(12, 'S', {{Hm(9), Hm(13)}}));
    TSeqSchedule seq;
    seq.SetSchedule(0, stored);
    seq.SetSchedule(1, stored);

    // A stored schedule is copied before the interval goes in.
    EXPECT_EQ(Add(seq, 1, Hm(15), Hm(18)), 1);
    EXPECT_EQ(seq.GetSchedule(0), stored.get());
    EXPECT_EQ(Spans(*stored), (TSpans{{Hm(9), Hm(13)}}));
    TSchedule* copy = seq.GetSchedule(1);
    ASSERT_NE(copy, stored.get());
    // The copy is a new schedule in its own right: next id, mark 'N', and the day's entry in the
    // id list changes with it.
    EXPECT_EQ(copy->GetId(), 41);
    EXPECT_EQ(copy->m_Mark, 'N');
    EXPECT_EQ(Spans(*copy), (TSpans{{Hm(9), Hm(13)}, {Hm(15), Hm(18)}}));
    EXPECT_EQ(seq.GetSchedulesIds(), (TObjectRefList{12, 41, 0, 0, 0, 0, 0}));

    // A new schedule that another day holds is copied too, by adding and by cutting.
    seq.SetSchedule(3, copy);
    // Days 1 and 3 both hold schedule 41 at this point. Adding in place would change day 1 too, so
    // day 3 gets a copy numbered 42.
    EXPECT_EQ(Add(seq, 3, Hm(19), Hm(20)), 1);
    EXPECT_EQ(Spans(*copy), (TSpans{{Hm(9), Hm(13)}, {Hm(15), Hm(18)}}));
    EXPECT_EQ(seq.GetSchedule(3)->GetId(), 42);
    seq.SetSchedule(4, copy);
    // Day 4 holds 41 as well, and the cut goes into a third new schedule, 43.
    EXPECT_EQ(Del(seq, 4, Hm(10), Hm(11)), 1);
    EXPECT_EQ(Spans(*copy), (TSpans{{Hm(9), Hm(13)}, {Hm(15), Hm(18)}}));
    EXPECT_EQ(seq.GetSchedule(4)->GetId(), 43);
    EXPECT_EQ(TSeqSchedule::m_NewSchedules.size(), 3u);
}

TEST_F(SeqScheduleTest, WorkPastMidnightGoesOnWithThePreviousDay) {
    TSeqSchedule seq;
    // 22:00 to 6:00 of the next day, written as hour 30 on the clock of day 0.
    ASSERT_EQ(Add(seq, 0, Hm(22), Hm(30)), 1);
    TSchedule* night = seq.GetSchedule(0);

    // 5:00-7:00 on day 1 is 29:00-31:00 for day 0, which overlaps its work up to 30:00. It
    // therefore extends day 0, and day 1 gets no schedule.
    EXPECT_EQ(Add(seq, 1, Hm(5), Hm(7)), 1);
    EXPECT_EQ(DaySpans(seq, 0), (TSpans{{Hm(22), Hm(31)}}));
    EXPECT_EQ(seq.GetSchedule(1), nullptr);
    // 8:00 is 32:00 for day 0, later than its new end at 31:00, so this work gets a schedule on
    // day 1.
    EXPECT_EQ(Add(seq, 1, Hm(8), Hm(9)), 1);
    EXPECT_EQ(DaySpans(seq, 1), (TSpans{{Hm(8), Hm(9)}}));
    EXPECT_EQ(seq.GetSchedule(0), night);

    // Work that starts after the previous day's work ended stays on its day.
    TSeqSchedule other;
    ASSERT_EQ(Add(other, 0, Hm(22), Hm(30)), 1);
    EXPECT_EQ(Add(other, 1, Hm(7), Hm(9)), 1);
    EXPECT_EQ(DaySpans(other, 0), (TSpans{{Hm(22), Hm(30)}}));
    EXPECT_EQ(DaySpans(other, 1), (TSpans{{Hm(7), Hm(9)}}));

    // The day after the last one is refused unless the last day's work reaches it.
    EXPECT_EQ(Add(seq, 7, Hm(1), Hm(2)), -1);
    // The last day now ends at 27:00, which is 3:00 on day 7.
    ASSERT_EQ(Add(seq, 6, Hm(23), Hm(27)), 1);
    // 2:00-4:00 becomes 26:00-28:00 on day 6 and is accepted there, without adding an eighth day
    // to the lists.
    EXPECT_EQ(Add(seq, 7, Hm(2), Hm(4)), 1);
    EXPECT_EQ(DaySpans(seq, 6), (TSpans{{Hm(23), Hm(28)}}));
    EXPECT_EQ(seq.GetScheduleList().size(), 7u);
}

TEST_F(SeqScheduleTest, CuttingFollowsTheWorkPastMidnight) {
    TSeqSchedule seq;
    ASSERT_EQ(Add(seq, 0, Hm(22), Hm(30)), 1);
    TSchedule* night = seq.GetSchedule(0);
    // 2:00-3:00 on day 1 is 26:00-27:00 for day 0, in the middle of its night work, which splits
    // in two.
    TBasicPoint cut(TFecha(Hm(2)), TDuration(Hm(1)));
    EXPECT_EQ(seq.DelInterval(1, &cut), 1);
    EXPECT_EQ(cut.StartValue(), Hm(26)); // moved to the previous day's clock
    EXPECT_EQ(seq.GetSchedule(0), night);
    EXPECT_EQ(Spans(*night), (TSpans{{Hm(22), Hm(26)}, {Hm(27), Hm(30)}}));
    EXPECT_EQ(seq.GetSchedule(1), nullptr);

    // Hours are looked up in the previous day's work too: 2:00 falls in the hole just cut, 1:00 is
    // 25:00 in the first part, 5:30 is 29:30 in the second, and 6:00 is the end, which is outside.
    EXPECT_EQ(seq.GetScheduleAt(1, TFecha(Hm(2))), nullptr);
    EXPECT_EQ(seq.GetScheduleAt(1, TFecha(Hm(1))), night);
    EXPECT_EQ(seq.GetScheduleAt(1, TFecha(Hm(5, 30))), night);
    EXPECT_EQ(seq.GetScheduleAt(1, TFecha(Hm(6))), nullptr);
    EXPECT_EQ(seq.GetScheduleAt(0, TFecha(Hm(23))), night);
    EXPECT_EQ(seq.GetScheduleAt(0, TFecha(Hm(12))), nullptr);

    // Day 0 has no previous day: the last day's night work is never looked at.
    ASSERT_EQ(Add(seq, 6, Hm(22), Hm(30)), 1);
    TBasicPoint early(TFecha(Hm(3)), TDuration(Hm(1)));
    EXPECT_EQ(seq.DelInterval(0, &early), -1);
    // A refused cut keeps its start; the shift to another clock shows up only when the previous
    // day's work is cut.
    EXPECT_EQ(early.StartValue(), Hm(3));
    EXPECT_EQ(DaySpans(seq, 6), (TSpans{{Hm(22), Hm(30)}}));
    EXPECT_EQ(seq.GetScheduleAt(0, TFecha(Hm(3))), nullptr);
}

TEST_F(SeqScheduleTest, CuttingAStoredScheduleCopiesItOnlyWhenSomethingIsCut) {
    TScheduleRef stored(MakeSchedule(12, 'S', {{Hm(9), Hm(13)}}));
    TSeqSchedule seq;
    seq.SetSchedule(2, stored);
    // 14:00-15:00 misses the interval, so the day keeps the stored schedule and neither an id nor
    // a new schedule is spent.
    EXPECT_EQ(Del(seq, 2, Hm(14), Hm(15)), -1);
    EXPECT_EQ(seq.GetSchedule(2), stored.get());
    EXPECT_EQ(TSeqSchedule::m_LastScheduleId, 40);
    EXPECT_TRUE(TSeqSchedule::m_NewSchedules.empty());

    // Now something is cut: the remainders go into copy 41 and the stored schedule stays whole for
    // its other holders.
    EXPECT_EQ(Del(seq, 2, Hm(10), Hm(11)), 1);
    EXPECT_EQ(Spans(*stored), (TSpans{{Hm(9), Hm(13)}}));
    EXPECT_EQ(DaySpans(seq, 2), (TSpans{{Hm(9), Hm(10)}, {Hm(11), Hm(13)}}));
    EXPECT_EQ(seq.GetSchedulesIds()[2], 41);
    EXPECT_EQ(TSeqSchedule::m_NewSchedules.size(), 1u);
}

TEST_F(SeqScheduleTest, DaysOutsideTheListsAreRefused) {
    TScheduleRef stored(MakeSchedule(12, 'S', {{Hm(9), Hm(13)}}));
    TSeqSchedule seq;
    seq.SetCountDays(10); // the lists keep seven days until adjusted
    // 7 and 9 are below COUNTDAYS but past the seven entries of the lists; 10 is the first day
    // beyond both limits.
    for (int day : {-1, 7, 9, 10, 50}) {
        EXPECT_EQ(Add(seq, day, Hm(9), Hm(10)), -1) << day;
        EXPECT_EQ(Del(seq, day, Hm(9), Hm(10)), -1) << day;
        // SetSchedule gives no answer, so its refusal shows only in what the getters return.
        seq.SetSchedule(day, stored);
        EXPECT_EQ(seq.GetSchedule(day), nullptr) << day;
        EXPECT_EQ(seq.GetScheduleAt(day, TFecha(Hm(9))), nullptr) << day;
        EXPECT_EQ(seq.GetScheduleStr(day), "") << day;
    }
    EXPECT_EQ(seq.GetScheduleList().size(), 7u);
    EXPECT_EQ(seq.GetSchedulesIds().size(), 7u);

    // Days at or beyond COUNTDAYS are refused even where the lists are longer.
    seq.SetCountDays(3);
    EXPECT_EQ(Add(seq, 5, Hm(9), Hm(10)), -1);
    seq.SetSchedule(5, stored);
    EXPECT_EQ(seq.GetSchedule(5), nullptr);
    // Only the test's own reference is left: no refused SetSchedule kept a share.
    EXPECT_EQ(stored->Shares(), 1);
}

TEST_F(SeqScheduleTest, TheDayTextNamesTheWeekdayFromTheFirstDay) {
    TSeqSchedule seq;
    seq.SetCountDays(14);
    // SetCountDays changes the number alone. Without this step the lists would still have seven
    // days and day 9 would be refused.
    seq.AdjustSchedules();
    ASSERT_EQ(Add(seq, 9, Hm(9), Hm(13)), 1);
    // Day 9 is two days into the second week, so it is a Wednesday when the first day is Monday.
    // The second blank comes from the schedule text, which starts with one.
    EXPECT_EQ(seq.GetScheduleStr(9), "Miércoles:  [09:00 - 13:00] 4 h ");
    // A day without a schedule gives no text at all, not even the weekday.
    EXPECT_EQ(seq.GetScheduleStr(0), "");
    seq.SetInitDay(2);
    // Two days later than before: 9 + 2 is 11, and 11 modulo 7 is 4, Friday.
    EXPECT_EQ(seq.GetScheduleStr(9), "Viernes:  [09:00 - 13:00] 4 h ");
}

TEST_F(SeqScheduleTest, AutoControlReportsEveryFinding) {
    struct Case {
        const char* what;
        short days;
        int64_t duration;
        int day;      // day with a schedule from `start` to 13:00 (-1: none)
        int64_t start;
        // Separate from the messages because ten days produce a message and still pass.
        bool ok;
        std::string messages;
    };
    // Used for day 2 and day 9, which are both Wednesdays.
    const std::string outside = "ERR - El horario del día Miércoles está fuera del rango de validez de los horarios";
    // The window opens at the default 7:00, so a start at 7:00 passes and 6:59 does not. Zero or
    // negative days give just the one error, without the warning about multiples of 7, whether or
    // not the count is one.
    const Case cases[] = {
        {"fine", 7, 86400, 2, Hm(7), true, ""},
        {"ten days only warn", 10, 86400, -1, 0, true,
         "ERR - Los días naturales del horario debería ser un múltiplo de 7"},
        {"no duration", 7, 0, -1, 0, false, "ERR - La duración de los horarios debe ser positiva"},
        {"starts before the window", 7, 86400, 2, Hm(6), false, outside},
        {"weekday wraps past Sunday", 14, 86400, 9, Hm(6, 59), false, outside},
        {"no days", 0, 86400, -1, 0, false, "ERR - El horario debe comprender al menos un día"},
        {"days below none, a multiple of 7", -7, 86400, -1, 0, false, "ERR - El horario debe comprender al menos un día"},
        {"days below none", -5, 86400, -1, 0, false, "ERR - El horario debe comprender al menos un día"},
    };
    for (const Case& c : cases) {
        TSeqSchedule seq;
        // Without a code AutoControl fails for that reason alone, as the unnamed sequence at the
        // end shows.
        seq.SetCode("HL-V");
        seq.SetCountDays(c.days);
        // Needed before the interval is added, so that day 9 exists in the case with 14 days.
        seq.AdjustSchedules();
        seq.SetDurationHours(TDuration(c.duration));
        if (c.day >= 0) {
            ASSERT_EQ(Add(seq, c.day, c.start, Hm(13)), 1) << c.what;
        }
        // Drops whatever the set-up may have reported, so that the next pop returns the findings
        // of AutoControl alone.
        MessagesMgr->PopMessages();
        EXPECT_EQ(seq.AutoControl(), c.ok) << c.what;
        EXPECT_EQ(MessagesMgr->PopMessages(), c.messages) << c.what;
    }
    TSeqSchedule unnamed;
    EXPECT_FALSE(unnamed.AutoControl());
    EXPECT_EQ(MessagesMgr->PopMessages(), "La propiedad 'Código' no debe estar vacía");
}

TEST_F(SeqScheduleTest, AdjustingFitsTheDaysToCountDays) {
    TSeqSchedule seq;
    ASSERT_EQ(Add(seq, 0, Hm(9), Hm(13)), 1);
    TSchedule* first = seq.GetSchedule(0);
    seq.SetCountDays(14);
    // Growing keeps the schedules already there and fills the new days with empty entries.
    seq.AdjustSchedules();
    EXPECT_EQ(seq.GetScheduleList().size(), 14u);
    EXPECT_EQ(seq.GetSchedulesIds().size(), 14u);
    EXPECT_EQ(seq.GetSchedule(0), first);
    EXPECT_EQ(seq.GetSchedule(13), nullptr);
    ASSERT_EQ(Add(seq, 10, Hm(9), Hm(13)), 1);

    seq.SetCountDays(7);
    // Shrinking drops the days past the seventh, among them day 10 with its schedule; day 0 keeps
    // number 41.
    seq.AdjustSchedules();
    EXPECT_EQ(seq.GetScheduleList().size(), 7u);
    EXPECT_EQ(seq.GetSchedulesIds(), (TObjectRefList{41, 0, 0, 0, 0, 0, 0}));

    // A negative count leaves no days at all.
    seq.SetCountDays(-3);
    // The count of -3 is taken as no days, and ResetSchedules below keeps to that as well.
    seq.AdjustSchedules();
    EXPECT_TRUE(seq.GetScheduleList().empty());
    EXPECT_TRUE(seq.GetSchedulesIds().empty());
    seq.ResetSchedules();
    EXPECT_TRUE(seq.GetScheduleList().empty());
    EXPECT_EQ(Add(seq, 0, Hm(9), Hm(10)), -1);
}

TEST_F(SeqScheduleTest, ACopySharesStoredSchedulesAndCopiesNewOnes) {
    TScheduleRef stored(MakeSchedule(12, 'S', {{Hm(9), Hm(13)}}));
    TSeqSchedule a;
    a.SetCode("A");
    a.SetColor(0x00FF00);
    a.SetSchedule(0, stored);
    ASSERT_EQ(Add(a, 1, Hm(9), Hm(17)), 1);
    TSchedule* fresh = a.GetSchedule(1);
    // Days 1 and 2 now hold one new schedule, number 41, so the copy has to keep that link.
    a.SetSchedule(2, fresh);

    TSeqSchedule b;
    b.CopyFrom(a, true);
    EXPECT_EQ(b.GetCode(), "A");
    EXPECT_EQ(b.GetColor(), 0x00FF00u);
    EXPECT_EQ(b.GetSchedule(0), stored.get());
    TSchedule* own = b.GetSchedule(1);
    ASSERT_NE(own, fresh);
    // The new schedule is copied once, not once per day: number 42 serves both days, while the
    // stored 12 is shared with the source.
    EXPECT_EQ(own->GetId(), 42);
    EXPECT_TRUE(EqualSchedule(own, fresh));
    EXPECT_EQ(b.GetSchedule(2), own); // days that shared one schedule still share one
    EXPECT_EQ(b.GetSchedulesIds(), (TObjectRefList{12, 42, 42, 0, 0, 0, 0}));

    ASSERT_EQ(Add(b, 1, Hm(18), Hm(19)), 1);
    // The source's schedule does not change when the copy is edited.
    EXPECT_EQ(Spans(*fresh), (TSpans{{Hm(9), Hm(17)}}));

    TSeqSchedule c(a);
    EXPECT_EQ(c.GetSchedule(0), stored.get());
    EXPECT_NE(c.GetSchedule(1), fresh);
    // Assignment replaces the schedules from the copy constructor and follows the same rule:
    // stored ones are shared, new ones copied.
    c = b;
    EXPECT_EQ(c.GetSchedule(0), stored.get());
    EXPECT_NE(c.GetSchedule(1), b.GetSchedule(1));
    EXPECT_TRUE(EqualSchedule(c.GetSchedule(1), b.GetSchedule(1)));
}

} // namespace
