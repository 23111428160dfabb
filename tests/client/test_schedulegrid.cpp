// The schedule grid of a sequence without a window: sizes and texts, the covered part of each
// cell, setting and clearing over a selection, and the day dialog's caption, blocks and
// acceptance; the new daily schedules reaching the client pool.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Basicdefines.h"
#include "Clientstartupsupport.h"
#include "Schedulegrid.h"
#include "Seqschedule.h"
#include "Testschedules.h"

namespace {

using TParts = std::vector<TCoveredPart>;

// A sequence of `days` days from `initDay`, with the given spans on the listed days.
std::unique_ptr<TSeqSchedule> Sequence(short days, short initDay, const std::vector<std::pair<int, TSpans>>& work) {
    auto sequence = std::make_unique<TSeqSchedule>();
    sequence->SetCountDays(days);
    sequence->SetInitDay(initDay);
    sequence->ResetSchedules();
    for (const auto& [day, spans] : work)
        sequence->SetSchedule(day, MakeSchedule(++TSeqSchedule::m_LastScheduleId, TSchedule::MarkNew, spans));
    return sequence;
}

TSpans DaySpans(const TSeqSchedule& sequence, int day) {
    const TSchedule* s = sequence.GetSchedule(day);
    return s ? Spans(*s) : TSpans{};
}

class ScheduleGridTest : public ::testing::Test {
protected:
    void TearDown() override { TSeqSchedule::m_NewSchedules.clear(); }
};

TEST_F(ScheduleGridTest, SizesAndTextsFollowDaysStartDayAndPrecision) {
    auto sequence = Sequence(7, 2, {});
    TScheduleGrid grid(sequence.get());
    struct TCase {
        short Precision;
        int Rows;
        std::string Row2;
        int TextSize;
    };
    for (const TCase& c : {TCase{0, 25, "01:00", 8}, TCase{1, 49, "00:30", 7}, TCase{2, 97, "00:15", 6},
                           TCase{3, 289, "00:05", 5}, TCase{9, 25, "01:00", 8}}) {
        grid.SetPrecision(c.Precision);
        EXPECT_EQ(grid.ColCount(), 9) << c.Precision;
        EXPECT_EQ(grid.RowCount(), c.Rows) << c.Precision;
        EXPECT_EQ(grid.CellText(0, 2), c.Row2) << c.Precision;
        EXPECT_EQ(grid.Precision().TextSize, c.TextSize) << c.Precision;
        EXPECT_EQ(sequence->GetPrecisions(), c.Precision);
    }
    grid.SetPrecision(0);
    EXPECT_EQ(grid.CellText(0, 0), " H\\D");
    EXPECT_EQ(grid.CellText(0, 9), "08:00");
    EXPECT_EQ(grid.CellText(1, 0), "mié");
    EXPECT_EQ(grid.CellText(5, 0), "dom");
    EXPECT_EQ(grid.CellText(8, 0), "mié"); // the day after the last
    EXPECT_EQ(grid.CellText(1, 1), "");

    // No sequence: the corner alone.
    TScheduleGrid empty;
    EXPECT_EQ(empty.ColCount(), 1);
    EXPECT_EQ(empty.RowCount(), 1);
    EXPECT_EQ(empty.CellText(0, 0), " H\\D");
    EXPECT_FALSE(empty.ApplySelection({1, 1, 1, 1}, 0, nullptr));
}

TEST_F(ScheduleGridTest, APrecisionShownWhileViewingLeavesTheSequenceAlone) {
    auto sequence = Sequence(7, 0, {});
    sequence->SetPrecisions(1);
    TScheduleGrid grid(sequence.get());
    grid.ShowPrecision(2);
    EXPECT_EQ(grid.RowCount(), 97);
    EXPECT_EQ(grid.ShownPrecision(), 2);
    EXPECT_EQ(sequence->GetPrecisions(), 1);
    // Another sequence, or a precision set while editing, is shown at its own.
    grid.SetSequence(sequence.get());
    EXPECT_EQ(grid.RowCount(), 49);
    grid.ShowPrecision(3);
    grid.SetPrecision(0);
    EXPECT_EQ(grid.RowCount(), 25);
    EXPECT_EQ(sequence->GetPrecisions(), 0);
}

// A change of days, precision, first day or colour is announced by property, whatever sequence
// it was made on: a grid is out of date only when its own sequence changed since it was built.
TEST_F(ScheduleGridTest, OnlyItsOwnSequencePutsAGridOutOfDate) {
    auto own = Sequence(7, 0, {});
    auto other = Sequence(7, 0, {});
    TScheduleGrid grid(own.get());
    grid.Built();
    EXPECT_FALSE(grid.Outdated());
    other->SetCountDays(14);
    other->SetColor(0xFF);
    EXPECT_FALSE(grid.Outdated());
    for (const auto& change : std::vector<std::function<void(TSeqSchedule&)>>{
             [](TSeqSchedule& s) { s.SetCountDays(14); }, [](TSeqSchedule& s) { s.SetPrecisions(2); },
             [](TSeqSchedule& s) { s.SetInitDay(3); }, [](TSeqSchedule& s) { s.SetColor(0xFF); }}) {
        change(*own);
        EXPECT_TRUE(grid.Outdated());
        grid.Built();
        EXPECT_FALSE(grid.Outdated());
    }
    // Without a sequence there is nothing to follow.
    grid.SetSequence(nullptr);
    EXPECT_FALSE(grid.Outdated());
}

TEST(ScheduleGridFit, RowsStayReadableAndTheGridScrollsWhenTheyDoNotFit) {
    struct TCase {
        int Height;
        int Rows;
        int RowHeight;
        bool Scrolls;
        int ColWidth;
    };
    // A viewport of 440 pixels across: a time column of 50, nine columns, a 16-pixel scroll bar,
    // a header of 17 and a text of 13 pixels (no row under 17).
    for (const TCase& c : {TCase{700, 25, 27, false, 47}, TCase{150, 25, 17, true, 45}, TCase{450, 25, 17, false, 47},
                           TCase{449, 25, 17, true, 45}, TCase{700, 97, 17, true, 45}}) {
        const TScheduleGridFit fit = TScheduleGrid::Fit(440, c.Height, 50, 17, 9, c.Rows, 13, 16);
        EXPECT_EQ(fit.RowHeight, c.RowHeight) << c.Height << " " << c.Rows;
        EXPECT_EQ(fit.Scrolls, c.Scrolls) << c.Height << " " << c.Rows;
        EXPECT_EQ(fit.ColWidth, c.ColWidth) << c.Height << " " << c.Rows;
    }
}

TEST_F(ScheduleGridTest, CellsAreCutAtEveryStartAndEndInsideThem) {
    auto sequence = Sequence(7, 0,
                             {{0, {{Hm(8), Hm(12, 30)}, {Hm(14, 15), Hm(18)}}},
                              {1, {{Hm(8, 20), Hm(8, 50)}}},
                              {2, {{Hm(8, 30), Hm(16)}}}});
    TScheduleGrid grid(sequence.get());
    struct TCase {
        int Col, Row;
        TParts Parts;
    };
    // Rows at one hour's precision: row r is (r - 1):00.
    for (const TCase& c : {TCase{1, 9, {{0, 3600}}}, TCase{1, 13, {{0, 1800}}}, TCase{1, 14, {}},
                           TCase{1, 15, {{900, 3600}}}, TCase{1, 18, {{0, 3600}}}, TCase{1, 19, {}},
                           TCase{2, 9, {{1200, 3000}}}, TCase{3, 9, {{1800, 3600}}}, TCase{4, 9, {}},
                           TCase{0, 9, {}}, TCase{1, 0, {}}})
        EXPECT_EQ(grid.CoveredParts(c.Col, c.Row), c.Parts) << c.Col << "," << c.Row;

    // Finer precisions: a cell's slot is its own step.
    grid.SetPrecision(2);
    EXPECT_EQ(grid.SlotLength(), 900);
    const int row815 = 8 * 4 + 1 + 1;
    EXPECT_EQ(grid.CoveredParts(2, row815), (TParts{{300, 900}}));
    EXPECT_EQ(grid.CoveredParts(2, row815 + 1), (TParts{{0, 900}}));
    EXPECT_EQ(grid.CoveredParts(2, row815 + 2), (TParts{{0, 300}}));
    EXPECT_EQ(grid.CoveredParts(2, row815 + 3), TParts{});
}

TEST_F(ScheduleGridTest, SettingAndClearingWorkOverTheSelection) {
    auto sequence = Sequence(7, 0, {});
    TScheduleGrid grid(sequence.get());
    // Rows 9 to 12 of columns 1 to 5: 08:00-12:00 on the first five days.
    ASSERT_TRUE(grid.ApplySelection({1, 9, 5, 12}, 0, nullptr));
    for (int day = 0; day < 5; ++day) EXPECT_EQ(DaySpans(*sequence, day), (TSpans{{Hm(8), Hm(12)}})) << day;
    EXPECT_EQ(sequence->GetSchedule(5), nullptr);
    EXPECT_EQ(grid.CoveredParts(1, 12), (TParts{{0, 3600}}));
    EXPECT_NE(grid.DayText(1).find("08:00 - 12:00"), std::string::npos) << grid.DayText(1);
    EXPECT_EQ(grid.DayText(0), "");

    // Clearing 09:00-10:00 of the first day splits it; clearing where nothing works changes nothing.
    ASSERT_TRUE(grid.ApplySelection({1, 10, 1, 10}, 1, nullptr));
    EXPECT_EQ(DaySpans(*sequence, 0), (TSpans{{Hm(8), Hm(9)}, {Hm(10), Hm(12)}}));
    grid.ApplySelection({6, 1, 7, 24}, 1, nullptr);
    EXPECT_EQ(sequence->GetSchedule(5), nullptr);
    // A selection of the time column or the title row alone touches no day.
    EXPECT_FALSE(grid.ApplySelection({0, 0, 0, 24}, 0, nullptr));
}

TEST_F(ScheduleGridTest, TheExtraColumnContinuesTheLastDayPastMidnightOnly) {
    struct TCase {
        int64_t LastEnd;
        TSpans Expected;
        TParts Cell0000;
    };
    for (const TCase& c : {TCase{Hm(24), {{Hm(22), Hm(26)}}, {{0, 3600}}},
                           TCase{Hm(18), {{Hm(16), Hm(18)}}, {}}}) {
        auto sequence = Sequence(7, 0, {{6, {{c.LastEnd - Hm(2), c.LastEnd}}}});
        TScheduleGrid grid(sequence.get());
        grid.ApplySelection({8, 1, 8, 2}, 0, nullptr);
        EXPECT_EQ(DaySpans(*sequence, 6), c.Expected) << c.LastEnd;
        EXPECT_EQ(grid.CoveredParts(8, 1), c.Cell0000) << c.LastEnd;
        EXPECT_EQ(grid.CoveredParts(8, 3), TParts{});
        EXPECT_TRUE(grid.IsExtraColumn(8));
        EXPECT_FALSE(grid.IsExtraColumn(7));
    }
}

TEST_F(ScheduleGridTest, TheDayDialogLoadsAndStoresTwoBlocks) {
    auto sequence = Sequence(7, 2, {{0, {{Hm(8), Hm(12)}, {Hm(15), Hm(19)}}}, {1, {{Hm(9), Hm(13)}}}});
    EXPECT_EQ(TScheduleDay::Caption(*sequence, 0), " " + GetDayStr(2));
    EXPECT_EQ(TScheduleDay::Caption(*sequence, 6), " " + GetDayStr(1));
    EXPECT_EQ(TScheduleDay::Origin(100, 50), std::make_pair(80, 30));

    const TDayBlocks two = TScheduleDay::Load(sequence->GetSchedule(0));
    EXPECT_EQ((std::vector<int64_t>{two.Start1, two.End1, two.Start2, two.End2}),
              (std::vector<int64_t>{Hm(8), Hm(12), Hm(15), Hm(19)}));
    const TDayBlocks one = TScheduleDay::Load(sequence->GetSchedule(1));
    EXPECT_EQ((std::vector<int64_t>{one.Start2, one.End2}), (std::vector<int64_t>{0, 0}));

    // A night block ends the next day: 8 hours; block II at 00:00 is left out.
    ASSERT_TRUE(TScheduleDay::Accept(*sequence, 1, {Hm(22), Hm(6), 0, 0}, nullptr));
    EXPECT_EQ(DaySpans(*sequence, 1), (TSpans{{Hm(22), Hm(30)}}));
    EXPECT_EQ(sequence->GetSchedule(1)->GetRealDuration().Value(), Hm(8));
    ASSERT_TRUE(TScheduleDay::Accept(*sequence, 0, {Hm(7), Hm(11), Hm(12), Hm(14)}, nullptr));
    EXPECT_EQ(DaySpans(*sequence, 0), (TSpans{{Hm(7), Hm(11)}, {Hm(12), Hm(14)}}));

    // A refused first block keeps the day as it was.
    auto shortOne = Sequence(1, 0, {{0, {{Hm(8), Hm(9)}}}});
    shortOne->SetCountDays(0);
    EXPECT_FALSE(TScheduleDay::Accept(*shortOne, 0, {Hm(10), Hm(11), 0, 0}, nullptr));
    EXPECT_EQ(DaySpans(*shortOne, 0), (TSpans{{Hm(8), Hm(9)}}));
}

class ScheduleGridPoolTest : public clienttest::ClientStartUpTest {};

TEST_F(ScheduleGridPoolTest, NewSchedulesReachThePoolOnce) {
    auto sequence = Sequence(7, 0, {});
    TScheduleGrid grid(sequence.get());
    const size_t before = SequencesC->ScheduleCount();
    grid.ApplySelection({1, 9, 2, 12}, 0, SequencesC.get());
    EXPECT_EQ(SequencesC->ScheduleCount(), before + 2);
    EXPECT_TRUE(TSeqSchedule::m_NewSchedules.empty());
    // The day's new schedule is edited in place: nothing more for the pool.
    grid.ApplySelection({1, 14, 1, 15}, 0, SequencesC.get());
    EXPECT_EQ(SequencesC->ScheduleCount(), before + 2);
    ASSERT_TRUE(TScheduleDay::Accept(*sequence, 3, {Hm(8), Hm(15), 0, 0}, SequencesC.get()));
    EXPECT_EQ(SequencesC->ScheduleCount(), before + 3);
    EXPECT_TRUE(TSeqSchedule::m_NewSchedules.empty());
}

} // namespace
