// Daily schedules: merging, cutting, queries and the text forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Schedule.h"
#include "Sysutils.h"
#include "Testschedules.h"

namespace {

// A schedule built by adding the spans in the given order.
std::unique_ptr<TSchedule> Added(const TSpans& spans) {
    // The points are not deleted here, because AddPoint takes them over. Each one is merged into
    // what the earlier ones left, so the order of the spans matters to the tests.
    auto s = std::make_unique<TSchedule>();
    for (const TSpan& span : spans)
        s->AddPoint(NewPoint(span.first, span.second));
    return s;
}

TEST(ScheduleTest, ANewScheduleIsEmptyAndUnnumbered) {
    TSchedule s;
    // This id also shows up after a refused LoadFromString, as the sign that nothing was read.
    EXPECT_EQ(s.GetId(), -999999999);
    EXPECT_EQ(s.GetCode(), "N-A");
    EXPECT_EQ(s.m_Mark, 'N');
    EXPECT_TRUE(s.GetPoints().empty());
    EXPECT_EQ(s.GetDuration().Value(), 0);
    EXPECT_EQ(s.GetRealDuration().Value(), 0);
    // With no intervals there is no first or last point to ask, so both ends answer zero.
    EXPECT_EQ(s.GetInicio().Value(), 0);
    EXPECT_EQ(s.GetEndDate().Value(), 0);
    EXPECT_EQ(s.GetPointList(), "");
}

TEST(ScheduleTest, AddingMergesTouchingOverlappingContainedAndShortIntervals) {
    struct Case {
        const char* what;
        TSpans added;
        TSpans expected;
        // The first runs from the start of the first interval to the end of the last, gaps
        // included; the second adds up the intervals alone. For 9-13 and 15-18 they are 9 h and 7
        // h.
        int64_t duration, real;
    };
    // Times are seconds of the day, so the short intervals last 50 seconds: one disappears when
    // another interval follows it, but stays when it is last or alone. In the bridging row
    // 9:30-13:30 overlaps 9-10 and 13-14 and covers 11-12, which leaves 9-14 without gaps and two
    // equal durations of 5 h. Hours above 24 are the next morning on the same day's clock, so
    // Hm(30) is 6:00.
    const Case cases[] = {
        {"touching are joined", {{Hm(9), Hm(13)}, {Hm(13), Hm(15)}}, {{Hm(9), Hm(15)}}, Hm(6), Hm(6)},
        {"contained is dropped", {{Hm(9), Hm(13)}, {Hm(10), Hm(13)}}, {{Hm(9), Hm(13)}}, Hm(4), Hm(4)},
        {"overlapping end extends", {{Hm(9), Hm(13)}, {Hm(12), Hm(14)}}, {{Hm(9), Hm(14)}}, Hm(5), Hm(5)},
        {"apart stay apart", {{Hm(9), Hm(13)}, {Hm(15), Hm(18)}}, {{Hm(9), Hm(13)}, {Hm(15), Hm(18)}}, Hm(9), Hm(7)},
        {"added out of order", {{Hm(15), Hm(18)}, {Hm(9), Hm(13)}}, {{Hm(9), Hm(13)}, {Hm(15), Hm(18)}}, Hm(9), Hm(7)},
        {"duplicate", {{Hm(9), Hm(13)}, {Hm(9), Hm(13)}}, {{Hm(9), Hm(13)}}, Hm(4), Hm(4)},
        {"same start, longer", {{Hm(9), Hm(10)}, {Hm(9), Hm(12)}}, {{Hm(9), Hm(12)}}, Hm(3), Hm(3)},
        {"short before another", {{Hm(8), Hm(8) + 50}, {Hm(9), Hm(13)}}, {{Hm(9), Hm(13)}}, Hm(4), Hm(4)},
        {"short and last stays", {{Hm(9), Hm(13)}, {Hm(14), Hm(14) + 50}},
         {{Hm(9), Hm(13)}, {Hm(14), Hm(14) + 50}}, Hm(14) + 50 - Hm(9), Hm(4) + 50},
        {"short and alone stays", {{Hm(9), Hm(9) + 50}}, {{Hm(9), Hm(9) + 50}}, 50, 50},
        {"one bridging three", {{Hm(9), Hm(10)}, {Hm(11), Hm(12)}, {Hm(13), Hm(14)}, {Hm(9, 30), Hm(13, 30)}},
         {{Hm(9), Hm(14)}}, Hm(5), Hm(5)},
        {"night shift continued", {{Hm(22), Hm(30)}, {Hm(29), Hm(31)}}, {{Hm(22), Hm(31)}}, Hm(9), Hm(9)},
    };
    for (const Case& c : cases) {
        auto s = Added(c.added);
        EXPECT_EQ(Spans(*s), c.expected) << c.what;
        EXPECT_EQ(s->GetDuration().Value(), c.duration) << c.what;
        EXPECT_EQ(s->GetRealDuration().Value(), c.real) << c.what;
    }
}

TEST(ScheduleTest, AddingTakesThePointAndAnswersOne) {
    TSchedule s;
    TBasicPoint* p = NewPoint(Hm(9), Hm(13), 2);
    EXPECT_EQ(s.AddPoint(p), 1);
    // The schedule keeps the very object it was given, not a copy, so the caller must not delete
    // it after a successful add.
    EXPECT_EQ(s.GetPoints().front(), p);
    // A null point is answered with -1 and leaves the list as it was.
    EXPECT_EQ(s.AddPoint(nullptr), -1);
    EXPECT_EQ(s.GetPoints().size(), 1u);
}

TEST(ScheduleTest, CuttingTakesTheSpanOutOfEveryIntervalItOverlaps) {
    struct Case {
        const char* what;
        TSpans before;
        TSpan cut;
        // 1 when something was taken out, -1 when the cut overlaps no interval.
        short result;
        TSpans after;
    };
    // Shared by several rows; the refused cuts expect it back unchanged.
    const TSpans two = {{Hm(9), Hm(13)}, {Hm(15), Hm(18)}};
    // Touching is not overlapping: the cut 13-15 meets the end of one interval and the start of
    // the other, and is refused. A cut of no length is refused even inside an interval.
    const Case cases[] = {
        {"split the only one", {{Hm(9), Hm(13)}}, {Hm(10), Hm(11)}, 1, {{Hm(9), Hm(10)}, {Hm(11), Hm(13)}}},
        {"split one that is followed", two, {Hm(10), Hm(11)}, 1, {{Hm(9), Hm(10)}, {Hm(11), Hm(13)}, {Hm(15), Hm(18)}}},
        {"split the last", two, {Hm(16), Hm(17)}, 1, {{Hm(9), Hm(13)}, {Hm(15), Hm(16)}, {Hm(17), Hm(18)}}},
        {"clear all", two, {Hm(8), Hm(20)}, 1, {}},
        {"across two", two, {Hm(12), Hm(16)}, 1, {{Hm(9), Hm(12)}, {Hm(16), Hm(18)}}},
        {"same start, cut longer", {{Hm(9), Hm(13)}}, {Hm(9), Hm(14)}, 1, {}},
        {"front cut", {{Hm(9), Hm(13)}}, {Hm(7), Hm(9, 30)}, 1, {{Hm(9, 30), Hm(13)}}},
        {"gap between", two, {Hm(13), Hm(15)}, -1, two},
        {"outside", two, {Hm(19), Hm(20)}, -1, two},
        {"without length", two, {Hm(10), Hm(10)}, -1, two},
        {"empty schedule", {}, {Hm(10), Hm(11)}, -1, {}},
    };
    for (const Case& c : cases) {
        auto s = Added(c.before);
        // Read before the cut, since a refused cut must leave the duration as it was.
        const int64_t duration = s->GetDuration().Value();
        // The point is built from a start and a length, not an end. CutPoint only borrows it, so
        // it can live on the stack, unlike a point given to AddPoint.
        TBasicPoint cut(TFecha(c.cut.first), TDuration(c.cut.second - c.cut.first));
        EXPECT_EQ(s->CutPoint(&cut), c.result) << c.what;
        EXPECT_EQ(Spans(*s), c.after) << c.what;
        if (c.result < 0) {
            EXPECT_EQ(s->GetDuration().Value(), duration) << c.what;
            continue;
        }
        // The expected durations are worked out from the remaining intervals. After the cut across
        // two, 9-12 and 16-18 give 9 h from end to end and 5 h of work. An empty list is handled
        // apart because front() and back() need an element.
        const int64_t span = c.after.empty() ? 0 : c.after.back().second - c.after.front().first;
        int64_t real = 0;
        for (const TSpan& x : c.after)
            real += x.second - x.first;
        EXPECT_EQ(s->GetDuration().Value(), span) << c.what;
        EXPECT_EQ(s->GetRealDuration().Value(), real) << c.what;
    }
}

TEST(ScheduleTest, ARemainderKeepsItsOwnTypeLevelAndGroup) {
    TSchedule s;
    TBasicPoint* work = NewPoint(Hm(9), Hm(13), 2);
    work->SetLevel(3);
    work->SetGroup(5);
    s.AddPoint(work);
    // The cut splits 9-13 into 9-10 and 11-13. Its own type and level differ from those of the
    // interval, so a remainder that took them from the cut would show.
    TBasicPoint cut(TFecha(Hm(10)), TDuration(Hm(1)));
    cut.SetType(6);
    cut.SetLevel(9);
    ASSERT_EQ(s.CutPoint(&cut), 1);
    ASSERT_EQ(s.GetPoints().size(), 2u);
    for (const TBasicPoint* p : s.GetPoints()) {
        EXPECT_EQ(p->GetType(), 2);
        EXPECT_EQ(p->GetLevel(), 3);
        EXPECT_EQ(p->GetGroup(), 5);
    }
}

TEST(ScheduleTest, QueriesAnswerOnTheIntervals) {
    auto s = Added({{Hm(9), Hm(13)}, {Hm(15), Hm(18)}});
    EXPECT_EQ(s->GetInicio().Value(), Hm(9));
    EXPECT_EQ(s->GetEndDate().Value(), Hm(18));
    // The total at the end is the time worked, 4 h plus 3 h, not the 9 h from first start to last
    // end.
    EXPECT_EQ(s->ToString(), " [09:00 - 13:00] [15:00 - 18:00] 7 h ");
    // The answer reaches back before an interval starts: 8:01 counts for work from 9:00 and 14:30
    // for work from 15:00, while 8:00 does not. The end itself, 13:00 or 18:00, no longer counts.
    const struct {
        int64_t hour;
        bool works;
    } hours[] = {{Hm(8), false}, {Hm(8, 1), true}, {Hm(12, 59), true}, {Hm(13), false}, {Hm(14, 30), true},
                 {Hm(17, 59), true}, {Hm(18), false}};
    for (const auto& h : hours)
        EXPECT_EQ(s->ContainHour(TFecha(h.hour)), h.works) << h.hour;
}

TEST(ScheduleTest, EqualityComparesIntervalsAndDurationsOnly) {
    // The first two schedules differ in id, mark and code but have the same intervals, so they
    // must compare equal.
    std::unique_ptr<TSchedule> a(MakeSchedule(12, 'S', {{Hm(9), Hm(13)}, {Hm(15), Hm(18)}}));
    std::unique_ptr<TSchedule> b(MakeSchedule(57, 'N', {{Hm(9), Hm(13)}, {Hm(15), Hm(18)}}));
    b->SetCode("otro");
    EXPECT_TRUE(EqualSchedule(a.get(), b.get()));
    std::unique_ptr<TSchedule> c(MakeSchedule(58, 'N', {{Hm(9), Hm(13)}}));
    // Same hours as in the first schedule, so both durations agree and the type alone makes the
    // difference.
    c->AddPoint(NewPoint(Hm(15), Hm(18), 3));
    EXPECT_FALSE(EqualSchedule(a.get(), c.get())); // one interval of another type
    std::unique_ptr<TSchedule> d(MakeSchedule(59, 'N', {{Hm(9), Hm(13)}}));
    EXPECT_FALSE(EqualSchedule(a.get(), d.get()));
    EXPECT_FALSE(EqualSchedule(a.get(), nullptr));
    // Two nulls are equal, while a null and a schedule are not; callers can compare days without a
    // schedule directly.
    EXPECT_TRUE(EqualSchedule(nullptr, nullptr));
}

TEST(ScheduleTest, ACopyIsDeepAndHasNoShares) {
    TScheduleRef original(MakeSchedule(12, 'S', {{Hm(9), Hm(13)}}));
    TSchedule copy(*original);
    EXPECT_EQ(copy.GetId(), 12);
    EXPECT_EQ(copy.GetCode(), "Schedule_12");
    EXPECT_EQ(copy.m_Mark, 'S');
    EXPECT_TRUE(EqualSchedule(&copy, original));
    // Separate point objects let each schedule delete its own.
    EXPECT_NE(copy.GetPoints().front(), original->GetPoints().front());
    // The share count belongs to the object and is not copied: the original has its one reference,
    // the copy has none.
    EXPECT_EQ(copy.Shares(), 0);
    EXPECT_EQ(original->Shares(), 1);
}

TEST(ScheduleTest, TextFormsWriteAndReadTheSchedule) {
    std::unique_ptr<TSchedule> s(MakeSchedule(12, 'N', {{Hm(9), Hm(13)}, {Hm(15), Hm(18)}}));
    // Each piece starts with the start and the length in seconds, then the type: 9:00 is 32400 and
    // 4 h is 14400. Pieces are joined by "[]".
    EXPECT_EQ(s->GetPointList(), "32400;14400;0;1[]54000;10800;0;1");
    std::string text;
    EXPECT_EQ(s->SaveToString(text), 6);
    // The third and fourth fields are the two durations, 9 h and 7 h in seconds.
    EXPECT_EQ(text, "12||Schedule_12||32400||25200||N||32400;14400;0;1[]54000;10800;0;1");

    TSchedule back;
    // Reading answers the number of intervals, whereas saving answered 6, as many as the fields in
    // the text.
    EXPECT_EQ(back.LoadFromString(text), 2);
    EXPECT_EQ(back.GetId(), 12);
    EXPECT_EQ(back.GetCode(), "Schedule_12");
    EXPECT_EQ(back.m_Mark, 'N');
    EXPECT_TRUE(EqualSchedule(&back, s.get()));

    // Both durations come from the intervals, whatever the text says.
    TSchedule stored;
    // A negative id is read as it stands, and the list may have outer brackets.
    EXPECT_EQ(stored.LoadFromString("-3||X||1||2||S||[32400;3600;2;1]"), 1);
    EXPECT_EQ(stored.GetId(), -3);
    EXPECT_EQ(stored.m_Mark, 'S');
    EXPECT_EQ(stored.GetDuration().Value(), 3600);
    EXPECT_EQ(stored.GetRealDuration().Value(), 3600);
    EXPECT_EQ(stored.GetPoints()[0]->GetType(), 2);
}

TEST(ScheduleTest, ThePointListReadsWithOrWithoutBrackets) {
    for (const char* text : {"32400;14400;0;1[]54000;10800;0;1", "[32400;14400;0;1][54000;10800;0;1]"}) {
        TSchedule s;
        EXPECT_EQ(s.SetPointList(text), 2) << text;
        EXPECT_EQ(Spans(s), (TSpans{{Hm(9), Hm(13)}, {Hm(15), Hm(18)}})) << text;
        EXPECT_EQ(s.GetDuration().Value(), Hm(9)) << text;
        EXPECT_EQ(s.GetRealDuration().Value(), Hm(7)) << text;
    }
    // Merged while read.
    TSchedule merged;
    // 46800 is 13:00, where the first interval ends, so the two become one. The answer still
    // counts the two pieces read, not the one interval left.
    EXPECT_EQ(merged.SetPointList("32400;14400;0;1[]46800;7200;0;1"), 2);
    EXPECT_EQ(Spans(merged), (TSpans{{Hm(9), Hm(15)}}));
    // No interval: the list empties and the durations stay.
    EXPECT_EQ(merged.SetPointList(""), 0);
    EXPECT_TRUE(merged.GetPoints().empty());
    // The 6 h of the former 9-15 remain, so after an empty text the duration does not tell whether
    // there are intervals.
    EXPECT_EQ(merged.GetDuration().Value(), Hm(6));
}

TEST(ScheduleTest, APieceOfFewerThanFourFieldsAddsNothing) {
    TSchedule s;
    // Short pieces are skipped without stopping the reading: the complete one between them is
    // still added, and the answer counts that one alone.
    EXPECT_EQ(s.SetPointList("5;6[]32400;14400;0;1[]7"), 1);
    EXPECT_EQ(Spans(s), (TSpans{{Hm(9), Hm(13)}}));
    // The earlier interval goes even though no piece was usable; a short piece is not an error
    // that keeps the old list.
    EXPECT_EQ(s.SetPointList("1;2;3"), 0);
    EXPECT_TRUE(s.GetPoints().empty());
}

TEST(ScheduleTest, ReadingIsAllOrNothing) {
    const std::string good = "12||Schedule_12||32400||25200||N||32400;14400;0;1[]54000;10800;0;1";
    // Each text spoils one number: a letter, trailing text, a lone sign, a bad start or length, or
    // a value out of range. The duration fields must be readable too, although their values are
    // not used. In the fourth text the first interval is good and must not be kept.
    const char* unreadable[] = {
        "x||C||1||2||N||32400;14400;0;1",
        "12||C||1x||2||N||32400;14400;0;1",
        "12||C||1||-||N||32400;14400;0;1",
        "12||C||1||2||N||32400;14400;0;1[]54000;abc;0;1",
        "12||C||1||2||N||32400;99999999999999999;0;1",
        "99999999999||C||1||2||N||32400;14400;0;1",
    };
    for (const char* text : unreadable) {
        TSchedule s;
        ASSERT_EQ(s.LoadFromString(good), 2);
        EXPECT_THROW(s.LoadFromString(text), EConvertError) << text;
        // Saving again compares id, code, mark, durations and intervals in one step.
        std::string after;
        s.SaveToString(after);
        EXPECT_EQ(after, good) << text;
    }
    TSchedule s;
    s.SetPointList("32400;14400;0;1");
    // The first piece is valid, so the old list may be replaced only after the last piece has been
    // read.
    EXPECT_THROW(s.SetPointList("3600;60;0;1[]7200;x;0;1"), EConvertError);
    EXPECT_EQ(Spans(s), (TSpans{{Hm(9), Hm(13)}}));
}

TEST(ScheduleTest, ATextWithoutExactlySixFieldsIsRefused) {
    // The code with "|" is refused although "||" would split that text into six parts: a single
    // bar separates fields as well.
    const char* refused[] = {
        "12||C||1||2||N",                               // five
        "12||C||1||2||N||32400;14400;0;1||extra",       // seven
        "12||||1||2||N||32400;14400;0;1",               // empty code vanishes
        "12||C||1||2||N||",                             // no intervals
        "12||C|D||1||2||N||32400;14400;0;1",            // a code with "|"
        "",
    };
    for (const char* text : refused) {
        TSchedule s;
        ASSERT_EQ(s.SetPointList("3600;3600;0;1"), 1);
        // A wrong number of fields answers 0 and does not throw, unlike a number that cannot be
        // read.
        EXPECT_EQ(s.LoadFromString(text), 0) << text;
        EXPECT_EQ(s.GetId(), -999999999) << text;
        EXPECT_EQ(Spans(s), (TSpans{{Hm(1), Hm(2)}})) << text;
    }
}

TEST(ScheduleTest, TheLastShareDeletesTheSchedule) {
    // The count is compared with its value at the start, not with zero, so points alive elsewhere
    // do not matter.
    const int before = TCountedPoint::Alive;
    auto* s = new TSchedule;
    s->AddPoint(new TCountedPoint(Hm(9), Hm(13)));
    {
        // One share here and two in the list make three. Leaving the block drops them, and the
        // last one deletes the schedule with its point, so the raw pointer must not be used
        // afterwards.
        TScheduleRef first(s);
        TScheduleRefList list{first, first};
        EXPECT_EQ(s->Shares(), 3);
    }
    EXPECT_EQ(TCountedPoint::Alive, before);
}

} // namespace
