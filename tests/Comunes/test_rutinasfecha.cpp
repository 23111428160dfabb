#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Datetime.h"
#include "Fecha.h"
#include "Rutinasfecha.h"
#include "Testsupport.h"

using RutinasFecha::GetPairedFechas;
using RutinasFecha::TFechasPair;
using RutinasFecha::TFechasPairList;

namespace {

TFecha At(int y, int m, int d, int h = 0, int n = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, n, 0, 0));
}

struct Expected {
    TFecha start;
    TFecha end;
    std::string shortLabel;
    std::string label;
};

void ExpectPairs(const TFechasPairList& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("pair " + std::to_string(i));
        EXPECT_EQ(got[i].Start, want[i].start) << got[i].Start.ToString("dd/mm/yyyy hh:mm");
        EXPECT_EQ(got[i].End, want[i].end) << got[i].End.ToString("dd/mm/yyyy hh:mm");
        EXPECT_EQ(got[i].ShortLabel, want[i].shortLabel);
        if (!want[i].label.empty()) {
            EXPECT_EQ(got[i].Label, want[i].label);
        }
    }
}

class ViewWindow : public ::testing::Test {
protected:
    void TearDown() override {
        RutinasFecha::StartViewDate = TFecha();
        RutinasFecha::EndViewDate = TFecha();
    }
};

} // namespace

TEST(FechasPair, DefaultAndFromDatesDropsTheTime) {
    const TFechasPair empty;
    EXPECT_TRUE(empty.Start.IsZero());
    EXPECT_TRUE(empty.End.IsZero());
    EXPECT_TRUE(empty.ShortLabel.empty() && empty.Label.empty());

    const TFechasPair pair(At(2006, 1, 1, 10, 30), At(2006, 1, 2, 23, 59));
    EXPECT_EQ(pair.Start, At(2006, 1, 1));
    EXPECT_EQ(pair.End, At(2006, 1, 2));
}

TEST(PairedFechas, Weekly) {
    ExpectPairs(GetPairedFechas(At(2006, 1, 4, 15), At(2006, 1, 15, 23, 59), tgSemanal),
                {{At(2006, 1, 2), At(2006, 1, 8), " S1", "Semanal: enero 2006 S1"},
                 {At(2006, 1, 9), At(2006, 1, 15), " S2", "Semanal: enero 2006 S2"}});
    // A week that starts in one year carries that year's month and its ISO week.
    ExpectPairs(GetPairedFechas(At(2006, 1, 1), At(2006, 1, 1), tgSemanal),
                {{At(2005, 12, 26), At(2006, 1, 1), " S52", "Semanal: diciembre 2005 S52"}});
}

TEST(PairedFechas, Monthly) {
    ExpectPairs(GetPairedFechas(At(2006, 1, 15), At(2006, 3, 10), tgMensual),
                {{At(2006, 1, 1), At(2006, 1, 31), "enero 2006", "Mensual: enero 2006"},
                 {At(2006, 2, 1), At(2006, 2, 28), "febrero 2006", "Mensual: febrero 2006"},
                 {At(2006, 3, 1), At(2006, 3, 31), "marzo 2006", "Mensual: marzo 2006"}});
    ExpectPairs(GetPairedFechas(At(2008, 2, 29, 12), At(2008, 2, 29, 12), tgMensual),
                {{At(2008, 2, 1), At(2008, 2, 29), "febrero 2008", "Mensual: febrero 2008"}});
}

TEST(PairedFechas, Quarterly) {
    // The quarter whose end day equals the start's day is kept.
    ExpectPairs(GetPairedFechas(At(2006, 4, 1), At(2006, 4, 1), tgTrimestral),
                {{At(2006, 1, 1), At(2006, 3, 31), " ene - mar 2006", "Trimestral:  ene - mar 2006"},
                 {At(2006, 4, 1), At(2006, 6, 30), " abr - jun 2006", "Trimestral:  abr - jun 2006"}});
    ExpectPairs(GetPairedFechas(At(2006, 4, 2), At(2006, 12, 31), tgTrimestral),
                {{At(2006, 4, 1), At(2006, 6, 30), " abr - jun 2006", ""},
                 {At(2006, 7, 1), At(2006, 9, 30), " jul - sep 2006", ""},
                 {At(2006, 10, 1), At(2006, 12, 31), " oct - dic 2006", ""}});
    // A quarter running into the next year.
    ExpectPairs(GetPairedFechas(At(2006, 11, 15), At(2007, 1, 1), tgTrimestral),
                {{At(2006, 10, 1), At(2006, 12, 31), " oct - dic 2006", ""},
                 {At(2007, 1, 1), At(2007, 3, 31), " ene - mar 2007", ""}});
}

TEST(PairedFechas, Fortnightly) {
    // Fortnights of 2006 run from Monday 26 December 2005: the one holding 1 January is the
    // year's first, named after the month and year of its first Sunday.
    ExpectPairs(GetPairedFechas(At(2006, 1, 1), At(2006, 1, 23), tgQuincenal),
                {{At(2005, 12, 26), At(2006, 1, 8), " Q1", "Quincenal: enero 2006 Q1"},
                 {At(2006, 1, 9), At(2006, 1, 22), " Q2", "Quincenal: enero 2006 Q2"},
                 {At(2006, 1, 23), At(2006, 2, 5), " Q3", "Quincenal: enero 2006 Q3"}});
    ExpectPairs(GetPairedFechas(At(2006, 3, 15), At(2006, 3, 15), tgQuincenal),
                {{At(2006, 3, 6), At(2006, 3, 19), " Q6", "Quincenal: marzo 2006 Q6"}});
}

TEST(PairedFechas, TheFortnightsOfAYearAreNumberedFromOne) {
    // 1 January 2027 is a Friday: its fortnight starts on Monday 28 December 2026 (ISO week 53).
    const TFechasPairList pairs = GetPairedFechas(At(2027, 1, 1), At(2027, 12, 31, 23, 59), tgQuincenal);
    ASSERT_EQ(pairs.size(), 27u);
    for (size_t i = 0; i + 1 < pairs.size(); ++i) EXPECT_EQ(pairs[i].ShortLabel, " Q" + std::to_string(i + 1)) << i;
    EXPECT_EQ(pairs.front().Start, At(2026, 12, 28));
    EXPECT_EQ(pairs.front().Label, "Quincenal: enero 2027 Q1");
    EXPECT_EQ(pairs[25].Label, "Quincenal: diciembre 2027 Q26");
    // The last one holds 1 January 2028: it is that year's first.
    EXPECT_EQ(pairs.back().Start, At(2027, 12, 27));
    EXPECT_EQ(pairs.back().Label, "Quincenal: enero 2028 Q1");
    // 2026's fortnights start on Monday 29 December 2025 (1 January is a Thursday).
    const TFechasPairList y2026 = GetPairedFechas(At(2026, 1, 1), At(2026, 12, 27), tgQuincenal);
    ASSERT_EQ(y2026.size(), 26u);
    EXPECT_EQ(y2026.front().ShortLabel, " Q1");
    EXPECT_EQ(y2026.back().ShortLabel, " Q26");
}

TEST(PairedFechas, DailyKeepsTheTimeOfTheStart) {
    // The third start, 3 January 10:00, lies after the end of the range.
    ExpectPairs(GetPairedFechas(At(2006, 1, 1, 10), At(2006, 1, 3, 9), tgDiario),
                {{At(2006, 1, 1), At(2006, 1, 2), "dom 1", "Diario: dom 1 enero"},
                 {At(2006, 1, 2), At(2006, 1, 3), "lun 2", "Diario: lun 2 enero"}});
    // Any other grouping value is daily too.
    EXPECT_EQ(GetPairedFechas(At(2006, 1, 1), At(2006, 1, 3), static_cast<TTimesGroup>(0)).size(), 3u);
    EXPECT_EQ(GetPairedFechas(At(2006, 1, 1), At(2006, 1, 3), static_cast<TTimesGroup>(9)).size(), 3u);
}

TEST(PairedFechas, YearlyStartsOnFirstOfJanuaryAndGoesByDays) {
    const TFechasPairList pairs = GetPairedFechas(At(2006, 3, 2), At(2006, 3, 2), tgAnual);
    ASSERT_EQ(pairs.size(), 61u);
    EXPECT_EQ(pairs.front().Start, At(2006, 1, 1));
    EXPECT_EQ(pairs.front().ShortLabel, "dom 1");
    EXPECT_EQ(pairs.back().Start, At(2006, 3, 2));
    EXPECT_EQ(pairs.back().End, At(2006, 3, 3));
}

TEST(PairedFechas, EmptyRangeGivesNoPair) {
    // 20 June 2006 is a Tuesday: its week, month, quarter, fortnight and year all begin by the 19th.
    for (int g = 0; g <= 7; ++g) {
        EXPECT_TRUE(GetPairedFechas(At(2006, 6, 20), At(2006, 6, 19), static_cast<TTimesGroup>(g)).empty())
            << g;
    }
}

TEST_F(ViewWindow, IsVisibleDateIncludesBothEnds) {
    EXPECT_TRUE(RutinasFecha::IsVisibleDate(TFecha()));
    EXPECT_FALSE(RutinasFecha::IsVisibleDate(TFecha(int64_t{1})));
    EXPECT_FALSE(RutinasFecha::IsVisibleDate(TFecha(int64_t{-1})));

    RutinasFecha::StartViewDate = At(2006, 1, 1);
    RutinasFecha::EndViewDate = At(2006, 12, 31, 23, 59);
    EXPECT_TRUE(RutinasFecha::IsVisibleDate(At(2006, 1, 1)));
    EXPECT_TRUE(RutinasFecha::IsVisibleDate(At(2006, 12, 31, 23, 59)));
    EXPECT_TRUE(RutinasFecha::IsVisibleDate(At(2006, 6, 15)));
    EXPECT_FALSE(RutinasFecha::IsVisibleDate(TFecha(At(2006, 1, 1).Value() - 1)));
    EXPECT_FALSE(RutinasFecha::IsVisibleDate(TFecha(At(2006, 12, 31, 23, 59).Value() + 1)));
}

TEST_F(ViewWindow, TheYearWorkedOnIsTheWindowsOrTheClocksWhileThereIsNone) {
    const FixedClock clock(EncodeDateTime(2026, 12, 16, 9, 0, 0, 0));
    EXPECT_EQ(RutinasFecha::WorkYear(), 2026);
    RutinasFecha::StartViewDate = At(2027, 1, 1);
    RutinasFecha::EndViewDate = At(2027, 12, 31);
    EXPECT_EQ(RutinasFecha::WorkYear(), 2027);
}

// What a user types into a date field that shows 16/12/2026: whole dates, a two-digit year, the
// day and month, the day alone; and what is no date.
TEST(TypedDate, ReadsTheFormsAUserTypesCompletingFromTheDateShown) {
    const FixedClock clock(EncodeDateTime(2026, 12, 16, 9, 0, 0, 0));
    const TDateTime shown = EncodeDate(2026, 12, 16);
    const struct {
        const char* Text;
        TDateTime Read; // 0: refused
    } cases[] = {
        {"01/12/2026", EncodeDate(2026, 12, 1)},
        {" 1/1/2027 ", EncodeDate(2027, 1, 1)},
        {"14-01-27", EncodeDate(2027, 1, 14)},
        {"14.1.95", EncodeDate(1995, 1, 14)},
        {"21/1", EncodeDate(2026, 1, 21)},
        {"14", EncodeDate(2026, 12, 14)},
        {"01", EncodeDate(2026, 12, 1)},
        {"23/", EncodeDate(2026, 12, 23)},
        {"", TDateTime()},
        {"35", TDateTime()},
        {"31/2", TDateTime()},
        {"1/13/2026", TDateTime()},
        {"123", TDateTime()},
        {"1/1/202", TDateTime()},
        {"1/1/2026/1", TDateTime()},
        {"1//2026", TDateTime()},
        {"14 dic", TDateTime()},
        {"2027", TDateTime()},
    };
    for (const auto& c : cases) {
        TDateTime read;
        EXPECT_EQ(RutinasFecha::ReadTypedDate(c.Text, shown, read), c.Read.Val() != 0) << c.Text;
        if (c.Read.Val() != 0) {
            EXPECT_EQ(read.Val(), c.Read.Val()) << c.Text;
        }
    }
    // A field that holds no date yet shows day 0 (30/12/1899): a day alone is one of today's month.
    TDateTime read;
    ASSERT_TRUE(RutinasFecha::ReadTypedDate("14", TDateTime(), read));
    EXPECT_EQ(read.Val(), EncodeDate(2026, 12, 14).Val());
}

TEST(TypedDate, RefusalsGiveTheFormAndTheRangeWithWhatSetsEachLimit) {
    using RutinasFecha::TDateLimit;
    using RutinasFecha::TDateRange;
    EXPECT_EQ(RutinasFecha::TypedDateRefusal(" 35 "),
              "\"35\" no es una fecha: escríbala como dd/mm/aaaa, o sólo el día del mes que se muestra.");
    EXPECT_EQ(RutinasFecha::TypedDateRefusal("35", "Fin plan"),
              "\"35\" no es una fecha: escríbala en «Fin plan» como dd/mm/aaaa, o sólo el día del mes que se "
              "muestra.");
    const TDateTime jan1 = EncodeDate(2027, 1, 1), dec31 = EncodeDate(2027, 12, 31);
    const TDateLimit none, floor{RutinasFecha::EarliestDate()};
    const struct {
        TDateTime Date;
        TDateLimit First, Last;
        const char* Field;
        const char* Told;
    } cases[] = {
        {EncodeDate(2026, 12, 20),
         {jan1},
         {dec31},
         "",
         "La fecha 20/12/2026 no se admite aquí: debe estar entre el 01/01/2027 y el 31/12/2027."},
        {EncodeDate(2027, 12, 20),
         {dec31},
         none,
         "",
         "La fecha 20/12/2027 no se admite aquí: debe ser igual o posterior al 31/12/2027."},
        {EncodeDate(2028, 1, 2),
         none,
         {jan1},
         "",
         "La fecha 02/01/2028 no se admite aquí: debe ser igual o anterior al 01/01/2027."},
        // The earliest day of every field is told only to a day before it: never day 0.
        {EncodeDate(1700, 1, 1), floor, none, "",
         "La fecha 01/01/1700 no se admite aquí: debe ser igual o posterior al 01/01/1900."},
        {EncodeDate(1899, 12, 31),
         floor,
         {dec31, "Fin tareas", true},
         "",
         "La fecha 31/12/1899 no se admite aquí: debe ser igual o posterior al 01/01/1900 y anterior al "
         "31/12/2027 («Fin tareas»)."},
        // A neighbour's limit names it; a strict one refuses its own day too.
        {EncodeDate(9999, 1, 1),
         floor,
         {dec31, "Fin tareas", true},
         "",
         "La fecha 01/01/9999 no se admite aquí: debe ser anterior al 31/12/2027 («Fin tareas»)."},
        {jan1,
         {jan1, "Inicio tareas", true},
         none,
         "",
         "La fecha 01/01/2027 no se admite aquí: debe ser posterior al 01/01/2027 («Inicio tareas»)."},
        {EncodeDate(2030, 1, 1),
         {jan1, "Inicio empleo"},
         {EncodeDate(2027, 6, 30), "Fin"},
         "",
         "La fecha 01/01/2030 no se admite aquí: debe estar entre el 01/01/2027 («Inicio empleo») y el "
         "30/06/2027 («Fin»)."},
        {EncodeDate(2030, 1, 1),
         {jan1, "Desde fecha", true},
         {dec31, "Validez contrato"},
         "",
         "La fecha 01/01/2030 no se admite aquí: debe ser posterior al 01/01/2027 («Desde fecha») e igual o "
         "anterior al 31/12/2027 («Validez contrato»)."},
        // Both days from one place name it once; a refusal away from the field names the field.
        {EncodeDate(1990, 1, 1),
         {jan1, "Validez contrato"},
         {dec31, "Validez contrato"},
         "Desde fecha",
         "La fecha 01/01/1990 no se admite en «Desde fecha»: debe estar entre el 01/01/2027 y el 31/12/2027 "
         "(«Validez contrato»)."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RutinasFecha::DateRangeRefusal(c.Date, TDateRange{c.First, c.Last}, c.Field), c.Told);
}

// A field's range narrowed by its limits in turn: the tighter one holds, a named one wins a tie
// with the field's own, and one that would leave no day gives way, so that a start and an end
// out of place with each other can each be mended.
TEST(TypedDate, RangesNarrowToTheTighterLimitAndNeverToNoDay) {
    using RutinasFecha::TDateRange;
    const TDateTime jan1 = EncodeDate(2027, 1, 1), jun30 = EncodeDate(2027, 6, 30),
                    dec31 = EncodeDate(2027, 12, 31);
    TDateRange range = TDateRange::Open();
    EXPECT_TRUE(range.Holds(EncodeDate(9999, 12, 31)));
    EXPECT_TRUE(range.Holds(EncodeDate(1900, 1, 1)));
    EXPECT_FALSE(range.Holds(EncodeDate(1899, 12, 31)));
    EXPECT_FALSE(range.Holds(TDateTime())) << "day 0 is no date";

    range.NarrowFirst({jan1});
    range.NarrowFirst({jan1, "Inicio empleo"});
    EXPECT_EQ(range.First.Name, "Inicio empleo") << "a tie goes to the named limit";
    range.NarrowFirst({EncodeDate(2026, 6, 1), "Desde fecha"});
    EXPECT_EQ(range.First.Name, "Inicio empleo") << "a looser limit leaves it";
    range.NarrowLast({dec31 + 0.75, "Fin empleo"});
    range.NarrowLast({dec31, "Fin"});
    EXPECT_EQ(range.Last.Name, "Fin empleo") << "a tie between named limits keeps the first";
    range.NarrowLast({jun30, "Fin", true});
    EXPECT_EQ(range.LastDay().Val(), EncodeDate(2027, 6, 29).Val());
    EXPECT_TRUE(range.Holds(EncodeDate(2027, 6, 29) + 0.5));
    EXPECT_FALSE(range.Holds(jun30));

    // A neighbour out of place (an end before the employment starts) gives way.
    range.NarrowLast({EncodeDate(2026, 12, 31), "Hasta fecha"});
    EXPECT_EQ(range.Last.Name, "Fin");
    range.NarrowFirst({jun30, "Inicio"});
    EXPECT_EQ(range.First.Name, "Inicio empleo") << "the strict end leaves no day from 30/06 on";
    range.NarrowFirst({EncodeDate(2027, 6, 29), "Inicio"});
    EXPECT_EQ(range.FirstDay().Val(), range.LastDay().Val()) << "one day left is a range";
}
