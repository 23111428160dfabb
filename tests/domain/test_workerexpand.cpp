// The expansion of an employee: the days laid out, the daily schedule of each date, the
// movements, the incidences and holidays, and the order of the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Workermgr.h"
#include "test_workersupport.h"

namespace {

using namespace workertest;

// A point as start (seconds), duration and type.
struct TSeen {
    int64_t Start;
    int64_t Duration;
    int Type;
    bool operator==(const TSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TSeen& s) {
    return out << TFecha(s.Start).ToString("dd/mm/yyyy hh:nn") << " +" << s.Duration << " t" << s.Type;
}

std::vector<TSeen> Seen(const TBasicPointMgr::TPointList& points) {
    std::vector<TSeen> seen;
    for (const TBasicPoint* p : points)
        seen.push_back({p->StartValue(), p->GetDurationValue(), p->GetType()});
    return seen;
}

// The points that start on the day of d.
TBasicPointMgr::TPointList OnDay(const TWorker& worker, TFecha d) {
    TBasicPointMgr::TPointList day;
    for (TBasicPoint* p : worker.GetPoints())
        if (p->GetInicio().Date() == d.Date()) day.push_back(p);
    return day;
}

// The daily schedule of each working interval, in order.
std::vector<int32_t> DailySchedules(const TBasicPointMgr::TPointList& points) {
    std::vector<int32_t> ids;
    for (const TBasicPoint* p : points)
        if (const TPlanifyRest* r = TPlanifyRest::Cast(p)) ids.push_back(r->GetDailySchedule());
    return ids;
}

TSeen Work(TFecha start, int64_t seconds, int type = tpHorario) {
    return {start.Value(), seconds, type};
}

class WorkerExpandTest : public WorkerFixture {
protected:
    // A sequence of `count` days whose day n works one hour from n:00, so that its daily
    // schedule shows in the start.
    TSeqSchedule* Numbered(int32_t id, short initDay, int count) {
        std::vector<TSpans> days;
        for (int n = 0; n < count; ++n)
            days.push_back({{Hm(n), Hm(n + 1)}});
        return Sequence(id, initDay, days);
    }
    // The contract's only entry replaced by `entries`.
    static void Entries(TWorker& worker, std::initializer_list<TPlanifyRest> entries) {
        worker.GetCyclePointsMgr()->ResetPoints();
        for (const TPlanifyRest& e : entries)
            worker.AddCycle(const_cast<TPlanifyRest*>(&e), nullptr, false);
    }
};

TEST_F(WorkerExpandTest, TheDaysLaidOutLieInsideTheContractAndThePeriod) {
    Weekly(1);
    struct TCase {
        const char* Name;
        TFecha Init, End;
        TFecha From, To;
        int Count;
        TFecha First, Last;
    };
    const TFecha none;
    const TCase cases[] = {
        // The end is taken as the following day, which is laid out too.
        {"March", Day(2006, 1, 1), At(2006, 12, 31, 23), Day(2006, 3, 1), Day(2006, 3, 31), 32, Day(2006, 3, 1),
         Day(2006, 4, 1)},
        {"hired mid-March", Day(2006, 3, 15), At(2006, 12, 31, 23), Day(2006, 3, 1), Day(2006, 3, 31), 18,
         Day(2006, 3, 15), Day(2006, 4, 1)},
        {"no end of contract", Day(2006, 1, 1), none, Day(2006, 3, 1), Day(2006, 3, 31), 0, none, none},
        // The restriction runs to 31/12, the contract ends on the 20th: nothing after that day.
        {"contract ends mid-March", Day(2006, 1, 1), At(2006, 3, 20, 12), Day(2006, 3, 1), Day(2006, 12, 31), 20,
         Day(2006, 3, 1), Day(2006, 3, 20)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto worker = Employee(1);
        worker->SetAlterInit(c.Init);
        worker->SetAlterEnd(c.End);
        EXPECT_EQ(worker->Expand(c.From, c.To, true), c.Count);
        if (c.Count == 0) continue;
        EXPECT_EQ(worker->GetPoint(0)->GetInicio(), c.First + TDuration(Hm(8)));
        EXPECT_EQ(worker->GetPoint(c.Count - 1)->GetInicio(), c.Last + TDuration(Hm(8)));
    }

    // Without force an expanded employee keeps his points, whatever is asked; with it they are
    // made again.
    auto worker = Employee(1);
    ASSERT_EQ(worker->Expand(Day(2006, 3, 1), Day(2006, 3, 6), false), 7);
    TBasicPoint* first = worker->GetPoint(0);
    EXPECT_EQ(worker->Expand(Day(2006, 5, 1), Day(2006, 5, 31), false), 7);
    EXPECT_EQ(worker->GetPoint(0), first);
    EXPECT_EQ(worker->Expand(Day(2006, 5, 1), Day(2006, 5, 2), true), 3);
    EXPECT_EQ(worker->GetPoint(0)->GetInicio(), At(2006, 5, 1, 8));
}

TEST_F(WorkerExpandTest, TheDailyScheduleOfADateComesFromTheRestrictionsFirstDay) {
    Numbered(1, 0, 7);
    Numbered(2, 2, 7);
    Numbered(3, 0, 14);
    struct TCase {
        const char* Name;
        int32_t Sequence;
        TFecha RestrictionStart, From, To;
        std::vector<int32_t> Days; // the day of the sequence of each date laid out, from 1
    };
    // 01/03/2006 is a Wednesday.
    const TCase cases[] = {
        {"INITDAY 0 from a Wednesday", 1, Day(2006, 3, 1), Day(2006, 3, 1), Day(2006, 3, 1), {3, 4}},
        {"INITDAY 2 from a Monday", 2, Day(2006, 3, 6), Day(2006, 3, 6), Day(2006, 3, 6), {3, 4}},
        {"seven days wrap", 1, Day(2006, 3, 5), Day(2006, 3, 5), Day(2006, 3, 6), {7, 1, 2}},
        {"fourteen days run to 14", 3, Day(2006, 3, 6), Day(2006, 3, 18), Day(2006, 3, 19), {13, 14, 1}},
        // A view of two days finds where they stand in the rotation begun in January.
        {"a later week of a rotation", 3, Day(2006, 1, 2), Day(2006, 3, 20), Day(2006, 3, 20), {8, 9}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto worker = Employee(c.Sequence);
        Entries(*worker, {Entry(rtContrato, c.RestrictionStart, Day(2006, 12, 31), c.Sequence)});
        worker->Expand(c.From, c.To, true);
        std::vector<int32_t> expected;
        for (int32_t day : c.Days)
            expected.push_back(c.Sequence * 100 + day);
        EXPECT_EQ(DailySchedules(worker->GetPoints()), expected);
    }

    // The year's run and a one-week view agree on every date of that week.
    auto year = Employee(3);
    Entries(*year, {Entry(rtContrato, Day(2006, 1, 2), Day(2006, 12, 31), 3)});
    year->Expand(Day(2006, 1, 1), Day(2006, 12, 31), true);
    auto week = Employee(3);
    Entries(*week, {Entry(rtContrato, Day(2006, 1, 2), Day(2006, 12, 31), 3)});
    week->Expand(Day(2006, 6, 12), Day(2006, 6, 18), true);
    std::vector<int32_t> inYear;
    for (int d = 12; d <= 19; ++d) {
        const std::vector<int32_t> ids = DailySchedules(OnDay(*year, Day(2006, 6, d)));
        inYear.insert(inYear.end(), ids.begin(), ids.end());
    }
    EXPECT_EQ(DailySchedules(week->GetPoints()), inYear);
}

TEST_F(WorkerExpandTest, IntervalsOfAHundredSecondsOrLessAreLeftOut) {
    Sequence(1, 0, std::vector<TSpans>(7, {{Hm(8), Hm(8) + 100}, {Hm(9), Hm(9) + 101}}));
    auto worker = Employee(1);
    worker->Expand(Day(2006, 3, 1), Day(2006, 3, 1), true);
    EXPECT_EQ(Seen(OnDay(*worker, Day(2006, 3, 1))), (std::vector<TSeen>{Work(At(2006, 3, 1, 9), 101)}));
    // The occurrences carry the sequence's code, colour and description and the entry's fields.
    const TPlanifyRest* r = TPlanifyRest::Cast(worker->GetPoint(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetCode(), "SEQ1");
    EXPECT_EQ(r->GetDescription(), "Secuencia 1");
    EXPECT_EQ(r->GetColor(), 0x0000AA01u);
    EXPECT_EQ(r->GetSchedule(), 1);
    EXPECT_EQ(r->GetEndDate(), At(2006, 3, 1, 9) + TDuration(101));
}

TEST_F(WorkerExpandTest, TheDayTheNextRestrictionStartsIsThatRestrictionsAlone) {
    Weekly(1);
    Sequence(2, 0, std::vector<TSpans>(7, {{Hm(18), Hm(22)}}));
    Sequence(3, 0, std::vector<TSpans>(7, {{Hm(6), Hm(7)}}));
    auto worker = Employee(1);
    // The first ends at 00:00 of the second's first day; the extension lays its own hours.
    Entries(*worker, {Entry(rtContrato, Day(2006, 3, 1), Day(2006, 3, 10), 1),
                      Entry(rtContrato, Day(2006, 3, 10), Day(2006, 12, 31), 2),
                      Entry(rtAumentoJornada, Day(2006, 3, 9), Day(2006, 3, 10), 3)});
    worker->Expand(Day(2006, 3, 9), Day(2006, 3, 10), true);
    EXPECT_EQ(Seen(worker->GetPoints()),
              (std::vector<TSeen>{Work(At(2006, 3, 9, 6), 3600), Work(At(2006, 3, 9, 8), Hm(8)),
                                  Work(At(2006, 3, 10, 6), 3600), Work(At(2006, 3, 10, 18), Hm(4)),
                                  Work(At(2006, 3, 11, 18), Hm(4))}));
}

TEST_F(WorkerExpandTest, MovementsChangeTheIntervalsThatStartInTheirPeriod) {
    Weekly(1);
    IncidenceType(4, "IT", 0x00112233)->SetDescription("Incapacidad temporal");
    struct TCase {
        const char* Name;
        TPlanifyRest Movement;
        int Type;
        int64_t Duration;
        int32_t Activity;
        std::string Code;
    };
    auto with = [](TRestrictionType kind, auto set) {
        TPlanifyRest m = Entry(kind, Day(2006, 3, 6), Day(2006, 3, 7));
        set(m);
        return m;
    };
    const TCase cases[] = {
        {"agreement", with(rtPacto, [](TPlanifyRest& m) {
             m.SetActivity(40);
             m.SetActivityGroup(3);
             m.SetSchedule(9);
         }),
         tpHorario, Hm(8), 40, "SEQ1"},
        {"reduction to 75 %", with(rtReduccion, [](TPlanifyRest& m) { m.SetDaysWork(75); }), tpReduccionJornada,
         21600, 0, "SEQ1"},
        {"reduction above 100 %", with(rtReduccion, [](TPlanifyRest& m) { m.SetDaysWork(150); }),
         tpReduccionJornada, 28800, 0, "SEQ1"},
        {"reduction below 0 %", with(rtReduccion, [](TPlanifyRest& m) { m.SetDaysWork(-5); }), tpReduccionJornada,
         0, 0, "SEQ1"},
        {"leave of an unknown reason", with(rtBaja, [](TPlanifyRest& m) { m.SetDailySchedule(5); }), tpHorario,
         Hm(8), 0, "SEQ1"},
        {"leave", with(rtBaja, [](TPlanifyRest& m) { m.SetDailySchedule(4); }), tpBajaLaboral, Hm(8), 4,
         "Baja laboral"},
        {"holidays", with(rtVacaciones, [](TPlanifyRest&) {}), tpVacaciones, Hm(8), 0, "Vacaciones"},
        {"change of post", with(rtCambioPlaza, [](TPlanifyRest& m) { m.SetActivity(41); }), tpCambioPlaza, Hm(8),
         41, "SEQ1"},
        {"cover", with(rtCobertura, [](TPlanifyRest& m) { m.SetActivity(42); }), tpCobertura, Hm(8), 42, "SEQ1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto worker = Employee(1);
        TPlanifyRest movement(c.Movement);
        worker->AddCycle(&movement, nullptr, false);
        worker->Expand(Day(2006, 3, 5), Day(2006, 3, 8), true);
        ASSERT_EQ(worker->Count(), 5);
        for (int d = 5; d <= 9; ++d) {
            SCOPED_TRACE(d);
            const TPlanifyRest* r = TPlanifyRest::Cast(worker->GetPoint(d - 5));
            ASSERT_NE(r, nullptr);
            // The 6th and the 7th: from the movement's start to the day after its end.
            const bool changed = d == 6 || d == 7;
            EXPECT_EQ(r->GetInicio(), At(2006, 3, d, 8));
            EXPECT_EQ(r->GetType(), changed ? c.Type : tpHorario);
            EXPECT_EQ(r->GetDurationValue(), changed ? c.Duration : Hm(8));
            EXPECT_EQ(r->GetEndDate(), r->GetInicio() + r->GetDuration());
            EXPECT_EQ(r->GetActivity(), changed ? c.Activity : 0);
            EXPECT_EQ(r->GetCode(), changed ? c.Code : "SEQ1");
            if (changed && c.Type != tpHorario) {
                EXPECT_EQ(r->GetColor(), GetTypeColor(r->GetType()));
            }
        }
    }
    // A leave names its reason by the reason's description; an agreement copies its references.
    auto worker = Employee(1);
    TPlanifyRest leave = with(rtBaja, [](TPlanifyRest& m) { m.SetDailySchedule(4); });
    TPlanifyRest agreement = Entry(rtPacto, Day(2006, 3, 8), Day(2006, 3, 8));
    agreement.SetActivityGroup(3);
    agreement.SetSchedule(9);
    worker->AddCycle(&leave, nullptr, false);
    worker->AddCycle(&agreement, nullptr, false);
    worker->Expand(Day(2006, 3, 6), Day(2006, 3, 8), true);
    EXPECT_EQ(TPlanifyRest::Cast(worker->GetPoint(0))->GetDescription(), "Incapacidad temporal");
    EXPECT_EQ(TPlanifyRest::Cast(worker->GetPoint(2))->GetActivityGroup(), 3);
    EXPECT_EQ(TPlanifyRest::Cast(worker->GetPoint(2))->GetSchedule(), 9);
}

// A cover (his own late shift, every day) takes Friday 3 to Monday 6 March the absent one's
// schedule (08:00-15:00 on weekdays) that his Cobertura entry carries: on Friday and Monday he
// works those hours on the absent one's post instead of his own shift; at the weekend, when that
// schedule has nothing, his own hours are the cover's. Holidays of his own on the Monday, entered
// after it, change the cover's hours.
TEST_F(WorkerExpandTest, ACoverWorksTheAbsentOnesScheduleOnTheDaysItLays) {
    Sequence(1, 0, std::vector<TSpans>(7, {{Hm(14), Hm(22)}}));
    std::vector<TSpans> office(5, {{Hm(8), Hm(15)}});
    office.resize(7);
    Sequence(2, 0, office);
    auto worker = Employee(1);
    TPlanifyRest cover = Entry(rtCobertura, Day(2006, 3, 3), Day(2006, 3, 6), 2);
    cover.SetType(tpCobertura);
    cover.SetActivity(42);
    worker->AddCycle(&cover, nullptr, false);
    TPlanifyRest holidays = Entry(rtVacaciones, Day(2006, 3, 6), Day(2006, 3, 6));
    worker->AddCycle(&holidays, nullptr, false);

    worker->Expand(Day(2006, 3, 2), Day(2006, 3, 7), true);
    EXPECT_EQ(Seen(worker->GetPoints()),
              (std::vector<TSeen>{Work(At(2006, 3, 2, 14), Hm(8)), Work(At(2006, 3, 3, 8), Hm(7), tpCobertura),
                                  Work(At(2006, 3, 4, 14), Hm(8), tpCobertura),
                                  Work(At(2006, 3, 5, 14), Hm(8), tpCobertura),
                                  Work(At(2006, 3, 6, 8), Hm(7), tpVacaciones), Work(At(2006, 3, 7, 14), Hm(8)),
                                  Work(At(2006, 3, 8, 14), Hm(8))}));
    for (int i : {1, 2, 3}) {
        const TPlanifyRest* r = TPlanifyRest::Cast(worker->GetPoint(i));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetActivity(), 42) << i;
        EXPECT_EQ(r->GetColor(), GetTypeColor(tpCobertura)) << i;
    }
    // The absent one's Friday, by his sequence.
    EXPECT_EQ(DailySchedules({worker->GetPoint(1)}), std::vector<int32_t>{205});
    EXPECT_EQ(TPlanifyRest::Cast(worker->GetPoint(1))->GetSchedule(), 2);
}

// The cover's days are those of the absent one's rotation, counted from her own restrictions'
// first days, whatever the sequence's length, first day and start, and wherever her
// restrictions change under the leave: each covered day he works the daily schedule she would
// have worked that day.
TEST_F(WorkerExpandTest, ACoverWorksEachDayTheDailyScheduleTheAbsentOneWouldHaveWorked) {
    Numbered(2, 2, 7);
    Numbered(3, 0, 14);
    Numbered(4, 0, 5);
    TTestObjectMgr employees(bcEmpleado);
    struct TCase {
        const char* Name;
        std::vector<TPlanifyRest> Hers;
        TFecha From, To; // the leave
    };
    const TCase cases[] = {
        // 02/01/2006 is a Monday; 20/03 is her day 8 of the fourteen, the leave's first.
        {"fourteen days begun in January",
         {Entry(rtContrato, Day(2006, 1, 2), Day(2006, 12, 31), 3)},
         Day(2006, 3, 20),
         Day(2006, 4, 2)},
        // A weekly sequence that starts on Wednesday, begun on a Friday.
        {"a week from Wednesday begun on a Friday",
         {Entry(rtContrato, Day(2006, 1, 6), Day(2006, 12, 31), 2)},
         Day(2006, 3, 13),
         Day(2006, 3, 19)},
        // Under the leave her rotation changes, and an extension of her day adds its own hours.
        {"her restrictions change under the leave",
         {Entry(rtContrato, Day(2006, 1, 4), Day(2006, 3, 15), 3),
          Entry(rtContrato, Day(2006, 3, 15), Day(2006, 12, 31), 4),
          Entry(rtAumentoJornada, Day(2006, 3, 16), Day(2006, 3, 17), 2)},
         Day(2006, 3, 13),
         Day(2006, 3, 19)},
    };
    // His own evening.
    Sequence(1, 0, std::vector<TSpans>(7, {{Hm(22), Hm(23)}}));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto absent = Employee(3);
        absent->SetRef(8);
        absent->SetCode("EMP8");
        absent->GetCyclePointsMgr()->ResetPoints();
        for (const TPlanifyRest& e : c.Hers)
            absent->AddCycle(const_cast<TPlanifyRest*>(&e), nullptr, false);
        ASSERT_TRUE(employees.RegisterObject(absent.get()));
        TWorker* her = absent.release();

        auto cover = Employee(1);
        // Her leave, covered by him, and his entry made from it as the service makes it.
        TPlanifyRest leave = Entry(rtBaja, c.From, c.To, 9);
        leave.SetType(tpCobertura);
        leave.SetId(cover->GetRef());
        TPlanifyRest entry = TWorkerMgr::CoverOf(her, leave);
        cover->AddCycle(&entry, nullptr, false);
        cover->Expand(c.From, c.To, true);
        her->Expand(c.From, c.To, true);
        for (TFecha day = c.From; day <= c.To; day = day.IncDay(1)) {
            const std::vector<int32_t> hers = DailySchedules(OnDay(*her, day));
            // Her days off leave him his own evening, changed into the cover.
            const std::vector<int32_t> expected = hers.empty() ? std::vector<int32_t>{101} : hers;
            EXPECT_EQ(DailySchedules(OnDay(*cover, day)), expected) << day.ToString("dd/mm/yyyy");
            for (const TBasicPoint* p : OnDay(*cover, day))
                EXPECT_EQ(p->GetType(), tpCobertura) << day.ToString("dd/mm/yyyy");
        }
        employees.UnloadObject(her->GetRef(), true);
    }
}

TEST_F(WorkerExpandTest, ANightIntervalThatStartsOnAMovementsLastDayIsChanged) {
    Sequence(1, 0, std::vector<TSpans>(7, {{Hm(22), Hm(30)}}));
    auto worker = Employee(1);
    TPlanifyRest holidays = Entry(rtVacaciones, Day(2006, 3, 6), Day(2006, 3, 7));
    worker->AddCycle(&holidays, nullptr, false);
    worker->Expand(Day(2006, 3, 5), Day(2006, 3, 7), true);
    EXPECT_EQ(Seen(worker->GetPoints()),
              (std::vector<TSeen>{Work(At(2006, 3, 5, 22), Hm(8)), Work(At(2006, 3, 6, 22), Hm(8), tpVacaciones),
                                  Work(At(2006, 3, 7, 22), Hm(8), tpVacaciones), Work(At(2006, 3, 8, 22), Hm(8))}));
}

TEST_F(WorkerExpandTest, IncidencesAndHolidaysAreCutOutOfEveryPointTheyOverlap) {
    Sequence(1, 0, std::vector<TSpans>(7, {{Hm(9), Hm(13)}, {Hm(15), Hm(18)}}));
    IncidenceType(4, "IT", 0x00112233);
    Calendar(2, {Day(2006, 3, 13), Day(2006, 4, 1), Day(2006, 4, 2), Day(2006, 2, 28)});
    for (int32_t calendar : {2, 0}) {
        SCOPED_TRACE(calendar);
        auto worker = Employee(1, calendar);
        worker->AddIncidence(Incidence(Day(2006, 3, 6), DaySecs, 4));
        worker->AddIncidence(Incidence(At(2006, 3, 7, 10), Hm(6), 4));
        worker->AddIncidence(Incidence(Day(2006, 3, 8), 2 * DaySecs, 99));
        TCyclePoint* other = Incidence(Day(2006, 3, 10), DaySecs, 4);
        other->SetType(tpBajaLaboral);
        worker->AddIncidence(other);
        worker->Expand(Day(2006, 3, 1), Day(2006, 3, 31), true);

        EXPECT_EQ(Seen(OnDay(*worker, Day(2006, 3, 6))), (std::vector<TSeen>{Work(Day(2006, 3, 6), DaySecs, 6)}));
        const auto* box = dynamic_cast<const TBasicBox*>(OnDay(*worker, Day(2006, 3, 6))[0]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCode(), "IT");
        EXPECT_EQ(box->GetDescription(), "IT");
        EXPECT_EQ(box->GetColor(), 0x00112233u);
        EXPECT_EQ(Seen(OnDay(*worker, Day(2006, 3, 7))),
                  (std::vector<TSeen>{Work(At(2006, 3, 7, 9), 3600), Work(At(2006, 3, 7, 10), Hm(6), 6),
                                      Work(At(2006, 3, 7, 16), Hm(2))}));
        // Two whole days of an unknown type.
        EXPECT_EQ(Seen(OnDay(*worker, Day(2006, 3, 8))), (std::vector<TSeen>{Work(Day(2006, 3, 8), 2 * DaySecs, 6)}));
        EXPECT_TRUE(OnDay(*worker, Day(2006, 3, 9)).empty());
        const auto* unknown = dynamic_cast<const TBasicBox*>(OnDay(*worker, Day(2006, 3, 8))[0]);
        EXPECT_EQ(unknown->GetCode(), "Incidencia");
        EXPECT_EQ(unknown->GetDescription(), "<N/A>");
        // Only incidences of type 6 are laid in.
        EXPECT_EQ(OnDay(*worker, Day(2006, 3, 10)).size(), 2u);

        // The holidays of the days laid out, to the last one (1 April).
        const std::vector<TSeen> holiday13{Work(Day(2006, 3, 13), DaySecs, tpFestivo)};
        const std::vector<TSeen> holiday1{Work(Day(2006, 4, 1), DaySecs, tpFestivo)};
        const std::vector<TSeen> work13{Work(At(2006, 3, 13, 9), Hm(4)), Work(At(2006, 3, 13, 15), Hm(3))};
        const std::vector<TSeen> work1{Work(At(2006, 4, 1, 9), Hm(4)), Work(At(2006, 4, 1, 15), Hm(3))};
        EXPECT_EQ(Seen(OnDay(*worker, Day(2006, 3, 13))), calendar ? holiday13 : work13);
        if (calendar) {
            // A holiday is named by what it is, wherever it is drawn.
            const auto* holiday = dynamic_cast<const TBasicBox*>(OnDay(*worker, Day(2006, 3, 13))[0]);
            ASSERT_NE(holiday, nullptr);
            EXPECT_EQ(holiday->GetCode(), "Festivo");
        }
        EXPECT_EQ(Seen(OnDay(*worker, Day(2006, 4, 1))), calendar ? holiday1 : work1);
        EXPECT_TRUE(OnDay(*worker, Day(2006, 4, 2)).empty());
        EXPECT_TRUE(OnDay(*worker, Day(2006, 2, 28)).empty());
    }
}

TEST_F(WorkerExpandTest, TheResultIsSortedByStartThenByDuration) {
    Weekly(1);
    Sequence(2, 0, std::vector<TSpans>(7, {{Hm(8), Hm(10)}, {Hm(22), Hm(31)}}));
    auto worker = Employee(1);
    TPlanifyRest extension = Entry(rtAumentoJornada, Day(2006, 1, 1), Day(2006, 12, 31), 2);
    worker->AddCycle(&extension, nullptr, false);
    worker->AddIncidence(Incidence(At(2006, 3, 3, 5), Hm(2), 0));
    worker->Expand(Day(2006, 3, 1), Day(2006, 3, 3), true);
    const TBasicPointMgr::TPointList points = worker->GetPoints();
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(), MinorPoint));
    EXPECT_EQ(Seen(OnDay(*worker, Day(2006, 3, 1))),
              (std::vector<TSeen>{Work(At(2006, 3, 1, 8), Hm(2)), Work(At(2006, 3, 1, 8), Hm(8)),
                                  Work(At(2006, 3, 1, 22), Hm(9))}));
    // The night of the 2nd ends where the incidence of 05:00 begins.
    EXPECT_EQ(Seen(OnDay(*worker, Day(2006, 3, 2))),
              (std::vector<TSeen>{Work(At(2006, 3, 2, 8), Hm(2)), Work(At(2006, 3, 2, 8), Hm(8)),
                                  Work(At(2006, 3, 2, 22), Hm(7))}));
    EXPECT_EQ(Seen(OnDay(*worker, Day(2006, 3, 3))),
              (std::vector<TSeen>{Work(At(2006, 3, 3, 5), Hm(2), 6), Work(At(2006, 3, 3, 8), Hm(2)),
                                  Work(At(2006, 3, 3, 8), Hm(8)), Work(At(2006, 3, 3, 22), Hm(9))}));
}

} // namespace
