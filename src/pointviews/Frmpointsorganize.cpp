/*
 * Lays a manager's points out by month in a grid, draws each point as the text lines ticked in the
 * popup menu, and prints the same lines. The step buttons, the month list, the menu and Show all
 * end in iShowList, which sets m_Date, refills m_Cells and the grid, and brings the row heights,
 * the label and the list into line. The cells carry point addresses, which the drawing and
 * printing code casts back to TBasicPoint. The constructor works without a manager; Execute
 * supplies type and manager before the first real fill.
 */
#include "Frmpointsorganize.h"

#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "Globalmgr.h"
#include "Graphicsmgr.h"
#include "Pointsgrid.h"
#include "Reportslayout.h"
#include "Tcursorsmgr.h"

TPointsOrganize::TPointsOrganize(QWidget* owner, TBasicPointMgr* points) : TFrame(owner), m_PointsMgr(points) {
    SetName("PointsOrganize");
    resize(639, 366);
    setMinimumWidth(350);
    ToolBar = MakeViewToolBar(this);
    // The lambda's int is cast to TReportStep in iStep, so the order of the buttons has to agree
    // with the order of that enum.
    AddStepButtons(ToolBar,
                   {"Salto al primer mes de trabajo", "Salto al anterior mes de trabajo", "Salta al actual mes natural",
                    "Salto al siguiente mes de trabajo", "Salto al último mes de trabajo"},
                   tbFirst, butPrevious, tbCenter, butNext, tbLast, [this](int step) { iStep(step); });
    ToolBar->addSeparator();
    tbPrint = AddToolButton(ToolBar, "tbPrint", "Imprime los datos mostrados en el reporte", QStyle::SP_DialogSaveButton);
    ToolButton1 = AddToolButton(ToolBar, "ToolButton1", "Filtra datos mostrados en el reporte", QStyle::SP_FileDialogContentsView);
    cbMonthList = AddMonthList(ToolBar, 134);
    ToolBar->addSeparator();
    lbCountHours = AddHoursLabel(ToolBar, "", true);
    lbCountHours->setText("<N/A>");

    Grid = new TStringGrid(this);
    StyleViewGrid(Grid, "Grid", clCream, 50, goFixedVertLine | goFixedHorzLine | goVertLine | goColSizing | goRowSelect,
                  "Lista de puntos existentes en el calendario");
    Grid->SetGridLineWidth(0);
    Grid->OnDrawCell = [this](QObject* s, int c, int r, TRect rect, unsigned state) { GridDrawCell(s, c, r, rect, state); };
    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setVisible(false);
    StackView(this, ToolBar, Grid, StatusBar);

    PopupMenu = new TPopupMenu(this);
    m_Items = AddLinesItems(
        PopupMenu, [this](TMenuItem* item) { mi_ShowHoursClick(item); }, miShowPointType, miShowDurInterval,
        miShowInterval, miShowActivity);

    OnClick(tbPrint, [this] { tbPrintClick(); });
    DropDown(ToolButton1, PopupMenu);
    connect(cbMonthList, &QComboBox::currentIndexChanged, this,
            [this] { TApplication::Guard([this] { cbMonthListChange(); }); });
    OnResize = [this](QObject* s) { FrameResize(s); };
    FollowSizeOf(Grid);

    // Measured once, before iSetLinesHeight first needs it. GridDrawCell draws with the same
    // value, so the row heights and the lines in them agree.
    m_LineHeight = GridLineHeight(Grid);
    iCreateTable();
    iSetLinesHeight();
    cbMonthList->setCurrentIndex(0);
}

TPointsOrganize::~TPointsOrganize() {
    m_PointsMgr = nullptr;
    const std::string section = Name(), key = LastShowKey(m_Type), value = RememberedText(m_Date);
    // The write runs inside Guard because an exception leaving a destructor would end the program.
    TApplication::Guard([&] { GlobalMgr->SetConfigValue(section, key, value); });
}

TPointsOrganize* TPointsOrganize::Execute(QWidget* owner, TTimePointType type, TBasicPointMgr* points) {
    auto* frame = new TPointsOrganize(owner, nullptr);
    frame->EmbedInto(owner);
    frame->StatusBar->setVisible(true);
    // Set before Show, because the fill lays out points of m_Type and the destructor builds its
    // settings key from it. The date read below uses the key of the same type, so each type comes
    // back on its own month.
    frame->m_Type = type;
    frame->m_PointsMgr = points;
    const std::string stored =
        GlobalMgr->GetConfigValue(frame->Name(), LastShowKey(type), DateToStr(::Date()));
    frame->Show(ReadRememberedDate(stored, TFecha(Now())));
    return frame;
}

void TPointsOrganize::iCreateTable() {
    m_Cells = LayOrganizer(nullptr, TFecha(), m_Type, TFecha(Now())).Cells;
    FillGrid(Grid, m_Cells);
    // The list is filled just once, so a repeated call neither doubles the entries nor loses the
    // selection.
    if (cbMonthList->count() == 0) FillEntries(cbMonthList, OrganizerMonths());
    Grid->SetColWidths(0, Grid->TextWidth("Semana 000"));
    FrameResize(this);
}

void TPointsOrganize::iSetLinesHeight() {
    SetLinesHeight(Grid, m_LineHeight, m_Items);
}

void TPointsOrganize::Show(TFecha date) {
    SelectEntry(cbMonthList, date.Value());
    iShowList(date, 0);
}

void TPointsOrganize::iShowList(TFecha date, short) {
    // Any day becomes the first of its month, so 17 March shows and remembers 1 March. The zero
    // date is kept as it is, since StartOfMonth would make no sense for the whole window.
    m_Date = date.IsZero() ? TFecha() : date.StartOfMonth();
    TReportTable table = LayOrganizer(m_PointsMgr, m_Date, m_Type, TFecha(Now()));
    m_Cells = std::move(table.Cells);
    FillGrid(Grid, m_Cells);
    // Comes after the fill, as the new table may have a different number of rows.
    iSetLinesHeight();
    lbCountHours->setText(ToQ(table.Label));
    SelectEntry(cbMonthList, m_Date.Value());
}

void TPointsOrganize::FrameResize(QObject*) {
    // Column 0 is saved here and restored below, so only the remaining columns take the shared
    // width.
    const int w0 = Grid->ColWidths(0);
    Grid->SetDefaultColWidth(SharedColWidth(Grid->ClientWidth(), w0, 1, Grid->ColCount() - 1, 0));
    Grid->SetColWidths(0, w0);
}

void TPointsOrganize::GridDrawCell(QObject*, int col, int row, TRect rect, unsigned) {
    TCanvas* canvas = Grid->Canvas();
    // The cast is unchecked: a cell's object has to be null or the address of a TBasicPoint that
    // is still alive when the cell is painted.
    const auto* point = reinterpret_cast<const TBasicPoint*>(Grid->Objects(col, row));
    if (!m_PointsMgr || row == 0 || col == 0 || col == Grid->ColCount() - 1 || !point) {
        canvas->TextRect(rect, rect.Left + 2, rect.Top + 2, Grid->Cells(col, row));
        return;
    }
    DrawCellLines(canvas, rect, ShownLines(point->GetStrings(), CheckedItems(m_Items)), m_LineHeight);
}

void TPointsOrganize::iStep(int step) {
    // Without a target the month shown stays as it is.
    if (const std::optional<TFecha> target = OrganizerStep(TReportStep(step), m_PointsMgr, m_Date, TFecha(Now())))
        iShowList(*target, 0);
}

void TPointsOrganize::tbFirstClick() {
    iStep(int(TReportStep::First));
}
void TPointsOrganize::butPreviousClick() {
    iStep(int(TReportStep::Previous));
}
void TPointsOrganize::tbCenterClick() {
    iStep(int(TReportStep::Current));
}
void TPointsOrganize::butNextClick() {
    iStep(int(TReportStep::Next));
}
void TPointsOrganize::tbLastClick() {
    iStep(int(TReportStep::Last));
}

void TPointsOrganize::cbMonthListChange() {
    // Qt reports index -1 when nothing is selected, and then there is no entry data to read.
    if (cbMonthList->currentIndex() < 0) return;
    iShowList(TFecha(int64_t(cbMonthList->currentData().toLongLong())), 0);
}

void TPointsOrganize::mi_ShowHoursClick(TMenuItem* item) {
    // Each item toggles on its own, so several lines can be shown at once. The row heights depend
    // on how many are ticked and have to follow.
    item->Checked = !item->Checked;
    iSetLinesHeight();
    iShowList(m_Date, 0);
}

std::vector<std::vector<std::string>> TPointsOrganize::PrintLines() const {
    const int last = m_Cells.ColCount() - 1;
    return PrintedLines(
        m_Cells, CheckedItems(m_Items),
        [this, last](int c, int r) -> std::optional<std::vector<std::string>> {
            // Returns a point's lines, or nullopt for the first and last columns and for cells
            // without a point. GridDrawCell makes the same split, so paper and screen treat these
            // cells alike.
            const auto* point = reinterpret_cast<const TBasicPoint*>(m_Cells.Object(c, r));
            if (c == 0 || c == last || !point) return std::nullopt;
            return point->GetStrings();
        },
        false);
}

void TPointsOrganize::tbPrintClick() {
    TCursorsMgr busy(crHourGlass);
    TGraphics graphics(this, nullptr);
    PrintReportLines(graphics, Hint(), Grid, PrintLines());
}
