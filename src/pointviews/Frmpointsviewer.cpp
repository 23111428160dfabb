/*
 * Shows one manager's points in one of three views picked by m_ViewKind: 0 is a list, 1 a table by
 * weeks, 2 an hour chart of a single week. The view buttons, the month list and the format menu
 * change their piece of state and call iShow, which runs the fill of the current view and then
 * adjusts columns and selected row. List and weeks go by m_Month, while the chart goes by
 * m_WeekStart and is painted cell by cell in GridDrawCell. View, format and height are kept in the
 * settings when the frame has a section name.
 */
#include "Frmpointsviewer.h"

#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "Globalmgr.h"
#include "Graphicsmgr.h"
#include "Pointsgrid.h"
#include "Pointslayout.h"
#include "Rutinasfecha.h"
#include "Sysutils.h"
#include "Tcursorsmgr.h"

TPointsViewer::TPointsViewer(QWidget* owner) : TFrame(owner) {
    SetName("PointsViewer");
    resize(495, 342);
    setMinimumWidth(350);
    ToolBar = MakeViewToolBar(this);
    tbList = AddToolButton(ToolBar, "tbList", "Mostrar lista de puntos", QStyle::SP_FileDialogListView, true);
    tbWeeks = AddToolButton(ToolBar, "tbWeeks", "Mostrar distribución semanal", QStyle::SP_FileDialogDetailedView, true);
    tbGantt = AddToolButton(ToolBar, "tbGantt", "Mostrar la lista de puntos en diagrama Gantt semanal",
                            QStyle::SP_FileDialogInfoView, true);
    // Hides the button just added, so this line has to follow directly after tbGantt. In a
    // QToolBar a widget is hidden through its action, not through the widget itself.
    ToolBar->actions().back()->setVisible(false);
    tbGantt->setEnabled(false);
    GroupButtons(this, {tbList, tbWeeks, tbGantt});
    AddViewTools(ToolBar, {"Salto al primer horario", "", "Salto al último horario"}, tbFirst, tbCenter, tbLast,
                 butPrint, cbMonthList, lbCountHours);

    Grid = new TStringGrid(this);
    StyleViewGrid(Grid, "Grid", clCream, 50,
                  goFixedVertLine | goFixedHorzLine | goVertLine | goColSizing | goRowSelect,
                  "Lista de puntos existentes en el calendario");
    Grid->SetGridLineWidth(0);
    Grid->OnDrawCell = [this](QObject* s, int c, int r, TRect rect, unsigned state) { GridDrawCell(s, c, r, rect, state); };
    StackView(this, ToolBar, Grid);

    PopupMenu = new TPopupMenu(this);
    PopupMenu->Items()->Enabled = false;
    const struct {
        TMenuItem** item;
        const char* caption;
        const char* hint;
    } items[] = {{&mi_ShowHours, "Mostrar duración", "En el grid se mostrarán las duraciones"},
                 {&miShowInterval, "Mostrar intervalo", "En el grid se mostrará el rango de validez"},
                 {&miShowDurInterval, "Mostrar inicio - duración", "En el grid se mostrará HORA de inicio y duración"}};
    // The position in the array becomes the item's Tag and from there m_Format, which is also
    // saved in the settings. Reordering the entries would change the meaning of stored values and
    // break iCheckFormat, which relies on 1 for the interval and 2 for start and duration.
    for (int i = 0; i < 3; ++i) {
        auto* item = new TMenuItem(PopupMenu);
        item->Caption = items[i].caption;
        item->Hint = items[i].hint;
        item->Tag = i;
        item->RadioItem = true;
        item->GroupIndex = 1;
        item->OnClick = [this, item](QObject*) { mi_ShowHoursClick(item); };
        PopupMenu->Items()->Add(item);
        *items[i].item = item;
    }
    miShowDurInterval->Checked = true;

    OnClick(tbList, [this] { tbListClick(); });
    OnClick(tbWeeks, [this] { tbWeeksClick(); });
    OnClick(tbGantt, [this] { tbGanttClick(); });
    OnClick(tbFirst, [this] { tbFirstClick(); });
    OnClick(tbCenter, [this] { tbCenterClick(); });
    OnClick(tbLast, [this] { tbLastClick(); });
    OnClick(butPrint, [this] { butPrintClick(); });
    connect(cbMonthList, &QComboBox::currentIndexChanged, this,
            [this] { TApplication::Guard([this] { cbMonthListChange(); }); });
    OnResize = [this](QObject* s) { FrameResize(s); };
    FollowSizeOf(Grid);

    iCreateTable();
    iShowList(0);
    SelectEntry(cbMonthList, 0);
}

TPointsViewer::~TPointsViewer() {
    // Guard keeps an exception from leaving the destructor, which would end the program.
    // SaveConfig does nothing for a frame without a section.
    TApplication::Guard([this] { SaveConfig(); });
}

TPointsViewer* TPointsViewer::Execute(QWidget* parent, TBasicPointMgr* mgr, TTimePointType type) {
    auto* frame = new TPointsViewer(parent);
    frame->EmbedInto(parent);
    TFecha today = TFecha(Now());
    // When today lies outside the view window, the month of the window's first day is used: a
    // window starting on 1 September opens on month 9. m_Month has to be set before SetParams,
    // which selects the list entry from it.
    if (!RutinasFecha::IsVisibleDate(today)) today = RutinasFecha::StartViewDate;
    frame->m_Month = short(today.Month());
    frame->SetParams(mgr, type);
    return frame;
}

void TPointsViewer::SetParams(TBasicPointMgr* mgr, TTimePointType type) {
    // Type and manager are stored before the list is touched, so a fill started by the selection
    // would already see the new ones.
    m_PointType = type;
    m_PointMgr = mgr;
    SelectEntry(cbMonthList, m_Month);
}

void TPointsViewer::Show(short month) {
    m_Month = month;
    SelectEntry(cbMonthList, month);
    iShow(month);
}

void TPointsViewer::Refresh() {
    Show(m_Month);
    Grid->Refresh();
}

void TPointsViewer::iCreateTable() {
    // Reads m_ViewKind, so callers set the view first. The chart's eight columns are the hours and
    // seven days.
    if (m_ViewKind == 0) {
        Grid->SetColCount(7);
        Grid->SetColWidths(0, Grid->TextWidth(PointsWidths::ListWeek));
    } else {
        Grid->SetColCount(8);
    }
    if (cbMonthList->count() == 0) FillEntries(cbMonthList, MonthFilterEntries());
}

void TPointsViewer::iPut(const TPointsTable& table) {
    FillGrid(Grid, table.Cells);
    lbCountHours->setText(ToQ(table.Label));
}

void TPointsViewer::iShow(short month) {
    m_Month = month;
    // The default row for a view that sets none: the list and weeks fills replace it with their
    // table's TopRow, the chart does not.
    m_TopRow = 1;
    if (m_ViewKind == 0)
        iShowList(month);
    else if (m_ViewKind == 1)
        iShowWeeks(month);
    else
        iShowGantt(m_WeekStart, m_WeekStart.IsZero());
    FrameResize(this);
    // The row is capped at the last one: TopRow 12 in a grid of 10 rows selects row 9, and a grid
    // with only its heading selects row 0.
    if (m_ViewKind != 2) Grid->SetRow(std::min(m_TopRow, Grid->RowCount() - 1));
    // The chart is laid by week and ignores the month, so the list is disabled there.
    cbMonthList->setEnabled(m_ViewKind != 2);
}

void TPointsViewer::iShowList(short month) {
    TPointsTable table = LayPointsList(m_PointMgr, m_PointType, month, TFecha(Now()));
    iPut(table);
    Grid->SetColWidths(0, Grid->TextWidth(PointsWidths::ListWeek));
    m_TopRow = table.TopRow;
}

void TPointsViewer::iShowWeeks(short month) {
    TPointsTable table = LayPointsWeeks(m_PointMgr, m_PointType, month, m_Format, TFecha(Now()));
    iPut(table);
    Grid->SetColWidths(0, Grid->TextWidth(PointsWidths::WeeksWeek));
    m_TopRow = table.TopRow;
}

void TPointsViewer::iShowGantt(TFecha week, bool pick) {
    // With pick set, the week passed in is ignored and ChartCentreWeek chooses one; otherwise the
    // given week is taken as it is. Without a manager m_WeekStart stays unchanged.
    if (m_PointMgr) m_WeekStart = pick ? ChartCentreWeek(*m_PointMgr, TFecha(Now())) : week;
    iPut(LayPointsChart(m_PointMgr, m_WeekStart));
    Grid->SetColWidths(0, Grid->TextWidth(PointsWidths::ChartHour));
}

void TPointsViewer::FrameResize(QObject*) {
    TGraphics::TestResizeWidth(this, Grid);
    // The columns share the width, but each shows its texts whole (its dates among them): the
    // grid scrolls sideways when the window is narrower.
    for (int c = 1; c < Grid->ColCount(); ++c)
        if (const int needs = WidestColumnText(Grid, c, c, 0); Grid->ColWidths(c) < needs) Grid->SetColWidths(c, needs);
}

void TPointsViewer::GridDrawCell(QObject*, int col, int row, TRect rect, unsigned) {
    TCanvas* canvas = Grid->Canvas();
    if (m_ViewKind == 2 && m_PointMgr && row > 0 && col > 0) {
        // Column 1 is the first day and row 1 the hour from midnight, in seconds from m_WeekStart.
        // Column 3, row 9 gives 2 * 86400 + 8 * 3600 = 201600, the third day at 08:00. This has to
        // match the layout LayPointsChart gives the grid.
        const TFecha hour(m_WeekStart.Value() + int64_t(col - 1) * 86400 + int64_t(row - 1) * 3600);
        const THourPaint paint = PaintHourCell(*m_PointMgr, hour, rect, 0, false, false);
        if (paint.Filled) {
            canvas->Brush.Color = paint.Color;
            canvas->FillRect(rect);
        }
        // Hour cells carry no text, so one without a point is left unpainted. The chart's headings
        // go on to the text drawing below.
        return;
    }
    canvas->TextRect(rect, rect.Left + 2, rect.Top + 2, Grid->Cells(col, row));
}

void TPointsViewer::tbListClick() {
    // The format menu belongs to the weeks view, the one fill that uses m_Format, so the other two
    // views take it off the grid.
    Grid->PopupMenu = nullptr;
    m_ViewKind = 0;
    tbList->setChecked(true);
    iCreateTable();
    iShow(m_Month);
}

void TPointsViewer::tbWeeksClick() {
    Grid->PopupMenu = PopupMenu;
    m_ViewKind = 1;
    tbWeeks->setChecked(true);
    iCreateTable();
    iShow(m_Month);
}

void TPointsViewer::tbGanttClick() {
    Grid->PopupMenu = nullptr;
    m_ViewKind = 2;
    tbGantt->setChecked(true);
    // The month is only passed through. The chart opens on the week it showed last, or picks one
    // if m_WeekStart is still zero.
    iShow(m_Month);
}

void TPointsViewer::tbFirstClick() {
    if (m_ViewKind == 2) {
        // Goes back a week only while the shown week starts after the first date. With a first
        // date of 10 May, the week of 13 May steps to 6 May, and there the button stops.
        if (m_PointMgr && m_WeekStart > m_PointMgr->GetFirstDate(m_WeekStart)) {
            iShowGantt(m_WeekStart.IncDay(-7), false);
            Grid->Refresh();
        }
        return;
    }
    // Row 0 is the heading, so row 1 is the first that can be selected, and a grid of one row has
    // nothing to go to.
    if (Grid->RowCount() > 1 && Grid->Row() > 1) Grid->SetRow(1);
}

void TPointsViewer::tbCenterClick() {
    if (m_ViewKind == 2) {
        if (!m_PointMgr) return;
        // The true argument makes iShowGantt choose the week afresh, whatever week is passed.
        iShowGantt(m_WeekStart, true);
        Grid->Refresh();
        return;
    }
    if (Grid->RowCount() > 1 && Grid->Row() > 1) Grid->SetRow(Grid->RowCount() / 2);
}

void TPointsViewer::tbLastClick() {
    if (m_ViewKind == 2) {
        if (m_PointMgr && m_WeekStart < m_PointMgr->GetLastDate(m_WeekStart)) {
            iShowGantt(m_WeekStart.IncDay(7), false);
            Grid->Refresh();
        }
        return;
    }
    if (Grid->RowCount() > 1 && Grid->Row() < Grid->RowCount() - 1) Grid->SetRow(Grid->RowCount() - 1);
}

void TPointsViewer::butPrintClick() {
    PrintViewGrid(this, Grid, ManagerTitle(m_PointMgr));
}

void TPointsViewer::cbMonthListChange() {
    // Index -1 means no selection, so there is no month to read.
    if (cbMonthList->currentIndex() < 0) return;
    iShow(short(cbMonthList->currentData().toLongLong()));
}

void TPointsViewer::mi_ShowHoursClick(TMenuItem* item) {
    // Exactly one format stays ticked: the clicked one.
    for (TMenuItem* i : {mi_ShowHours, miShowInterval, miShowDurInterval})
        i->Checked = i == item;
    m_Format = short(item->Tag);
    iShow(m_Month);
}

void TPointsViewer::iCheckFormat() {
    // Duration is the fallback: it is ticked for 0 and for any value other than 1 and 2.
    mi_ShowHours->Checked = m_Format != 1 && m_Format != 2;
    miShowInterval->Checked = m_Format == 1;
    miShowDurInterval->Checked = m_Format == 2;
}

void TPointsViewer::LoadConfig() {
    if (m_Section.empty()) return;
    // The view is read before iCreateTable, which sizes the columns by it. Nothing here refills
    // the grid, so a caller has to follow with Show or Refresh to see the points in the loaded
    // view and format.
    m_ViewKind = ReadChoice(GlobalMgr->GetConfigValue(m_Section, "PointsTypeView", "0"), 2);
    (m_ViewKind == 0 ? tbList : m_ViewKind == 1 ? tbWeeks : tbGantt)->setChecked(true);
    Grid->PopupMenu = m_ViewKind == 1 ? PopupMenu : nullptr;
    iCreateTable();
    m_Format = ReadChoice(GlobalMgr->GetConfigValue(m_Section, "PointsTypeFormat", "0"), 2);
    iCheckFormat();
    const int32_t height = StrToIntDef(GlobalMgr->GetConfigValue(m_Section, "PointsViewerHeight", "0"), 0);
    // The stored height applies only to a frame without a parent, as an embedded one fills its
    // parent. Zero, the default for a missing or unreadable number, leaves the height alone.
    if (height > 0 && !parentWidget()) resize(width(), height);
}

void TPointsViewer::SaveConfig() {
    if (m_Section.empty()) return;
    // The keys have to stay the same as those LoadConfig reads.
    GlobalMgr->SetConfigValue(m_Section, "PointsTypeView", m_ViewKind);
    GlobalMgr->SetConfigValue(m_Section, "PointsTypeFormat", m_Format);
    GlobalMgr->SetConfigValue(m_Section, "PointsViewerHeight", height());
}
