// The cycle points made from an entry of the point dialogs, and the two-year question.
#include <gtest/gtest.h>

#include "Datetime.h"
#include "Cyclepointmgr.h"
#include "Pointentry.h"
#include "Sysutils.h"

namespace {

TFecha Day(int y, int m, int d) {
    return TFecha(EncodeDate(y, m, d));
}

TPointEntry Holidays(std::set<TFecha> days, int periodicity) {
    TPointEntry entry;
    entry.Lines = EntryLines(days);
    entry.Type = tpFestivo;
    entry.Periodicity = periodicity;
    entry.End = Day(2030, 12, 31);
    return entry;
}

TEST(PointEntry, HolidaysOnTwoDaysRepeatWeeklyUntilTheEndShown) {
    const TPointEntry entry = Holidays({Day(2026, 3, 10), Day(2026, 3, 3)}, 2);
    EXPECT_EQ(entry.Lines, (std::vector<std::string>{"03/03/2026", "10/03/2026"}));
    const auto cycles = GetEntryCycles(entry);
    ASSERT_EQ(cycles.size(), 2u);
    for (const TCyclePoint& c : cycles) {
        EXPECT_EQ(c.GetType(), tpFestivo);
        EXPECT_EQ(c.GetDurationValue(), 24 * 3600);
        EXPECT_EQ(c.GetLevel(), 1);
        EXPECT_EQ(c.GetPeriodicity(), 2);
        EXPECT_FALSE(c.GetWithWeekend());
        EXPECT_EQ(c.GetEndDate(), Day(2030, 12, 31).EndOfDay());
        EXPECT_EQ(c.GetIncidence(), 0);
    }
    EXPECT_EQ(cycles[0].GetInicio(), Day(2026, 3, 3));
    EXPECT_EQ(cycles[1].GetInicio(), Day(2026, 3, 10));
}

TEST(PointEntry, EndDatesByRepetitionAndDialog) {
    TPointEntry entry = Holidays({Day(2026, 3, 3)}, 3);
    entry.End = Day(2027, 6, 1); // a changed picker ends the cycle, its whole day
    EXPECT_EQ(GetEntryCycles(entry)[0].GetEndDate(), Day(2027, 6, 1) + TDuration(86399));
    entry.Periodicity = 0; // once: start + length
    EXPECT_EQ(GetEntryCycles(entry)[0].GetEndDate(), Day(2026, 3, 4));
    entry.IncidenceEntry = true; // the incidence dialog leaves it unset and writes its type
    entry.Incidence = 42;
    EXPECT_TRUE(GetEntryCycles(entry)[0].GetEndDate().IsZero());
    EXPECT_EQ(GetEntryCycles(entry)[0].GetIncidence(), 42);
}

TEST(PointEntry, TasksStartAtHalfPastEightWithTheQuantityTruncated) {
    TPointEntry entry;
    entry.Lines = EntryLines({Day(2026, 3, 3), Day(2026, 3, 4)}, 8 * 3600 + 30 * 60);
    entry.Lines.push_back(entry.Lines[0]); // the same start twice: one cycle
    entry.Type = tpTarea;
    entry.Hours = "9";
    entry.Quantity = "2.7";
    const auto cycles = GetEntryCycles(entry);
    ASSERT_EQ(cycles.size(), 2u);
    EXPECT_EQ(cycles[0].GetInicio(), Day(2026, 3, 3) + TDuration(8 * 3600 + 1800));
    EXPECT_EQ(cycles[0].GetType(), tpTarea);
    EXPECT_EQ(cycles[0].GetDurationValue(), 9 * 3600);
    EXPECT_EQ(cycles[0].GetLevel(), 2);
    entry.Hours = "2.3";
    EXPECT_EQ(GetEntryCycles(entry)[0].GetDurationValue(), 8280);
}

TEST(PointEntry, AProposedLengthKeepsItsSecondsUntilTouched) {
    TPointEntry entry = Holidays({Day(2026, 3, 3)}, 0);
    entry.ProposedLength = TDuration(4800); // 1 h 20 min, shown "1.33"
    entry.ProposedHours = entry.Hours = EntryNumber(entry.ProposedLength.AsHoras());
    EXPECT_EQ(entry.Hours, "1.33");
    EXPECT_EQ(GetEntryCycles(entry)[0].GetDurationValue(), 4800);
    entry.Hours = "1.5";
    EXPECT_EQ(GetEntryCycles(entry)[0].GetDurationValue(), 5400);
}

// A number the entry does not take is refused naming its field and what it takes: a length of
// no hours would be stored and never shown. So is a listed day before the earliest a date field
// takes, which no calendar shows.
TEST(PointEntry, UnreadableEntriesThrowAndReturnNothing) {
    const std::string hours =
        "El valor de \"Duración (h)\" debe ser un número, sin letras, mayor que 0 y no mayor que 87840.";
    const std::string quantity =
        "El valor de \"Cantidad\" debe ser un número, sin letras, entre -32768 y 32767.";
    struct TCase {
        const char* Hours;
        const char* Quantity;
        const char* Line;
        std::string Told; // empty: the line's own conversion error
    };
    const TCase cases[] = {
        {"abc", "1", "03/03/2026", hours},
        {"0", "1", "03/03/2026", hours},
        {"0.0", "1", "03/03/2026", hours},
        {"-3", "1", "03/03/2026", hours},
        {"1e12", "1", "03/03/2026", hours},
        {"", "1", "03/03/2026", hours},
        {"24", "x", "03/03/2026", quantity},
        {"24", "70000", "03/03/2026", quantity},
        {"24", "1", "32/13/2026", ""},
        {"24", "1", "03/12/1800 08:30:00",
         "La fecha 03/12/1800 no se admite en «Fechas»: debe ser igual o posterior al 01/01/1900."},
        {"24", "1", "31/12/1899",
         "La fecha 31/12/1899 no se admite en «Fechas»: debe ser igual o posterior al 01/01/1900."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Hours) + " " + c.Quantity + " " + c.Line);
        TPointEntry entry;
        entry.Hours = c.Hours;
        entry.Quantity = c.Quantity;
        entry.Lines = {c.Line};
        EXPECT_THROW(GetEntryCycles(entry), EConvertError);
        try {
            CheckEntry(entry);
            ADD_FAILURE() << "taken";
        } catch (const EConvertError& e) {
            if (!c.Told.empty()) {
                EXPECT_EQ(e.what(), c.Told);
            }
        }
    }
    EXPECT_EQ(EntryHoursRefusal("0.25"), "");
    EXPECT_EQ(EntryHoursRefusal("87840"), "");
    EXPECT_EQ(EntryQuantityRefusal("32767.9"), "") << "its decimals are dropped";
    TPointEntry none;
    EXPECT_TRUE(GetEntryCycles(none).empty());
}

// "Hasta fecha" includes its whole day: a weekly task entered on the last day at 08:30, with the
// end proposed on that same day, occurs on it. An end before a listed day, whose repetition would
// never occur, is refused naming both days.
TEST(PointEntry, ARepetitionEndsAfterItsEndDayAndNotBeforeItBegins) {
    TPointEntry task;
    task.Lines = EntryLines({Day(2027, 12, 31)}, 8 * 3600 + 30 * 60);
    task.Type = tpTarea;
    task.Hours = "9";
    task.Periodicity = 2;
    task.End = Day(2027, 12, 31);
    EXPECT_EQ(EntryEndRefusal(task), "");
    TCyclePointMgr points;
    points.SetAlterInit(TFecha());
    TBasicPointMgr::TPointList cycles;
    for (const TCyclePoint& cycle : GetEntryCycles(task))
        cycles.push_back(cycle.Instance());
    points.AddCycles(cycles, false);
    points.Expand(Day(2027, 12, 1), Day(2028, 1, 31), true);
    ASSERT_EQ(points.Count(), 1);
    EXPECT_EQ(points.GetPoints()[0]->GetInicio(), Day(2027, 12, 31) + TDuration(8 * 3600 + 30 * 60));

    struct TCase {
        const char* Name;
        std::set<TFecha> Days;
        int Periodicity;
        TFecha End;
        std::string Told;
    };
    const TCase cases[] = {
        {"a weekly holiday ending before it begins",
         {Day(2028, 1, 10)},
         2,
         Day(2027, 12, 31),
         "La fecha 31/12/2027 no se admite en «Hasta fecha»: debe ser igual o posterior al 10/01/2028 "
         "(«Fechas»)."},
        {"an end between two days: the later one",
         {Day(2028, 1, 3), Day(2028, 1, 10)},
         1,
         Day(2028, 1, 5),
         "La fecha 05/01/2028 no se admite en «Hasta fecha»: debe ser igual o posterior al 10/01/2028 "
         "(«Fechas»)."},
        {"the end on the last day", {Day(2028, 1, 3), Day(2028, 1, 10)}, 3, Day(2028, 1, 10), ""},
        {"once: the end is not the picker's", {Day(2028, 1, 10)}, 0, Day(2027, 12, 31), ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPointEntry entry = Holidays(c.Days, c.Periodicity);
        entry.End = c.End;
        EXPECT_EQ(EntryEndRefusal(entry), c.Told);
    }
}

TEST(PointEntry, TheTwoYearQuestion) {
    const TFecha today = Day(2026, 3, 15);
    EXPECT_FALSE(EndPassesTwoYears(3, Day(2027, 12, 31), today));
    EXPECT_TRUE(EndPassesTwoYears(3, Day(2028, 1, 1), today));
    EXPECT_FALSE(EndPassesTwoYears(0, Day(2040, 1, 1), today)); // once: never asked
}

} // namespace
