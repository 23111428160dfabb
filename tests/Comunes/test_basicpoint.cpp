/*
 * Tests a time point made of a start in seconds, a duration, a type, a level and a group. The
 * point is a half-open interval whose end is start plus duration, so two points that only touch do
 * not overlap. Two helpers turn hours counted from a fixed midnight into points, which lets the
 * cases read like a timetable. The group is treated apart from the other fields: copying keeps it,
 * assignment clears it, and equality and the text form leave it out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Basicpoint.h"
#include "Sysutils.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_basicpoint {

namespace {

// 2 January 2006 00:00 plus the given hours.
TFecha At(double hours) {
    // The fraction of a second is dropped. At(8) is 3345321600 + 28800 = 3345350400, the number
    // that the text form test expects.
    return TFecha(int64_t(3345321600) + static_cast<int64_t>(hours * 3600));
}

// The duration is the difference of the two ends, so an end before the start would give a negative
// one. Type 2 is tpHorario; level and group keep their defaults of 1 and 0.
TBasicPoint Span(double from, double to, short type = 2) {
    TBasicPoint p(At(from), TDuration(At(to) - At(from)));
    p.SetType(type);
    return p;
}

} // namespace

TEST(BasicPoint, DefaultsAndConstructors) {
    TBasicPoint p;
    EXPECT_EQ(p.StartValue(), 0);
    EXPECT_EQ(p.GetDurationValue(), 0);
    EXPECT_EQ(p.GetDuration().Type(), dtDefault);
    EXPECT_EQ(p.GetType(), tpAny);
    EXPECT_EQ(p.GetLevel(), 1);
    EXPECT_EQ(p.GetGroup(), 0);

    // The seconds of the duration are taken, not its tag.
    TBasicPoint q(At(8), TDuration(3600, dtStored));
    EXPECT_EQ(q.GetDuration().Type(), dtDefault);
    EXPECT_EQ(q.EndValue(), At(9).Value());

    // This constructor takes the duration in hours: 1.5 becomes 5400 seconds.
    TBasicPoint r(EncodeDateTime(2006, 1, 2, 8, 0, 0, 0), 1.5f);
    EXPECT_EQ(r.GetInicio(), At(8));
    EXPECT_EQ(r.GetDurationValue(), 5400);
    EXPECT_EQ(r.GetLevel(), 1);
}

TEST(BasicPoint, CopyKeepsTheGroupAssignmentClearsIt) {
    TBasicPoint source = Span(8, 16, 3);
    source.SetLevel(4);
    source.SetGroup(5);

    TBasicPoint copied(&source);
    EXPECT_EQ(copied.GetGroup(), 5);
    TBasicPoint copiedByValue(source);
    EXPECT_EQ(copiedByValue.GetGroup(), 5);

    // The target starts with group 9 and the source has 5, so a result of 0 shows that assignment
    // resets the field, neither keeping the old value nor taking the new one.
    TBasicPoint assigned;
    assigned.SetGroup(9);
    assigned = source;
    EXPECT_EQ(assigned.GetGroup(), 0);
    // The groups are 0 and 5 at this point, so equality must ignore them.
    EXPECT_TRUE(assigned == source);
    EXPECT_EQ(assigned.GetLevel(), 4);

    // Instance returns a new object that the caller has to delete. It behaves like the copy
    // constructor and not like assignment, since the group survives.
    std::unique_ptr<TBasicPoint> instance(source.Instance());
    EXPECT_EQ(instance->GetGroup(), 5);
    EXPECT_EQ(instance->GetLevel(), 4);
}

TEST(BasicPoint, IntervalTests) {
    // For a single instant, Contain leaves the end out and ContainC counts it in; one second later
    // both are false.
    const TBasicPoint p = Span(8, 16);
    EXPECT_TRUE(p.Contain(At(8)));
    EXPECT_TRUE(p.Contain(TFecha(At(16).Value() - 1)));
    EXPECT_FALSE(p.Contain(At(16)));
    EXPECT_TRUE(p.ContainC(At(16)));
    EXPECT_FALSE(p.ContainC(TFecha(At(16).Value() + 1)));

    // Contain(a, b) is the overlap test, not a containment test.
    EXPECT_TRUE(p.Contain(At(15), At(17)));
    EXPECT_TRUE(p.Solap(At(15), At(17)));
    EXPECT_FALSE(p.Solap(At(16), At(17)));
    EXPECT_FALSE(p.Solap(At(6), At(8)));

    struct Case {
        double from, to;
        bool contained, solap, left, right;
    };
    // From the rows, left is true when the other point starts strictly inside p and right when it
    // ends strictly inside p. So 8-10 against 8-16 gives only right: it ends inside, but its start
    // lies on the edge.
    const Case cases[] = {
        {8, 16, true, true, false, false},    // equal
        {10, 12, true, true, true, true},     // strictly inside
        {6, 10, false, true, false, true},    // ends inside
        {12, 18, false, true, true, false},   // starts inside
        {16, 18, false, false, false, false}, // only touches the end
        {6, 8, false, false, false, false},   // only touches the start
        {8, 10, true, true, false, true},     // starts together
        {6, 18, false, true, false, false},   // covers it
    };
    for (const Case& c : cases) {
        const TBasicPoint other = Span(c.from, c.to);
        SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
        EXPECT_EQ(p.Contain(&other), c.contained);
        EXPECT_EQ(p.Solap(&other), c.solap);
        // Overlap must give the same answer from both sides.
        EXPECT_EQ(other.Solap(&p), c.solap);
        EXPECT_EQ(p.LeftSolap(&other), c.left);
        EXPECT_EQ(p.RightSolap(&other), c.right);
    }
}

// Equals looks at the interval alone, while the operator also needs the same type. Neither looks
// at level or group.
TEST(BasicPoint, EqualityAndDay) {
    const TBasicPoint p = Span(8, 16, 2);
    TBasicPoint q = Span(8, 16, 3);
    EXPECT_TRUE(p.Equals(&q));
    EXPECT_FALSE(p == q);
    q.SetType(2);
    q.SetLevel(7);
    q.SetGroup(3);
    EXPECT_TRUE(p == q);

    EXPECT_TRUE(p.InitInDay(At(23)));
    // Hour 24 is midnight of the next day, so the point no longer starts on that day.
    EXPECT_FALSE(p.InitInDay(At(24)));
    EXPECT_EQ(p.StartDate(), At(0));
}

TEST(BasicPoint, IntersectionKeepsThisPointsFields) {
    TBasicPoint a = Span(8, 12, 2);
    a.SetLevel(3);
    a.SetGroup(4);
    const TBasicPoint b = Span(10, 14, 6);
    const TBasicPoint i = a.Intersection(&b);
    EXPECT_EQ(i.GetInicio(), At(10));
    EXPECT_EQ(i.EndValue(), At(12).Value());
    EXPECT_EQ(i.GetType(), tpHorario);
    EXPECT_EQ(i.GetLevel(), 3);
    EXPECT_EQ(i.GetGroup(), 4);

    // Points that do not meet give a duration of zero or less instead of an error, so a caller has
    // to test the duration before using the result.
    const TBasicPoint far = Span(20, 22, 2);
    EXPECT_LE(a.Intersection(&far).GetDurationValue(), 0);
}

// Read the digits in the order of the comment below: type 2, "10011", is free, assignable and
// work, while type 3, "01001", is a task and work but not assignable.
TEST(BasicPoint, KindsOfPoint) {
    // Types 0..13: free, task, incidence, assignable, work.
    const char* expected[] = {"00000", "10000", "10011", "01001", "00000", "00000", "00100",
                              "00100", "01011", "00100", "01011", "01011", "01011", "00000"};
    for (short type = 0; type < 14; ++type) {
        TBasicPoint p;
        p.SetType(type);
        const std::string kinds = std::string(p.IsFree() ? "1" : "0") + (p.IsTask() ? "1" : "0") +
                                  (p.IsIncidence() ? "1" : "0") + (p.IsAssignable() ? "1" : "0") +
                                  (p.IsWork() ? "1" : "0");
        EXPECT_EQ(kinds, expected[type]) << "type " << type;
    }
}

// MinorPoint orders by start and then by length, and is false for a point against itself, as
// sorting needs. EqualInit is false for points that start together and true for starts at 8 and 9,
// so go by its result and not its name. InInterval holds when the first point ends where the
// second starts, not when it runs past that.
TEST(BasicPoint, OrderPredicates) {
    const TBasicPoint early = Span(8, 9), earlyLong = Span(8, 12), late = Span(9, 10);
    EXPECT_TRUE(MinorPoint(&early, &earlyLong));
    EXPECT_FALSE(MinorPoint(&earlyLong, &early));
    EXPECT_FALSE(MinorPoint(&early, &early));
    EXPECT_TRUE(MinorPoint(&earlyLong, &late));
    EXPECT_FALSE(EqualInit(&early, &earlyLong));
    EXPECT_TRUE(EqualInit(&earlyLong, &late));
    EXPECT_TRUE(InInterval(&early, &late));
    EXPECT_FALSE(InInterval(&earlyLong, &late));
}

// The fields are start, duration in seconds, type and level: seven hours are 25200. Negative
// numbers must survive the round trip as well.
TEST(BasicPoint, TextForm) {
    TBasicPoint p = Span(8, 15, 2);
    EXPECT_EQ(p.WriteToStr(), "3345350400;25200;2;1");

    TBasicPoint negative(TFecha(-86400), TDuration(-60));
    negative.SetType(12);
    negative.SetLevel(-3);
    TBasicPoint back;
    back.ReadFromStr(negative.WriteToStr());
    EXPECT_TRUE(back == negative);
    EXPECT_EQ(back.GetLevel(), -3);
}

TEST(BasicPoint, ReadingTolerantAndFailingTexts) {
    struct Case {
        const char* text;
        int64_t start, duration;
        int type;
        short level;
    };
    // The point starts as 7, 8, 9, 2, values that no text here contains in those places, so an
    // untouched field can be told from a read one. In the last case 259 is 256 + 3, and the byte
    // keeps 3.
    const Case cases[] = {
        {"100;3600;3", 7, 8, 9, 2},              // three fields: nothing changes
        {"100;3600;3;1;junk", 100, 3600, 3, 1},  // further fields are ignored
        {";;100;;3600;3;;4;;", 100, 3600, 3, 4}, // empty fields vanish
        {"", 7, 8, 9, 2},
        {"100;3600;259;1", 100, 3600, 3, 1}, // the type is kept in one byte
    };
    for (const Case& c : cases) {
        TBasicPoint p(TFecha(7), TDuration(8));
        p.SetType(9);
        p.SetLevel(2);
        p.ReadFromStr(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(p.StartValue(), c.start);
        EXPECT_EQ(p.GetDurationValue(), c.duration);
        EXPECT_EQ(p.GetType(), c.type);
        EXPECT_EQ(p.GetLevel(), c.level);
    }

    // A field that is not an integer raises the conversion error; earlier fields are kept.
    TBasicPoint p(TFecha(7), TDuration(8));
    // The fields are stored one by one as they are read: the start is already 100 when "x" fails,
    // and the duration keeps its old 8. A caller that catches the error holds a half-changed
    // point.
    EXPECT_THROW(p.ReadFromStr("100;x;3;1"), EConvertError);
    EXPECT_EQ(p.StartValue(), 100);
    EXPECT_EQ(p.GetDurationValue(), 8);
    EXPECT_THROW(p.ReadFromStr("1;2;3;1.5"), EConvertError);
}

TEST(BasicPoint, DisplayTexts) {
    TBasicPoint p = Span(8, 15, 2);
    p.SetGroup(5);
    EXPECT_EQ(p.ToString(0), "7 h ");
    EXPECT_EQ(p.ToString(1), "08:00 - 15:00");
    EXPECT_EQ(p.ToString(2), "08:00 - 7 h ");
    EXPECT_EQ(p.ToString(3), "02/01/2006 08:00 - 15:00");
    EXPECT_EQ(p.ToString(4), "02/01/2006 08:00 - 02/01/2006 15:00");
    // An unknown format number gives the same text as calling without one.
    EXPECT_EQ(p.ToString(), p.ToString(9));
    EXPECT_EQ(
        p.SmartString(),
        "DATE=02/01/2006 08:00\t\tFIN=02/01/2006 15:00\t\tDURATION=7 h \t\tTYPE=2\t\tLEVEL=1\t\tGROUP=5");
    EXPECT_EQ(p.GetTypeStr(), "Horario");
    EXPECT_EQ(p.GetColor(), 0xF0CAA6u);
    EXPECT_TRUE(p.GetStrings().empty());
}

}  // namespace test_basicpoint
