/*
 * Checks TBasicBox, a time point that adds a colour, texts, a stored end and a screen rectangle.
 * The tests build their points with At and Span on one fixed day, then follow them through
 * copying, assignment, the text form, the display texts and the pixel calculation. The stored end
 * is separate from start plus duration, and several tests depend on when it is recomputed. Those
 * that use the global colour table share a fixture that restores it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "Basicbox.h"
#include "Globalmgr.h"
#include "Sysutils.h"

namespace {

// 2 January 2006 00:00 plus the given hours.
TFecha At(double hours) {
    // At(8) is 3345321600 + 28800 = 3345350400, the start that the text form tests expect. The
    // cast drops fractions of a second.
    return TFecha(int64_t(3345321600) + static_cast<int64_t>(hours * 3600));
}

// The type is a plain short, so tests can pass values outside the colour table, such as 200.
TBasicPoint Span(double from, double to, short type) {
    TBasicPoint p(At(from), TDuration(At(to) - At(from)));
    p.SetType(type);
    return p;
}

// Tests that change the global colour table put the default one back.
class BasicBoxColours : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so a changed table does not reach the next test.
    void TearDown() override { TGlobalMgr::Instance().RestartColors(); }
};

} // namespace

TEST_F(BasicBoxColours, BoxFromAPointTakesTheColourOfItsType) {
    TBasicPoint point = Span(8, 10, 9);
    point.SetLevel(3);
    point.SetGroup(7);
    TBasicBox box(&point);
    EXPECT_EQ(box.GetColor(), 0x008080u);
    EXPECT_EQ(box.GetCode(), " ");
    EXPECT_EQ(box.GetDescription(), " ");
    EXPECT_EQ(box.GetEndDate(), At(10));
    EXPECT_EQ(box.GetLevel(), 3);
    EXPECT_EQ(box.GetGroup(), 7);
    EXPECT_EQ(box.Get3DColor(), 0x808080u);

    // A box made without a point has the colour of no type and an empty end date.
    TBasicBox empty;
    EXPECT_EQ(empty.GetColor(), 0x808000u);
    EXPECT_EQ(empty.GetEndDate(), TFecha());
    EXPECT_EQ(empty.GetCode(), " ");

    // The colour is looked up again by RestartColor, after the type changed.
    box.SetType(6);
    EXPECT_EQ(box.GetColor(), 0x008080u);
    box.RestartColor();
    EXPECT_EQ(box.GetColor(), 0x0000FFu);
}

TEST_F(BasicBoxColours, ATypeOutsideTheColourTableGetsTheColourOfNoType) {
    TBasicPoint point = Span(8, 10, 200);
    EXPECT_EQ(TBasicBox(&point).GetColor(), 0x808000u);
    EXPECT_EQ(GetTypeColor(static_cast<TTimePointType>(14)), 0x808000u);

    // A shorter table set by the client, with a black entry inside it.
    TGlobalMgr::Instance().SetColors({0x123456, 0x000000, 0x00FF00});
    EXPECT_EQ(GetTypeColor(tpHorario), 0x00FF00u);
    EXPECT_EQ(GetTypeColor(tpLibre), 0x000000u);
    EXPECT_EQ(GetTypeColor(tpTarea), 0x123456u);
    // An empty table does not bring the default one back: that gives type 3 0xF0CAA6, while here
    // tpTarea gets the fixed fallback.
    TGlobalMgr::Instance().SetColors({});
    EXPECT_EQ(GetTypeColor(tpTarea), 0x808000u);
}

TEST(BasicBox, CopiesAndInstances) {
    TBasicPoint point = Span(8, 10, 3);
    TBasicBox box(&point);
    box.SetColor(255);
    box.SetCode("T1");
    box.SetDescription("Turno");
    box.SetGroup(4);
    TFecha origin = At(8);
    int x0 = 0;
    double scale = 1;
    box.CalculateBox(TRect{0, 0, 500, 20}, origin, x0, scale);
    box.SetDuration(TDuration(3600)); // the stored end is now stale

    // The copy takes colour, texts and group, but works out its end again: 8:00 plus 3600 seconds
    // is 9:00, though the source still stores 10:00.
    TBasicBox copy(&box);
    EXPECT_EQ(copy.GetColor(), 255u);
    EXPECT_EQ(copy.GetCode(), "T1");
    EXPECT_EQ(copy.GetDescription(), "Turno");
    EXPECT_EQ(copy.GetGroup(), 4);
    EXPECT_EQ(copy.GetEndDate(), At(9));     // recomputed
    EXPECT_EQ(copy.GetFocusRect().Right, 0); // not copied

    // The caller owns what Instance returns. It comes as a TBasicPoint pointer, so the cast checks
    // that a whole box was made.
    std::unique_ptr<TBasicPoint> instance(box.Instance());
    auto* boxCopy = dynamic_cast<TBasicBox*>(instance.get());
    ASSERT_NE(boxCopy, nullptr);
    EXPECT_EQ(boxCopy->GetCode(), "T1");

    // From a box seen as a point: code and description are not taken.
    std::unique_ptr<TBasicPoint> made(box.Instance(&copy));
    auto* madeBox = dynamic_cast<TBasicBox*>(made.get());
    ASSERT_NE(madeBox, nullptr);
    EXPECT_EQ(madeBox->GetCode(), " ");
    // The colour is looked up from type 3; the 255 set on the source is not taken.
    EXPECT_EQ(madeBox->GetColor(), 0xF0CAA6u);
}

// Code, description and rectangle are kept apart from the box until one is written; copies and
// assignments carry them (or their absence) whole, and never share them.
TEST(BasicBox, AssignmentCarriesTextsAndRectangleOrTheirAbsence) {
    TBasicPoint point = Span(8, 10, 3);
    TBasicBox drawn(&point);
    drawn.SetCode("T1");
    drawn.SetDescription("Turno");
    TFecha origin = At(8);
    int x0 = 0;
    double scale = 1;
    drawn.CalculateBox(TRect{0, 0, 500, 20}, origin, x0, scale);
    const TBasicBox plain(&point);

    TBasicBox target(&point);
    // Unlike the copy made from a pointer above, assignment carries the rectangle too.
    target = drawn;
    EXPECT_EQ(target.GetCode(), "T1");
    EXPECT_EQ(target.GetDescription(), "Turno");
    EXPECT_EQ(target.GetFocusRect().Right, drawn.GetFocusRect().Right);
    target.SetCode("T2");
    EXPECT_EQ(drawn.GetCode(), "T1");

    // Assigning a box without texts or rectangle has to clear those the target held, not keep
    // them.
    target = plain;
    EXPECT_EQ(target.GetCode(), " ");
    EXPECT_EQ(target.GetDescription(), " ");
    EXPECT_EQ(target.GetFocusRect().Right, 0);
    EXPECT_FALSE(target.IsPointXInBox(1, 1));
    // Assigning a box to itself must leave it readable.
    target = target;
    EXPECT_EQ(target.GetCode(), " ");

    // Writing the default texts leaves them as they read.
    TBasicBox blank(&point);
    blank.SetCode(" ");
    blank.ReadFromStr(blank.WriteToStr());
    EXPECT_EQ(blank.GetCode(), " ");
    EXPECT_EQ(blank.GetDescription(), " ");
}

TEST(BasicBox, StoredEndStaysStaleUntilRestartEnd) {
    TBasicPoint point = Span(8, 10, 3);
    TBasicBox box(&point);
    // Three hours from 8:00 reach 11:00, so 10:30 is inside although the stored end, which
    // ToString prints, still says 10:00.
    box.SetDuration(TDuration(3 * 3600));
    EXPECT_EQ(box.GetEndDate(), At(10));
    EXPECT_TRUE(box.Contain(At(10.5))); // interval tests use start + duration
    EXPECT_EQ(box.ToString(1), "08:00 - 10:00");
    box.RestartEnd();
    EXPECT_EQ(box.GetEndDate(), At(11));
}

TEST(BasicBox, TextForm) {
    TBasicPoint point = Span(8, 10, 3);
    TBasicBox box(&point);
    box.SetColor(255);
    box.SetCode("T1");
    box.SetDescription("Turno");
    // The fields are start, duration in seconds, type, level, colour, code and description.
    EXPECT_EQ(box.WriteToStr(), "3345350400;7200;3;1;255;T1;Turno");

    TBasicBox back;
    back.SetColor(0xFFFFFFFF);
    back.ReadFromStr(back.WriteToStr()); // a colour with the sign bit set survives
    EXPECT_EQ(back.GetColor(), 0xFFFFFFFFu);
    back.ReadFromStr(box.WriteToStr());
    EXPECT_TRUE(back == box);
    EXPECT_EQ(back.GetColor(), 255u);
    EXPECT_EQ(back.GetCode(), "T1");
    EXPECT_EQ(back.GetDescription(), "Turno");
    EXPECT_EQ(back.GetEndDate(), At(10));

    // Defaults keep every field present.
    TBasicBox blank;
    TBasicBox read;
    read.SetCode("x");
    // The default texts are one space, not empty, so all seven fields are found and the space
    // replaces "x".
    read.ReadFromStr(blank.WriteToStr());
    EXPECT_EQ(read.GetCode(), " ");
}

TEST(BasicBox, ReadingFailures) {
    TBasicBox box;
    // A text with the wrong number of fields is ignored without an exception, and the box keeps
    // its start of 0.
    box.ReadFromStr("3345350400;7200;3;1;255;;Turno"); // the empty code leaves six fields
    EXPECT_EQ(box.StartValue(), 0);

    // A level with decimals is cut towards zero: 1.9 gives 1 and -2.7 gives -2.
    box.ReadFromStr("3345350400;7200;3;1.9;255;T1;Turno");
    EXPECT_EQ(box.GetLevel(), 1);
    box.ReadFromStr("3345350400;7200;3;-2.7;255;T1;Turno");
    EXPECT_EQ(box.GetLevel(), -2);

    TBasicBox failing;
    // Fields are stored as they are read, with no undo: the start is already set when the colour
    // fails, and the code after it is still the default. After an exception the box is half read.
    EXPECT_THROW(failing.ReadFromStr("3345350400;7200;3;1;red;T1;Turno"), EConvertError);
    EXPECT_EQ(failing.StartValue(), 3345350400);
    EXPECT_EQ(failing.GetCode(), " ");
    EXPECT_THROW(failing.ReadFromStr("1;2;3;level;255;T1;Turno"), EConvertError);
}

TEST(BasicBox, DisplayTexts) {
    TBasicPoint point = Span(8, 10, 3);
    TBasicBox box(&point);
    box.SetCode("T1");
    box.SetDescription("Turno");
    // The space after "2 h" is part of the duration's text, here and in GetStrings.
    EXPECT_EQ(box.SmartString(), "Tipo:\t\tTarea\r\nInicio:\t\t02/01/06 08:00\r\nFin:\t\t02/01/06 10:00\r\n"
                                 "Duración:\t\t2 h \r\nCódigo:\t\tT1\r\nDescripción:\tTurno");
    const std::vector<std::string> expected = {"T1", "08:00 - 2 h ", "Turno"};
    EXPECT_EQ(box.GetStrings(), expected);
}

TEST(BasicBox, CalculateBox) {
    TFecha origin = At(8);
    int x0 = 10;
    double scale = 2;
    const TRect area{0, 40, 1000, 60};

    TBasicPoint inside = Span(9, 10.5, 3);
    TBasicBox box(&inside);
    // The scale is pixels per minute from the origin: 9:00 is 60 minutes, 10 + 60 * 2 = 130, and
    // 10:30 is 150 minutes, 10 + 150 * 2 = 310.
    const TRect r = box.CalculateBox(area, origin, x0, scale);
    EXPECT_EQ(r.Left, 130);
    EXPECT_EQ(r.Right, 310);
    EXPECT_EQ(r.Top, 40);
    EXPECT_EQ(r.Bottom, 60);
    EXPECT_EQ(box.GetFocusRect().Right, 310);

    TBasicPoint before = Span(7, 9, 3);
    TBasicBox early(&before);
    // 7:00 would fall at 10 - 120 = -110; a start before the origin is drawn at x0 + 1 instead,
    // while the right edge is calculated as usual.
    const TRect e = early.CalculateBox(area, origin, x0, scale);
    EXPECT_EQ(e.Left, 11);
    EXPECT_EQ(e.Right, 130);

    // All four edges belong to the box; one pixel beyond any of them is outside.
    EXPECT_TRUE(box.IsPointXInBox(130, 40));
    EXPECT_TRUE(box.IsPointXInBox(310, 60));
    EXPECT_TRUE(box.IsPointXInBox(200, 50));
    EXPECT_FALSE(box.IsPointXInBox(129, 50));
    EXPECT_FALSE(box.IsPointXInBox(311, 50));
    EXPECT_FALSE(box.IsPointXInBox(200, 61));
    EXPECT_FALSE(box.IsPointXInBox(200, 39));
}

TEST(BasicBox, CalculateFullBoxCoversWholeDays) {
    TFecha origin = At(0);
    int x0 = 5;
    double scale = 0.1;
    // 3 January 10:00 to 4 January 12:00: two whole days, from the second day of the view.
    TBasicPoint point = Span(34, 60, 3);
    TBasicBox box(&point);
    // A day is 1440 * 0.1 = 144 pixels. The second day begins at 5 + 144 = 149 and the box one
    // pixel later, at 150; the third day ends at 5 + 3 * 144 = 437.
    const TRect r = box.CalculateFullBox(TRect{0, 1, 900, 9}, origin, x0, scale);
    EXPECT_EQ(r.Left, 150);
    EXPECT_EQ(r.Right, 437);
    EXPECT_EQ(r.Top, 1);
    EXPECT_EQ(r.Bottom, 9);

    // Far-away dates do not overflow the coordinates.
    TBasicBox far(&point);
    TFecha zero;
    double huge = 1e12;
    // From the zero date the start is about 55.8 million minutes, or 5.6e19 pixels at this scale,
    // more than even 64 bits hold. The result stops at the largest 32-bit value.
    const TRect f = far.CalculateBox(TRect{}, zero, x0, huge);
    EXPECT_EQ(f.Left, std::numeric_limits<int32_t>::max());
}
