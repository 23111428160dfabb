// The point-entry dialogs and the calendar view, run offscreen through the scripted runner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QCalendarWidget>
#include <QListWidget>
#include <QTimeEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QPushButton>
#include <QTest>

#include "../client/Clienttestsupport.h"
#include "Basicbox.h"
#include "Datetime.h"
#include "Fcalendar.h"
#include "Frmseldatetime.h"
#include "Frmpointsviewer.h"
#include "Frmselfestives.h"
#include "Fselincidence.h"
#include "Globalmgr.h"
#include "Guitest.h"
#include "Inifile.h"
#include "Rutinasfecha.h"

namespace {

// Gives midnight of the day, so tests reach a time of day by adding a TDuration in seconds, such
// as 9 * 3600 for 09:00.
TFecha Day(int y, int m, int d) {
    return TFecha(EncodeDate(y, m, d));
}

// Base of the dialog and calendar fixtures here. It fixes the clock and supplies two listed days
// one week apart, both Tuesdays, with an end late enough that the presets are accepted without a
// question.
class PointDialogsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Half a day past midnight, so "today" is noon on 15 March 2026. The caption click of the
        // calendar view relies on this month.
        SetClock([] { return EncodeDate(2026, 3, 15) + 0.5; });
    }
    void TearDown() override {
        SetClock({});
        // No event loop runs between tests, so forms waiting on deleteLater are destroyed here,
        // while the base fixture is still set up.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GuiTest::TearDown();
    }
    const TSelectFestives::TDays days{Day(2026, 3, 3), Day(2026, 3, 10)};
    const TDateTime defaultEnd = EncodeDate(2027, 12, 31);
};

// The cast is unchecked: a script may use it only when the form it receives really is a
// TSelectFestives. Scripts must therefore be queued in the order in which the dialogs will open.
TSelectFestives& Festives(TForm& form) {
    return static_cast<TSelectFestives&>(form);
}

// Runs the three entry points through one script, so a preset changed for one of them shows up
// under its caption. It then covers cancelling and an empty list of days, which both give false.
TEST_F(PointDialogsTest, EachEntryPointPresetsItsDialog) {
    struct TCase {
        bool (*Select)(const TSelectFestives::TDays&, TDateTime, std::vector<TCyclePoint>&);
        const char* Caption;
        // Id of the checked type button. The type stored in the cycle is one higher: item 3 for
        // holidays comes back as TTimePointType(4).
        int Item;
        const char* FirstLine;
        bool DurationEnabled;
        bool QuantityEnabled;
        const char* Duration;
    };
    const TCase cases[] = {
        {&TSelectFestives::SelectFestivos, " Festivos", 3, "03/03/2026", false, false, "24"},
        {&TSelectFestives::SelectIncidencias, " Incidencias", 5, "03/03/2026", true, false, "24"},
        {&TSelectFestives::SelectTareas, " Tareas", 2, "03/03/2026 08:30:00", true, true, "9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        // The script is queued before the call that opens the dialog, because Select returns only
        // once the dialog has closed. Capturing by reference is fine for the same reason: the
        // script runs within this pass of the loop.
        runner.Form([&](TForm& form) {
            TSelectFestives& d = Festives(form);
            EXPECT_EQ(d.Caption(), c.Caption);
            EXPECT_EQ(d.rgFestiveTypeButtons->checkedId(), c.Item);
            EXPECT_FALSE(d.rgFestiveType->isEnabled());
            EXPECT_EQ(d.Controls.Lines().size(), 2u);
            EXPECT_EQ(d.Controls.Lines()[0], c.FirstLine);
            EXPECT_EQ(d.Controls.edDuration->isEnabled(), c.DurationEnabled);
            EXPECT_EQ(d.Controls.edQuantity->isEnabled(), c.QuantityEnabled);
            EXPECT_EQ(FromQ(d.Controls.edDuration->text()), c.Duration);
            EXPECT_EQ(d.Controls.Repetition(), 2); // "Semanal"
            EXPECT_TRUE(d.Controls.dtpDateTo->isEnabled());
            EXPECT_EQ(d.Controls.EndDate(), TFecha(EncodeDate(2027, 12, 31)));
            // A fraction is entered on purpose: the level check below expects 2, so the quantity
            // is cut to a whole number and not rounded to 3. Dialogs with the quantity disabled
            // give level 1.
            if (c.QuantityEnabled) d.Controls.edQuantity->setText("2.7");
            d.Controls.butAceptar->click();
        });
        std::vector<TCyclePoint> cycles;
        ASSERT_TRUE(c.Select(days, defaultEnd, cycles));
        ASSERT_EQ(cycles.size(), 2u);
        // Date() drops the time of day, which lets one check serve both the holidays at midnight
        // and the tasks at 08:30.
        EXPECT_EQ(cycles[1].GetInicio().Date(), Day(2026, 3, 10).Value());
        EXPECT_EQ(cycles[0].GetType(), TTimePointType(c.Item + 1));
        EXPECT_EQ(cycles[0].GetPeriodicity(), 2);
        // The picker untouched: the end shown, the whole day.
        EXPECT_EQ(cycles[0].GetEndDate(), TFecha(defaultEnd).EndOfDay());
        EXPECT_EQ(cycles[0].GetLevel(), c.QuantityEnabled ? 2 : 1);
    }
    runner.Form([](TForm& form) { Festives(form).Controls.butCancelar->click(); });
    std::vector<TCyclePoint> cycles;
    EXPECT_FALSE(TSelectFestives::SelectFestivos(days, defaultEnd, cycles));
    EXPECT_TRUE(cycles.empty());
    // Even with no days the dialog opens and can be accepted. The count of pending scripts at the
    // end proves that this script ran and that the false did not come from an early return.
    runner.Form([](TForm& form) { Festives(form).Controls.butAceptar->click(); });
    EXPECT_FALSE(TSelectFestives::SelectFestivos({}, defaultEnd, cycles)); // no day: no cycle
    EXPECT_EQ(runner.Pending(), 0u);
}

// Follows one dialog through three presses of "Aceptar": a bad number, a long repetition declined,
// and the same repetition confirmed. The dialog must survive the first two with its values intact.
TEST_F(PointDialogsTest, AcceptingChecksNumbersAndTheTwoYearEnd) {
    runner.Form([this](TForm& form) {
        TSelectFestives& d = Festives(form);
        d.Controls.rgCycleButtons->button(3)->click(); // "Mensual"
        // This end lies past 31 December 2027, which the other tests accept unasked. It is still
        // less than 24 months after the first listed day, so the limit is not counted from that
        // day.
        d.Controls.SetEndDate(Day(2028, 2, 1));
        // The holidays dialog leaves this edit disabled, so the test enables it to reach the
        // number check.
        d.Controls.edDuration->setEnabled(true);
        d.Controls.edDuration->setText("abc");
        d.Controls.butAceptar->click(); // the conversion error; the dialog stays
        EXPECT_EQ(form.ModalResult(), mrNone);
        d.Controls.edDuration->setText("8");
        d.Controls.butAceptar->click(); // "No": stays, with the values entered
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(FromQ(d.Controls.edDuration->text()), "8");
        d.Controls.butAceptar->click(); // "Sí"
        EXPECT_EQ(runner.Boxes().size(), 3u);
    });
    // Answers are used in the order queued: one for the conversion error, then "No" and "Sí" for
    // the two-year question. They must be in place before the dialog opens.
    runner.Box(IDOK);
    runner.Box(IDNO);
    runner.Box(IDYES);
    std::vector<TCyclePoint> cycles;
    ASSERT_TRUE(TSelectFestives::SelectFestivos(days, defaultEnd, cycles));
    EXPECT_EQ(
        runner.Boxes()[0].Text,
        "El valor de \"Duración (h)\" debe ser un número, sin letras, mayor que 0 y no mayor que 87840.");
    EXPECT_NE(runner.Boxes()[1].Text.find("sobrepasa los dos años"), std::string::npos);
    EXPECT_EQ(cycles[0].GetEndDate(), Day(2028, 2, 1).EndOfDay());
    // The 8 hours typed replace the 24 proposed: 8 * 3600 = 28800 seconds.
    EXPECT_EQ(cycles[0].GetDurationValue(), 8 * 3600);

    // "Solo una vez" never asks, whatever the end.
    runner.Reset();
    // Button 0 turns off the repetition, and with it the end date and the weekend box. The end is
    // then set from code to 2040 to show that a disabled field has no influence.
    runner.Form([](TForm& form) {
        TSelectFestives& d = Festives(form);
        d.Controls.rgCycleButtons->button(0)->click();
        EXPECT_FALSE(d.Controls.dtpDateTo->isEnabled());
        EXPECT_FALSE(d.Controls.cbWithWeekend->isEnabled());
        d.Controls.SetEndDate(Day(2040, 1, 1));
        d.Controls.butAceptar->click();
    });
    ASSERT_TRUE(TSelectFestives::SelectFestivos(days, defaultEnd, cycles));
    EXPECT_TRUE(runner.Boxes().empty());
    // The end is the start plus the 24 hour duration: midnight of 3 March gives midnight of 4
    // March. The vector still held the cycles of the first call, so finding this end at index 0
    // also shows that they were replaced.
    EXPECT_EQ(cycles[0].GetEndDate(), Day(2026, 3, 4));
}

// In each entry dialog a repetition that would end before a listed day is refused, naming both
// days and the field, "Hasta fecha", alike however it comes: typed into it, at once, the field
// keeping its date; left as proposed, by "Aceptar", the dialog staying open. An end on or after
// the day is taken, its whole day counted.
TEST_F(PointDialogsTest, AnEndBeforeTheFirstDayIsRefusedInEachEntryDialog) {
    using TSelect = bool (*)(const TSelectFestives::TDays&, TDateTime, std::vector<TCyclePoint>&);
    const std::pair<TSelect, const char*> dialogs[] = {{&TSelectFestives::SelectFestivos, " Festivos"},
                                                       {&TSelectFestives::SelectIncidencias, " Incidencias"},
                                                       {&TSelectFestives::SelectTareas, " Tareas"}};
    // Types as a user would. Selecting everything makes the keys replace the whole date, and Tab
    // leaves the field, which is when the typed value is judged.
    const auto typeEnd = [](QDateEdit* field, const char* day) {
        field->selectAll();
        QTest::keyClicks(field, day);
        QTest::keyClick(field, Qt::Key_Tab);
    };
    for (const auto& [select, caption] : dialogs) {
        SCOPED_TRACE(caption);
        // Clears the boxes recorded by the previous dialog, so each pass can expect exactly two.
        runner.Reset();
        runner.Form([&](TForm& form) {
            TSelectFestives& d = Festives(form);
            EXPECT_EQ(d.Caption(), caption);
            EXPECT_EQ(d.Controls.Repetition(), 2); // "Semanal"
            // 30 December is before the listed 10 January, so the field goes back to the 31
            // December it was given. That date is also too early, which is why the next "Aceptar"
            // brings the second box.
            typeEnd(d.Controls.dtpDateTo, "30/12/2026");
            EXPECT_EQ(d.Controls.dtpDateTo->date(), QDate(2026, 12, 31)) << "the end proposed, kept";
            d.Controls.butAceptar->click();
            EXPECT_EQ(form.ModalResult(), mrNone);
            // Exactly the listed day is the earliest end allowed.
            typeEnd(d.Controls.dtpDateTo, "10/01/2027");
            d.Controls.butAceptar->click();
        });
        runner.Box(IDOK);
        runner.Box(IDOK);
        std::vector<TCyclePoint> cycles;
        ASSERT_TRUE(select({Day(2027, 1, 10)}, EncodeDate(2026, 12, 31), cycles));
        ASSERT_EQ(runner.Boxes().size(), 2u);
        EXPECT_EQ(runner.Boxes()[0].Text,
                  "La fecha 30/12/2026 no se admite en «Hasta fecha»: debe ser igual o posterior al "
                  "10/01/2027 («Fechas»).");
        EXPECT_EQ(runner.Boxes()[1].Text,
                  "La fecha 31/12/2026 no se admite en «Hasta fecha»: debe ser igual o "
                  "posterior al 10/01/2027 («Fechas»).");
        ASSERT_EQ(cycles.size(), 1u);
        // Counting the day to its end matters for tasks, which start at 08:30: an end at midnight
        // would fall before their only occurrence.
        EXPECT_EQ(cycles[0].GetEndDate(), Day(2027, 1, 10).EndOfDay());
    }
}

// Two dialogs are nested here: the double click opens the date and time picker from inside the
// first script, so the second script runs before the first one continues.
TEST_F(PointDialogsTest, ADoubleClickedLineTakesTheDateTimeChosen) {
    runner.Form([](TForm& form) {
        TSelectFestives& d = Festives(form);
        d.Controls.lbDates->setCurrentRow(1);
        // Returns after the picker has closed, so the line can be checked straight away. Row 1 is
        // the second listed day, 10 March, and only that line changes.
        d.Controls.lbDatesDblClick();
        EXPECT_EQ(d.Controls.Lines()[1], "12/03/2026 07:15:00");
        d.Controls.butAceptar->click();
    });
    runner.Form([](TForm& form) {
        auto& picker = static_cast<TSelDateTime&>(form);
        EXPECT_EQ(picker.Calendario->selectedDate(), QDate(2026, 3, 10));
        picker.Calendario->setSelectedDate(QDate(2026, 3, 12));
        picker.DateTimePicker->setTime(QTime(7, 15));
        picker.Aceptar->click();
    });
    std::vector<TCyclePoint> cycles;
    ASSERT_TRUE(TSelectFestives::SelectFestivos(days, defaultEnd, cycles));
    ASSERT_EQ(cycles.size(), 2u);
    EXPECT_EQ(cycles[1].GetInicio(), Day(2026, 3, 12) + TDuration(7 * 3600 + 15 * 60));
}

// Shows stored values turned back into text: 5400 seconds become "1.50" hours, level 3 becomes
// "3.00", and the type button is the one numbered one below the point's type.
TEST_F(PointDialogsTest, DetailsOfAPointAreShownReadOnly) {
    TCyclePoint point(Day(2026, 3, 3) + TDuration(9 * 3600), tpFestivoLaboral, TDuration(5400));
    point.SetPeriodicity(4);
    point.SetLevel(3);
    runner.Form([](TForm& form) {
        TSelectFestives& d = Festives(form);
        EXPECT_EQ(d.Caption(), " Intervalo día");
        EXPECT_EQ(d.rgFestiveTypeButtons->checkedId(), 4);
        EXPECT_EQ(d.Controls.Lines(), std::vector<std::string>{"03/03/2026 09:00"});
        EXPECT_EQ(FromQ(d.Controls.edDuration->text()), "1.50");
        EXPECT_EQ(FromQ(d.Controls.edQuantity->text()), "3.00");
        EXPECT_EQ(d.Controls.Repetition(), 4);
        EXPECT_FALSE(d.Controls.butAceptar->isEnabled());
        EXPECT_FALSE(d.Controls.lbDates->isEnabled());
    });
    EXPECT_FALSE(TSelectFestives::ShowPoint(nullptr, &point, false));
    TBasicPoint odd(Day(2026, 3, 3), TDuration(3600));
    // The dialog must cope with a type that has no button. Qt reports -1 as the checked id when no
    // button of the group is checked.
    odd.SetType(20); // outside the items: none selected
    runner.Form([](TForm& form) { EXPECT_EQ(Festives(form).rgFestiveTypeButtons->checkedId(), -1); });
    TSelectFestives::ShowPoint(nullptr, &odd, false);
}

// Adds two incidence types, 7 "VAC" and 8 "BAJ", held in memory, so codes can be resolved without
// a database.
class IncidenceDialogTest : public PointDialogsTest {
protected:
    void SetUp() override {
        PointDialogsTest::SetUp();
        types.Add(7, "VAC");
        types.Add(8, "BAJ");
    }
    // The stand-in types' class number is taken back with them: the real incidence types of a
    // later test keep their own properties.
    ScopedClassLists lists{bcIncidencia};
    // Declared after `lists`, so it is built after it and destroyed before it. Swapping the two
    // would reverse that order, and the class lists would be put back while these types still
    // exist.
    clienttest::TMemModelMgr types{bcIncidencia};
};

TSelIncidence& Incidence(TForm& form) {
    return static_cast<TSelIncidence&>(form);
}

// Covers a code typed in lower case, an unknown code, cancelling and the read-only view. The same
// cycle goes through all of them, so each part starts from what the one before left in it.
TEST_F(IncidenceDialogTest, TheTypeIsChosenByCodeAndTheProposedLengthKept) {
    runner.Form([](TForm& form) {
        TSelIncidence& d = Incidence(form);
        EXPECT_EQ(d.Caption(), " Incidencia");
        EXPECT_FALSE(d.Controls.butAceptar->isEnabled()); // no type yet
        EXPECT_FALSE(d.Controls.rgCycle->isEnabled());
        EXPECT_FALSE(d.Controls.dtpDateTo->isEnabled());
        // 4800 seconds are 1.333 hours, shown with two decimals. Reading "1.33" back would give
        // 4788 seconds, so the check for 4800 after accepting shows that an untouched length is
        // kept and not converted again.
        EXPECT_EQ(FromQ(d.Controls.edDuration->text()), "1.33");
        d.edIncidence->setText("vac");
        d.edIncidenceExit();
        EXPECT_EQ(d.IncidenceType(), 7);
        EXPECT_EQ(FromQ(d.edIncidence->text()), "VAC");
        EXPECT_TRUE(d.Controls.butAceptar->isEnabled());
        // No such code: refused aloud, the box keeping it, and "Aceptar" refuses it too.
        d.edIncidence->setText("XYZ");
        d.edIncidenceExit();
        // The type stays at the last valid one while the text is wrong. "Aceptar" must therefore
        // judge the text as well, or it would store type 7 under the code "XYZ".
        EXPECT_EQ(d.IncidenceType(), 7);
        EXPECT_EQ(FromQ(d.edIncidence->text()), "XYZ");
        d.Controls.butAceptar->click();
        EXPECT_EQ(form.ModalResult(), mrNone);
        d.edIncidence->setText("vac");
        d.edIncidenceExit();
        d.Controls.butAceptar->click();
    });
    // One answer for leaving the box with "XYZ" and one for pressing "Aceptar" on it.
    runner.Box(IDOK);
    runner.Box(IDOK);
    TCyclePoint cycle(Day(2026, 3, 3) + TDuration(8 * 3600), tpIncidencia, TDuration(4800));
    cycle.SetGroup(5);
    // Dates count in days, so 8.0 / 24 is eight in the morning. Accepting rebuilds the cycle: the
    // group 5 set above comes back as 0, and the end date is zero because nothing repeats.
    ASSERT_TRUE(TSelIncidence::Execute(EncodeDate(2026, 3, 3) + 8.0 / 24, cycle));
    ASSERT_EQ(runner.Boxes().size(), 2u);
    for (const TBoxRequest& box : runner.Boxes())
        EXPECT_EQ(box.Text, "«Incidencia» no es un código de la lista de Incidencias: XYZ");
    EXPECT_EQ(cycle.GetDurationValue(), 4800);
    EXPECT_EQ(cycle.GetIncidence(), 7);
    EXPECT_EQ(cycle.GetType(), tpIncidencia);
    EXPECT_EQ(cycle.GetGroup(), 0);
    EXPECT_EQ(cycle.GetInicio(), Day(2026, 3, 3) + TDuration(8 * 3600));
    EXPECT_TRUE(cycle.GetEndDate().IsZero());

    runner.Form([](TForm& form) { Incidence(form).Controls.butCancelar->click(); });
    // Copied before the call so that a cancelled dialog can be shown to leave the start alone,
    // although a different date was passed in.
    TCyclePoint kept = cycle;
    EXPECT_FALSE(TSelIncidence::Execute(EncodeDate(2026, 4, 1), cycle));
    EXPECT_EQ(cycle.GetInicio(), kept.GetInicio());

    cycle.SetIncidence(8);
    runner.Form([](TForm& form) {
        TSelIncidence& d = Incidence(form);
        EXPECT_EQ(FromQ(d.edIncidence->text()), "BAJ");
        EXPECT_EQ(d.Controls.Lines(), std::vector<std::string>{"03/03/2026"});
        EXPECT_TRUE(d.Controls.butAceptar->isEnabled()); // the type exists
    });
    TSelIncidence::ShowIncidence(nullptr, cycle, false);
}

// A length of no hours (stored and never shown) or of letters is refused in a box naming
// "Duración (h)" and what it takes, left or accepted, and the dialog stays with what was typed.
TEST_F(IncidenceDialogTest, ALengthOfNoHoursOrOfLettersIsRefusedNamingTheField) {
    const std::string told =
        "El valor de \"Duración (h)\" debe ser un número, sin letras, mayor que 0 y no mayor que 87840.";
    runner.Form([](TForm& form) {
        TSelIncidence& d = Incidence(form);
        // A valid type is set first, so "Aceptar" is enabled and only the length can be what is
        // refused.
        d.SetIncidenceType(7);
        for (const char* hours : {"0", "abc"}) {
            d.Controls.edDuration->setText(hours);
            // setText does not emit editingFinished, so leaving the field is signalled by hand.
            // Each bad value is then refused twice, on leaving and on accepting, which gives the
            // four boxes for two values.
            emit d.Controls.edDuration->editingFinished();
            d.Controls.butAceptar->click();
            EXPECT_EQ(form.ModalResult(), mrNone) << hours;
            EXPECT_EQ(FromQ(d.Controls.edDuration->text()), hours);
        }
        d.Controls.edDuration->setText("2.5");
        d.Controls.butAceptar->click();
    });
    for (int i = 0; i < 4; ++i)
        runner.Box(IDOK);
    TCyclePoint cycle(Day(2026, 3, 3) + TDuration(8 * 3600), tpIncidencia, TDuration(4800));
    ASSERT_TRUE(TSelIncidence::Execute(EncodeDate(2026, 3, 3) + 8.0 / 24, cycle));
    EXPECT_EQ(runner.Boxes().size(), 4u);
    for (const auto& box : runner.Boxes())
        EXPECT_EQ(box.Text, told);
    // 2.5 hours * 3600 = 9000 seconds, in place of the 4800 passed in.
    EXPECT_EQ(cycle.GetDurationValue(), 9000);
}

// A calendar view of a post in a host window, with its settings in the test's folder.
class CalendarViewTest : public PointDialogsTest {
protected:
    // The view range and the maximum date are shared by the whole process, so they are saved here
    // and put back in TearDown. The range set also decides the first and last months that the
    // navigation buttons reach.
    void SetUp() override {
        PointDialogsTest::SetUp();
        m_Start = RutinasFecha::StartViewDate;
        m_End = RutinasFecha::EndViewDate;
        m_Max = TGlobalMgr::Instance().MaxDate;
        RutinasFecha::StartViewDate = Day(2024, 1, 1);
        RutinasFecha::EndViewDate = Day(2027, 12, 31);
        TGlobalMgr::Instance().MaxDate = Day(2027, 12, 31);
        host.resize(420, 380);
    }
    void TearDown() override {
        // The view must go first. Members are destroyed in reverse order, so `mgr` would die
        // before `host`, and a view left to its parent would outlive the points it shows. A test
        // that opened no view deletes null, which does nothing.
        delete view;
        RutinasFecha::StartViewDate = m_Start;
        RutinasFecha::EndViewDate = m_End;
        TGlobalMgr::Instance().MaxDate = m_Max;
        PointDialogsTest::TearDown();
    }
    // Boxes or a fixed host height that the view should meet when it is built have to be set
    // before this call. Showing the host and processing events lets the layout settle, so that
    // cell rectangles and grabbed images are meaningful.
    void Open(TBasicClass cls) {
        view = TCalendarView::CreateCalendarView(&host, &mgr, Day(2026, 3, 1), cls, tpAny);
        host.show();
        QApplication::processEvents();
    }
    // Clicks a cell with or without Ctrl.
    void ClickCell(int col, int row, bool ctrl) {
        const TRect r = view->Grid->CellRect(col, row);
        // Calls the manager's handler directly, three pixels inside the cell's corner, so no real
        // mouse event or grid focus is involved.
        view->Manager()->GridMouseUp(mbLeft, ctrl ? ssCtrl : 0, r.Left + 3, r.Top + 3);
    }

    QWidget host;
    TCyclePointMgr mgr;
    TCalendarView* view = nullptr;

private:
    TFecha m_Start, m_End, m_Max;
};

// Reads the drawn picture back pixel by pixel. March 2026 begins on a Sunday and weeks begin on
// Monday, so the 1st is at column 7, row 1 and the 10th at column 2, row 3; row 0 holds the day
// names.
TEST_F(CalendarViewTest, ThreeBoxesDrawThreeStripesAndSelectedDaysAreNavy) {
    // The lowest byte of these colours is red, so 0x0000C0 is expected below as QColor(0xC0, 0,
    // 0). The hours 6, 12 and 18 fix the stripe order from top to bottom.
    for (auto [hour, code, colour] : {std::tuple{6, "A", 0x0000C0u}, std::tuple{12, "B", 0x00C000u},
                                      std::tuple{18, "C", 0xC00000u}}) {
        auto* box = new TBasicBox();
        box->SetInicio(Day(2026, 3, 10) + TDuration(int64_t(hour) * 3600));
        box->SetDuration(TDuration(3600));
        box->SetCode(code);
        box->SetColor(colour);
        mgr.Add(box);
    }
    mgr.Sort();
    Open(bcPlaza);
    EXPECT_EQ(FromQ(view->m_Label->text()), "marzo 2026");
    EXPECT_EQ(view->Grid->Cells(7, 1), "1");
    EXPECT_EQ(view->Grid->Cells(1, 0), "lun");
    ClickCell(3, 3, true); // the 11th
    EXPECT_TRUE(view->Manager()->IsSelected(Day(2026, 3, 11)));
    const QImage image = view->Grid->grab().toImage();
    const TRect cell = view->Grid->CellRect(2, 3); // the 10th
    // Samples are taken at the middle of each stripe, measured from the bottom. In a cell 60
    // pixels high a third is 20, so they lie 50, 30 and 10 pixels above the bottom edge.
    const int third = (cell.Bottom - cell.Top) / 3;
    const QPoint origin = view->Grid->ClientOrigin();
    // Cell rectangles are relative to the grid's client area, while the grabbed image covers the
    // whole widget, so the origin has to be added.
    auto at = [&](int x, int y) { return image.pixelColor(origin.x() + x, origin.y() + y); };
    const int middle = (cell.Left + cell.Right) / 2; // clear of the codes and the day number
    EXPECT_EQ(at(middle, cell.Bottom - 2 * third - third / 2), QColor(0xC0, 0, 0));
    EXPECT_EQ(at(middle, cell.Bottom - third - third / 2), QColor(0, 0xC0, 0));
    EXPECT_EQ(at(middle, cell.Bottom - third / 2), QColor(0, 0, 0xC0));
    const TRect selected = view->Grid->CellRect(3, 3);
    EXPECT_EQ(at(selected.Left + 4, selected.Bottom - 4), QColor(0, 0, 0x80));
    // A click without Ctrl clears the selection and does not select the cell clicked.
    ClickCell(4, 4, false);
    EXPECT_TRUE(view->Manager()->Selected().empty());
}

// Starts in March 2026 and visits both ends of the range set in SetUp, January 2024 and December
// 2027. At the first month the previous button must leave the caption as it is.
TEST_F(CalendarViewTest, TheButtonsAndTheCaptionNavigate) {
    Open(bcPlaza);
    view->SetPointMgr(&mgr, bcPlaza, false);
    view->butNext->click();
    EXPECT_EQ(FromQ(view->m_Label->text()), "abril 2026");
    view->butLeft->click();
    EXPECT_EQ(FromQ(view->m_Label->text()), "enero 2024");
    view->butPrevious->click(); // the first month: nothing
    EXPECT_EQ(FromQ(view->m_Label->text()), "enero 2024");
    view->butLast->click();
    EXPECT_EQ(FromQ(view->m_Label->text()), "diciembre 2027");
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Only the release is sent, so the caption reacts to it without a press before it.
    QApplication::sendEvent(view->m_Label, &release);
    EXPECT_EQ(FromQ(view->m_Label->text()), "marzo 2026"); // today's month
}

TEST_F(CalendarViewTest, ThePopupFollowsTheClassAndTheMode) {
    Open(bcPlaza);
    // Runs the handler that prepares the menu without showing it. The later checks read the items
    // straight after SetPointMgr, so rebinding must bring them up to date by itself.
    view->m_PopupPopup();
    EXPECT_FALSE(view->PopupItem(1)->Visible); // read-only until rebound
    EXPECT_TRUE(view->PopupItem(5)->Visible);
    view->SetPointMgr(&mgr, bcPlaza, true);
    EXPECT_TRUE(view->PopupItem(1)->Visible);
    EXPECT_TRUE(view->PopupItem(1)->Enabled);
    EXPECT_FALSE(view->PopupItem(3)->Visible);
    EXPECT_EQ(view->PopupItem(3)->Caption, "Eliminar tareas");
    // An employee's incidences are offered only with the plan manager's routines to add and
    // delete them.
    view->SetPointMgr(&mgr, bcEmpleado, false);
    EXPECT_FALSE(view->PopupItem(2)->Visible);
    // These routines are global, so they are needed only while SetPointMgr runs and are cleared
    // right after it. The item is still visible then, which shows that the view took what it
    // needed during the call. Left set, they would affect later tests.
    EmployeeCalendarEvents.Add = [](TCyclePointMgr*, const TCalendarViewCore::TDays&) { return false; };
    EmployeeCalendarEvents.Delete = [](TCyclePointMgr*, TBasicPoint*) { return false; };
    view->SetPointMgr(&mgr, bcEmpleado, false);
    EmployeeCalendarEvents = {};
    EXPECT_TRUE(view->PopupItem(2)->Visible);
    EXPECT_EQ(view->PopupItem(4)->Caption, "Eliminar 'incidencias'");
    EXPECT_TRUE(view->PopupItem(8)->Visible);
    // Binding another class must also drop the routines taken for the employee.
    view->SetPointMgr(&mgr, bcCalendario, false);
    EXPECT_FALSE(view->Manager()->Hooked()) << "the routines are an employee's only";
}

TEST_F(CalendarViewTest, AddingHolidaysThroughThePopupOnTheCurrentDay) {
    Open(bcCalendario);
    view->SetPointMgr(&mgr, bcCalendario, true);
    void* told = nullptr;
    int changes = 0;
    view->Manager()->OnChange = [&](void* sender) {
        told = sender;
        ++changes;
    };
    // Makes the 10th current without selecting it. With no day selected, the popup works on the
    // current one, as the single line in the dialog shows.
    ASSERT_TRUE(view->Manager()->SetCurrentCell(2, 3)); // the 10th
    runner.Form([](TForm& form) {
        TSelectFestives& d = Festives(form);
        EXPECT_EQ(d.Controls.Lines(), std::vector<std::string>{"10/03/2026"});
        EXPECT_EQ(d.Controls.EndDate(), TFecha(Day(2027, 12, 31)));
        d.Controls.butAceptar->click();
    });
    view->PopupItem(0)->Click();
    // One accepted dialog tells of one change, however many occurrences it adds, and the sender is
    // the menu item clicked.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(told, view->PopupItem(0));
    // The 17th is one week after the day added, so the proposed weekly repetition has been applied
    // and expanded.
    EXPECT_EQ(mgr.GetPointsInitDay(Day(2026, 3, 17)).size(), 1u);
    EXPECT_TRUE(view->Manager()->Selected().empty());
}

// A weekly task added on the last day of the view, its end left as the dialog proposes it (that
// same day): the task starts at 08:30 and occurs on that day.
TEST_F(CalendarViewTest, AWeeklyTaskAddedOnTheLastDayOccursOnIt) {
    Open(bcPlaza);
    view->SetPointMgr(&mgr, bcPlaza, true);
    view->Manager()->ShowMonth(Day(2027, 12, 1));
    bool selected = false;
    // Finds the cell by its date, so the test does not depend on where the month places its last
    // day. Both loops start at 1 to pass over the headings and stop once the cell is current.
    for (int c = 1; c < CalendarCols && !selected; ++c)
        for (int r = 1; r < CalendarRows && !selected; ++r)
            if (view->Manager()->Layout().At(c, r) == Day(2027, 12, 31))
                selected = view->Manager()->SetCurrentCell(c, r);
    ASSERT_TRUE(selected);
    runner.Form([](TForm& form) {
        TSelectFestives& d = Festives(form);
        EXPECT_EQ(d.Caption(), " Tareas");
        EXPECT_EQ(d.Controls.Lines(), std::vector<std::string>{"31/12/2027 08:30:00"});
        EXPECT_EQ(d.Controls.Repetition(), 2);
        // The end is proposed as midnight, which is earlier than the 08:30 start. Unless the end
        // counts as the whole day, the task would end before it began and the search below would
        // find nothing.
        EXPECT_EQ(d.Controls.EndDate(), Day(2027, 12, 31));
        d.Controls.butAceptar->click();
    });
    view->PopupItem(1)->Click();
    EXPECT_TRUE(runner.Boxes().empty());
    mgr.Expand(Day(2027, 12, 1), Day(2027, 12, 31), true);
    const auto tasks = mgr.GetPointsInitDay(Day(2027, 12, 31), tpTarea);
    ASSERT_EQ(tasks.size(), 1u);
    // 8 * 3600 + 30 * 60 = 30600 seconds after midnight, that is 08:30.
    EXPECT_EQ(tasks[0]->GetInicio(), Day(2027, 12, 31) + TDuration(8 * 3600 + 30 * 60));
}

TEST_F(CalendarViewTest, AQuantityThatIsNoNumberLeftWithEnterShowsOneBoxAndTheDialogStays) {
    Open(bcPlaza);
    view->SetPointMgr(&mgr, bcPlaza, true);
    ASSERT_TRUE(view->Manager()->SetCurrentCell(2, 3)); // the 10th
    runner.Form([this](TForm& form) {
        TSelectFestives& d = Festives(form);
        EXPECT_EQ(d.Caption(), " Tareas");
        d.Controls.edQuantity->setText("abc");
        // Enter both leaves the edit and accepts the dialog, so the same bad value could be told
        // twice. One box is expected, and the text must stay for correction.
        QTest::keyClick(d.Controls.edQuantity, Qt::Key_Return);
        EXPECT_EQ(runner.Boxes().size(), 1u);
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(FromQ(d.Controls.edQuantity->text()), "abc");
        // Left otherwise, the box is told as the edit is left.
        emit d.Controls.edQuantity->editingFinished();
        EXPECT_EQ(runner.Boxes().size(), 2u);
        d.Controls.edQuantity->setText("2");
        QTest::keyClick(d.Controls.edQuantity, Qt::Key_Return);
        // With a valid number the same key closes the dialog, so the block above came from the
        // value and not from Enter being ignored.
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    runner.Box(IDOK);
    runner.Box(IDOK);
    view->PopupItem(1)->Click();
    ASSERT_EQ(runner.Boxes().size(), 2u);
    EXPECT_EQ(runner.Boxes()[0].Text,
              "El valor de \"Cantidad\" debe ser un número, sin letras, entre -32768 y 32767.");
    const auto added = mgr.GetPointsInitDay(Day(2026, 3, 10), tpTarea);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->GetLevel(), 2);
}

TEST_F(CalendarViewTest, TheTableSettingIsKeptPerClass) {
    Open(bcPlaza);
    EXPECT_EQ(view->Section(), "CalendarView_Plaza");
    ASSERT_NE(view->Manager()->Table(), nullptr);
    // Toggles the table off. The view must be deleted and opened again to show that the choice
    // came from the settings and not from the object.
    view->miShowTableClick();
    EXPECT_EQ(view->Manager()->Table(), nullptr);
    delete view;
    // Cleared so that TearDown, or the next Open, never meets a pointer to the deleted view.
    view = nullptr;
    // The default passed is 1, so a 0 can only come from a value that was written.
    EXPECT_EQ(GlobalMgr->GetConfigINI()->ReadInteger("CalendarView_Plaza", "miShowTable", 1), 0);
    Open(bcPlaza);
    EXPECT_EQ(view->Manager()->Table(), nullptr);
    EXPECT_FALSE(view->miShowTable->Checked);
    delete view;
    view = nullptr;
    Open(bcEmpleado); // another class keeps its own
    EXPECT_NE(view->Manager()->Table(), nullptr);
}

// An editor's panel keeps a height of its own, lower than the view needs: the view's table would
// be cut off below the panel's edge.
TEST_F(CalendarViewTest, AHostOfAFixedLowerHeightGrowsSoTheTableShows) {
    auto* box = new TBasicBox();
    box->SetInicio(Day(2026, 3, 10));
    box->SetDuration(TDuration(86400));
    mgr.Add(box);
    // A fixed height sets both the minimum and the maximum, so the host grows only if the view
    // lifts that limit. It is set before Open so that the view meets it while being built.
    host.setFixedHeight(180);
    Open(bcCalendario);
    EXPECT_GE(host.height(), view->minimumHeight());
    TPointsViewer* table = view->Manager()->Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Grid->Cells(1, 1), "10/03/2026");
    const QRect first = table->Grid->visualRect(table->Grid->model()->index(0, 1));
    // visualRect is relative to the table's viewport, so the corner is mapped to the host before
    // it is compared with the host's height. A row cut off below the edge would give a larger
    // value.
    const QPoint bottom = table->Grid->viewport()->mapTo(&host, first.bottomLeft());
    EXPECT_LE(bottom.y(), host.height());
}

} // namespace
