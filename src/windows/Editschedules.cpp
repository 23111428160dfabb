/*
 * Shows a schedule sequence as a grid with a column per day and a row per time slot, and lets the
 * user set or clear the selected slots, change the precision or open a day's dialog. TScheduleGrid
 * holds the sequence and works out the cells, while the window draws them and turns clicks into
 * calls on it. An edit made here changes the sequence first, then rebuilds the grid, then tells
 * the host through m_OnChange. Changes announced by other editors arrive through CallBacksMgr and
 * only rebuild the grid.
 */
#include "Editschedules.h"

#include <QCursor>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "Editschedule.h"
#include "Seqschedule.h"
#include "Seqschedulemgrc.h"

namespace {

constexpr TColor Silver = 0xC0C0C0;
constexpr TColor MoneyGreen = 0xC0DCC0;
constexpr TColor Highlight = 0xD77800;

// The handler runs through TApplication::Guard, so callers pass the bare action. The item is
// parented to the menu and also added to its items.
TMenuItem* NewItem(TPopupMenu* menu, const char* name, const char* caption, std::function<void()> run) {
    auto* item = new TMenuItem(menu);
    item->setObjectName(name);
    item->Caption = caption;
    item->OnClick = [run](QObject*) { TApplication::Guard(run); };
    menu->Items()->Add(item);
    return item;
}

} // namespace

// A group is 30 plus the property's order, so a property of order 4 listens on group 34. A key
// that bcHorarios does not have is skipped.
std::vector<int16_t> TEditSchedules::PropertyGroups() {
    std::vector<int16_t> groups;
    for (const char* key : {"COUNTDAYS", "PRECISIONS", "INITDAY", "COLOR"})
        if (AutomaticPropertyBase* p = TAutomaticObject::GetProperty(bcHorarios, key))
            groups.push_back(int16_t(30 + p->m_Order));
    return groups;
}

TEditSchedules::TEditSchedules(QWidget* owner, TSeqSchedule* sequence) : TDockable(owner), m_Grid(sequence) {
    SetName("EditSchedules");
    SetCaption("Horarios");
    setMinimumWidth(250);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid = new TStringGrid(this);
    Grid->SetName("Grid");
    Grid->Color = MoneyGreen;
    Grid->SetDefaultColWidth(25);
    Grid->SetDefaultRowHeight(17);
    Grid->SetOptions(Grid->Options() | goRangeSelect);
    layout->addWidget(Grid);
    PopupMenu = new TPopupMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    Grid->PopupMenu = PopupMenu;
    MI_Insert = NewItem(PopupMenu, "MI_Insert", "Fijar", [this] { MI_InsertClick(); });
    MI_Insert->Default = true;
    MI_Delete = NewItem(PopupMenu, "MI_Delete", "Eliminar", [this] { MI_DeleteClick(); });
    NewItem(PopupMenu, "N1", "-", [] {});
    struct TPrecisionItem {
        TMenuItem** Item;
        const char* Name;
        const char* Caption;
        const char* Hint;
    };
    // Tags run from 0 to 3 in the order of this list and serve as the precision passed to the
    // grid: 0 is one hour, 3 is five minutes. Reordering the entries would change what each item
    // sets.
    int tag = 0;
    for (const TPrecisionItem& p :
         {TPrecisionItem{&MI_Hour, "MI_Hour", "1 hora", "La precisión de la edición será de 1 hora"},
          TPrecisionItem{&MI_30Min, "MI_30Min", "30 minutos", "La precisión de la edición será de 1/2 hora"},
          TPrecisionItem{&MI_15Min, "MI_15Min", "15 minutos", "La precisión de la edición será de 15 minutos"},
          TPrecisionItem{&MI_5Min, "MI_5Min", "5 minutos", "La precisión de la edición será de 5 minutos"}}) {
        TMenuItem* item = nullptr;
        item = NewItem(PopupMenu, p.Name, p.Caption, [] {});
        // Replaces the empty handler given to NewItem, because this one needs the pointer to the
        // item, known only once it has been created.
        item->OnClick = [this, item](QObject*) { TApplication::Guard([this, item] { MI_HourClick(item); }); };
        item->Hint = p.Hint;
        item->Tag = tag++;
        item->RadioItem = true;
        item->GroupIndex = 1;
        *p.Item = item;
    }
    MI_Hour->Checked = true;
    PopupMenu->OnPopup = [this](QObject*) { PopupMenuPopup(); };
    Grid->OnDrawCell = [this](QObject*, int col, int row, TRect rect, unsigned state) {
        GridDrawCell(col, row, rect, state);
    };
    Grid->OnMouseMove = [this](QObject*, TShiftState, int x, int y) { GridMouseMove(x, y); };
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] { Guard([this] { GridDblClick(); }); });
    if (CallBacksMgr)
        for (int16_t group : PropertyGroups()) CallBacksMgr->Add(group, MakeCallBack(this, &TEditSchedules::evOnChangeProperty));
    BuildGrid();
}

TEditSchedules::~TEditSchedules() {
    // Deleted with the editor that holds it, the window never ran its DestroyForm.
    iUnregister();
}

// The constructor adds the same callback once per property group, so Free is repeated until it
// finds none left. Running it again is harmless, which matters because both DestroyForm and the
// destructor call it.
void TEditSchedules::iUnregister() {
    if (CallBacksMgr)
        while (CallBacksMgr->Free(MakeCallBack(this, &TEditSchedules::evOnChangeProperty))) {
        }
}

void TEditSchedules::DestroyForm() {
    iUnregister();
    TDockable::DestroyForm();
}

// Passing null also drops the change callback, so a host that later sets another sequence must
// supply its callback again.
void TEditSchedules::SetSchedule(TSeqSchedule* sequence) {
    m_Grid.SetSequence(sequence);
    if (!sequence) m_OnChange = nullptr;
    BuildGrid();
}

// Checks the item whose tag equals the shown precision, so 2 checks the 15 minute item. A value
// outside 0 to 3 falls back to one hour.
void TEditSchedules::iCheckPrecision() {
    const short precision = m_Grid.ShownPrecision();
    for (TMenuItem* item : {MI_Hour, MI_30Min, MI_15Min, MI_5Min}) item->Checked = item->Tag == precision;
    if (precision < 0 || precision > 3) MI_Hour->Checked = true;
}

// The order matters: the font depends on the precision and must be set before the time column is
// measured with it. Only the header row and the time column get text; the other cells are painted
// by GridDrawCell. Built comes once the cells are filled, and evOnChangeProperty later relies on
// Outdated to tell whether the sequence has moved on since. FormResize comes last because it needs
// the new counts and the width of column 0.
void TEditSchedules::BuildGrid() {
    iCheckPrecision();
    TFont font = Grid->Font();
    font.Size = m_Grid.Precision().TextSize;
    Grid->SetFont(font);
    Grid->SetRowCount(m_Grid.RowCount());
    Grid->SetColCount(m_Grid.ColCount());
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    for (int col = 0; col < m_Grid.ColCount(); ++col) Grid->SetColWidths(col, col == 0 ? Grid->TextWidth(TScheduleGrid::TimeColumnSample()) : 25);
    for (int row = 0; row < m_Grid.RowCount(); ++row)
        for (int col = 0; col < m_Grid.ColCount(); ++col)
            if (row == 0 || col == 0) Grid->SetCells(col, row, m_Grid.CellText(col, row));
    m_Grid.Built();
    FormResize();
}

// Fits rows and columns to the space inside the frame. The header row gets its height after the
// default is set, and the width of the time column is saved and put back around the new default,
// so neither takes the size of the day cells. With two columns or fewer, the widths from BuildGrid
// stay.
void TEditSchedules::FormResize() {
    const int text = Grid->Canvas()->TextHeight("00:00");
    const int frame = 2 * Grid->frameWidth();
    const TScheduleGridFit fit =
        TScheduleGrid::Fit(Grid->width() - frame, Grid->height() - frame, Grid->ColWidths(0), text + 4,
                           m_Grid.ColCount(), m_Grid.RowCount(), text, Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    Grid->SetDefaultRowHeight(fit.RowHeight);
    Grid->SetRowHeights(0, text + 4);
    if (m_Grid.ColCount() > 2) {
        const int first = Grid->ColWidths(0);
        Grid->SetDefaultColWidth(fit.ColWidth);
        Grid->SetColWidths(0, first);
    }
    Grid->Refresh();
}

void TEditSchedules::resizeEvent(QResizeEvent* event) {
    TDockable::resizeEvent(event);
    FormResize();
}

// Header cells draw their text and, at one row per hour, the quarter ticks; the rest draw a
// background and then the covered parts of their slot.
void TEditSchedules::GridDrawCell(int col, int row, const TRect& rect, unsigned state) {
    TCanvas* canvas = Grid->Canvas();
    if (!canvas || col < 1 || row < 1) {
        if (canvas) {
            canvas->Brush.Color = Grid->FixedColor;
            canvas->TextRect(rect, rect.Left + 2, rect.Top + 1, Grid->Cells(col, row));
            if (col == 0 && row >= 1 && m_Grid.Precision().RowsPerHour == 1) {
                // Quarter, half and three-quarter ticks at the right edge.
                const int h = rect.Bottom - rect.Top;
                canvas->Pen.Color = 0;
                const int quarter = rect.Top + h / 4;
                const int half = rect.Top + h / 2;
                const int three = rect.Top + h * 3 / 4;
                canvas->MoveTo(rect.Right - 4, quarter);
                canvas->LineTo(rect.Right, quarter);
                // The half-hour line starts after the cell's text so that it does not strike
                // through it.
                canvas->MoveTo(rect.Left + 2 + canvas->TextWidth(Grid->Cells(col, row) + " "), half);
                canvas->LineTo(rect.Right, half);
                canvas->MoveTo(rect.Right - 4, three);
                canvas->LineTo(rect.Right, three);
            }
        }
        return;
    }
    const bool selected = (state & gdSelected) != 0;
    canvas->Brush.Color = selected ? Highlight : (m_Grid.IsExtraColumn(col) ? Silver : Grid->Color);
    const auto parts = m_Grid.CoveredParts(col, row);
    // An extra column is silver only where nothing is covered; a cell with covered parts gets the
    // normal grid colour behind them.
    if (!selected && m_Grid.IsExtraColumn(col) && !parts.empty()) canvas->Brush.Color = Grid->Color;
    canvas->FillRect(rect);
    if (selected || !Sequence()) return;
    const double slot = double(m_Grid.SlotLength());
    const int height = rect.Bottom - rect.Top;
    canvas->Brush.Color = Sequence()->GetColor();
    for (const auto& [from, to] : parts) {
        TRect fill = rect;
        // Scales a part of the slot to pixels, rounding to the nearest. In a slot of length 3600
        // drawn 40 pixels high, a part from 900 to 2700 fills from 10 to 30. A part that rounds to
        // no height is skipped.
        fill.Top = rect.Top + int(height * (double(from) / slot) + 0.5);
        fill.Bottom = rect.Top + int(height * (double(to) / slot) + 0.5);
        if (fill.Bottom > fill.Top) canvas->FillRect(fill);
    }
}

// Mode 0 sets the selected slots and 1 clears them. When ApplySelection returns false, the grid is
// not rebuilt and the host hears nothing.
void TEditSchedules::iSetSelection(int mode) {
    const TGridRect s = Grid->Selection();
    if (!m_Grid.ApplySelection({s.Left, s.Top, s.Right, s.Bottom}, mode, SeqScheduleMgrC)) return;
    BuildGrid();
    iChanged();
}

void TEditSchedules::iChanged() {
    if (m_OnChange) m_OnChange(Sequence());
}

void TEditSchedules::MI_InsertClick() {
    if (m_Editing) iSetSelection(0);
}

void TEditSchedules::MI_DeleteClick() {
    if (m_Editing) iSetSelection(1);
}

void TEditSchedules::MI_HourClick(TMenuItem* item) {
    if (!item || !Sequence()) return;
    for (TMenuItem* other : {MI_Hour, MI_30Min, MI_15Min, MI_5Min}) other->Checked = other == item;
    // While only viewing, the precision changes the grid shown, never the sequence.
    if (!m_Editing) {
        m_Grid.ShowPrecision(short(item->Tag));
        BuildGrid();
        return;
    }
    m_Grid.SetPrecision(short(item->Tag));
    BuildGrid();
    iChanged();
}

void TEditSchedules::PopupMenuPopup() {
    MI_Insert->Enabled = m_Editing && Sequence();
    MI_Delete->Enabled = m_Editing && Sequence();
}

void TEditSchedules::GridMouseMove(int x, int y) {
    int col = -1;
    int row = -1;
    Grid->MouseToCell(x, y, col, row);
    const std::string text = m_Grid.DayText(col);
    if (!text.empty()) iShowAuxMessage(text);
}

// Column 1 is day 0, so the time column gives -1 and is ignored, as are columns past the
// sequence's days. While viewing, the dialog still opens, but closing it rebuilds and announces
// nothing.
void TEditSchedules::GridDblClick() {
    TSeqSchedule* sequence = Sequence();
    const int day = Grid->Col() - 1;
    if (!sequence || day < 0 || day >= sequence->GetCountDays()) return;
    TSchedule* schedule = sequence->GetSchedule(day);
    if (!schedule) return;
    if (TEditSchedule::EditDay(this, day, schedule, sequence, m_Editing) == mrOk && m_Editing) {
        BuildGrid();
        iChanged();
    }
}

// Does not call iChanged, since the change was made elsewhere. The days are adjusted before the
// rebuild so that the grid is laid out from the updated list.
void TEditSchedules::evOnChangeProperty(void* sender, TCallbackType, int16_t, int64_t) {
    auto* property = static_cast<AutomaticPropertyBase*>(sender);
    // The announcement names the property, not the sequence: another editor's change leaves
    // this sequence as the grid last drew it.
    if (!property || !Sequence() || !m_Grid.Outdated()) return;
    // Its day list follows its days (nothing changes when they did not).
    Sequence()->AdjustSchedules();
    BuildGrid();
}
