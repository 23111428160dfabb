/*
 * Shows a week of points as a grid whose cells hold pointers to managers and points, and draws
 * their text lines itself. ShowList lays the week out, fills the grid and keeps the cells, which
 * PrintLines later reads to write the same content on paper. The checked menu items choose the
 * lines of a point and set the row height, so both screen and printout follow them. The pointers
 * are raw, so the managers and points must outlive the table that holds them.
 */
#include "Frmreportorganize.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "Graphicsmgr.h"
#include "Pointsgrid.h"
#include "Sysutils.h"
#include "Tcursorsmgr.h"

TReportOrganize::TReportOrganize(QWidget* owner) : TPointsReport(owner) {
    resize(695, 396);
    butFiltro = AddToolButton(ToolBar, "butFiltro", "Filtra datos mostrados en el reporte", QStyle::SP_FileDialogContentsView);
    iAddLabels();
    PopupMenu = new TPopupMenu(this);
    m_Items = AddLinesItems(
        PopupMenu, [this](TMenuItem* item) { mi_ShowHoursClick(item); }, miShowPointType, miShowDurInterval,
        miShowInterval, miShowActivity);
    DropDown(butFiltro, PopupMenu);
    Grid->OnDrawCell = [this](QObject* s, int c, int r, TRect rect, unsigned state) { GridDrawCell(s, c, r, rect, state); };
    m_LineHeight = GridLineHeight(Grid);
    // An empty report gives the grid its columns and m_Cells a matching table before the first
    // ShowList.
    m_Cells = LayReport({}, m_Date, m_Type, m_Date).Cells;
    FillGrid(Grid, m_Cells);
    FrameResize(this);
    iSetLinesHeight();
}

TReportOrganize* TReportOrganize::Execute(QWidget* site, TTimePointType type, const TListPointsMgr& map) {
    auto* report = TForm::Create<TReportOrganize>(site);
    report->m_Type = type;
    report->m_ListPoints = map;
    report->iOpenDocked(site);
    return report;
}

void TReportOrganize::ExecuteModal(QWidget* owner, const std::string& caption, TTimePointType type,
                                   const TListPointsMgr& map) {
    auto* report = TForm::Create<TReportOrganize>(owner);
    report->m_Type = type;
    report->m_ListPoints = map;
    report->butFiltro->setEnabled(type != tpHorario && type != tpTarea);
    report->StatusBar->setVisible(true);
    report->iRunModal(caption);
}

void TReportOrganize::iSetLinesHeight() {
    SetLinesHeight(Grid, m_LineHeight, m_Items);
}

void TReportOrganize::ShowList(TFecha date) {
    // While this is set GridDrawCell writes plain cell text and follows no pointer, as texts and
    // objects are being replaced.
    m_bFilling = true;
    TReportTable table = LayReport(m_ListPoints, date, m_Type, TFecha(Now()));
    m_Date = date.StartOfWeek();
    iShowTable(table);
    iSetLinesHeight();
    // Moved only after iShowTable has read the table; Longest is a separate member and is still
    // valid below.
    m_Cells = std::move(table.Cells);
    Grid->SetColWidths(0, Grid->TextWidth(UpperCase(table.Longest)));
    FrameResize(this);
    m_bFilling = false;
}

void TReportOrganize::FrameResize(QObject*) {
    const int w0 = Grid->ColWidths(0);
    // Column 0 is read first and restored afterwards; the other 9 - 1 = 8 columns share what it
    // leaves.
    Grid->SetDefaultColWidth(SharedColWidth(Grid->ClientWidth(), w0, m_nCols, m_nCols - 1, 0));
    Grid->SetColWidths(0, w0);
}

void TReportOrganize::GridDrawCell(QObject*, int col, int row, TRect rect, unsigned) {
    TCanvas* canvas = Grid->Canvas();
    const intptr_t object = Grid->Objects(col, row);
    // The header row, the totals column and cells without an object have only their text to show.
    if (m_bFilling || row == 0 || col == Grid->ColCount() - 1 || !object) {
        canvas->TextRect(rect, rect.Left + 2, rect.Top + 2, Grid->Cells(col, row));
        return;
    }
    // The column decides the type behind the number: a manager in column 0, a point in the others.
    // The cast is unchecked, so the layout and this test, repeated in PrintLines, must change
    // together.
    if (col == 0)
        DrawCellLines(canvas, rect, reinterpret_cast<const TBasicPointMgr*>(object)->GetStrings(), m_LineHeight);
    else
        DrawCellLines(canvas, rect,
                      ShownLines(reinterpret_cast<const TBasicPoint*>(object)->GetStrings(), CheckedItems(m_Items)),
                      m_LineHeight);
}

void TReportOrganize::mi_ShowHoursClick(TMenuItem* item) {
    item->Checked = !item->Checked;
    // The item is flipped first because the row height is worked out from the number of checked
    // items. ShowList then redraws the same week, as m_Date is already its start.
    iSetLinesHeight();
    ShowList(m_Date);
}

std::vector<std::vector<std::string>> TReportOrganize::PrintLines() const {
    const int last = m_Cells.ColCount() - 1;
    return PrintedLines(
        m_Cells, CheckedItems(m_Items),
        [this, last](int c, int r) -> std::optional<std::vector<std::string>> {
            const intptr_t object = m_Cells.Object(c, r);
            // nullopt tells PrintedLines that the cell has no object lines: it is empty, plain
            // text or a total.
            if (!object || c == last) return std::nullopt;
            if (c == 0) return reinterpret_cast<const TBasicPointMgr*>(object)->GetStrings();
            return reinterpret_cast<const TBasicPoint*>(object)->GetStrings();
        },
        true);
}

void TReportOrganize::tbPrintClick() {
    TCursorsMgr busy(crHourGlass);
    TGraphics graphics(this, nullptr);
    PrintReportLines(graphics, Caption() + "  -  " + FromQ(lbDate->text()), Grid, PrintLines());
}
