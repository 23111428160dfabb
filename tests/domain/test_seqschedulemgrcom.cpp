// The schedule pool: lookup, completing and compacting sequences, hand-over of new schedules,
// the searches of the planning engine and the lifetime of shared daily schedules.
#include <gtest/gtest.h>

#include <vector>

#include "Datetime.h"
#include "Messagesmgr.h"
#include "Seqschedulemgrcom.h"
#include "Testschedules.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_seqschedulemgrcom {

namespace {

// Puts small hand-made schedules through the pool and reads the results back mostly as
// identifiers, so an expectation is a short list of numbers. The mark decides a schedule's path:
// 'S' is a stored one that others may be folded onto, 'N' a new one that ReuseSchedules takes into
// the pool. Editing a sequence leaves its new schedules in the shared list
// TSeqSchedule::m_NewSchedules until a test hands that list to a pool or clears it. The pool, the
// lists and the sequences each hold shares of a schedule, and the last test counts live points to
// show which share keeps it alive.
const TSpans NineToFive = {{Hm(9), Hm(17)}};

// Keeps the order of the list and writes 0 for a null schedule, so a day without a schedule can be
// compared like the others.
std::vector<int32_t> Ids(const TScheduleList& list) {
    std::vector<int32_t> ids;
    for (const TSchedule* s : list)
        ids.push_back(s ? s->GetId() : 0);
    return ids;
}

class SchedulePoolTest : public ::testing::Test {
protected:
    // MessagesMgr is shared by the whole process, so whatever a test left there is dropped before
    // the next one starts.
    void TearDown() override { MessagesMgr->PopMessages(); }

    ScopedClassLists m_Lists{bcHorarios};
    ScopedEnvironment m_Env;
    // New schedules are numbered on from 100: the first one made by editing gets 101, the second
    // 102.
    ScopedScheduleStatics m_Statics{100};
    // Declared last and so destroyed first: the pool lets its schedules go while the statics, the
    // environment and the class lists still stand.
    TSeqScheduleMgrCom m_Pool;
};

TEST_F(SchedulePoolTest, LookupByIdentifierWhateverTheOrderOfArrival) {
    // Rows as a loader holds them: a refused one goes with its share.
    TScheduleRefList rows;
    for (TSchedule* s : {MakeSchedule(30, 'S', NineToFive), MakeSchedule(10, 'S', {}),
                         MakeSchedule(20, 'S', {{Hm(8), Hm(12)}}), MakeSchedule(30, 'S', {})})
        rows.emplace_back(s);
    rows.emplace_back(nullptr);
    // Five entries, three taken: 30, 10 and 20. The second 30 repeats an identifier and the null
    // is passed over.
    EXPECT_EQ(m_Pool.iAddSchedules(TScheduleList(rows.begin(), rows.end())), 3);
    EXPECT_TRUE(m_Pool.iAddSchedule(TScheduleRef(MakeSchedule(15, 'S', NineToFive))));
    EXPECT_TRUE(m_Pool.iAddSchedule(TScheduleRef(MakeSchedule(5, 'S', {}))));
    TScheduleRef again(MakeSchedule(20, 'S', {}));
    EXPECT_FALSE(m_Pool.iAddSchedule(again)); // that identifier is pooled
    // A refusal must leave no share behind. With one share left, the schedule goes when `again`
    // does.
    EXPECT_EQ(again->Shares(), 1);
    EXPECT_FALSE(m_Pool.iAddSchedule(nullptr));
    EXPECT_EQ(Ids(m_Pool.GetScheduleList()), (std::vector<int32_t>{5, 10, 15, 20, 30}));

    for (int32_t id : {5, 10, 15, 20, 30}) {
        ASSERT_NE(m_Pool.iFindSchedule(id), nullptr) << id;
        EXPECT_EQ(m_Pool.iFindSchedule(id)->GetId(), id);
    }
    // Misses below the lowest identifier (0, -1), in a gap (12 lies between 10 and 15) and above
    // the highest (99).
    for (int32_t id : {0, -1, 12, 99})
        EXPECT_EQ(m_Pool.iFindSchedule(id), nullptr) << id;
    EXPECT_EQ(Spans(*m_Pool.iFindSchedule(20)), (TSpans{{Hm(8), Hm(12)}})); // the later 20 was refused

    // By content: the first equal one in identifier order.
    TSchedule probe;
    probe.AddPoint(NewPoint(Hm(9), Hm(17)));
    // Both 15 and 30 hold 9 to 17; 15 comes first although it was added later.
    EXPECT_EQ(m_Pool.iFindSchedule(&probe)->GetId(), 15);
    // The whole content has to agree: with a second span the probe still contains 9 to 17 but
    // equals none of them.
    probe.AddPoint(NewPoint(Hm(18), Hm(19)));
    EXPECT_EQ(m_Pool.iFindSchedule(&probe), nullptr);
}

TEST_F(SchedulePoolTest, CompletingFitsTheDaysAndKeepsUnknownIdentifiers) {
    TScheduleRef twelve(MakeSchedule(12, 'S', NineToFive));
    TScheduleRef other(MakeSchedule(57, 'S', {{Hm(10), Hm(14)}}));
    m_Pool.iAddSchedule(twelve);
    m_Pool.iAddSchedule(other);

    TSeqSchedule seq;
    seq.SetSchedulesIds({12, 0, 99, 57, 12}); // five identifiers for seven days
    EXPECT_TRUE(m_Pool.CompleteSchedule(&seq));
    EXPECT_EQ(seq.GetSchedulesIds(), (TObjectRefList{12, 0, 99, 57, 12, 0, 0}));
    // Identifier 0 and the unknown 99 both give an empty day here. Only the list of identifiers
    // above tells them apart, which is why 99 must survive there.
    EXPECT_EQ(Ids(seq.GetScheduleList()), (std::vector<int32_t>{12, 0, 0, 57, 12, 0, 0}));
    EXPECT_EQ(seq.GetSchedule(0), twelve.get());
    EXPECT_EQ(seq.GetSchedule(2), nullptr); // not in the pool: empty, identifier kept

    seq.SetSchedulesIds({57, 57, 57, 57, 57, 57, 57, 12, 12}); // nine
    EXPECT_TRUE(m_Pool.CompleteSchedule(&seq));
    // Nine identifiers are cut at the seventh, so the two trailing 12s are lost and seven 57s
    // remain.
    EXPECT_EQ(seq.GetSchedulesIds(), TObjectRefList(7, 57));
    EXPECT_EQ(seq.GetSchedule(6), other.get());

    // An empty field between separators is skipped and takes up no day, while a written 0 is a
    // free day. So "12;;0;57" gives 12, 0, 57 and is then filled with zeros up to seven.
    EXPECT_TRUE(m_Pool.iCompleteSchedules(&seq, "12;;0;57"));
    EXPECT_EQ(seq.GetSchedulesIds(), (TObjectRefList{12, 0, 57, 0, 0, 0, 0}));
    // Text with no identifier in it still succeeds and leaves the sequence as it was.
    EXPECT_TRUE(m_Pool.iCompleteSchedules(&seq, ";;"));
    EXPECT_EQ(seq.GetSchedulesIds(), (TObjectRefList{12, 0, 57, 0, 0, 0, 0}));

    // Without a positive number of days there is nothing to fit: the call fails, and the schedules
    // of the earlier call must not linger in the list.
    for (short days : {0, -2}) {
        seq.SetCountDays(days);
        EXPECT_FALSE(m_Pool.CompleteSchedule(&seq)) << days;
        EXPECT_TRUE(seq.GetScheduleList().empty()) << days;
    }
    EXPECT_FALSE(m_Pool.CompleteSchedule(nullptr));
}

TEST_F(SchedulePoolTest, CompactingFoldsNewSchedulesOntoOlderStoredOnes) {
    TScheduleRef twelve(MakeSchedule(12, 'S', NineToFive));
    TScheduleRef twenty(MakeSchedule(20, 'S', NineToFive));
    // Pooled before 12 on purpose: folding onto 12 then shows that the identifier decides, not the
    // order of arrival.
    m_Pool.iAddSchedule(twenty);
    m_Pool.iAddSchedule(twelve);

    TSeqSchedule seq;
    // The raw pointer stays usable after compacting because the pool takes a share of 57 before
    // the day drops it for 12.
    TSchedule* fresh = MakeSchedule(57, 'N', NineToFive);
    seq.SetSchedule(3, fresh);
    seq.SetSchedule(4, twenty);
    seq.SetSchedule(5, MakeSchedule(58, 'N', {{Hm(9), Hm(9) + 50}}));
    seq.SetSchedule(6, MakeSchedule(59, 'N', {{Hm(9), Hm(11)}}));
    m_Pool.iCompact(&seq);

    EXPECT_EQ(seq.GetSchedule(3), twelve.get());
    EXPECT_EQ(seq.GetSchedule(4), twelve.get()); // a stored duplicate too
    EXPECT_EQ(seq.GetSchedule(5), nullptr);      // too short, nothing older equal to it
    EXPECT_EQ(seq.GetSchedule(6)->GetId(), 59);  // nothing to fold onto
    // The identifiers must follow the schedules: days 3 and 4 now read 12, and day 5 falls back to
    // 0 because its schedule was taken away.
    EXPECT_EQ(seq.GetSchedulesIds(), (TObjectRefList{0, 0, 0, 12, 12, 0, 59}));
    // Every new schedule the days held is pooled, those replaced included.
    EXPECT_EQ(Ids(m_Pool.GetScheduleList()), (std::vector<int32_t>{12, 20, 57, 58, 59}));
    EXPECT_EQ(m_Pool.iFindSchedule(57), fresh);
}

TEST_F(SchedulePoolTest, NewSchedulesAreNeverFoldedOntoEachOther) {
    TSeqSchedule a, b;
    ASSERT_EQ(a.AddInterval(0, NewPoint(Hm(9), Hm(17))), 1);
    m_Pool.ReuseSchedules(TSeqSchedule::m_NewSchedules, true);
    ASSERT_EQ(b.AddInterval(0, NewPoint(Hm(9), Hm(17))), 1);
    m_Pool.ReuseSchedules(TSeqSchedule::m_NewSchedules, true);
    // 101 is older and has the same span, but it is a new schedule and not a stored one, so b
    // stays on 102.
    m_Pool.iCompact(&b);
    EXPECT_EQ(b.GetSchedule(0)->GetId(), 102);

    // So editing one sequence in place leaves the other alone.
    ASSERT_EQ(b.AddInterval(0, NewPoint(Hm(18), Hm(19))), 1);
    // The same identifier means that 102 itself was changed and not replaced by a copy. Had both
    // sequences shared one schedule, a would now show 18 to 19 as well.
    EXPECT_EQ(b.GetSchedule(0)->GetId(), 102);
    EXPECT_EQ(Spans(*a.GetSchedule(0)), NineToFive);
}

TEST_F(SchedulePoolTest, ReusingAddsOnlyNewSchedulesOnce) {
    TScheduleRef stored(MakeSchedule(12, 'S', NineToFive));
    // A raw pointer is enough here: the list holds a share at first, and the pool has its own by
    // the time the list is emptied.
    TSchedule* fresh = MakeSchedule(101, 'N', NineToFive);
    TScheduleList list{stored, fresh, nullptr};
    // Of the three entries only 101 is pooled, since 12 is stored and the last is null. The flag
    // empties the list entirely, including what was not taken.
    m_Pool.ReuseSchedules(list, true);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Ids(m_Pool.GetScheduleList()), (std::vector<int32_t>{101}));

    TScheduleList again{fresh};
    // With false the list keeps its entry, and a schedule already in the pool is not added a
    // second time.
    m_Pool.ReuseSchedules(again, false);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(m_Pool.ScheduleCount(), 1u);

    // New schedules arriving out of order still land in identifier order.
    TScheduleRefList made;
    made.emplace_back(MakeSchedule(105, 'N', {}));
    made.emplace_back(MakeSchedule(103, 'N', {}));
    // The same hand-over with a list of references; 105 comes before 103, and lookup by identifier
    // relies on the pool putting them right.
    m_Pool.ReuseSchedules(made, true);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(Ids(m_Pool.GetScheduleList()), (std::vector<int32_t>{101, 103, 105}));
    EXPECT_NE(m_Pool.iFindSchedule(103), nullptr);
}

TEST_F(SchedulePoolTest, FindingInASequenceLooksAtTheSpanOfEachDay) {
    // The pool itself stays empty in this test: the search reaches the schedules only through the
    // sequences registered in this manager.
    TTestSeqScheduleMgr mgr;
    TScheduleRef day(MakeSchedule(12, 'S', NineToFive));
    TScheduleRef late(MakeSchedule(13, 'S', {{Hm(10), Hm(18)}}));
    TScheduleRef split(MakeSchedule(14, 'S', {{Hm(9), Hm(12)}, {Hm(13), Hm(17)}}));
    TSeqSchedule* week = mgr.Add(5, new TSeqSchedule);
    for (int d = 0; d < 5; ++d)
        week->SetSchedule(d, day);
    week->SetSchedule(5, late);
    TSeqSchedule* other = mgr.Add(6, new TSeqSchedule);
    other->SetSchedule(1, late);
    other->SetSchedule(4, split);

    // Schedule 13 on day 5 is 8 hours long too, but the days are taken in order and 12 is met
    // first.
    EXPECT_EQ(m_Pool.FindSchedule(5, TDuration(Hm(8))), 12);
    EXPECT_EQ(m_Pool.FindSchedule(5, TDuration(Hm(7))), 0);
    // Day 1 (10 to 18) answers before day 4, whose two spans also reach over 8 hours from 9 to 17.
    EXPECT_EQ(m_Pool.FindSchedule(6, TDuration(Hm(8))), 13);
    EXPECT_EQ(m_Pool.FindSchedule(6, TDuration(Hm(7))), 0); // the split day spans 8 h, works 7
    for (int32_t id : {0, -5, 7})
        EXPECT_EQ(m_Pool.FindSchedule(id, TDuration(Hm(8))), 0) << id;
    EXPECT_EQ(mgr.Uses(5), 1); // the search gave its use back
}

TEST_F(SchedulePoolTest, FindingInAWindowTakesItFromTheDayOfItsStart) {
    m_Pool.iAddSchedules(TScheduleList{MakeSchedule(12, 'S', NineToFive), MakeSchedule(13, 'S', {{Hm(22), Hm(30)}}),
                                       MakeSchedule(14, 'S', {{Hm(10), Hm(18)}})});
    // Midnight of a day. Hours past 24 count on from it, so Hm(31) is 7:00 the next morning and a
    // night schedule of 22 to 30 can fit.
    const int64_t date = TFecha(EncodeDate(2024, 3, 5)).Value();
    // A schedule is found when it lies inside the window and has exactly the length asked for.
    // From 9:30 to 19:00, schedule 12 starts too early and 14 (10 to 18) fits; ending at 17:59
    // misses 14 by a minute. Asking for 7 hours finds nothing, as all three last 8. With dates, 21
    // to 31 holds 13 (22 to 30), while 21 to 29 ends an hour short.
    struct Case {
        int64_t from, to, length;
        int32_t found;
    } cases[] = {
        {Hm(8), Hm(18), Hm(8), 12},
        {Hm(9, 30), Hm(19), Hm(8), 14},
        {Hm(9, 30), Hm(17, 59), Hm(8), 0},
        {Hm(8), Hm(18), Hm(7), 0},
        {date + Hm(8), date + Hm(18), Hm(8), 12},
        {date + Hm(9, 30), date + Hm(19), Hm(8), 14},
        {date + Hm(21), date + Hm(31), Hm(8), 13},
        {date + Hm(21), date + Hm(29), Hm(8), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Pool.FindSchedule(TFecha(c.from), TFecha(c.to), TDuration(c.length)), c.found)
            << c.from << " " << c.to;

    // 14 starts exactly at 10, yet 13 is expected: between candidates the identifier order
    // decides, not the nearest start. For 23 the answer is 0, as none starts that late.
    EXPECT_EQ(m_Pool.FindScheduleInterval(TFecha(Hm(10)), TDuration(Hm(8))), 13);
    EXPECT_EQ(m_Pool.FindScheduleInterval(TFecha(Hm(9)), TDuration(Hm(8))), 12);
    EXPECT_EQ(m_Pool.FindScheduleInterval(TFecha(Hm(23)), TDuration(Hm(8))), 0);
}

TEST_F(SchedulePoolTest, AScheduleLivesWhileAPoolOrASequenceRefersToIt) {
    // Other points may be alive already, so the counts below are compared with this starting
    // value.
    const int alive = TCountedPoint::Alive;
    auto* s = new TSchedule;
    s->AddPoint(new TCountedPoint(Hm(9), Hm(13)));
    s->SetId(12);
    s->m_Mark = 'S';
    {
        TSeqScheduleMgrCom storage;
        // The schedule was made with a plain new; this pool takes the first share, and no delete
        // follows in the test.
        ASSERT_TRUE(storage.iAddSchedule(s));
        TSeqScheduleMgrCom client;
        client.iAddSchedules(storage.GetScheduleList());
        TSeqSchedule seq;
        seq.SetSchedule(0, s);
        // Both pools let go, which leaves the sequence as the only holder until the block ends.
        storage.iResetSchedules();
        client.iResetSchedules();
        EXPECT_EQ(TCountedPoint::Alive, alive + 1); // the sequence still refers to it
        EXPECT_EQ(seq.GetSchedule(0)->GetId(), 12);
    }
    EXPECT_EQ(TCountedPoint::Alive, alive);

    // Made by editing and taken by no pool: gone once the list of new schedules empties.
    {
        TSeqSchedule seq;
        ASSERT_EQ(seq.AddInterval(0, new TCountedPoint(Hm(9), Hm(13))), 1);
    }
    // The sequence is gone, but the shared list of new schedules still holds its share.
    EXPECT_EQ(TCountedPoint::Alive, alive + 1);
    TSeqSchedule::m_NewSchedules.clear();
    EXPECT_EQ(TCountedPoint::Alive, alive);

    // Taken by a pool: lives on after the list and the sequence, until the pool lets it go.
    {
        TSeqSchedule seq;
        ASSERT_EQ(seq.AddInterval(0, new TCountedPoint(Hm(9), Hm(13))), 1);
        // The flag empties the shared list, so after the block the pool is the last holder, and
        // resetting it frees the point.
        m_Pool.ReuseSchedules(TSeqSchedule::m_NewSchedules, true);
    }
    EXPECT_EQ(TCountedPoint::Alive, alive + 1);
    m_Pool.iResetSchedules();
    EXPECT_EQ(TCountedPoint::Alive, alive);
}

} // namespace

}  // namespace test_seqschedulemgrcom
