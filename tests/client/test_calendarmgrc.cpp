// The registry of calendar views with a scripted view, and the weekly grouping of points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Calendar.h"
#include "Calendarmgrc.h"
#include "Clienttestsupport.h"
#include "Rutinasfecha.h"

using namespace clienttest;

namespace {

TFecha Day(int y, int m, int d) {
    return TFecha(EncodeDate(y, m, d));
}

// The scripted views: what was made, rebound, told and destroyed.
class TViews {
public:
    // The four handlers capture this and sit in the global WindowServices, so this object has to
    // outlive every call that reaches them; the destructor clears them for that reason.
    TViews() {
        WindowServices.OnMakeCalendarView = [this](TWindowRef owner, TCyclePointMgr* points, TFecha first,
                                                   TBasicClass cls, bool editable) {
            Log.push_back("make " + Name(owner) + " " + first.ToString("dd/mm/yyyy") + " " + std::to_string(cls) +
                          (editable ? " editable" : ""));
            Points = points;
            // Each handle is the address of its own heap int. The list never shrinks, so the
            // address of a destroyed view is not handed out again, and the index logged on
            // destruction stays the order of creation.
            m_Views.push_back(std::make_unique<int>(0));
            return static_cast<TWindowRef>(m_Views.back().get());
        };
        WindowServices.OnRebindCalendarView = [this](TWindowRef, TCyclePointMgr* points, TBasicClass cls,
                                                     bool editable) {
            Points = points;
            Log.push_back("rebind " + std::to_string(cls) + (editable ? " editable" : ""));
        };
        WindowServices.OnNotifyCalendarView = [this](TWindowRef, TPropertyNotify notify) {
            // Logs whether the callback passed in can be called, not what it does.
            Log.push_back(notify ? "notify" : "no notify");
        };
        WindowServices.OnDestroyCalendarView = [this](TWindowRef view) {
            Log.push_back("destroy " + std::to_string(Index(view)));
        };
    }
    ~TViews() { WindowServices.Clear(); }

    std::string Name(TWindowRef owner) const { return owner == &PageA ? "A" : "B"; }
    // Position in order of creation, counted from 0; -1 for a handle that was not made here.
    int Index(TWindowRef view) const {
        for (size_t i = 0; i < m_Views.size(); ++i)
            if (m_Views[i].get() == view) return static_cast<int>(i);
        return -1;
    }

    // Only the addresses of these two matter: they serve as the window references of two pages.
    int PageA = 0, PageB = 0;
    std::vector<std::string> Log;
    TCyclePointMgr* Points = nullptr;

private:
    std::vector<std::unique_ptr<int>> m_Views;
};

class CalendarClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The global has to point at the fixture's registry before Show runs. The window set here
        // contains the fixed clock's 15 March 2006, which is why the views are logged as made on
        // 15/03/2006.
        CalendarMgrC = &Calendars;
        RutinasFecha::StartViewDate = Day(2006, 1, 1);
        RutinasFecha::EndViewDate = Day(2006, 12, 31);
    }
    void TearDown() override {
        CalendarMgrC = nullptr;
        RutinasFecha::StartViewDate = m_ViewStart;
        RutinasFecha::EndViewDate = m_ViewEnd;
    }
    // Goes through the control hook of the class's ID property instead of calling Calendars, so
    // the tests cover that route too. A null object releases the page's view. The empty lambda is
    // still callable, so it is logged as "notify".
    void Show(TWindowRef page, TAutomaticObject* object, bool editable = false) {
        AutomaticPropertyBase* id = TAutomaticObject::GetProperty(bcCalendario, "ID");
        id->m_ShowControl(page, object, id, editable, [](void*) {});
    }

    FixedClock m_Clock{EncodeDateTime(2006, 3, 15, 10, 0, 0, 0)};
    // These initialisers run while the fixture is constructed, before SetUp overwrites the
    // globals, so they hold the values that TearDown puts back.
    TFecha m_ViewStart = RutinasFecha::StartViewDate;
    TFecha m_ViewEnd = RutinasFecha::EndViewDate;
    ScopedEnvironment m_Env;
    ScopedClassLists m_Lists{bcCalendario};
    TCalendarMgrC Calendars;
    TViews Views;
};

TEST_F(CalendarClientTest, OneViewPerPageReboundAndDestroyedOnRelease) {
    TCalendar first, second;
    Show(&Views.PageA, &first);
    Show(&Views.PageA, &second, true);
    // The second Show on the same page hands the existing view another manager; the count stays at
    // one.
    EXPECT_EQ(Views.Points, static_cast<TCyclePointMgr*>(&second));
    EXPECT_EQ(Calendars.ControlCount(), 1u);
    Show(&Views.PageA, nullptr);
    EXPECT_EQ(Calendars.ControlCount(), 0u);
    Show(&Views.PageA, nullptr); // nothing left to release
    EXPECT_EQ(Views.Log, (std::vector<std::string>{"make A 15/03/2006 7", "notify", "rebind 7 editable", "destroy 0"}));
}

// The clock's day, 15 March 2006, lies before the 2007 window, so the view opens on the window's
// first day. A direct AddControl logs no "notify", unlike Show.
TEST_F(CalendarClientTest, OutsideTheViewWindowTheViewStartsWithIt) {
    RutinasFecha::StartViewDate = Day(2007, 1, 1);
    RutinasFecha::EndViewDate = Day(2007, 12, 31);
    TCalendar calendar;
    EXPECT_NE(Calendars.AddControl(&Views.PageA, &calendar, bcCalendario), nullptr);
    EXPECT_EQ(Views.Log, std::vector<std::string>{"make A 01/01/2007 7"});
}

TEST_F(CalendarClientTest, ADeadViewOrPageIsForgottenAndNeverDestroyedAgain) {
    TCalendar calendar;
    TWindowRef view = Calendars.AddControl(&Views.PageA, &calendar, bcCalendario);
    Calendars.AddControl(&Views.PageB, &calendar, bcCalendario);
    // Page A dies with its view, without the release call; a new page at its address gets a view
    // of its own.
    Calendars.OwnerDestroyed(&Views.PageA);
    EXPECT_EQ(Calendars.GetControl(&Views.PageA), nullptr);
    TWindowRef fresh = Calendars.AddControl(&Views.PageA, &calendar, bcCalendario);
    EXPECT_NE(fresh, view);
    Calendars.DelControl(&Views.PageA);
    // Page B's view dies on its own.
    Calendars.ViewDestroyed(Calendars.GetControl(&Views.PageB));
    Calendars.DelControl(&Views.PageB);
    // Views are numbered 0 for page A, 1 for page B and 2 for the new page A. Only number 2 is
    // destroyed by DelControl; 0 and 1 were forgotten first, so releasing page B logs nothing.
    EXPECT_EQ(Views.Log, (std::vector<std::string>{"make A 15/03/2006 7", "make B 15/03/2006 7", "make A 15/03/2006 7",
                                                   "destroy 2"}));
}

TEST_F(CalendarClientTest, WeeklyListsGroupPointsByTheirWeek) {
    TCalendar calendar;
    // Wednesday 8 and Friday 10 March 2006 are holidays, Thursday 9 a working holiday; the
    // 14th falls in the next week.
    for (auto [day, type] : std::vector<std::pair<int, TTimePointType>>{
             {8, tpFestivo}, {9, tpFestivoLaboral}, {10, tpFestivo}, {14, tpFestivo}}) {
        auto* point = new TBasicPoint(Day(2006, 3, day), TDuration(86400));
        point->SetType(type);
        calendar.Add(point);
    }
    TWeeklyList weeks;
    EXPECT_FALSE(TCalendarMgrC::GetWeeklyList(static_cast<TCalendar*>(nullptr), tpFestivo, weeks));
    ASSERT_TRUE(TCalendarMgrC::GetWeeklyList(&calendar, tpFestivo, weeks));
    // Checked before the lookups below, because operator[] would add an empty week for a missing
    // key. The keys are Mondays: the 8th and 10th fall under 6 March, the 14th under 13 March, and
    // the 9th is left out by its type.
    ASSERT_EQ(weeks.size(), 2u);
    const std::vector<TBasicPoint*>& first = weeks[Day(2006, 3, 6)];
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->GetInicio(), Day(2006, 3, 8));
    EXPECT_EQ(first[1]->GetInicio(), Day(2006, 3, 10));
    EXPECT_EQ(weeks[Day(2006, 3, 13)].size(), 1u);
    // The map is added to, not emptied; type 0 takes every point.
    const std::vector<TBasicPoint*> points = calendar.GetPoints();
    ASSERT_TRUE(TCalendarMgrC::GetWeeklyList(&points, tpAny, weeks));
    // The two holidays already listed plus the 8th, 9th and 10th make five: a point listed twice
    // is not merged.
    EXPECT_EQ(weeks[Day(2006, 3, 6)].size(), 5u);
    const std::vector<TBasicPoint*> none;
    TWeeklyList empty;
    EXPECT_FALSE(TCalendarMgrC::GetWeeklyList(&none, tpAny, empty));
}

} // namespace
