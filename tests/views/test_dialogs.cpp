/*
 * Drives the program's small modal dialogs through their static entry points, with a scripted step
 * acting as the user inside the form. A step is queued on the runner first, then the entry point
 * is called and runs it while the form is up, and last the test checks the answer, the output
 * arguments and the message boxes the runner kept. Clock, screen and mouse position are fixed, so
 * dates and places can be compared exactly. Later tests turn from single dialogs to what forms
 * share: keys, owner windows, minimising and the shortcuts of a floating tool window.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QWindow>

#include "Frmedittime.h"
#include "Frmgetinterval.h"
#include "Frmselectlist.h"
#include "Frmseldatetime.h"
#include "Globalmgr.h"
#include "Grids.h"
#include "Guitest.h"
#include "Menus.h"
#include "Selectlistrows.h"
#include "Xmldoc.h"

namespace {

class DialogTest : public GuiTest {
protected:
    // Today is 01/03/2006 for these tests. As a member of the fixture the clock is made anew for
    // each test and lasts to its end.
    FixedClock clock{EncodeDateTime(2006, 3, 1, 10, 30, 0, 0)};

    // Queues a step for the next modal form and hands it over as an F. The step is copied into the
    // closure because it runs later, inside the dialog call; locals it captures by reference must
    // still be alive then. A form of another class fails the test, but the ASSERT leaves just this
    // lambda, so the test body goes on after the dialog call.
    template <class F>
    void OnForm(std::function<void(F&)> step) {
        runner.Form([step](TForm& form) {
            auto* f = dynamic_cast<F*>(&form);
            ASSERT_NE(f, nullptr) << form.ClassName();
            step(*f);
        });
    }
    static std::string Day(const QDateEdit* e) { return FromQ(e->date().toString("dd/MM/yyyy")); }
    static TFecha At(int y, int m, int d, int h = 0, int n = 0) { return TFecha(EncodeDateTime(y, m, d, h, n, 0, 0)); }
};

} // namespace

// --- Interval -----------------------------------------------------------------------------

TEST_F(DialogTest, ZeroDatesShowTodayAndTomorrow) {
    // Left without a value, these are the zero dates for which the dialog proposes today and the
    // day after.
    TFecha start, end;
    OnForm<TGetInterval>([](TGetInterval& d) {
        EXPECT_EQ(d.Caption(), "Intervalo");
        EXPECT_EQ(Day(d.edFechaInicial), "01/03/2006");
        EXPECT_EQ(Day(d.edFechaFinal), "02/03/2006");
        EXPECT_EQ(d.edFechaInicial->objectName(), "edFechaInicial");
        EXPECT_EQ(d.edFechaInicial->calendarWidget()->firstDayOfWeek(), Qt::Monday);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(TGetInterval::GetDateInterval(nullptr, start, end));
}

// The refusal and the correction happen in one showing of the form: the first click must leave it
// open for the second to be possible.
TEST_F(DialogTest, AnIntervalEndingBeforeItStartsIsRefused) {
    // The times of day are here to be lost: 08:00 and 09:00 go in, and both ends come out at
    // 00:00.
    TFecha start = At(2006, 3, 10, 8, 0), end = At(2006, 3, 12, 9, 0);
    OnForm<TGetInterval>([this](TGetInterval& d) {
        d.edFechaFinal->setDate(QDate(2006, 3, 5));
        // The answer to the box has to be queued before the click, since the box opens and closes
        // inside click().
        runner.Box(IDOK);
        d.Aceptar->click();
        EXPECT_EQ(d.ModalResult(), mrNone); // stays open
        // The same day as the start is the boundary case: equal dates pass, an end five days
        // before the start does not.
        d.edFechaFinal->setDate(QDate(2006, 3, 10));
        d.Aceptar->click();
    });
    EXPECT_TRUE(TGetInterval::GetDateInterval(nullptr, start, end, "Plan"));
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Title, "Error");
    EXPECT_EQ(runner.Boxes()[0].Text, "La fecha final debe ser mayor o igual que la fecha inicial");
    EXPECT_EQ(start, At(2006, 3, 10)); // the same day twice, at 00:00
    EXPECT_EQ(end, At(2006, 3, 10));
}

TEST_F(DialogTest, TheKeyedIntervalIsRememberedOnlyWhenAccepted) {
    TFecha start = At(2006, 3, 1, 9, 45), end = At(2006, 3, 31);
    OnForm<TGetInterval>([](TGetInterval& d) {
        EXPECT_EQ(Day(d.edFechaInicial), "01/03/2006");
        d.Aceptar->click();
    });
    // The settings keys are made of the name and the number given: "GANTT" and 0 lead to
    // GANTT_INIT_0 and GANTT_END_0. The 09:45 of the start is stored as 00:00.
    EXPECT_TRUE(TGetInterval::GetDateInterval(nullptr, "GANTT", 0, start, end));
    EXPECT_EQ(GlobalMgr->GetConfigValue("GENERAL", "GANTT_INIT_0", ""), "01/03/2006 00:00");
    EXPECT_EQ(GlobalMgr->GetConfigValue("GENERAL", "GANTT_END_0", ""), "31/03/2006 00:00");

    // Read back on the next call; cancelling writes nothing.
    TFecha s2 = At(2010, 1, 1), e2 = At(2010, 1, 2);
    // Just the end is spoiled, to show that the two dates are read independently: the start still
    // comes from the settings, and the end falls back to the caller's 02/01/2010.
    GlobalMgr->SetConfigValue("GENERAL", "GANTT_END_0", "no es una fecha");
    OnForm<TGetInterval>([](TGetInterval& d) {
        EXPECT_EQ(Day(d.edFechaInicial), "01/03/2006");
        EXPECT_EQ(Day(d.edFechaFinal), "02/01/2010"); // unreadable: the caller's value
        d.Cancelar->click();
    });
    EXPECT_FALSE(TGetInterval::GetDateInterval(nullptr, "GANTT", 0, s2, e2));
    // The stored start has replaced the caller's 01/01/2010 even though the dialog was cancelled,
    // so after a false answer the arguments may still have changed.
    EXPECT_EQ(s2, At(2006, 3, 1));
    EXPECT_EQ(GlobalMgr->GetConfigValue("GENERAL", "GANTT_END_0", ""), "no es una fecha");
}

// Three dialogs follow three placing rules: the interval goes up and left of its control, the time
// goes on the control's corner, and the day goes by the pointer. The first two are also tried
// where the rule would take them off the 1024 by 768 screen.
TEST_F(DialogTest, DialogsStayOnTheScreen) {
    QWidget window;
    window.setGeometry(0, 0, 1024, 768);
    auto* button = new QPushButton("...", &window);
    // So near the lower right corner that a dialog placed from the button would not fit. It is
    // pushed back until 5 pixels are left at the right and 30 at the bottom.
    button->setGeometry(1000, 750, 20, 15);
    window.show();
    QPoint at = button->mapToGlobal(QPoint(0, 0));
    TFecha s, e;
    OnForm<TGetInterval>([](TGetInterval& d) {
        EXPECT_EQ(d.Left(), 1024 - d.Width() - 5);
        EXPECT_EQ(d.Top(), 768 - d.Height() - 30);
    });
    TGetInterval::GetDateInterval(button, s, e);

    // Here there is room, so the dialog keeps its natural place, 25 pixels left of and above the
    // button's corner.
    button->setGeometry(300, 200, 20, 15);
    at = button->mapToGlobal(QPoint(0, 0));
    OnForm<TGetInterval>([at](TGetInterval& d) { EXPECT_EQ(d.pos(), at - QPoint(25, 25)); });
    TGetInterval::GetDateInterval(button, s, e);

    TDateTime t = EncodeTime(10, 30, 0, 0);
    OnForm<TEditTime>([at](TEditTime& d) { EXPECT_EQ(d.pos(), at); });
    TEditTime::EditTime(button, t);
    // The pointer is off the screen at the left and close to its bottom, so both coordinates are
    // corrected, each to a margin of 5 pixels.
    Screen->SetFixedCursorPos(TPoint{-3, 760}); // no control: the mouse pointer
    OnForm<TEditTime>([](TEditTime& d) { EXPECT_EQ(d.pos(), QPoint(5, 768 - d.Height() - 5)); });
    TEditTime::EditTime(nullptr, t);

    // A button is passed as well, but this dialog follows the pointer: (400, 300) less 10 each way
    // gives (390, 290).
    Screen->SetFixedCursorPos(TPoint{400, 300});
    OnForm<TSelDateTime>([](TSelDateTime& d) { EXPECT_EQ(d.pos(), QPoint(390, 290)); });
    TSelDateTime::GetDate(button, t);
}

// --- Day and time -------------------------------------------------------------------------

namespace test_dialogs {
// What a calendar shows in its bar and its header: the month and the first column's day.
std::pair<std::string, std::string> CalendarNames(QCalendarWidget* calendar) {
    // These are the object names Qt gives the calendar's inner widgets. Should they not be found,
    // the empty pair makes the caller's comparison fail instead of a null pointer being followed.
    auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
    auto* days = calendar->findChild<QAbstractItemView*>("qt_calendar_calendarview");
    if (!month || !days) return {};
    // Before the first day's column, the week numbers' one (when shown) has an empty header.
    QString first;
    // Stops at the first header that has a text: with week numbers shown, column 0 is blank and
    // column 1 gives the day; without them column 0 gives it at once.
    for (int c = 0; c < days->model()->columnCount() && first.isEmpty(); ++c)
        first = days->model()->index(0, c).data().toString();
    return {FromQ(month->text()), FromQ(first)};
}
} // namespace test_dialogs

// Qt's date boxes and calendars speak the program's language, also where a window gives them no
// locale of its own.
TEST_F(DialogTest, DatePickersAndCalendarsAreInSpanish) {
    // A default-made QLocale is the program's default locale, which widgets without one of their
    // own take over; the box further down depends on it.
    EXPECT_EQ(QLocale().language(), QLocale::Spanish);
    OnForm<TSelDateTime>([](TSelDateTime& d) {
        d.Calendario->setSelectedDate(QDate(2026, 12, 15));
        EXPECT_EQ(test_dialogs::CalendarNames(d.Calendario), std::make_pair(std::string("diciembre"), std::string("lun")));
        d.Cancelar->click();
    });
    TDateTime value = EncodeDate(2026, 12, 15);
    TSelDateTime::GetDate(nullptr, value);

    QDateEdit box;
    // Needed before calendarWidget() is called, which gives null for a date box without a calendar
    // popup.
    box.setCalendarPopup(true);
    // The month has to be spelled out in the format, or the text would be the same in any
    // language.
    box.setDisplayFormat("d MMMM yyyy");
    box.setDate(QDate(2026, 12, 15));
    EXPECT_EQ(FromQ(box.text()), "15 diciembre 2026");
    EXPECT_EQ(box.calendarWidget()->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(test_dialogs::CalendarNames(box.calendarWidget()), std::make_pair(std::string("diciembre"), std::string("lun")));
}

TEST_F(DialogTest, GetDateGivesMidnightAndGetDateTimeKeepsTheTime) {
    // The time is there to tell the two calls apart: GetDate drops 17:20:45 altogether,
    // GetDateTime offers it for editing.
    TDateTime value = EncodeDateTime(2006, 3, 15, 17, 20, 45, 0);
    OnForm<TSelDateTime>([](TSelDateTime& d) {
        EXPECT_EQ(d.Caption(), "Seleccionar fecha");
        // The time box is on the form in both modes; when only a day is asked for it is disabled
        // and shows 00:00.
        EXPECT_FALSE(d.DateTimePicker->isEnabled());
        EXPECT_EQ(d.DateTimePicker->time(), QTime(0, 0));
        EXPECT_EQ(d.Calendario->selectedDate(), QDate(2006, 3, 15));
        EXPECT_EQ(d.Calendario->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
        d.Calendario->setSelectedDate(QDate(2006, 3, 20));
        d.Aceptar->click();
    });
    EXPECT_TRUE(TSelDateTime::GetDate(nullptr, value));
    EXPECT_DOUBLE_EQ(value, EncodeDate(2006, 3, 20));

    value = EncodeDateTime(2006, 3, 15, 17, 20, 45, 0);
    OnForm<TSelDateTime>([](TSelDateTime& d) {
        EXPECT_EQ(d.Caption(), "Cambio de turno");
        // The seconds are already gone when the form opens: 17:20:45 is shown as 17:20 exactly.
        EXPECT_EQ(d.DateTimePicker->time(), QTime(17, 20));
        d.DateTimePicker->setTime(QTime(6, 5));
        d.Aceptar->click();
    });
    EXPECT_TRUE(TSelDateTime::GetDateTime(nullptr, value, "Cambio de turno"));
    EXPECT_DOUBLE_EQ(value, EncodeDateTime(2006, 3, 15, 6, 5, 0, 0));

    OnForm<TSelDateTime>([](TSelDateTime& d) { d.Cancelar->click(); });
    EXPECT_FALSE(TSelDateTime::GetDateTime(nullptr, value));
    // A cancelled call leaves the value of the accepted one before it, 06:05.
    EXPECT_DOUBLE_EQ(value, EncodeDateTime(2006, 3, 15, 6, 5, 0, 0));
}

TEST_F(DialogTest, EditTimeAcceptsOnlyATimeOfDay) {
    // The day goes in with the time but does not come back: the result is a time of day alone.
    TDateTime value = EncodeDateTime(2006, 3, 15, 10, 30, 0, 0);
    OnForm<TEditTime>([this](TEditTime& d) {
        EXPECT_EQ(d.Caption(), "Selección de hora");
        EXPECT_EQ(d.Label->text(), "10:30");
        EXPECT_EQ(d.edTime->text(), "10:30");
        d.edTime->clear();
        // The field puts in the colon itself and takes digits that make no time, so "2599" becomes
        // "25:99" and the range is checked when the form is accepted.
        QTest::keyClicks(d.edTime, "2599");
        EXPECT_EQ(d.edTime->text(), "25:99");
        runner.Box(IDOK);
        d.Aceptar->click();
        EXPECT_EQ(d.ModalResult(), mrNone);
        // The refused text is still in the field; selecting it makes the new digits replace it.
        d.edTime->selectAll();
        QTest::keyClicks(d.edTime, "0815");
        d.Aceptar->click();
    });
    EXPECT_TRUE(TEditTime::EditTime(nullptr, value));
    // 08:15 is 8.25 hours, and 8.25 / 24 = 0.34375 of a day, with no whole days in front.
    EXPECT_DOUBLE_EQ(value, 0.34375);
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "La hora no es válida");

    OnForm<TEditTime>([](TEditTime& d) {
        EXPECT_EQ(d.Caption(), "Entrada");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(TEditTime::EditTime(nullptr, value, "Entrada"));
    EXPECT_DOUBLE_EQ(value, 0.34375);

    struct Case {
        const char* text;
        bool valid;
    };
    TDateTime t;
    // Both ends of the day are tried, and the first values past them: 23:59 passes, 24:00 and
    // 12:60 do not. Hours and minutes need two digits each, so "1:30" is refused too.
    for (Case c : {Case{"00:00", true}, Case{"23:59", true}, Case{"24:00", false}, Case{"12:60", false},
                   Case{"1:30", false}, Case{"12:3_", false}})
        EXPECT_EQ(TryReadTimeOfDay(c.text, t), c.valid) << c.text;
}

// --- Check list ---------------------------------------------------------------------------

TEST_F(DialogTest, TheCheckListSortsAndAnswersInDisplayedOrder) {
    std::vector<std::string> result;
    OnForm<TSelectList>([](TSelectList& d) {
        EXPECT_EQ(d.Caption(), "Selector");
        EXPECT_EQ(d.lbTitle->text(), "Códigos");
        ASSERT_EQ(d.CLB_Objetos->count(), 3);
        // The order ignores case: the given c, B, a are shown as a, B, c, where a plain comparison
        // of characters would put B first.
        EXPECT_EQ(d.CLB_Objetos->item(0)->text(), "a");
        EXPECT_EQ(d.CLB_Objetos->item(1)->text(), "B");
        EXPECT_EQ(d.CLB_Objetos->item(2)->text(), "c");
        EXPECT_EQ(d.CLB_Objetos->item(2)->checkState(), Qt::Checked);
        d.CLB_Objetos->item(1)->setCheckState(Qt::Checked);
        d.But_Aceptar->click();
    });
    EXPECT_TRUE(TSelectList::Select(nullptr, "Códigos", {"c", "B", "a"}, {"c"}, result));
    // Ticking B beside the c that came ticked gives B before c, the order of the rows and not that
    // of the ticking.
    EXPECT_EQ(result, (std::vector<std::string>{"B", "c"}));

    // Cancel leaves the former choice and answers false; nothing ticked answers false.
    OnForm<TSelectList>([](TSelectList& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_FALSE(TSelectList::Select(nullptr, "Códigos", {"c", "B"}, {"c"}, result));
    EXPECT_EQ(result, (std::vector<std::string>{"B", "c"}));
    OnForm<TSelectList>([](TSelectList& d) {
        // The rows are sorted, so item 1 is "c", the single one ticked; after this none is.
        d.CLB_Objetos->item(1)->setCheckState(Qt::Unchecked);
        d.But_Aceptar->click();
    });
    // Accepting with nothing ticked answers false like a cancel, but here the result is emptied,
    // where the cancel above left it alone.
    EXPECT_FALSE(TSelectList::Select(nullptr, "Códigos", {"c", "B"}, {"c"}, result));
    EXPECT_TRUE(result.empty());
}

TEST_F(DialogTest, TheIdentifierFormAnswersTheTickedObjects) {
    // The map runs by identifier (3, 5, 7) and the list by name, so identifier 5 is the first row:
    // "enfermería" sorts before "Quirófano" whatever its case.
    std::map<int32_t, std::string> items{{7, "Urgencias"}, {3, "Quirófano"}, {5, "enfermería"}}, result;
    OnForm<TSelectList>([](TSelectList& d) {
        EXPECT_EQ(d.CLB_Objetos->item(0)->text(), "enfermería");
        d.CLB_Objetos->setFocus();
        QTest::keyClick(d.CLB_Objetos, Qt::Key_Return); // Enter in the list accepts
    });
    EXPECT_TRUE(TSelectList::Select(nullptr, "Puestos", items, {3, 7}, result));
    // Nothing was ticked or unticked by hand, so the answer is the choice passed in, 3 and 7, with
    // their names.
    EXPECT_EQ(result, (std::map<int32_t, std::string>{{3, "Quirófano"}, {7, "Urgencias"}}));

    OnForm<TSelectList>([](TSelectList& d) { d.But_Cancelar->click(); });
    EXPECT_FALSE(TSelectList::Select(nullptr, "Puestos", items, {3}, result));
    // This form's cancel empties the result, unlike the one that works on plain texts, which keeps
    // the former choice.
    EXPECT_TRUE(result.empty());
}

TEST_F(DialogTest, TheCheckListWidensToItsTextAndIsPlacedOnceFilled) {
    std::vector<std::string> result;
    std::string longText(40, 'W');
    OnForm<TSelectList>([&](TSelectList& d) {
        // The list needs one and a half times the width of its longest text, cut to whole pixels,
        // and the form adds 10.
        int widest = int(d.CLB_Objetos->fontMetrics().horizontalAdvance(ToQ(longText)) * 1.5);
        EXPECT_EQ(d.Width(), widest + 10);
        // The place is worked out from the final width. A form centred before it was filled and
        // widened would stand off to the right.
        EXPECT_EQ(d.pos(), QPoint(1024 / 2 - d.Width() / 2, 768 / 2 - d.Height() / 2)); // no owner: centred
    });
    TSelectList::Select(nullptr, "T", {longText, "x"}, {}, result);
    // A text wider than the screen widens it to the screen, whole on it.
    OnForm<TSelectList>([&](TSelectList& d) {
        const QRect area = Screen->WorkArea(&d);
        EXPECT_TRUE(area.contains(d.frameGeometry())) << d.frameGeometry().width();
        EXPECT_EQ(d.frameGeometry().width(), area.width());
    });
    TSelectList::Select(nullptr, "T", {std::string(60, 'W'), "x"}, {}, result);

    std::string title = "Un título más largo que todo";
    OnForm<TSelectList>([&](TSelectList& d) {
        // A title counts with its plain width plus 10, without the factor used for rows, and the
        // form does not go below 185.
        EXPECT_EQ(d.Width(), std::max(185, d.fontMetrics().horizontalAdvance(ToQ(title)) + 10));
    });
    TSelectList::Select(nullptr, title, {"x"}, {}, result);
    OnForm<TSelectList>([](TSelectList& d) { EXPECT_EQ(d.Width(), 185); });
    TSelectList::Select(nullptr, "T", {"x"}, {}, result);
}

TEST_F(DialogTest, OnAGridTheCheckListOpensAtTheCellUnderThePointer) {
    QWidget window;
    window.setGeometry(100, 100, 600, 400);
    auto* grid = new TDrawGrid(&window);
    grid->setGeometry(10, 10, 500, 300);
    auto* label = new QLabel("Filtro", &window);
    label->setGeometry(10, 350, 100, 20);
    window.show();
    // Cell rectangles are relative to the grid's viewport, not to the grid widget with its frame,
    // so they are mapped to the screen through the viewport.
    TRect cell = grid->CellRect(2, 1);
    QPoint corner = grid->viewport()->mapToGlobal(QPoint(cell.Left, cell.Top));
    QPoint inside = grid->viewport()->mapToGlobal(QPoint(cell.Left + 5, cell.Top + 5));
    Screen->SetFixedCursorPos(TPoint{inside.x(), inside.y()});
    std::vector<std::string> result;
    // The pointer is 5 pixels inside the cell, yet the form is placed by the cell's corner, one
    // pixel to its left.
    OnForm<TSelectList>([corner](TSelectList& d) { EXPECT_EQ(d.pos(), corner - QPoint(1, 0)); });
    TSelectList::Select(grid, "T", {"x"}, {}, result);

    QPoint client = label->mapToGlobal(QPoint(0, 0));
    // The pointer is still over the grid's cell, but the owner is now a label, so the cell plays
    // no part and the form goes 30 pixels in from the label's corner.
    OnForm<TSelectList>([client](TSelectList& d) { EXPECT_EQ(d.pos(), client + QPoint(30, 30)); });
    TSelectList::Select(label, "T", {"x"}, {}, result);
    Screen->SetFixedCursorPos(TPoint{1000, 5}); // not over a cell: as any control
    // The contents rectangle leaves out the grid's frame, so the 30 pixels are counted from inside
    // it.
    QPoint gridClient = grid->mapToGlobal(grid->contentsRect().topLeft());
    OnForm<TSelectList>([gridClient](TSelectList& d) { EXPECT_EQ(d.pos(), gridClient + QPoint(30, 30)); });
    TSelectList::Select(grid, "T", {"x"}, {}, result);
}

TEST_F(DialogTest, XmlRowsAreReadByTheirHeaderRow) {
    struct Case {
        const char* xml;
        std::map<int32_t, std::string> rows;
    };
    // The header row says which attribute is the identifier (COLNAME0) and which the text
    // (COLNAME1). The second data row has them the other way round, to show that values are found
    // by name and not by position. A header without rows, no header and no row set at all each
    // give an empty map.
    for (const Case& c : std::vector<Case>{
             {"<D><R><ROW COLNAME0='ID' COLNAME1='NOMBRE'/><ROW ID='4' NOMBRE='Noche'/>"
              "<ROW NOMBRE='Tarde' ID='-2'/></R></D>",
              {{4, "Noche"}, {-2, "Tarde"}}},
             {"<D><R><ROW COLNAME0='ID' COLNAME1='NOMBRE'/></R></D>", {}},
             {"<D><R/></D>", {}},
             {"<D/>", {}},
         }) {
        EXPECT_EQ(ReadSelectListRows(c.xml), c.rows) << c.xml;
    }
    // Two kinds of bad input, two exceptions: a document left unclosed fails in the XML reader,
    // while a well-formed one whose identifier is "x" fails when it is turned into a number.
    EXPECT_THROW(ReadSelectListRows("<D><R>"), EXMLDocError);
    EXPECT_THROW(ReadSelectListRows("<D><R><ROW COLNAME0='ID'/><ROW ID='x'/></R></D>"), EConvertError);
}

TEST_F(DialogTest, TheXmlFormRestoresTheCursorOnEveryPath) {
    std::map<int32_t, std::string> result;
    EXPECT_FALSE(TSelectList::Select(nullptr, "T", std::string(), {}, result));
    EXPECT_THROW(TSelectList::Select(nullptr, "T", std::string("<D><R>"), {}, result), EXMLDocError);
    // Checked after each exception, since a cursor changed for the reading has to come back also
    // when the reading throws.
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_THROW(TSelectList::Select(nullptr, "T", std::string("<D><R><ROW COLNAME0='ID'/><ROW ID='x'/></R></D>"), {},
                                     result),
                 EConvertError);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    OnForm<TSelectList>([](TSelectList& d) {
        // The cursor is the default one already while the form is up, not just after it closes, so
        // the user does not choose under a busy cursor.
        EXPECT_EQ(Screen->Cursor(), crDefault);
        d.CLB_Objetos->item(0)->setCheckState(Qt::Checked);
        d.But_Aceptar->click();
    });
    EXPECT_TRUE(TSelectList::Select(nullptr, "T",
                                    std::string("<D><R><ROW COLNAME0='A' COLNAME1='B'/><ROW A='9' B='Nueve'/></R></D>"),
                                    {}, result));
    EXPECT_EQ(result, (std::map<int32_t, std::string>{{9, "Nueve"}}));
}

// --- Keys and owner -----------------------------------------------------------------------

TEST_F(DialogTest, EnterAcceptsAndEscapeCancelsFromTheFocusedControl) {
    struct Case {
        const char* dialog;
        const char* control; // the object name of the control with the focus
        std::function<bool()> run;
    };
    TFecha start = At(2006, 3, 1), end = At(2006, 3, 2);
    // Shared by the cases, which run in order and change it: GetDateTime keeps 07:30, then GetDate
    // brings it to 00:00, which is still a time EditTime accepts.
    TDateTime value = EncodeDateTime(2006, 3, 15, 7, 30, 0, 0);
    std::vector<std::string> ticked;
    const std::vector<Case> cases{
        {"TGetInterval", "edFechaInicial", [&] { return TGetInterval::GetDateInterval(nullptr, start, end); }},
        {"TGetInterval", "edFechaFinal", [&] { return TGetInterval::GetDateInterval(nullptr, start, end); }},
        {"TSelDateTime", "DateTimePicker", [&] { return TSelDateTime::GetDateTime(nullptr, value); }},
        {"TSelDateTime", "Calendario", [&] { return TSelDateTime::GetDate(nullptr, value); }},
        {"TEditTime", "edTime", [&] { return TEditTime::EditTime(nullptr, value); }},
        {"TSelectList", "CLB_Objetos", [&] { return TSelectList::Select(nullptr, "T", {"x"}, {"x"}, ticked); }},
    };
    for (const Case& c : cases) {
        // Return and the keypad's Enter are different keys to Qt, so both are tried. With Escape
        // that makes three runs of each case.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            const std::string control = c.control;
            runner.Form([control, key](TForm& form) {
                auto* focused = form.findChild<QWidget*>(ToQ(control));
                ASSERT_NE(focused, nullptr) << control;
                // The calendar takes its keys in the view of its days.
                if (auto* calendar = qobject_cast<QCalendarWidget*>(focused))
                    focused = calendar->findChild<QAbstractItemView*>();
                // The key is sent to the focused control itself, so it reaches the form only if
                // the control does not keep it.
                focused->setFocus();
                QTest::keyClick(focused, key);
            });
            EXPECT_EQ(c.run(), key != Qt::Key_Escape) << c.dialog << " " << c.control << " " << key;
        }
    }
    // No box means no accepted value was refused: in each case the starting values were good as
    // they stood.
    EXPECT_TRUE(runner.Boxes().empty());
}

TEST_F(DialogTest, EnterOnAFocusedButtonClicksThatButton) {
    TFecha start = At(2006, 3, 1), end = At(2006, 3, 2);
    OnForm<TGetInterval>([](TGetInterval& d) {
        // Return accepts from the fields, but a focused button takes it for itself, so here the
        // same key cancels.
        d.Cancelar->setFocus();
        QTest::keyClick(d.Cancelar, Qt::Key_Return);
    });
    EXPECT_FALSE(TGetInterval::GetDateInterval(nullptr, start, end));
}

TEST_F(DialogTest, ADialogIsTransientForItsOwnersWindow) {
    QWidget window;
    auto* button = new QPushButton("...", &window);
    window.show();
    TFecha start, end;
    OnForm<TGetInterval>([&window](TGetInterval& d) {
        ASSERT_NE(d.windowHandle(), nullptr);
        // The owner passed is the button; the dialog has to find the window the button is in,
        // since a transient parent is a top-level window.
        EXPECT_EQ(d.windowHandle()->transientParent(), window.windowHandle());
        EXPECT_TRUE(d.isWindow());
    });
    TGetInterval::GetDateInterval(button, start, end);
    OnForm<TGetInterval>([](TGetInterval& d) { EXPECT_EQ(d.windowHandle()->transientParent(), nullptr); });
    TGetInterval::GetDateInterval(nullptr, start, end); // no owner: a window of its own
}

// A modal window blocks the program's other windows: made to run modally, it offers no
// minimising, and minimised all the same (the window manager's own command) it comes back at
// once; shown as a window of its own, it may stay minimised.
TEST_F(DialogTest, AModalWindowIsNeverLeftMinimised) {
    QWidget window;
    window.show();
    auto* form = TForm::Create<TForm>(&window);
    form->SetCaption("Configuración");
    // A place of its own is given so that the step can tell that taking away the minimise button
    // did not move the window. Changing a window's flags in Qt hides it and may lose its place.
    form->move(120, 80);
    // The form has the button to begin with; without this the check inside the modal run would
    // prove nothing.
    ASSERT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    runner.Form([](TForm& f) {
        EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(f.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(f.pos(), QPoint(120, 80));
        f.setWindowState(Qt::WindowMinimized);
        // The window is brought back in answer to its state change, so the events have to be
        // handled before looking.
        QApplication::processEvents();
        EXPECT_FALSE(f.isMinimized());
        EXPECT_TRUE(f.isVisible());
        f.SetModalResult(mrOk);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    // The same form is shown again, now without blocking the others, to show that the rule belongs
    // to the modal run and not to the form.
    form->Show();
    form->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(form->isMinimized()); // not modal: the user may put it away
    form->Free();
}

// A floating tool window of another window (a search bar beside a list) keeps that window's keys
// working while it has the keyboard: the shortcuts of the window's menu entries and the access keys
// of its menus, except the keys the tool window uses itself (its buttons' access keys, what its
// field types or undoes) and the entries that are off; run modally it takes none.
TEST_F(DialogTest, AFloatingToolWindowKeepsItsOwnersKeysItsOwnFirst) {
    QWidget window;
    auto* bar = new QMenuBar(&window);
    (new QVBoxLayout(&window))->setMenuBar(bar);
    TMainMenu menu(&window);
    int opened = 0, saved = 0;
    auto top = [&menu](const char* caption) {
        auto* item = new TMenuItem(&menu);
        item->Caption = caption;
        menu.Items()->Add(item);
        return item;
    };
    // Each entry adds to the counter it is given, held by reference, so the counters must outlive
    // the menu's use.
    auto entry = [](TMenuItem* parent, const char* caption, QKeyCombination key, int& runs) {
        auto* item = new TMenuItem(parent);
        item->Caption = caption;
        item->ShortCut = key.toCombined();
        item->OnClick = [&runs](QObject*) { ++runs; };
        parent->Add(item);
        return item;
    };
    TMenuItem* archivo = top("&Archivo");
    entry(archivo, "Abrir", Qt::CTRL | Qt::Key_L, opened);
    // This entry is off, and the one for Ctrl+Z below shares its counter. A single check that
    // saved is still 0 then covers both: the disabled entry did not run, and the field's undo came
    // before the menu's.
    entry(archivo, "Guardar", Qt::CTRL | Qt::Key_G, saved)->Enabled = false;
    entry(top("&Listados"), "Deshacer", Qt::CTRL | Qt::Key_Z, saved);
    menu.SetMenuBar(bar);
    window.show();

    // The parent is the menu bar, a child of the window, so the tool has to get from it to the
    // window whose keys it serves.
    auto* tool = TForm::Create<TForm>(bar);
    tool->SetBorderStyle(bsToolWindow);
    auto* field = new QLineEdit(tool);
    auto* previous = new QPushButton("&Anterior", tool);
    auto* layout = new QVBoxLayout(tool);
    layout->addWidget(field);
    layout->addWidget(previous);
    int previousClicks = 0;
    QObject::connect(previous, &QPushButton::clicked, [&previousClicks] { ++previousClicks; });
    tool->Show();
    QApplication::setActiveWindow(tool);
    // The keys depend on which window is active, and activation may take a few turns of the event
    // loop.
    ASSERT_TRUE(QTest::qWaitForWindowActive(tool));
    field->setFocus();

    // The owner's command runs once the key is done with.
    auto press = [field](Qt::Key key, Qt::KeyboardModifier modifier) {
        QTest::keyClick(field, key, modifier);
        QApplication::processEvents();
    };
    QTest::keyClicks(field, "ab");
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    press(Qt::Key_G, Qt::ControlModifier);
    press(Qt::Key_Z, Qt::ControlModifier); // the field's undo
    EXPECT_EQ(saved, 0);
    EXPECT_NE(FromQ(field->text()), "ab");
    // Alt+A is wanted by both "&Anterior" on the tool and "&Archivo" on the owner, and the tool's
    // own button wins.
    press(Qt::Key_A, Qt::AltModifier); // the button's, not "Archivo"'s
    // A button pressed by its access key is clicked after a short animation, so the count is
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([&previousClicks] { return previousClicks == 1; }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // No button of the tool uses Alt+L, so it goes on to the owner and opens its menu.
    press(Qt::Key_L, Qt::AltModifier);
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(FromQ(open->title()), "&Listados");
    // An open popup would take the keys that follow, so it is closed before the modal run.
    open->close();

    runner.Form([&](TForm& f) {
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(f.isActiveWindow());
        press(Qt::Key_L, Qt::ControlModifier);
        // Still the one run from before: while the tool is modal, the Ctrl+L that worked when it
        // floated does not reach the owner's menu.
        EXPECT_EQ(opened, 1);
    });
    tool->ShowModal();
    tool->Free();
}
