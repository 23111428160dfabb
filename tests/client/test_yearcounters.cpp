// The yearly counters of an employee: the rows shown with and without a plan, the incidence
// hours by kind (each occurrence of a repeating incidence, unknown types only in the total), the
// whole year whatever the view start, and the confirmed hours of a plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clientstartupsupport.h"
#include "Incidence.h"
#include "Itemplann.h"
#include "Incidencemgr.h"
#include "Plann.h"
#include "Rutinasnumbers.h"
#include "Yearcounters.h"

using namespace clienttest;
using workertest::At;
using workertest::Day;

namespace {

class YearCountersTest : public ClientStartUpTest {
protected:
    // The type is saved and then registered, so that the counters can look up its kind by the
    // reference returned. The checks are EXPECT because the ASSERT forms cannot be used in a
    // function that returns a value.
    int32_t NewIncidenceType(const std::string& code, short subtype) {
        auto* type = static_cast<TIncidence*>(IncidenceMgr->GetNewObject(bsGenerico, true));
        type->SetCode(code);
        type->SetSubtype(subtype);
        EXPECT_TRUE(IncidenceMgr->SaveObject(type)) << code;
        EXPECT_TRUE(IncidenceMgr->RegisterObject(type));
        return type->GetRef();
    }
    // A two-hour incidence from 09:00, weekly when asked, until the end of the year.
    static void AddIncidence(TWorker* worker, TFecha day, int32_t type, bool weekly) {
        // The point is made with new and not deleted here: it is handed to the worker.
        auto* point = new TCyclePoint(day + TDuration(9 * 3600), tpIncidencia, TDuration(2 * 3600));
        point->SetIncidence(type);
        // With this flag, an occurrence on a Saturday or Sunday is not left out of the expansion.
        point->SetWithWeekend(true);
        if (weekly) {
            point->SetPeriodicity(tgSemanal);
            point->SetEndDate(Day(2006, 12, 31));
        }
        ASSERT_TRUE(worker->AddIncidence(point));
    }
    // A row holds order, property, description and value, in that sequence, so column 1 is the
    // name and column 3 the hours.
    static std::vector<std::string> Column(const std::vector<TYearCounterRow>& rows, size_t col) {
        std::vector<std::string> texts;
        for (const auto& row : rows) texts.push_back(row[col]);
        return texts;
    }
};

TEST_F(YearCountersTest, WithoutAPlanTheSixFirstCountersShow) {
    TWorker* worker = NewWorker("E1");
    ViewWindow(Day(2006, 3, 1), Day(2006, 3, 31));
    TPlann stranger;
    // A plan that does not hold the worker must give the same six rows as no plan at all, so both
    // go through the same checks.
    for (TPlann* plan : {static_cast<TPlann*>(nullptr), &stranger}) {
        const auto rows = YearCounterRows(worker, plan, Day(2006, 3, 1));
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(Column(rows, 0), (std::vector<std::string>{" 1", " 2", " 3", " 4", " 5", " 6"}));
        EXPECT_EQ(Column(rows, 1),
                  (std::vector<std::string>{"Máxima jornada anual", "Horas anuales asignadas",
                                            "Total horas incidencias", "-  Horas ausencia", "-  Horas libranza",
                                            "-  Horas añadidas"}));
        EXPECT_EQ(rows[0][2], "Máximo de horas anuales asignadas");
        EXPECT_EQ(rows[2][2], "Suma de horas identificadas como indicencia");
        EXPECT_EQ(rows[0][3], usrFormatTime(1800.0, tfHours));
        // The assigned hours come from the worker's schedules and are not zero even though the
        // view covers March only.
        EXPECT_NE(rows[1][3], TDuration(0).GetString(tfHours)) << "the schedules assign hours";
        for (size_t r = 2; r < 6; ++r) EXPECT_EQ(rows[r][3], TDuration(0).GetString(tfHours)) << r;
    }
    // Without a worker there are no rows, rather than rows of zeros.
    EXPECT_TRUE(YearCounterRows(nullptr, nullptr, Day(2006, 3, 1)).empty());
    EXPECT_EQ(YearCounterTitles(), (TYearCounterRow{" Orden", " Propiedad", " Descripción", " Valor"}));
}

TEST_F(YearCountersTest, TheWholeYearCountsWhateverTheStartAndTheSharedPointsStay) {
    TWorker* worker = NewWorker("E1");
    TFecha from, to;
    // The date is cut to its year: 15 September 2006 at 10:00 gives 1 January 2006 to 1 January
    // 2007. The end is the first moment of the next year, so 31 December counts in full.
    YearCounterPeriod(At(2006, 9, 15, 10), from, to);
    EXPECT_EQ(from, Day(2006, 1, 1));
    EXPECT_EQ(to, Day(2007, 1, 1));

    // Another window expanded him over March only: the counters still count the year.
    worker->Expand(Day(2006, 3, 1), Day(2006, 3, 31), true);
    const size_t marchPoints = worker->GetPoints().size();
    const std::string yearHours = YearCounterRows(worker, nullptr, Day(2006, 1, 1))[1][3];
    // Starts in March, July and December must give the same hours as 1 January.
    for (int month : {3, 7, 12}) EXPECT_EQ(YearCounterRows(worker, nullptr, Day(2006, month, 20))[1][3], yearHours);
    EXPECT_EQ(worker->GetPoints().size(), marchPoints);
    // The expansion over the year comes last because it replaces the March points. It gives a
    // second way to the assigned hours, measured on the worker himself.
    worker->Expand(Day(2006, 1, 1), Day(2007, 1, 1), true);
    EXPECT_EQ(yearHours, worker->GetDurationAssignable(Day(2006, 1, 1), Day(2007, 1, 1)).GetString(tfHours));
}

TEST_F(YearCountersTest, IncidenceHoursSplitByKindCountingEveryOccurrence) {
    const int32_t absence = NewIncidenceType("AUS", isAusencia);
    const int32_t added = NewIncidenceType("ADD", isPresencia);
    TWorker* worker = NewWorker("E1");
    AddIncidence(worker, Day(2006, 3, 6), absence, true); // Mondays from 6 March: 43 occurrences
    AddIncidence(worker, Day(2006, 2, 7), added, false);
    AddIncidence(worker, Day(2006, 2, 8), 987654, false); // a type that does not load
    const auto rows = YearCounterRows(worker, nullptr, Day(2006, 5, 1));
    ASSERT_EQ(rows.size(), 6u);
    // 43 Mondays of two hours make 86 hours of absence. Counting the repeating point once would
    // give 2.
    EXPECT_EQ(rows[3][3], TDuration(43 * 2 * 3600).GetString(tfHours));
    EXPECT_EQ(rows[4][3], TDuration(0).GetString(tfHours));
    // Only the single incidence of 7 February is added time. The unknown type is in none of the
    // three kinds, since its kind cannot be found.
    EXPECT_EQ(rows[5][3], TDuration(2 * 3600).GetString(tfHours));
    // The total holds what the expansion lays of all three, the unknown type included.
    worker->Expand(Day(2006, 1, 1), Day(2007, 1, 1), true);
    // The expected total is read from the points that the expansion lays down instead of being
    // multiplied out, so it follows whatever the expansion does with the three incidences.
    const TDuration laid = worker->GetTotalDuration(Day(2006, 1, 1), Day(2007, 1, 1), tpIncidencia);
    EXPECT_EQ(rows[2][3], laid.GetString(tfHours));
    // The unknown type's two hours are in that total.
    EXPECT_TRUE(worker->ArePoints(At(2006, 2, 8, 9), At(2006, 2, 8, 11), tpIncidencia));
}

TEST_F(YearCountersTest, InThePlanEightMoreCountersFollowAndOnlyDoneItemsAreConfirmed) {
    TWorker* worker = NewWorker("E1");
    TPlann plan;
    // The plan takes the worker by reference number and keeps its own object for him, which
    // receives the items below.
    ASSERT_TRUE(plan.AddWorker(worker->GetRef()));
    TPlanifiedObject* planned = plan.GetWorker(worker->GetRef());
    ASSERT_NE(planned, nullptr);
    for (int day : {6, 7, 8}) {
        TBasicPoint point(At(2006, 3, day, 8), TDuration(8 * 3600));
        point.SetType(tpTarea);
        auto* item = new TItemPlann(&point);
        // Three tasks of eight hours, on 6, 7 and 8 March. The one on the 7th is left not done, so
        // planned and confirmed hours must differ.
        item->SetDone(day != 7);
        ASSERT_TRUE(planned->AddItem(item)) << day;
    }
    const auto rows = YearCounterRows(worker, &plan, Day(2006, 3, 1));
    // Six rows as without a plan and eight more, which makes 14. The order text of the last is "
    // 14", with a blank in front as in the single figures.
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(Column(rows, 1)[6], "Horas anuales planificadas");
    EXPECT_EQ(Column(rows, 1)[13], "Total horas vacaciones");
    EXPECT_EQ(rows[13][0], " 14");
    // All three items count here, 3 * 8 = 24 hours. The next row counts the two that are done, 2 *
    // 8 = 16 hours.
    EXPECT_EQ(rows[7][3], TDuration(3 * 8 * 3600).GetString(tfHours));
    EXPECT_EQ(rows[8][3], TDuration(2 * 8 * 3600).GetString(tfHours));
    for (size_t r = 9; r < 14; ++r) EXPECT_EQ(rows[r][2], "") << r;
}

} // namespace
