// The Gantt model on a fake grid: rows and their lists, the real interval, orders, filters,
// the time axis of each view, grid sizes, paging, zoom, hit testing and the view texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Basicbox.h"
#include "Datetime.h"
#include "Fakeganttgrid.h"
#include "Ganttmgr.h"
#include "Globalmgr.h"
#include "Pointsfixture.h"
#include "Testsupport.h"

namespace {

class GanttTest : public ::testing::Test {
protected:
    // Wednesday 14 May 2025, 10:00.
    FixedClock m_Clock{EncodeDateTime(2025, 5, 14, 10, 0, 0, 0)};
    // Points of rows the Gantt makes belong to the test (declared first: they outlive the Gantt).
    std::vector<std::unique_ptr<TBasicPoint>> m_Points;
    TFakeGanttGrid m_Grid;
    std::unique_ptr<TGanttMgr> m_Gantt = std::make_unique<TGanttMgr>(&m_Grid);

    TBasicBox* Box(TFecha start, int64_t seconds, short type = 2, const std::string& code = "B") {
        TBasicBox* box = NewGanttBox(start, seconds, type, code);
        m_Points.emplace_back(box);
        return box;
    }
    // A row made by the Gantt holding the given boxes.
    TBasicPointMgr* Row(int32_t id, const std::string& code, std::vector<TBasicPoint*> points = {}) {
        return m_Gantt->AddResource(id, code, points);
    }
    std::vector<int32_t> Shown() const {
        std::vector<int32_t> ids;
        for (unsigned i = 0; i < m_Gantt->Count(); ++i)
            ids.push_back(static_cast<int32_t>(m_Gantt->LinkResource(i)->m_Id));
        return ids;
    }
    // Rows with two boxes covering 2 April to 30 June 2025, all types visible.
    void Spring() {
        Row(1, "A", {Box(At(2025, 4, 2, 8), 8 * 3600)});
        Row(2, "B", {Box(At(2025, 6, 30, 8), 8 * 3600)});
        m_Gantt->SetVisiblePoints(0x3FFF);
        m_Gantt->EndUpdate();
    }
};

// Rows --------------------------------------------------------------------------------------

TEST_F(GanttTest, RowsAreFoundByIdAndKeepTheirFirstMaker) {
    TBasicPointMgr* a = m_Gantt->AddResource(7, "A");
    EXPECT_EQ(a, m_Gantt->AddResource(7, "Z"));
    EXPECT_EQ(a->m_Code, "A");
    EXPECT_EQ(a->m_Owned, 1u);

    // A caller's row with an id already shown: the earlier row, the argument left as it was.
    TBasicPointMgr mine;
    mine.m_Id = 7;
    mine.m_Owned = 5;
    EXPECT_EQ(m_Gantt->AddResource(&mine), a);
    EXPECT_EQ(mine.m_Owned, 5u);

    TBasicPointMgr other;
    other.m_Id = static_cast<uint32_t>(-3);
    other.m_Owned = 1;
    EXPECT_EQ(m_Gantt->AddResource(&other), &other);
    EXPECT_EQ(other.m_Owned, 0u);
    EXPECT_EQ(m_Gantt->GetResource(-3), &other);
    EXPECT_EQ(m_Gantt->LinkResource(1), &other);
    EXPECT_EQ(m_Gantt->LinkResource(2), nullptr);
    EXPECT_EQ(m_Gantt->GetResource(8), nullptr);
    EXPECT_EQ(m_Gantt->GetResourcesID(), (std::vector<int32_t>{7, -3}));
    EXPECT_TRUE(m_Gantt->DelResource(-3)); // a caller's row is only let go
    EXPECT_FALSE(m_Gantt->DelResource(-3));
}

TEST_F(GanttTest, ResourceCodesAreDistinctSortedAndNonEmpty) {
    const char* second[] = {"B", "", "A", "B"};
    for (int i = 0; i < 4; ++i)
        m_Gantt->AddResource(i, "c" + std::to_string(3 - i))->m_Code2 = second[i];
    EXPECT_EQ(m_Gantt->GetResourcesCodes(1), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(m_Gantt->GetResourcesCodes(0), (std::vector<std::string>{"c0", "c1", "c2", "c3"}));
    EXPECT_TRUE(m_Gantt->GetResourcesCodes(2).empty());
    EXPECT_TRUE(m_Gantt->GetResourcesCodes(9).empty());
}

TEST_F(GanttTest, AddingPointsByIdAnswersMissingRowsAndMovesTheIntervalOnlyWhereDue) {
    std::vector<TBasicPoint*> none = {Box(At(2024, 1, 1), 3600)};
    EXPECT_FALSE(m_Gantt->UpdateResourceA(1, none));
    EXPECT_FALSE(m_Gantt->AddBoxes(1, none));
    EXPECT_FALSE(m_Gantt->AddBox(1, Box(At(2024, 1, 1), 3600)));
    EXPECT_FALSE(m_Gantt->AreBoxes());

    m_Gantt->AddResource(1, "A");
    const std::string before = m_Gantt->GetRealIntervalStr();
    EXPECT_TRUE(m_Gantt->AddBox(1, Box(At(2020, 3, 3), 3600)));
    std::vector<TBasicPoint*> more = {Box(At(2030, 3, 3), 3600)};
    EXPECT_TRUE(m_Gantt->AddBoxes(1, more));
    EXPECT_TRUE(m_Gantt->AreBoxes());
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), before);

    std::vector<TBasicPoint*> update = {Box(At(2024, 2, 2, 9), 3600)};
    EXPECT_TRUE(m_Gantt->UpdateResourceA(1, update));
    // The row now spans 2020 to 2030: the update widens over the whole row.
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 03 mar 20 - 03 mar 30");
    EXPECT_EQ(m_Gantt->GetResource(1)->Count(), 3);
}

// The rows the Gantt made go with ClearList (ASan tells a row kept or freed twice), its holders
// told first; the caller's rows and points stay, and so does the view mode.
TEST_F(GanttTest, ReleasingRowsNeverDeletesTheCallersPointsAndClearListFreesMadeRows) {
    Row(1, "A", {Box(At(2025, 5, 1), 3600)});
    Row(2, "B", {Box(At(2025, 5, 2), 3600)});
    TBasicPointMgr mine; // with a point of its own
    mine.m_Id = 3;
    mine.Add(NewGanttBox(At(2025, 5, 3), 3600, 2, "M"));
    m_Gantt->AddResource(&mine);
    EXPECT_TRUE(m_Gantt->DelResource(1)); // the points stay the test's (ASan sees a double free)
    short pages = 0;
    m_Gantt->SetModeView(static_cast<TTimesGroup>(3), pages);
    int told = 0;
    m_Gantt->SetOnRowsReleased([&] {
        ++told;
        EXPECT_EQ(m_Gantt->Count(), 0u);
    });
    m_Gantt->ClearList();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(m_Gantt->Count(), 0u);
    EXPECT_FALSE(m_Gantt->AreBoxes());
    EXPECT_EQ(m_Gantt->GetModeView(), 3);
    EXPECT_EQ(m_Gantt->GetIndexFechas(), -1);
    EXPECT_EQ(mine.Count(), 1);
    EXPECT_EQ(m_Gantt->AddResource(2, "B2")->m_Code, "B2");
    EXPECT_EQ(m_Gantt->AddResource(&mine), &mine);
    m_Gantt->ClearList(); // before `mine` goes
}

TEST_F(GanttTest, UpdateBracketFoldsTheFilterBackAndReapplies) {
    for (int i = 0; i < 4; ++i)
        m_Gantt->AddResource(i, i % 2 ? "odd" : "even");
    m_Gantt->SetFiltr1({"odd"});
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 3}));
    bool told = false;
    m_Gantt->SetOnRowsReleased([&] { told = true; });
    m_Gantt->BeginUpdate();
    EXPECT_TRUE(told);
    EXPECT_FALSE(m_Gantt->IsEnabled());
    EXPECT_EQ(m_Gantt->Count(), 4u);
    EXPECT_EQ(m_Gantt->CountOrigin(), 0u);
    m_Gantt->AddResource(5, "odd");
    m_Gantt->EndUpdate();
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 3, 5}));
    EXPECT_TRUE(m_Gantt->IsEnabled());
}

// The rows held: all of them, with a filter or without one.
TEST_F(GanttTest, TheRowsHeldAreCountedWhateverTheFilterShows) {
    for (int i = 0; i < 3; ++i)
        m_Gantt->AddResource(i, i == 1 ? "odd" : "even");
    EXPECT_EQ(m_Gantt->Count(), 3u);
    EXPECT_EQ(m_Gantt->CountHeld(), 3u);
    m_Gantt->SetFiltr1({"odd"});
    EXPECT_EQ(m_Gantt->Count(), 1u);
    EXPECT_EQ(m_Gantt->CountHeld(), 3u);
    m_Gantt->DesactiveFiltr();
    EXPECT_EQ(m_Gantt->Count(), 3u);
    EXPECT_EQ(m_Gantt->CountHeld(), 3u);
}

// While a filter hides rows, every look-up still sees them all.
TEST_F(GanttTest, HiddenRowsAreFoundAddedAndDeletedOnce) {
    TBasicPointMgr* hidden = m_Gantt->AddResource(1, "x");
    m_Gantt->AddResource(2, "y");
    m_Gantt->SetFiltr1({"y"});
    EXPECT_EQ(Shown(), (std::vector<int32_t>{2}));
    EXPECT_EQ(m_Gantt->GetResource(1), hidden);
    EXPECT_EQ(m_Gantt->AddResource(1, "x"), hidden); // no second row
    std::vector<TBasicPoint*> points = {Box(At(2025, 5, 5), 60)};
    EXPECT_TRUE(m_Gantt->UpdateResourceA(1, points));

    m_Gantt->AddResource(3, "z"); // joins the rows the filter works on
    m_Gantt->SetFiltr1({"z"});
    EXPECT_EQ(Shown(), (std::vector<int32_t>{3}));
    EXPECT_TRUE(m_Gantt->DelResource(3));
    m_Gantt->DesactiveFiltr();
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(m_Gantt->CountOrigin(), 2u);
    EXPECT_EQ(m_Gantt->GetResourcesID(), (std::vector<int32_t>{1, 2}));
}

// Real interval ------------------------------------------------------------------------------

// Without points there is no real interval: the current year stands for it, in the texts and
// on the time axis, never an inverted one.
TEST_F(GanttTest, WithoutPointsTheCurrentYearStandsForTheData) {
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 01 ene 25 - 31 dic 25");
    m_Gantt->AddResource(1, "A");
    m_Gantt->RestoreInterval();
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 01 ene 25 - 31 dic 25");
    m_Gantt->EndUpdate();
    short pages = 0;
    m_Gantt->SetModeView(tgMensual, pages);
    EXPECT_EQ(pages, 12);
    EXPECT_EQ(m_Gantt->GetViewModeStr(), "Mensual: mayo 2025");
    EXPECT_TRUE(m_Gantt->AreCells());
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 01 ene 25 - 31 dic 25");
}

// A Gantt told what it stands for while empty (a plan of next year) shows that, from its next
// clearing on and after every later one, until points set the real interval; zero dates give the
// current year back.
TEST_F(GanttTest, AnEmptyGanttStandsForTheIntervalItIsGiven) {
    m_Gantt->SetEmptyInterval(At(2026, 1, 1), At(2026, 12, 31, 23));
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 01 ene 26 - 31 dic 26");
    m_Gantt->ClearList();
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 01 ene 26 - 31 dic 26");
    EXPECT_EQ(m_Gantt->GetFirstDay(), At(2026, 1, 1));
    m_Gantt->EndUpdate();
    short pages = 0;
    m_Gantt->SetModeView(tgMensual, pages);
    EXPECT_EQ(pages, 12);
    Row(1, "A", {Box(At(2026, 2, 3, 8), 3600)});
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 03 feb 26 - 03 feb 26");
    m_Gantt->ClearList();
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 01 ene 26 - 31 dic 26");
    m_Gantt->SetEmptyInterval(TFecha(), TFecha());
    m_Gantt->ClearList();
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 01 ene 25 - 31 dic 25");
}

TEST_F(GanttTest, RealIntervalSpansEveryPointOfEveryRow) {
    struct Case {
        const char* name;
        std::vector<std::pair<TFecha, int64_t>> points; // start, seconds: one row each
        const char* expected;
    } cases[] = {
        // An earlier year does not run on to this year's bounds.
        {"earlier year", {{At(2023, 3, 1, 8), 3600}, {At(2023, 3, 9, 8), 3600}}, "Datos: 01 mar 23 - 09 mar 23"},
        {"next year", {{At(2026, 2, 1, 8), 3600}}, "Datos: 01 feb 26 - 01 feb 26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Gantt = std::make_unique<TGanttMgr>(&m_Grid);
        int id = 0;
        for (auto [start, secs] : c.points)
            Row(++id, "R", {Box(start, secs)});
        EXPECT_EQ(m_Gantt->GetRealIntervalStr(), c.expected);
    }
    // A long leave listed first outlasts the row's last point.
    m_Gantt = std::make_unique<TGanttMgr>(&m_Grid);
    Row(1, "L", {Box(At(2025, 3, 1), 10 * 86400, 7), Box(At(2025, 3, 2, 8), 3600)});
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 01 mar 25 - 11 mar 25");
    // A box whose stored end was never worked out ends at its start plus its duration.
    m_Gantt = std::make_unique<TGanttMgr>(&m_Grid);
    TBasicPointMgr caller;
    caller.m_Id = 1;
    TBasicBox* fresh = Box(At(2025, 4, 2, 8), 3 * 86400);
    fresh->SetEndDate(TFecha());
    caller.Add(fresh);
    m_Gantt->AddResource(&caller);
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 02 abr 25 - 05 abr 25");
    caller.ClearPoints(); // the box is the test's
    m_Gantt->ClearList();
}

// Rows a follower brings to a Gantt shown without points (an import into a new database) take
// the pages to their days: the page of today when they reach it, else the first one. Rows filled
// again over the same days keep the page chosen; the days shrink with the rows that go.
TEST_F(GanttTest, RowsChangedTakeThePagesToTheDaysTheRowsHold) {
    m_Gantt->AddResource(1, "A");
    m_Gantt->EndUpdate();
    short pages = 0;
    m_Gantt->SetModeView(tgMensual, pages);
    EXPECT_EQ(pages, 12);
    EXPECT_EQ(m_Gantt->GetFirstViewDay(), At(2025, 5, 1));

    // Next year's January to March.
    std::vector<TBasicPoint*> january{Box(At(2026, 1, 2, 8), 3600)};
    m_Gantt->UpdateResourceA(1, january);
    Row(2, "B", {Box(At(2026, 3, 31, 8), 3600)});
    m_Gantt->RowsChanged();
    EXPECT_EQ(m_Gantt->PageCount(), 3);
    EXPECT_EQ(m_Gantt->GetFirstViewDay(), At(2026, 1, 1));
    EXPECT_EQ(m_Gantt->GetViewModeStr(), "Mensual: enero 2026");
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 02 ene 26 - 31 mar 26");
    EXPECT_EQ(m_Grid.Cols, 32);

    EXPECT_TRUE(m_Gantt->SetIndexFechas(1));
    m_Gantt->RowsChanged();
    EXPECT_EQ(m_Gantt->GetFirstViewDay(), At(2026, 2, 1));
    // March's row goes, and February with it.
    ASSERT_TRUE(m_Gantt->DelResource(2));
    m_Gantt->RowsChanged();
    EXPECT_EQ(m_Gantt->PageCount(), 1);
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 02 ene 26 - 02 ene 26");
    EXPECT_EQ(m_Gantt->GetFirstViewDay(), At(2026, 1, 1));
    // Rows of this May in its place: the page of today.
    ASSERT_TRUE(m_Gantt->DelResource(1));
    Row(3, "C", {Box(At(2025, 5, 20, 8), 3600)});
    m_Gantt->RowsChanged();
    EXPECT_EQ(m_Gantt->PageCount(), 1);
    EXPECT_EQ(m_Gantt->GetFirstViewDay(), At(2025, 5, 1));
    EXPECT_EQ(m_Gantt->GetRealIntervalStr(), "Datos: 20 may 25 - 20 may 25");
}

TEST_F(GanttTest, PagesAreCutFromTheFirstDayMidnight) {
    // The first point starts at 08:00, the last ends at 07:00 of its day: the day stays in.
    Row(1, "A", {Box(At(2025, 5, 10, 8), 3600), Box(At(2025, 5, 12, 5), 7200)});
    short pages = 0;
    m_Gantt->SetModeView(static_cast<TTimesGroup>(1), pages);
    const auto labels = m_Gantt->GetIntervalosStr();
    ASSERT_EQ(pages, 3);
    EXPECT_EQ(labels.back(), "lun 12");
}

// Orders and filters -------------------------------------------------------------------------

TEST_F(GanttTest, OrdersSortStablyByTheirKey) {
    struct Row { int32_t id; const char* code; const char* code2; const char* g1; const char* g2; };
    const Row rows[] = {{7, "b", "2", "y", "q"}, {3, "a", "3", "x", "r"}, {-1, "b", "1", "z", "p"}, {5, "a", "1", "x", "p"}};
    for (const Row& s : rows) {
        TBasicPointMgr* r = m_Gantt->AddResource(s.id, s.code);
        r->m_Code2 = s.code2;
        r->m_Group1 = s.g1;
        r->m_Group2 = s.g2;
    }
    const struct {
        short order;
        std::vector<int32_t> expected;
    } cases[] = {
        {-1, {-1, 3, 5, 7}},   // by signed identifier
        {0, {3, 5, -1, 7}},    // equal codes keep the order they had (from -1 above)
        {1, {5, -1, 7, 3}},    // second code; 5 before -1 as the previous order had them
        {2, {5, 3, 7, -1}},
        {3, {5, -1, 7, 3}},
        {9, {-1, 3, 5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        m_Gantt->SetLastOrder(c.order);
        m_Gantt->ApplyOrder();
        EXPECT_EQ(Shown(), c.expected);
    }
}

TEST_F(GanttTest, FiltersWorkOnAllRowsEveryTime) {
    const char* codes[] = {"A", "B", "A", "C"};
    const char* second[] = {"s1", "s2", "s2", "s1"};
    for (int i = 0; i < 4; ++i)
        m_Gantt->AddResource(i, codes[i])->m_Code2 = second[i];
    m_Gantt->SetLastOrder(-1);

    m_Gantt->SetFiltr1({"C", "A", "nobody"});
    EXPECT_EQ(Shown(), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(m_Gantt->GetFiltr1(), (std::vector<std::string>{"A", "C", "nobody"})); // kept sorted

    m_Gantt->SetFiltr1({"nobody"});
    EXPECT_EQ(m_Gantt->Count(), 0u);
    m_Gantt->GridUpdate(true);
    EXPECT_FALSE(m_Gantt->IsEnabled());

    // A filter after one that matched nothing still filters all the rows.
    m_Gantt->SetFiltr2({"s2"});
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(m_Gantt->GetResourcesCodes(0), (std::vector<std::string>{"A", "B", "C"}));

    m_Gantt->DesactiveFiltr();
    EXPECT_EQ(Shown(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(m_Gantt->CountOrigin(), 4u);
    EXPECT_EQ(m_Gantt->GetLastFilter(), -1);
    EXPECT_TRUE(m_Gantt->IsEnabled());
}

// Time axis ----------------------------------------------------------------------------------

TEST_F(GanttTest, EachViewModeGivesItsPagesCellsAndTodaysPage) {
    Spring(); // 2 April to 30 June 2025; today Wednesday 14 May
    const struct {
        int mode;
        short pages;
        int cellMode;
        int cols;
        TFecha first;
        TFecha last;
    } cases[] = {
        {1, 90, 1, 2, At(2025, 5, 14), At(2025, 5, 15)}, // a day and the next; opens on today
        {0, 90, 1, 3, At(2025, 5, 14), At(2025, 5, 15)},
        {2, 14, 1, 8, At(2025, 5, 12), At(2025, 5, 18)},
        {3, 3, 1, 32, At(2025, 5, 1), At(2025, 5, 31)},
        {5, 8, 1, 15, At(2025, 5, 5), At(2025, 5, 18)}, // fortnights from 30 December 2024
        {6, 1, 2, 15, At(2025, 4, 1), At(2025, 6, 30)}, // 14 weeks, the one of 30 June included
        {4, 1, 2, 54, At(2025, 1, 1), At(2025, 12, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        short pages = 0;
        const short page = m_Gantt->SetModeView(static_cast<TTimesGroup>(c.mode), pages);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(page, m_Gantt->GetIndexFechas());
        EXPECT_EQ(m_Gantt->GetCellMode(), c.cellMode);
        EXPECT_EQ(m_Grid.Cols, c.cols);
        EXPECT_EQ(m_Gantt->GetFirstDay(), c.first);
        EXPECT_EQ(m_Gantt->GetLastDay().Date(), c.last.Date());
        // The same mode again keeps the page.
        short again = 0;
        EXPECT_EQ(m_Gantt->SetModeView(static_cast<TTimesGroup>(c.mode), again), page);
        EXPECT_EQ(again, pages);
    }
    short pages = 0;
    m_Gantt->SetModeView(static_cast<TTimesGroup>(4), pages);
    EXPECT_EQ(m_Gantt->GetViewModeStr(), "2025");
    EXPECT_EQ(m_Gantt->GetDateInCol(0), At(2024, 12, 30));
    EXPECT_EQ(m_Gantt->GetDateInCol(52), At(2025, 12, 29));
    EXPECT_TRUE(m_Gantt->GetDateInCol(53).IsZero());
    EXPECT_TRUE(m_Gantt->GetDateInCol(-1).IsZero());
}

// A plan of 2027 looked at in December 2026: its first fortnight starts on 28 December 2026, holds
// 1 January and is the year's first; the page list and the header say so.
TEST_F(GanttTest, TheFortnightsOfANextYearsPlanAreNumberedFromOne) {
    FixedClock december{EncodeDateTime(2026, 12, 15, 10, 0, 0, 0)};
    Row(1, "A", {Box(At(2027, 1, 4, 8), 8 * 3600)});
    Row(2, "B", {Box(At(2027, 12, 20, 8), 8 * 3600)});
    m_Gantt->EndUpdate();
    short pages = 0;
    EXPECT_EQ(m_Gantt->SetModeView(tgQuincenal, pages), 0);
    const auto labels = m_Gantt->GetIntervalosStr();
    ASSERT_EQ(labels.size(), 26u);
    EXPECT_EQ(pages, 26);
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i], " Q" + std::to_string(i + 1)) << i;
    EXPECT_EQ(m_Gantt->GetFirstDay(), At(2026, 12, 28));
    EXPECT_EQ(m_Gantt->GetViewModeStr(), "Quincenal: enero 2027 Q1");
    short n = 0;
    m_Gantt->MovePage(gmLast, n);
    EXPECT_EQ(m_Gantt->GetViewModeStr(), "Quincenal: diciembre 2027 Q26");
}

TEST_F(GanttTest, ADayOutsideAllPagesMakesTheFirstCurrent) {
    Row(1, "A", {Box(At(2024, 1, 10, 8), 3600), Box(At(2024, 3, 10, 8), 3600)});
    short pages = 0;
    EXPECT_EQ(m_Gantt->SetModeView(tgMensual, pages), 0);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(m_Gantt->GetViewModeStr(), "Mensual: enero 2024");
    short n = 0;
    EXPECT_EQ(m_Gantt->MovePage(gmToday, n), 0);
}

TEST_F(GanttTest, GridSizesFollowTheWindow) {
    Spring();
    m_Gantt->GetResource(1)->m_Code2 = "a much longer second code";
    short pages = 0;
    m_Gantt->SetModeView(tgSemanal, pages); // 8 columns
    const int w0 = 6 * (1 + 25);            // "O" and the longest text
    EXPECT_EQ(m_Grid.Col0, w0);
    EXPECT_EQ(m_Grid.Rows, 3);
    const short rh = 16; // 13 + 3
    EXPECT_EQ(m_Gantt->GetRowHeight(), rh);
    EXPECT_EQ(m_Grid.DefColWidth, (1000 - w0 - 8 + 6) / 7); // rounded up
    EXPECT_EQ(m_Grid.Row0, rh);
    EXPECT_EQ(m_Grid.DefRowHeight, (600 - rh - 3) / 2);
    EXPECT_DOUBLE_EQ(m_Gantt->GetPixelsPerMinute(), m_Grid.DefColWidth / 1440.0);
    EXPECT_EQ(m_Gantt->GetOriginX(), w0);

    const struct {
        int width, height;
        bool hours, allTexts;
        int colWidth, header, rowHeight;
    } cases[] = {
        {200, 600, false, false, 24, rh, (600 - rh - 3) / 2}, // never narrower than 24
        {1000, 20, true, false, (1000 - w0 - 8 + 6) / 7, 2 * rh, rh},
        {1000, 600, false, true, (1000 - w0 - 8 + 6) / 7, rh, 3 * rh},
    };
    for (const auto& c : cases) {
        m_Grid.Width = c.width;
        m_Grid.Height = c.height;
        m_Gantt->ShowGridHours(c.hours);
        m_Gantt->ShowAllTexts(c.allTexts);
        m_Gantt->ResizeGrid(true);
        EXPECT_EQ(m_Grid.DefColWidth, c.colWidth);
        EXPECT_EQ(m_Grid.Row0, c.header);
        EXPECT_EQ(m_Grid.DefRowHeight, c.rowHeight);
    }
    // Week cells: the scale spreads a week over one column.
    m_Gantt->SetModeView(tgTrimestral, pages);
    EXPECT_DOUBLE_EQ(m_Gantt->GetPixelsPerMinute(), m_Grid.DefColWidth / (7 * 1440.0));
}

TEST_F(GanttTest, TimeDivisionsAndLabels) {
    Spring();
    short pages = 0;
    m_Gantt->SetModeView(tgSemanal, pages);
    m_Grid.CharWidth = 5; // "00l" is 15 pixels
    m_Gantt = std::make_unique<TGanttMgr>(&m_Grid);
    Spring();
    m_Gantt->SetModeView(tgSemanal, pages);
    const struct {
        int width;
        float parts;
        std::vector<std::string> labels;
    } cases[] = {
        {100, 6, {"0", "4", "8", "12", "16", "20"}},
        {10, 1, {"0"}},
        {45, 3, {"0", "8", "16"}},
        {75, 3, {"0", "8", "16"}}, // 5 fits, 3 is the step below
        {400, 24, {}},
        {10000, 48, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const TGanttTimeDivision d = m_Gantt->iTimeDivision(c.width, 30);
        EXPECT_EQ(d.Divisions, c.parts);
        EXPECT_EQ(d.First, 0);
        EXPECT_EQ(d.Last, static_cast<short>(c.parts - 1));
        EXPECT_FLOAT_EQ(d.PixelsPerDivision, c.width / c.parts);
        EXPECT_EQ(d.Left, 30);
        for (size_t i = 0; i < c.labels.size(); ++i)
            EXPECT_EQ(m_Gantt->iGetCharToShow(i * d.UnitsPerDivision), c.labels[i]);
    }
    EXPECT_EQ(m_Gantt->iGetCharToShow(1.5), "1.5");

    // The step search ends also when labels take no room.
    m_Grid.CharWidth = 0;
    TGanttMgr narrow(&m_Grid);
    EXPECT_GE(narrow.iTimeDivision(50, 0).Divisions, 1);
    m_Grid.CharWidth = 5;
    m_Gantt = std::make_unique<TGanttMgr>(&m_Grid);
    Spring();

    m_Gantt->SetModeView(tgTrimestral, pages);
    const TGanttTimeDivision week = m_Gantt->iTimeDivision(70, 0);
    EXPECT_EQ(week.Divisions, 7);
    EXPECT_EQ(week.First, 1);
    EXPECT_EQ(week.Last, 7);
    std::string initials;
    for (int i = 1; i <= 7; ++i)
        initials += m_Gantt->iGetCharToShow(i);
    EXPECT_EQ(initials, "LMMJVSD");
    // Every view labels its parts: the year's week cells their days, "Mostrar todo" its hours.
    m_Gantt->SetModeView(tgAnual, pages);
    EXPECT_EQ(m_Gantt->iGetCharToShow(1), "L");
    m_Gantt->SetModeView(static_cast<TTimesGroup>(0), pages);
    EXPECT_EQ(m_Gantt->iGetCharToShow(4), "4");
}

// A column names its day (or week) in full where it fits, by its number where it does not.
TEST_F(GanttTest, ColumnLabelsShortenToTheirNumberWhenNarrow) {
    m_Grid.CharWidth = 5;
    m_Gantt = std::make_unique<TGanttMgr>(&m_Grid);
    Spring();
    short pages = 0;
    m_Gantt->SetModeView(tgSemanal, pages);
    EXPECT_EQ(m_Gantt->ColumnLabel(2, 100), "mié 14");
    EXPECT_EQ(m_Gantt->ColumnLabel(2, 20), "14");
    EXPECT_EQ(m_Gantt->ColumnLabel(9, 100), "");
    m_Gantt->SetModeView(tgTrimestral, pages);
    EXPECT_EQ(m_Gantt->ColumnLabel(0, 100), " S14");
    EXPECT_EQ(m_Gantt->ColumnLabel(0, 12), "14");
    // The day views show their hours under the labels, the others when asked.
    EXPECT_FALSE(m_Gantt->HoursInHeader());
    m_Gantt->ShowGridHours(true);
    EXPECT_TRUE(m_Gantt->HoursInHeader());
    m_Gantt->ShowGridHours(false);
    m_Gantt->SetModeView(static_cast<TTimesGroup>(1), pages);
    EXPECT_TRUE(m_Gantt->HoursInHeader());
    m_Gantt->ResizeGrid(true);
    EXPECT_EQ(m_Grid.RowHeight(0), 2 * m_Gantt->GetRowHeight());
}

// Paging -------------------------------------------------------------------------------------

TEST_F(GanttTest, PagingStopsAtTheEnds) {
    Spring();
    short pages = 0;
    m_Gantt->SetModeView(tgMensual, pages); // April, May, June; today in May
    const struct {
        TGanttMoveAction action;
        short from, to;
    } cases[] = {
        {gmFirst, 0, 0},    {gmPrevious, 0, 0}, {gmNext, 0, 1}, {gmLast, 0, 2}, {gmNext, 2, 2},
        {gmLast, 2, 2},     {gmPrevious, 2, 1}, {gmFirst, 2, 0}, {gmToday, 0, 1}, {gmToday, 1, 1},
        {static_cast<TGanttMoveAction>(7), 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.action) << " from " << c.from);
        m_Gantt->SetIndexFechas(c.from);
        short n = 0;
        EXPECT_EQ(m_Gantt->MovePage(c.action, n), c.to);
        EXPECT_EQ(n, 3);
        EXPECT_EQ(m_Gantt->GetFirstDay(), At(2025, 4 + c.to, 1));
    }
    EXPECT_FALSE(m_Gantt->SetIndexFechas(m_Gantt->GetIndexFechas()));
    EXPECT_FALSE(m_Gantt->SetIndexFechas(-1));
    EXPECT_FALSE(m_Gantt->SetIndexFechas(3));
    // A page of another length gets its own columns.
    EXPECT_TRUE(m_Gantt->SetIndexFechas(0));
    EXPECT_EQ(m_Grid.Cols, 31);
    EXPECT_TRUE(m_Gantt->SetIndexFechas(1));
    EXPECT_EQ(m_Grid.Cols, 32);
}

TEST_F(GanttTest, WithoutPagesNothingMoves) {
    m_Gantt->AddResource(1, "A");
    m_Gantt->EndUpdate(); // pages of the current year's days
    short n = 0;
    EXPECT_EQ(m_Gantt->MovePage(gmLast, n), 364);
    EXPECT_EQ(n, 365);
    m_Gantt->ClearList();
    for (int a = 0; a <= 4; ++a) {
        short n = 9;
        EXPECT_EQ(m_Gantt->MovePage(static_cast<TGanttMoveAction>(a), n), -1);
        EXPECT_EQ(n, 0);
    }
    EXPECT_FALSE(m_Gantt->SetIndexFechas(0));
}

// Zoom ---------------------------------------------------------------------------------------

TEST_F(GanttTest, ZoomSteps) {
    Spring();
    short pages = 0;
    m_Gantt->SetModeView(tgMensual, pages);
    const int w0 = m_Grid.Col0, h0 = m_Grid.Row0;
    const int autoWidth = m_Grid.DefColWidth;

    m_Gantt->GridsZoom(tzRect, {3, 2}, {3, 2}); // one cell fills the client area
    EXPECT_TRUE(m_Gantt->IsZoomed());
    EXPECT_EQ(m_Grid.DefColWidth, 1000 - w0 - 2);
    EXPECT_EQ(m_Grid.DefRowHeight, 600 - h0 - 2);
    EXPECT_EQ(m_Grid.Left, 3);
    EXPECT_EQ(m_Grid.Top, 2);
    EXPECT_EQ(m_Grid.Col0, w0);
    EXPECT_EQ(m_Grid.Row0, h0);
    EXPECT_DOUBLE_EQ(m_Gantt->GetPixelsPerMinute(), m_Grid.DefColWidth / 1440.0);

    m_Gantt->GridsZoom(tzReset, {}, {});
    EXPECT_FALSE(m_Gantt->IsZoomed());
    EXPECT_EQ(m_Grid.DefColWidth, autoWidth);

    // Reversed both ways: nothing; reversed columns only: rows alone.
    m_Grid.Left = m_Grid.Top = 1;
    m_Gantt->GridsZoom(tzRect, {5, 2}, {4, 1});
    EXPECT_FALSE(m_Gantt->IsZoomed());
    EXPECT_EQ(m_Grid.DefColWidth, autoWidth);
    m_Gantt->GridsZoom(tzRect, {5, 1}, {4, 2});
    EXPECT_TRUE(m_Gantt->IsZoomed());
    EXPECT_EQ(m_Grid.DefColWidth, autoWidth);
    EXPECT_EQ(m_Grid.DefRowHeight, (600 - h0 - 2) / 2);

    m_Gantt->GridsZoom(tzReset, {}, {});
    const int visible = m_Grid.VisibleColCount();
    m_Gantt->GridsZoom(tzIn, {1, 0}, {1, 0});
    EXPECT_EQ(m_Grid.DefColWidth, (1000 - w0 - 2 + visible - 2) / (visible - 1));
    m_Gantt->GridsZoom(tzOut, {1, 1}, {9, 9});
    EXPECT_EQ(m_Grid.DefColWidth, (1000 - w0 - 2 + visible - 2) / (visible - 1));

    m_Grid.DefColWidth = 400; // two columns shown: no zoom in
    m_Gantt->GridsZoom(tzIn, {1, 0}, {1, 0});
    EXPECT_EQ(m_Grid.DefColWidth, 400);
}

TEST_F(GanttTest, CaptureZoomChoosesTheStepByTheReleaseCell) {
    Spring();
    short pages = 0;
    m_Gantt->SetModeView(tgMensual, pages);
    TMoveBoxes drag;
    drag.OffsetX = 2;
    drag.OffsetY = 1;
    const int colW = m_Grid.DefColWidth;
    // Released left of and above the start: nothing.
    drag.OffsetX = 3;
    drag.OffsetY = 2;
    m_Gantt->CaptureZoom(m_Grid.Col0 + 1, m_Grid.Row0 + 1, drag, false);
    EXPECT_FALSE(m_Gantt->IsZoomed());
    m_Gantt->CaptureZoom(m_Grid.Col0 + 3 * colW, m_Grid.Row0 + m_Grid.DefRowHeight + 1, drag, true);
    EXPECT_FALSE(m_Gantt->IsZoomed());
    m_Gantt->CaptureZoom(m_Grid.Col0 + 3 * colW, m_Grid.Row0 + m_Grid.DefRowHeight + 1, drag, false);
    EXPECT_TRUE(m_Gantt->IsZoomed());
    EXPECT_EQ(m_Grid.DefColWidth, (1000 - m_Grid.Col0 - 2) / 2);
    m_Gantt->CaptureZoom(1, 1, drag, false); // the corner
    EXPECT_FALSE(m_Gantt->IsZoomed());
}

// Points of a cell and hit testing -----------------------------------------------------------

TEST_F(GanttTest, CellsFindEveryOverlappingPoint) {
    // Daily schedules beside a five-day leave appended last.
    std::vector<TBasicPoint*> points;
    for (int d = 5; d <= 11; ++d)
        points.push_back(Box(At(2025, 5, d, 8), 8 * 3600, 2, "H" + std::to_string(d)));
    TBasicBox* leave = Box(At(2025, 5, 6), 5 * 86400, 7, "BAJA");
    points.push_back(leave);
    TBasicPointMgr* row = Row(1, "A", points);
    m_Gantt->SetVisiblePoints(0x3FFF);
    for (int d = 6; d <= 10; ++d) {
        SCOPED_TRACE(d);
        const auto day = m_Gantt->PointsDay(row, At(2025, 5, d, 15));
        ASSERT_EQ(day.size(), 2u);
        EXPECT_EQ(day[0], leave);
    }
    EXPECT_EQ(m_Gantt->PointsDay(row, At(2025, 5, 11)).size(), 1u);
    // The week holds the points starting in it.
    EXPECT_EQ(m_Gantt->PointsWeek(row, At(2025, 5, 7)).size(), 8u); // 5..11 May and the leave
    EXPECT_EQ(m_Gantt->PointsWeek(row, At(2025, 5, 12)).size(), 0u);
    EXPECT_EQ(m_Gantt->GetBoxesDay(0, At(2025, 5, 8)).size(), 2u);
    EXPECT_TRUE(m_Gantt->GetBoxesDay(1, At(2025, 5, 8)).empty());
}

TEST_F(GanttTest, HitTestingFindsVisibleBoxesOnTheirEdges) {
    TBasicBox* box = Box(At(2025, 5, 14, 8), 8 * 3600, 2);
    TBasicBox* hidden = Box(At(2025, 5, 14, 18), 3600, 6);
    auto* plain = new TBasicPoint(At(2025, 5, 14, 20), TDuration(3600));
    m_Points.emplace_back(plain);
    Row(1, "A", {box, hidden, plain});
    m_Gantt->EndUpdate();
    short pages = 0;
    m_Gantt->SetModeView(tgSemanal, pages);
    m_Gantt->SetVisiblePoints(1 << 2);
    const int col = 2; // Wednesday
    TRect cell{100, 50, 200, 70};
    TFecha origin = m_Gantt->GetDateInCol(0);
    int x0 = 0;
    double scale = 100.0 / 1440;
    const TRect r = box->CalculateBox(cell, origin, x0, scale);
    hidden->CalculateBox(cell, origin, x0, scale);
    const struct {
        int x, y;
        TBasicBox* expected;
    } cases[] = {
        {r.Left, r.Top, box}, {r.Right, r.Bottom, box}, {r.Right + 1, r.Top, nullptr}, {r.Left, r.Top - 1, nullptr},
        {hidden->GetFocusRect().Left + 1, 60, nullptr}, // a hidden type is not found
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_Gantt->GetBoxInPoint(0, col, c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(m_Gantt->GetBoxInPoint(0, -1, r.Left, r.Top), nullptr);
    EXPECT_EQ(m_Gantt->GetBoxInPoint(0, 99, r.Left, r.Top), nullptr);
    EXPECT_EQ(m_Gantt->GetBoxInPoint(1, col, r.Left, r.Top), nullptr);
    // A type the window does not offer is neither drawn nor found, whatever the settings made
    // visible (an analysis that hides holidays).
    m_Gantt->SetEnabledPoints(0x1FFE & ~(1 << 2));
    EXPECT_FALSE(m_Gantt->IsVisibleType(tpHorario));
    EXPECT_EQ(m_Gantt->GetBoxInPoint(0, col, r.Left, r.Top), nullptr);
    m_Gantt->SetVisiblePoints(0x3FFF);
    EXPECT_FALSE(m_Gantt->IsVisibleType(tpHorario));
    EXPECT_TRUE(m_Gantt->IsVisibleType(tpIncidencia));
    EXPECT_TRUE(m_Gantt->IsVisibleType(tpAny)) << "no window offers it";
}

// Texts --------------------------------------------------------------------------------------

TEST_F(GanttTest, StatusTextAndMemo) {
    Row(1, "A", {Box(At(2025, 5, 14, 8), 3600), Box(At(2025, 5, 14, 15, 30), 1800)});
    m_Gantt->EndUpdate();
    short pages = 0;
    m_Gantt->SetModeView(tgSemanal, pages);
    EXPECT_EQ(m_Gantt->GetTextForStatusBar(2, 0), "08:00 - 09:00 15:30 - 16:00");
    std::string memo = "old";
    m_Gantt->SetMemo([&](const std::string& text) { memo = text; });
    m_Gantt->GetTextForStatusBar(2, 0);
    const auto points = m_Gantt->GetBoxesDay(0, At(2025, 5, 14));
    EXPECT_EQ(memo, points[0]->SmartString() + "\r\n\r\n" + points[1]->SmartString());
    EXPECT_EQ(m_Gantt->GetTextForStatusBar(3, 0), "");
    EXPECT_EQ(memo, "");
    EXPECT_EQ(m_Gantt->GetTextForStatusBar(2, 5), "");
    EXPECT_EQ(m_Gantt->GetViewModeStr(), "Semanal: mayo 2025 S20");
    m_Gantt->SetModeView(static_cast<TTimesGroup>(0), pages);
    EXPECT_EQ(m_Gantt->GetViewModeStr(), "14/05/2025 - 15/05/2025");
}

} // namespace
