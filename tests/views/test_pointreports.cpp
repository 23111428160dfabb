/*
 * Drives the month organiser, the weekly report and the counters through their buttons, lists and
 * menus, and compares what the grid, the labels, the status bar and a recording printer then hold.
 * A test fills point managers, often stores the date to open on, and opens the form on the host
 * widget, or modally with a step queued beforehand. Stored dates are read back once the form is
 * gone. The clock and the view window are fixed, so today and the first and last periods are known
 * dates. A recording printer has to be installed before a print button is clicked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "Basicdefines.h"
#include "Canvas.h"
#include "Comctrls.h"
#include "Frmpointsorganize.h"
#include "Frmreportcounter.h"
#include "Frmreportorganize.h"
#include "Globalmgr.h"
#include "Guisupport.h"
#include "Guitest.h"
#include "Pointsfixture.h"
#include "Printers.h"

namespace {

class PointReportsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        host.resize(800, 500);
        host.show();
        bar.SetPanels({100, 100, 200});
        TBasicForm::m_StatusBar = &bar;
    }
    void TearDown() override {
        SetPrinter(nullptr);
        // The pointer is static and outlives this fixture, while bar does not; left in place it
        // would dangle in the next test.
        TBasicForm::m_StatusBar = nullptr;
        GuiTest::TearDown();
    }
    // Installs a new recording printer and returns a reference to it, taken before the move
    // empties the local pointer. Use the reference only until the next UsePrinter or TearDown,
    // which replace the printer.
    TRecordingPrinter& UsePrinter(int width = 2480, int height = 3508) {
        auto printer = std::make_unique<TRecordingPrinter>(width, height);
        TRecordingPrinter& ref = *printer;
        SetPrinter(std::move(printer));
        return ref;
    }
    static std::string Setting(const std::string& section, const std::string& key) {
        // The default tells a key that was never written from one stored empty.
        return GlobalMgr->GetConfigValue(section, key, "<sin valor>");
    }
    // Texts printed on a page in heavy type.
    static std::vector<std::string> BoldTexts(const TRecordingPrinter& printer, int page) {
        std::vector<std::string> texts;
        for (const TRecordedText& t : printer.Texts)
            if (t.Page == page && t.Bold) texts.push_back(t.Text);
        return texts;
    }
    // Adds a point with three lines of text, the second being its start time, for the organiser to
    // show and hide. The parameter hides the member mgr, so tests with several employees can pass
    // their own managers. Sorting after each Add lets the calls come in any date order.
    TBasicPoint* Task(TBasicPointMgr& mgr, TFecha start, int64_t minutes, TTimePointType type = tpTarea) {
        auto* p = new TLinedPoint(start, minutes, {"Tarea", start.ToString("hh:mm"), "Urgencias"}, type);
        mgr.Add(p);
        mgr.Sort();
        return p;
    }

    // A Wednesday: today's month is December 2026 and today's week starts on Monday the 7th. The
    // centre buttons go there.
    FixedClock clock{EncodeDateTime(2026, 12, 9, 10, 0, 0, 0)};
    // Twelve months, which with the entry for no filter make the 13 entries of the organiser's
    // list.
    ScopedViewWindow window{At(2026, 1, 1), At(2026, 12, 31)};
    TStatusBar bar;
    TBasicPointMgr mgr;
    // Members are destroyed in reverse order, so host, with any form still in it, goes before the
    // manager and the bar.
    QWidget host;
};

} // namespace

// --- Month organiser ---------------------------------------------------------------------------

TEST_F(PointReportsTest, OrganizerOpensOnTheRememberedMonthAndStoresTheShownOne) {
    Task(mgr, At(2026, 3, 2, 8), 240);
    Task(mgr, At(2026, 3, 31, 8), 60);
    Task(mgr, At(2026, 6, 10, 8), 60);
    GlobalMgr->SetConfigValue("PointsOrganize", "LastShowMonth3", "01/03/2026 00:00");
    TPointsOrganize* f = TPointsOrganize::Execute(&host, tpTarea, &mgr);
    EXPECT_TRUE(f->StatusBar->isVisible());
    EXPECT_EQ(f->Date(), At(2026, 3, 1));
    EXPECT_EQ(f->cbMonthList->count(), 13);
    EXPECT_EQ(f->cbMonthList->currentText(), "marzo 2026");
    EXPECT_EQ(f->Grid->ColCount(), 9);
    EXPECT_EQ(f->Grid->Cells(0, 1), " 02 mar 26");
    // The header and one row for each of the two weeks with a task, those of 2 and 30 March; the
    // empty weeks between them get none.
    EXPECT_EQ(f->Grid->RowCount(), 3);
    EXPECT_EQ(f->lbCountHours->text(), "Total horas: 5.00 h");

    f->butNextClick();
    EXPECT_EQ(f->Date(), At(2026, 4, 1));
    EXPECT_EQ(f->Grid->RowCount(), 2);
    // First and last mean the months of the first and last point, March and June, not the ends of
    // the window; the centre is the clock's month.
    f->tbLastClick();
    EXPECT_EQ(f->Date(), At(2026, 6, 1));
    f->butPreviousClick();
    EXPECT_EQ(f->Date(), At(2026, 5, 1));
    f->tbFirstClick();
    EXPECT_EQ(f->Date(), At(2026, 3, 1));
    f->tbCenterClick();
    EXPECT_EQ(f->Date(), At(2026, 12, 1));
    EXPECT_EQ(f->cbMonthList->currentText(), "diciembre 2026");

    f->cbMonthList->setCurrentIndex(0); // "<No filtrar>": the whole window
    EXPECT_EQ(f->Date(), TFecha());
    EXPECT_EQ(f->cbMonthList->currentIndex(), 0);
    EXPECT_EQ(f->lbCountHours->text(), "Total horas: 6.00 h");
    // With no month chosen there is nothing to step from, so both buttons leave the date empty.
    f->butNextClick();
    f->butPreviousClick();
    EXPECT_EQ(f->Date(), TFecha());
    delete f;
    // Read after the delete, when the form has stored its date. An empty date is written as day
    // zero, 30/12/1899, and the next opening takes it for today's month, not for no filter.
    EXPECT_EQ(Setting("PointsOrganize", "LastShowMonth3"), "30/12/1899 00:00");

    f = TPointsOrganize::Execute(&host, tpTarea, &mgr);
    EXPECT_EQ(f->Date(), At(2026, 12, 1));
    delete f;
    // A stored value that is not a date opens on today's month.
    GlobalMgr->SetConfigValue("PointsOrganize", "LastShowMonth2", "primavera");
    f = TPointsOrganize::Execute(&host, tpHorario, &mgr);
    EXPECT_EQ(f->Date(), At(2026, 12, 1));
    delete f;
}

TEST_F(PointReportsTest, OrganizerLinesFollowTheMenuOnScreenAndOnPaper) {
    Task(mgr, At(2026, 3, 2, 8), 240);
    Task(mgr, At(2026, 3, 2, 14), 120);
    GlobalMgr->SetConfigValue("PointsOrganize", "LastShowMonth3", "01/03/2026 00:00");
    TPointsOrganize* f = TPointsOrganize::Execute(&host, tpTarea, &mgr);
    f->SetHint("Tareas de García López, Ana");
    const int line = f->LineHeight();
    EXPECT_GT(line, 0);
    EXPECT_EQ(f->Grid->RowHeights(0), line + 4);
    EXPECT_EQ(f->Grid->RowHeights(1), 3 * line);
    // Three lines are checked at the start and a click toggles its own, so the activity makes
    // four.
    f->mi_ShowHoursClick(f->miShowActivity);
    EXPECT_EQ(f->Grid->RowHeights(1), 4 * line);
    using Lines = std::vector<std::vector<std::string>>;
    // The two tasks share a Monday and so need two grid rows, each of four lines: 2 x 4 = 8. Index
    // 2 is the third line of the first task, under Monday in column 1.
    EXPECT_EQ(f->PrintLines().size(), 8u);
    EXPECT_EQ(f->PrintLines()[2], (std::vector<std::string>{"", "Urgencias", "", "", "", "", "", "", ""}));
    // The points have three lines: the fourth stays empty.
    EXPECT_EQ(f->PrintLines()[3], (std::vector<std::string>(9, "")));
    // All four are on by now, so one click on each turns them all off; the row keeps the height of
    // one line instead of vanishing.
    for (TMenuItem* item : {f->miShowPointType, f->miShowDurInterval, f->miShowInterval, f->miShowActivity})
        f->mi_ShowHoursClick(item);
    EXPECT_EQ(f->Grid->RowHeights(1), line);
    // Nothing checked: the week and the total still print, one line per row.
    EXPECT_EQ(f->PrintLines(), (Lines{{" 02 mar 26", "", "", "", "", "", "", "", "6.00 h"},
                                      {"", "", "", "", "", "", "", "", ""}}));
    // Only this line is turned back on. It prints a task's second text, its start time, so the
    // 14:00 looked for below comes from the second task.
    f->mi_ShowHoursClick(f->miShowDurInterval);
    TRecordingPrinter& printer = UsePrinter();
    f->tbPrintClick();
    EXPECT_EQ(printer.Orientation(), poLandscape);
    ASSERT_FALSE(printer.Texts.empty());
    EXPECT_EQ(printer.Texts.front().Text, "Tareas de García López, Ana");
    bool printed = false;
    for (const TRecordedText& t : printer.Texts) printed = printed || t.Text == "14:00";
    EXPECT_TRUE(printed);
    delete f;
}

TEST_F(PointReportsTest, OrganizerPrintoutBreaksPages) {
    // Five tasks a day need five rows a week, and March 2026, from Sunday the 1st to Tuesday the
    // 31st, touches six weeks: about 30 rows, too many for one page of this size.
    for (int d = 1; d <= 31; ++d)
        for (int h : {6, 9, 12, 15, 18})
            Task(mgr, At(2026, 3, d, h), 60);
    GlobalMgr->SetConfigValue("PointsOrganize", "LastShowMonth3", "01/03/2026 00:00");
    TPointsOrganize* f = TPointsOrganize::Execute(&host, tpTarea, &mgr);
    TRecordingPrinter& printer = UsePrinter(1000, 1400);
    f->tbPrintClick();
    ASSERT_GT(printer.Pages(), 1);
    // Each further page starts with the header, in heavy type.
    const std::vector<std::string> header = BoldTexts(printer, 2);
    EXPECT_NE(std::find(header.begin(), header.end(), " Horas trabajo"), header.end());
    delete f;
}

// --- Weekly report -----------------------------------------------------------------------------

TEST_F(PointReportsTest, ReportModalThenEmbeddedOnTheSameWeek) {
    TBasicPointMgr ana, luis;
    ana.m_Code = "García López, Ana";
    ana.m_Code2 = "E1001";
    luis.m_Code = "Ruiz, Luis";
    Task(ana, At(2026, 12, 7, 8), 480);
    Task(ana, At(2026, 12, 8, 8), 480);
    Task(luis, At(2026, 12, 9, 8), 240);
    // Counted although the report asks for tpTarea: 8 + 8 + 4 + 2 = 22 h. It shares a Wednesday
    // with Luis's task, so he takes two rows, which with Ana's one and the header make 4.
    Task(luis, At(2026, 12, 9, 14), 120, tpCobertura);
    const TListPointsMgr map{{1, &ana}, {2, &luis}};
    // Queued before ExecuteModal, which returns only when the form has closed; the step runs while
    // it is open.
    runner.Form([this](TForm& form) {
        auto* r = dynamic_cast<TReportOrganize*>(&form);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Caption(), "Presencia semanal");
        EXPECT_TRUE(r->StatusBar->isVisible());
        EXPECT_FALSE(r->butFiltro->isEnabled());
        EXPECT_EQ(r->Grid->RowCount(), 4);
        EXPECT_EQ(r->lbDate->text(), "07 diciembre 2026 - 13 diciembre 2026");
        EXPECT_EQ(r->lbCountHours->text(), "Total horas: 22.00 h");
        // The bar counts employees and not grid rows: those with points in the week, out of those
        // passed in.
        EXPECT_EQ(bar.PanelText(2), " Filas: 2 / 2");
        EXPECT_EQ(r->Grid->ColWidths(0), r->Grid->TextWidth("GARCÍA LÓPEZ, ANA"));
        r->butPreviousClick();
        EXPECT_EQ(r->lbDate->text(), "30 noviembre 2026 - 06 diciembre 2026");
        EXPECT_EQ(r->Grid->RowCount(), 2);
        EXPECT_EQ(bar.PanelText(2), " Filas: 0 / 2");
        TRecordingPrinter& printer = UsePrinter();
        // Back to the week of the 7th, because the page prints the week on show.
        r->butNextClick();
        r->tbPrintClick();
        ASSERT_FALSE(printer.Texts.empty());
        EXPECT_EQ(printer.Texts.front().Text, "Presencia semanal  -  07 diciembre 2026 - 13 diciembre 2026");
        bool manager = false;
        for (const TRecordedText& t : printer.Texts) manager = manager || t.Text == "E1001";
        EXPECT_TRUE(manager);
    });
    TReportOrganize::ExecuteModal(nullptr, "Presencia semanal", tpTarea, map);
    EXPECT_EQ(Setting("TReportOrganize", "LastShowMonth3"), "07/12/2026 00:00");
    // The modal report has no buttons: Escape, pressed on its grid, closes it.
    runner.Form([](TForm& form) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent handles the key before it returns and does not take the event over, so the
        // event can live on the stack and the result can be read at once.
        QApplication::sendEvent(static_cast<TReportOrganize&>(form).Grid, &escape);
        EXPECT_EQ(form.ModalResult(), mrCancel);
    });
    TReportOrganize::ExecuteModal(nullptr, "Presencia semanal", tpTarea, map);
    EXPECT_EQ(Setting("TReportOrganize", "RememberConfig"), "1");

    // The embedded report of the same type opens on that week and refreshes on new data.
    TReportOrganize* r = TReportOrganize::Execute(&host, tpTarea, map);
    EXPECT_EQ(r->Date(), At(2026, 12, 7));
    r->butPreviousClick();
    EXPECT_EQ(r->Date(), At(2026, 11, 30));
    r->butNextClick();
    // The fixed column grows with the rows, three lines high each, down to the last one.
    QCoreApplication::processEvents();
    const QImage shown = r->Grid->grab().toImage();
    // CellRect counts from the client area and the image from the widget's corner, hence
    // ClientOrigin below. A pixel near the last cell's lower right corner shows whether the
    // painted column reaches that far.
    const TRect lastManager = r->Grid->CellRect(0, 3);
    EXPECT_EQ(r->Grid->RowHeights(3), 3 * r->LineHeight());
    EXPECT_EQ(shown.pixelColor(r->Grid->ClientOrigin() + QPoint(lastManager.Right - 3, lastManager.Bottom - 3)),
              ToQColor(r->Grid->FixedColor));
    r->SetPendingRefresh(true);
    r->Refresh({{2, &luis}});
    EXPECT_FALSE(r->IsPendingRefresh());
    EXPECT_EQ(r->Grid->RowCount(), 3);
    EXPECT_EQ(bar.PanelText(2), " Filas: 1 / 1");
    r->Refresh({});
    EXPECT_EQ(r->Grid->RowCount(), 2);
    EXPECT_EQ(r->lbDate->text(), "07 diciembre 2026 - 13 diciembre 2026"); // kept
    r->Free();
    EXPECT_EQ(Setting("TReportOrganize", "LastShowMonth3"), "07/12/2026 00:00");
}

TEST_F(PointReportsTest, ReportPrintoutRepeatsTheHeaderOnEveryPage) {
    TListPointsMgr map;
    // The map holds bare pointers. Each manager sits on the heap, where growth of the vector does
    // not move it, and has to outlive the report.
    std::vector<std::unique_ptr<TBasicPointMgr>> staff;
    for (int i = 0; i < 40; ++i) {
        staff.push_back(std::make_unique<TBasicPointMgr>());
        staff.back()->m_Code = "Empleado " + std::to_string(i);
        Task(*staff.back(), At(2026, 12, 7 + i % 5, 8), 480);
        map[i] = staff.back().get();
    }
    GlobalMgr->SetConfigValue("TReportOrganize", "LastShowMonth3", "07/12/2026 00:00");
    TReportOrganize* r = TReportOrganize::Execute(&host, tpTarea, map);
    TRecordingPrinter& printer = UsePrinter(1000, 1400);
    r->tbPrintClick();
    ASSERT_GT(printer.Pages(), 1);
    for (int page = 2; page <= printer.Pages(); ++page) {
        const std::vector<std::string> header = BoldTexts(printer, page);
        EXPECT_NE(std::find(header.begin(), header.end(), "Totales"), header.end()) << page;
    }
    r->Free();
}

// --- Counters ----------------------------------------------------------------------------------

// The type column shows the name of any point type whole ("Baja laboral", "Reducción Jornada"),
// in the test's font and in the URW set's, whichever types the period holds.
TEST_F(PointReportsTest, TheCountersTypeColumnShowsEveryTypeWhole) {
    TBasicPointMgr ana;
    ana.m_Code = "E1001 García";
    Task(ana, At(2026, 3, 2, 8), 480, tpBajaLaboral);
    Task(ana, At(2026, 3, 3, 8), 480);
    const TListPointsMgr map{{1, &ana}};
    ForEachDesktopFont([&](const std::string& family) {
        SCOPED_TRACE(family);
        // Written anew for each font: the monthly counter leaves 01/03/2026, a Sunday, from which
        // a weekly one would open on the week of 23 February, without these two points.
        GlobalMgr->SetConfigValue("TReportCounter", "LastShowMonth0", "02/03/2026 00:00");
        for (TTimesGroup group : {tgSemanal, tgMensual}) {
            TReportCounter* c = TReportCounter::Execute(&host, group, tpAny, map);
            const QFontMetrics metrics(ToQFont(c->Grid->Font()));
            // With a substituted font the widths below would prove nothing, so the test stops
            // here.
            ASSERT_EQ(c->Grid->Font().Name, family);
            EXPECT_EQ(c->Grid->Cells(1, 1), "Tarea");
            EXPECT_EQ(c->Grid->Cells(1, 2), "Baja laboral");
            for (short type = tpLibre; type <= tpAumentoJornada; ++type) {
                const std::string name = GetIncidenceTypeAsStr(type);
                EXPECT_LE(metrics.horizontalAdvance(ToQ(name)) + 4, c->Grid->ColWidths(1)) << name;
            }
            c->Free();
        }
    });
}

TEST_F(PointReportsTest, CountersLayTheirColumnsOutPerPeriodAndPrint) {
    TBasicPointMgr ana;
    ana.m_Code = "E1001 García";
    Task(ana, At(2026, 1, 31, 22), 480);
    Task(ana, At(2026, 4, 1, 8), 480);
    Task(ana, At(2026, 4, 30, 8), 480);
    const TListPointsMgr map{{1, &ana}};
    GlobalMgr->SetConfigValue("TReportCounter", "LastShowMonth0", "15/01/2026 00:00");
    TReportCounter* c = TReportCounter::Execute(&host, tgMensual, tpAny, map);
    EXPECT_EQ(c->Date(), At(2026, 1, 1));
    // Name, type, the days and the total: 31 + 3 = 34 columns, with day d in column d + 1.
    // February has 28 + 3 = 31, April 33 and a week 7 + 3 = 10.
    EXPECT_EQ(c->Grid->ColCount(), 34);
    // The night shift of 31 January ends in February but counts whole on the day it starts.
    EXPECT_EQ(c->Grid->Cells(32, 1), "8 h ");
    // Every day's hours show whole, however many days share the width.
    for (int col = 2; col < c->Grid->ColCount() - 1; ++col)
        for (int row = 0; row < c->Grid->RowCount(); ++row)
            EXPECT_LE(c->Grid->TextWidth(c->Grid->Cells(col, row)) + 4, c->Grid->ColWidths(col)) << col << "," << row;
    c->butNextClick(); // February: fewer days, the columns are laid out again
    EXPECT_EQ(c->Grid->ColCount(), 31);
    EXPECT_EQ(c->Columns(), 31);
    EXPECT_EQ(c->Grid->Cells(29, 0), "28");
    EXPECT_EQ(c->Grid->Cells(30, 0), "Totales");
    c->butNextClick();
    c->butPreviousClick(); // from 1 March back to February
    EXPECT_EQ(c->Date(), At(2026, 2, 1));
    c->butNextClick();
    c->butNextClick();
    EXPECT_EQ(c->Date(), At(2026, 4, 1));
    EXPECT_EQ(c->Grid->ColCount(), 33);
    EXPECT_EQ(c->Grid->Cells(31, 1), "8 h ");
    c->SetCaption("Contador mensual");
    TRecordingPrinter& printer = UsePrinter();
    c->tbPrintClick();
    EXPECT_EQ(printer.Orientation(), poLandscape);
    ASSERT_FALSE(printer.Texts.empty());
    EXPECT_EQ(printer.Texts.front().Text, "Contador mensual - 01 abril 2026 - 30 abril 2026");
    c->Free();
    EXPECT_EQ(Setting("TReportCounter", "LastShowMonth0"), "01/04/2026 00:00");

    // The weekly counter shares the key; a week keeps the printer's orientation.
    c = TReportCounter::Execute(&host, tgSemanal, tpAny, map);
    // The monthly counter left 1 April, a Wednesday, whose week starts on Monday 30 March.
    EXPECT_EQ(c->Date(), At(2026, 3, 30));
    EXPECT_EQ(c->Grid->ColCount(), 10);
    EXPECT_EQ(c->Grid->Cells(4, 1), "8 h "); // Wednesday 1 April
    TRecordingPrinter& portrait = UsePrinter();
    c->tbPrintClick();
    EXPECT_EQ(portrait.Orientation(), poPortrait);
    // Here the ends come from the window and not from the points: 1 January and 31 December 2026
    // lie in the weeks of 29 December 2025 and 28 December 2026. Past them the buttons change
    // nothing.
    c->tbFirstClick();
    EXPECT_EQ(c->Date(), At(2025, 12, 29));
    c->butPreviousClick();
    EXPECT_EQ(c->Date(), At(2025, 12, 29));
    c->tbLastClick();
    EXPECT_EQ(c->Date(), At(2026, 12, 28));
    c->butNextClick();
    EXPECT_EQ(c->Date(), At(2026, 12, 28));
    c->tbCenterClick();
    EXPECT_EQ(c->Date(), At(2026, 12, 7));
    c->Free();
}

// The counters print what their window shows: under the title the task hours in heavy type, then
// every text of the cells whole in its column, a long name as much as each day's hours, and the
// table within the page's frame; a month on a landscape page, a week on a portrait one.
TEST_F(PointReportsTest, ACountersPageShowsWhatItsWindowShows) {
    TBasicPointMgr jorge, eva;
    jorge.m_Code = "G06 - Jorge Nieto Fernández de la Vega";
    eva.m_Code = "G08 - Eva Sol";
    for (int d = 1; d <= 31; ++d) {
        if (At(2026, 12, d).DayOfWeek() > 5) continue;
        Task(jorge, At(2026, 12, d, 8), 420, tpHorario);
        Task(jorge, At(2026, 12, d, 8), 360);
        Task(eva, At(2026, 12, d, 8), 480, tpHorario);
    }
    const TListPointsMgr map{{1, &jorge}, {2, &eva}};
    GlobalMgr->SetConfigValue("TReportCounter", "LastShowMonth0", "09/12/2026 00:00");
    // The order matters: the month stores 1 December, so the week shown next is 30 November to 6
    // December. Only Jorge's tpTarea points count, 6 h each: 23 working days give 138 h, and the
    // four from 1 to 4 December give 24 h.
    for (TTimesGroup group : {tgMensual, tgSemanal}) {
        SCOPED_TRACE(group == tgMensual ? "mes" : "semana");
        TReportCounter* c = TReportCounter::Execute(&host, group, tpAny, map);
        c->SetCaption("Contadores");
        const std::string hours = FromQ(c->lbCountHours->text());
        EXPECT_EQ(hours, group == tgMensual ? "Total horas de tareas: 138.00 h" : "Total horas de tareas: 24.00 h");
        TRecordingPrinter& printer = UsePrinter();
        c->tbPrintClick();
        ASSERT_GE(printer.Texts.size(), 2u);
        EXPECT_EQ(printer.Texts[0].Text, "Contadores - " + FromQ(c->lbDate->text()));
        EXPECT_EQ(printer.Texts[1].Text, hours);
        EXPECT_TRUE(printer.Texts[1].Bold);
        EXPECT_EQ(printer.Texts[2].Text, "Código");
        const bool landscape = group == tgMensual;
        EXPECT_EQ(printer.Orientation(), landscape ? poLandscape : poPortrait);
        // The frame leaves 5 % of the width on a landscape page and 8 % on a portrait one; for a
        // width of 2480 the latter gives 2480 - 198 = 2282.
        const int frameRight = printer.PageWidth() - int(printer.PageWidth() * (landscape ? 0.05 : 0.08));
        TCanvas* page = printer.Canvas();
        int cells = 0;
        for (const TRecordedText& t : printer.Texts) {
            // Skips the title and the hours. The texts lie in one vector, so comparing addresses
            // compares positions.
            if (&t < &printer.Texts[2]) continue;
            ++cells;
            // TextWidth measures in the canvas's current font, so the font each text was printed
            // in is set first.
            page->Font = t.Font;
            EXPECT_LE(t.X + page->TextWidth(t.Text), t.Clip.Right) << t.Text;
            EXPECT_LE(t.Clip.Right, frameRight) << t.Text;
        }
        // Empty cells are recorded as well, so the table has one text for each cell, header
        // included.
        EXPECT_EQ(cells, c->Grid->ColCount() * c->Grid->RowCount());
        c->Free();
    }
}
