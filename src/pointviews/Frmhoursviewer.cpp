/*
 * Shows the time points of one period in a grid of days by hours and prints the same picture. A
 * change of view or manager runs iCreateTable, which lays out the table and snaps the start date
 * to a period, and then iShow, which loads the points into m_ShownPoints and adapts the sizes;
 * moving to another date needs only iShow. Painting, the hours label and the status text all read
 * that one list. The view kind and the start date are kept in the configuration.
 */
#include "Frmhoursviewer.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "Globalmgr.h"
#include "Graphicsmgr.h"
#include "Messagesmgr.h"
#include "Pointsgrid.h"
#include "Tcursorsmgr.h"

THoursViewer::THoursViewer(QWidget* owner) : TFrame(owner), m_StartDate(TFecha(Now()).Date()) {
    SetName("HoursViewer");
    resize(495, 342);
    setMinimumWidth(350);
    ToolBar = MakeViewToolBar(this);
    tbWeek = AddToolButton(ToolBar, "tbWeek", "Mostrar distribución semanal", QStyle::SP_FileDialogListView, true);
    tb2Weeks = AddToolButton(ToolBar, "tb2Weeks", "Mostrar distribución quincenal", QStyle::SP_FileDialogDetailedView, true);
    GroupButtons(this, {tbWeek, tb2Weeks});
    AddViewTools(ToolBar,
                 {"Salto al anterior intervalo horario", "Muestra el intervalo horario de la fecha actual",
                  "Salto al siguiente intervalo horario"},
                 tbFirst, tbCenter, tbLast, butPrint, cbMonthList, lbCountHours);

    Grid = new TStringGrid(this);
    StyleViewGrid(Grid, "Grid", clMoneyGreen, 25,
                  goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goRowSelect, "");
    Grid->OnDrawCell = [this](QObject* s, int c, int r, TRect rect, unsigned state) { GridDrawCell(s, c, r, rect, state); };
    Grid->OnMouseMove = [this](QObject* s, TShiftState shift, int x, int y) { GridMouseMove(s, shift, x, y); };
    StackView(this, ToolBar, Grid);

    // The grid gets this menu only with the two-week view, from tb2WeeksClick or LoadConfig.
    PopupMenu = new TPopupMenu(this);
    const char* captions[] = {"Mostrar duración", "Mostrar intervalo", "Mostrar inicio - duración"};
    for (int i = 0; i < 3; ++i) {
        auto* item = new TMenuItem(PopupMenu);
        item->Caption = captions[i];
        item->Tag = i;
        item->RadioItem = true;
        item->Checked = i == 2;
        item->OnClick = [this, item](QObject*) { mi_ShowHoursClick(item); };
        PopupMenu->Items()->Add(item);
    }

    OnClick(tbWeek, [this] { tbWeekClick(); });
    OnClick(tb2Weeks, [this] { tb2WeeksClick(); });
    OnClick(tbFirst, [this] { tbFirstClick(); });
    OnClick(tbCenter, [this] { tbCenterClick(); });
    OnClick(tbLast, [this] { tbLastClick(); });
    OnClick(butPrint, [this] { butPrintClick(); });
    connect(cbMonthList, &QComboBox::currentIndexChanged, this,
            [this] { TApplication::Guard([this] { cbMonthListChange(); }); });
    OnResize = [this](QObject* s) { FrameResize(s); };
    FollowSizeOf(Grid);
    // Comes after the widgets are made, since it fills the list and the grid.
    iCreateTable();
}

THoursViewer::~THoursViewer() {
    m_ShownPoints.ClearPoints();
    // Writes nothing unless Execute has given the frame its section.
    TApplication::Guard([this] { SaveConfig(); });
}

THoursViewer* THoursViewer::Execute(QWidget* parent, TBasicPointMgr* mgr, TTimePointType type) {
    auto* frame = new THoursViewer(parent);
    frame->EmbedInto(parent);
    // Must be set before SetParams: with an empty section LoadConfig returns at once, and neither
    // lays out the table nor shows points.
    frame->m_Section = "HoursViewer_" + GetClassAsString(bcEmpleado);
    frame->SetParams(mgr, type);
    return frame;
}

void THoursViewer::SetParams(TBasicPointMgr* mgr, TTimePointType type) {
    m_PointType = type;
    m_PointMgr = mgr;
    // The shown points were borrowed from the former manager.
    m_ShownPoints.ClearPoints();
    // Reads the manager through iCreateTable and iShow, so m_PointMgr has to be the new one by
    // now.
    LoadConfig();
    FrameResize(this);
}

void THoursViewer::Refresh() {
    iCreateTable();
    iShow();
    FrameResize(this);
    Grid->Refresh();
}

void THoursViewer::iCreateTable() {
    m_Cells = LayHoursTable(m_Grid, TFecha(Now()));
    m_Periods = HoursPeriods(m_Grid, m_PointMgr);
    FillEntries(cbMonthList, m_Periods);
    // Needs the periods just computed for the present view, since a start date kept from the other
    // view need not begin one of them.
    m_StartDate = SnapToPeriod(m_Periods, m_StartDate);
    FillGrid(Grid, m_Cells);
    Grid->SetColWidths(0, Grid->TextWidth(PointsWidths::GridHour));
}

void THoursViewer::iShow() {
    iShowList();
    // Column widths depend on the texts that iShowList puts in the grid, so the sizes come after
    // it.
    FrameResize(this);
    cbMonthList->setEnabled(true);
}

void THoursViewer::iShowList() {
    if (!m_PointMgr) return;
    const TFecha end = m_StartDate.IncDay(short(m_Grid.PeriodDays()));
    // Without this the former period's points would stay in the list beside the new ones.
    m_ShownPoints.ClearPoints();
    for (TBasicPoint* p : m_PointMgr->GetPoints(m_StartDate, end, tpAny))
        m_ShownPoints.Add(p);
    LayHoursDays(m_Cells, m_StartDate);
    FillGrid(Grid, m_Cells);
    lbCountHours->setText(ToQ(HoursLabel(m_ShownPoints)));
    SelectEntry(cbMonthList, m_StartDate.Value());
}

void THoursViewer::FrameResize(QObject*) {
    TGraphics::TestResize(this, Grid);
    // The hours and the days share the grid's size, but never below what their texts need: a
    // row as high as its hour label and a day as wide as its title. In a smaller window the grid
    // scrolls instead of cutting the labels.
    const int cols = Grid->ColCount(), rows = Grid->RowCount();
    // iPaintCell writes the text 2 pixels below the cell's top; the 4 extra leave as much beneath
    // it.
    const int row = Grid->Canvas()->TextHeight("00:00") + 4;
    bool scrolls = false;
    if (rows > 1 && Grid->RowHeights(1) < row) {
        // The new default is meant for the hour rows, so the title row's own height is kept and
        // put back.
        const int first = Grid->RowHeights(0);
        Grid->SetDefaultRowHeight(row);
        Grid->SetRowHeights(0, first);
        scrolls = true;
    }
    if (cols > 1) {
        const int first = Grid->ColWidths(0);
        // With a grid 495 wide, a scroll bar of 15, an hour column of 45 and 8 columns, each of
        // the 7 days gets (495 - 15 - 45 - 8) / 7 = 61 pixels.
        int share = Grid->ColWidths(1);
        // Scrolling up and down, the days share what the vertical scroll bar leaves.
        if (scrolls)
            share = (Grid->Width() - Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - first - cols) / (cols - 1);
        // A title wider than the share wins, even if the columns together then exceed the window.
        Grid->SetDefaultColWidth(std::max(share, WidestColumnText(Grid, 1, cols - 1, 0)));
        Grid->SetColWidths(0, first);
    }
    // Taken once the row height is settled, for GridDrawCell to use: a row of 24 pixels gives 0.4
    // per minute and quarters of 6.
    m_PixelsPerMinute = float(Grid->RowHeights(1)) / 60.0f;
    m_QuarterHeight = float(Grid->RowHeights(1)) * 0.25f;
}

void THoursViewer::GridDrawCell(QObject*, int col, int row, TRect rect, unsigned) {
    iPaintCell(Grid->Canvas(), col, row, rect, m_PixelsPerMinute, m_QuarterHeight);
}

// The screen and the printed page paint a cell alike, each at its own scale.
void THoursViewer::iPaintCell(TCanvas* canvas, int col, int row, const TRect& rect, float pixelsPerMinute,
                              float quarterHeight) {
    if (row == 0 || col == 0) canvas->TextRect(rect, rect.Left + 2, rect.Top + 2, Grid->Cells(col, row));
    if (row > 0 && col > 0 && m_PointMgr) {
        // The title cells carry numbers besides their texts: the day in row 0 and the hour in
        // column 0. Their sum is the moment this cell stands for.
        const TFecha hour(int64_t(Grid->Objects(col, 0)) + int64_t(Grid->Objects(0, row)));
        const THourPaint paint =
            PaintHourCell(m_ShownPoints, hour, rect, pixelsPerMinute, true, col == Grid->ColCount() - 1);
        if (paint.Filled) {
            canvas->Brush.Color = paint.Color;
            canvas->FillRect(TRect{rect.Left, paint.Top, rect.Right, paint.Bottom});
        }
    }
    if (row > 0 && col == 0) {
        canvas->Pen.Color = 0;
        // The half-hour mark starts behind the room for the hour text, while the quarter marks are
        // short ticks of at least 4 pixels. Both are measured with the canvas's own font, so they
        // suit screen and paper.
        const int x0 = rect.Left + canvas->TextWidth("hh:mm ");
        const int tick = std::max(4, canvas->TextWidth("0") / 2);
        const auto mark = [&](float at, int from) {
            const int y = int(float(rect.Top) + at);
            canvas->MoveTo(from, y);
            canvas->LineTo(rect.Right, y);
        };
        mark(quarterHeight, rect.Right - tick);
        mark(2 * quarterHeight, x0);
        mark(3 * quarterHeight, rect.Right - tick);
    }
}

void THoursViewer::GridMouseMove(QObject*, TShiftState, int x, int y) {
    // The -1 is turned away below together with the hour column. The row plays no part, since the
    // status text is for a whole day.
    int col = -1, row = -1;
    Grid->MouseToCell(x, y, col, row);
    if (col <= 0) return;
    const std::string text = HoursDayStatus(m_ShownPoints, TFecha(int64_t(Grid->Objects(col, 0))));
    // An empty text leaves the former message standing.
    if (!text.empty()) MessagesMgr->ShowStatusMessage(text);
}

void THoursViewer::iGoTo(TFecha start) {
    // The period already shown is not loaded again.
    if (start == m_StartDate) return;
    m_StartDate = start;
    iShow();
}

void THoursViewer::tbFirstClick() {
    // In spite of the button's name this goes to the preceding period, as its hint says, not to
    // the first one.
    iGoTo(HoursPrevious(m_Grid, m_PointMgr, m_StartDate));
}

void THoursViewer::tbLastClick() {
    iGoTo(HoursNext(m_Grid, m_PointMgr, m_StartDate));
}

void THoursViewer::tbCenterClick() {
    iGoTo(HoursCurrent(m_Periods, m_StartDate, TFecha(Now())));
}

void THoursViewer::cbMonthListChange() {
    // Qt gives -1 when the list has no current entry, as when it is empty.
    if (cbMonthList->currentIndex() < 0) return;
    // The entry's data is the period's start as a number, the same that iShowList hands to
    // SelectEntry.
    m_StartDate = TFecha(int64_t(cbMonthList->currentData().toLongLong()));
    iShow();
}

void THoursViewer::tbWeekClick() {
    Grid->PopupMenu = nullptr;
    // Set before iCreateTable, which lays out the table and the periods from it; only then can
    // iShow load the right days.
    m_Grid.ViewKind = 0;
    tbWeek->setChecked(true);
    iCreateTable();
    iShow();
}

void THoursViewer::tb2WeeksClick() {
    Grid->PopupMenu = PopupMenu;
    m_Grid.ViewKind = 1;
    tb2Weeks->setChecked(true);
    iCreateTable();
    iShow();
}

void THoursViewer::mi_ShowHoursClick(TMenuItem* item) {
    for (int i = 0; i < PopupMenu->Items()->Count(); ++i)
        PopupMenu->Items()->Items(i)->Checked = PopupMenu->Items()->Items(i) == item;
    iShow();
}

void THoursViewer::butPrintClick() {
    TCursorsMgr busy(crHourGlass);
    TGraphics graphics(this, nullptr);
    // The count includes the hour column.
    if (Grid->ColCount() > 10) graphics.SetOrientation(poLandscape);
    graphics.PrintPaintedGrid(ManagerTitle(m_PointMgr), Grid, [this](TCanvas* canvas, int col, int row, const TRect& rect) {
        // Printed rows have heights of their own, so the scale comes from the cell and not from
        // the members that FrameResize set for the screen: a height of 120 gives 2 units per
        // minute and quarters of 30.
        const float height = float(rect.Bottom - rect.Top);
        iPaintCell(canvas, col, row, rect, height / 60.0f, height * 0.25f);
    });
}

void THoursViewer::LoadConfig() {
    if (m_Section.empty()) return;
    // The stored values are read only while ViewKind is -1. A later SetParams with another manager
    // therefore keeps the view and the date in use.
    if (m_Grid.ViewKind == -1) {
        m_Grid.ViewKind = ReadChoice(GlobalMgr->GetConfigValue(m_Section, "HoursViewerType", "0"), 1);
        m_StartDate = ReadHoursStart(GlobalMgr->GetConfigValue(m_Section, "HoursViewerLastDate", "0"));
    }
    m_StartDate = HoursStartOrToday(m_StartDate, TFecha(Now()));
    (m_Grid.ViewKind == 1 ? tb2Weeks : tbWeek)->setChecked(true);
    Grid->PopupMenu = m_Grid.ViewKind == 1 ? PopupMenu : nullptr;
    iCreateTable();
    iShow();
}

void THoursViewer::SaveConfig() {
    if (m_Section.empty()) return;
    // The keys must match those in LoadConfig, and ReadHoursStart has to understand what GetString
    // writes, or the choice is not restored.
    GlobalMgr->SetConfigValue(m_Section, "HoursViewerType", int(m_Grid.ViewKind));
    GlobalMgr->SetConfigValue(m_Section, "HoursViewerLastDate", m_StartDate.GetString());
}
