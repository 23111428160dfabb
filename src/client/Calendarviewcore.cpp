/*
 * Keeps the state behind a month grid: it lays out the month, paints day cells, selects days and
 * changes the manager's points. Every change of month goes through ShowMonth, which first has the
 * manager expanded over the right days, then lays out the grid and calls iMonthShown. Clicks fill
 * a set of days, which AddPoints and DeletePoints turn into changes of the manager and then empty
 * through iChanged. The points belong to the manager, and pointers to them last only until its
 * next expansion. The free functions hold no view state and take all they need as arguments.
 */
#include "Calendarviewcore.h"

#include <algorithm>
#include <memory>

#include "Activity.h"
#include "Basicbox.h"
#include "Boxcolors.h"
#include "Calendar.h"
#include "Datetime.h"
#include "Globalmgr.h"
#include "Translate.h"

const std::array<TPopupItemText, CalendarPopupItems> CalendarPopupTexts = {{
    {"Aadirfestivos1", "Añadir festivos", ""},
    {"Aadirtareas1", "Añadir tareas", ""},
    {"Aadirincidencias1", "Añadir incidencias", ""},
    {"Eliminarfestivos1", "Eliminar festivos", "Permite eliminar los festivos encontrados en los días seleccionados"},
    {"Eliminargrupo1", "Eliminar grupo", "Permite eliminar TODOS los puntos del mismo tipo como el seleccionado"},
    {"Primeraincidenciat1", "Primera incidencia", "Localiza el mes en que se encuentra la primera incidencia"},
    {"ltimaincidencia1", "Última incidencia", "Localiza el mes en que se encuentra la última incidencia"},
    {"Mesactual1", "Mes actual", "Localiza el mes actual del calendario"},
    {"miShowTable", "Mostrar tabla", "Permite mostrar una tabla con la lista de puntos para el mes seleccionado"},
}};

// The bounds are tested before the array is read, so any pair of numbers may be passed. Column 0
// and row 0 hold labels and are refused even though the arrays have room for them.
bool TMonthLayout::Dated(int col, int row) const {
    return col >= 1 && col < CalendarCols && row >= 1 && row < CalendarRows &&
           !Day[size_t(col)][size_t(row)].IsZero();
}

// Walks day by day from the Monday of the first day's week to the month's last day. March 2026
// begins on a Sunday: the walk starts on Monday 23 February, day 1 lands in column 7 of row 1, and
// days 30 and 31 in row 6, so WeekRows ends at 6.
TMonthLayout LayMonth(const TFecha& date) {
    TMonthLayout layout;
    const TFecha first(date.StartOfMonth().Date());
    const TFecha last(date.EndOfMonth().Date());
    layout.Caption = FormatDateTime("mmmm yyyy", first.AsDateTime());
    layout.Text[0][0] = "sem";
    TFecha d = first.StartOfWeek();
    for (int row = 1; row < CalendarRows && d <= last; ++row) {
        layout.Text[0][size_t(row)] = std::to_string(d.Week());
        layout.WeekRows = row;
        for (int col = d.DayOfWeek(); col < CalendarCols && d <= last; ++col) {
            std::string& header = layout.Text[size_t(col)][0];
            // Days before the 1st still name their column, so the first week fills all seven
            // headers; later weeks find them filled.
            if (header.empty()) header = FormatDateTime("ddd", d.AsDateTime());
            if (d >= first) {
                layout.Text[size_t(col)][size_t(row)] = std::to_string(d.Day());
                layout.Day[size_t(col)][size_t(row)] = d;
            }
            // A day is added as 86400 seconds, past the end of the month too, which is what ends
            // both loops.
            d = TFecha(d.Value() + 86400);
        }
    }
    return layout;
}

// A selected day returns early with no stripes, so its points stay hidden until it is deselected.
// Without a manager the cell is painted as an empty day.
TDayPaint PaintDay(const TCyclePointMgr* points, const TFecha& day, bool selected, const TRect& cell) {
    TDayPaint paint;
    paint.Number = std::to_string(day.Day());
    if (selected) {
        paint.Background = CalendarNavy;
        paint.NumberColor = CalendarWhite;
        return paint;
    }
    const auto list = points ? points->GetPointsInitDay(day) : TBasicPointMgr::TPointList{};
    if (list.empty()) return paint;
    // The division comes after the test for an empty list, so it never divides by zero. It rounds
    // down: a cell 50 high with three points gives stripes of 16, and the last 2 pixels keep the
    // background.
    const int height = (cell.Bottom - cell.Top) / int(list.size());
    int top = cell.Top;
    for (const TBasicPoint* point : list) {
        TDayStripe stripe;
        stripe.Rect = {cell.Left, top, cell.Right, top + height};
        stripe.Color = point->GetColor();
        stripe.CodeColor = LabelColorOn(stripe.Color);
        if (const auto* box = dynamic_cast<const TBasicBox*>(point)) stripe.Code = box->GetCode();
        paint.Stripes.push_back(stripe);
        top += height;
    }
    paint.NumberColor = paint.Stripes.front().CodeColor;
    return paint;
}

// Drops one character at a time from the end and measures again with the ellipsis added. With
// letters and "…" each 6 wide and a room of 20, "ABCDE" (30) is tried as "ABCD…" (30) and "ABC…"
// (24), and "AB…" (18) is returned.
std::string ShortenToWidth(const std::string& text, int room, const std::function<int(const std::string&)>& width) {
    if (width(text) <= room) return text;
    static const std::string kEllipsis = "\u2026";
    // Cut between characters only: a letter of UTF-8 may take several bytes.
    for (size_t end = text.size(); end > 0;) {
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its first
        // byte: "ñ" goes as two bytes at once.
        do
            --end;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
        // Nothing but the ellipsis would be left, and that counts as no text.
        if (end == 0) break;
        std::string shorter = text.substr(0, end) + kEllipsis;
        if (width(shorter) <= room) return shorter;
    }
    return "";
}

// Needs the stripes PaintDay made. Take a cell from 0,0 to 60,40, text 12 high, a number 10 wide
// and digits 5 wide: the number takes 48..58 by 2..14. A code in the upper stripe (0..20) sits at
// 8..20, beside the number, and must end at 43; one in the lower stripe (20..40) may reach 59.
void LayDayTexts(TDayPaint& paint, const TRect& cell, const std::function<int(const std::string&)>& width,
                 int height, int least) {
    if (least <= 0 || least > height) least = height;
    paint.NumberRect = {cell.Right - 2 - width(paint.Number), cell.Top + 2, cell.Right - 2, cell.Top + 2 + height};
    const TRect& number = paint.NumberRect;
    // A code beside the number stays a digit's width from it, so that the two read apart.
    const int gap = std::max(2, width("0"));
    for (TDayStripe& stripe : paint.Stripes) {
        stripe.CodeRect = {};
        const TRect& s = stripe.Rect;
        if (stripe.Code.empty()) continue;
        // The code is emptied, not just left without a rectangle, so that drawing has nothing to
        // write.
        if (s.Bottom - s.Top < least) {
            stripe.Code.clear();
            continue;
        }
        // In a stripe lower than the text, the top is held at the stripe's own top, which keeps
        // the code out of the stripe above.
        const int left = s.Left + 1, top = std::max(s.Top, s.Bottom - height), bottom = s.Bottom;
        const bool besideNumber = top < number.Bottom && bottom > number.Top;
        const int right = besideNumber ? std::min(s.Right - 1, number.Left - gap) : s.Right - 1;
        stripe.Code = ShortenToWidth(stripe.Code, right - left, width);
        if (!stripe.Code.empty()) stripe.CodeRect = {left, top, left + width(stripe.Code), bottom};
    }
}

// For a class other than calendar, post or employee every state comes back undecided. For these
// three, tags 5 to 8 are on whatever the other arguments say, and the switch adds the editing
// commands of the class.
std::array<TPopupState, CalendarPopupItems> PopupStates(TBasicClass cls, bool readOnly, bool hooked) {
    std::array<TPopupState, CalendarPopupItems> states;
    if (cls != bcCalendario && cls != bcPlaza && cls != bcEmpleado) return states;
    for (size_t tag = 0; tag < states.size(); ++tag) {
        states[tag].Decided = true;
        states[tag].Enabled = tag >= 5;
        states[tag].Caption = CalendarPopupTexts[tag].Caption;
        states[tag].Hint = CalendarPopupTexts[tag].Hint;
    }
    switch (cls) {
    case bcCalendario:
        states[0].Enabled = states[3].Enabled = states[4].Enabled = !readOnly;
        break;
    case bcPlaza:
        states[1].Enabled = states[4].Enabled = !readOnly;
        states[3].Caption = "Eliminar tareas";
        states[3].Hint = "Permite eliminar las tareas encontradas en los días seleccionados";
        break;
    default:
        states[2].Enabled = states[4].Enabled = readOnly && hooked;
        states[4].Caption = "Eliminar 'incidencias'";
        states[4].Hint = "Permite eliminar las incidencias encontradas en los días seleccionados";
        break;
    }
    return states;
}

std::string CalendarViewSection(TBasicClass cls) {
    return "CalendarView_" + GetClassAsString(cls);
}

// No month is laid out yet: until the first ShowMonth no cell is dated, so SetCurrentCell refuses
// every cell.
TCalendarViewCore::TCalendarViewCore(TCyclePointMgr* points) : m_Points(points), m_Date(Now()) {}

void TCalendarViewCore::SetExternEvents(TAddHook add, TDeleteHook del, TShowEvent show) {
    m_AddHook = std::move(add);
    m_DeleteHook = std::move(del);
    m_ShowEvent = std::move(show);
}

bool TCalendarViewCore::SetCurrentCell(int col, int row) {
    if (!m_Layout.Dated(col, row)) return false;
    m_Col = col;
    m_Row = row;
    return true;
}

// A year the view opened itself goes before the manager's own window. The result is zero when
// there is no manager either.
TFecha TCalendarViewCore::WindowStart() const {
    if (!m_Window.Start.IsZero()) return m_Window.Start;
    return m_Points ? m_Points->GetStartViewDate() : TFecha();
}

TFecha TCalendarViewCore::WindowEnd() const {
    if (!m_Window.End.IsZero()) return m_Window.End;
    return m_Points ? m_Points->GetEndViewDate() : TFecha();
}

// Needs a manager: iCover and Refresh test for one before they call it.
void TCalendarViewCore::iExpandOver(const TFecha& a, const TFecha& b) {
    if (m_Class == bcEmpleado)
        m_Points->Expand(a, b, true);
    else
        m_Points->ExpandBoxes(a, b, true);
}

// With a view window of March to December 2026, showing January 2027 expands the whole of 2027 and
// records it in m_Window; February 2027 then finds the same start and keeps that expansion. Going
// back to December 2026 clears m_Window and expands the view window again.
void TCalendarViewCore::iCover(const TFecha& date) {
    if (!m_Points) return;
    const TFecha month(date.StartOfMonth().Date());
    const TFecha viewStart = m_Points->GetStartViewDate(), viewEnd = m_Points->GetEndViewDate();
    // The start is compared by month, so a window that starts on 15 March still covers March,
    // whose first day lies before it.
    if (month >= TFecha(viewStart.StartOfMonth().Date()) && month <= viewEnd) {
        // A zero start means the manager already holds the expansion of its view window.
        if (m_Window.Start.IsZero()) return;
        m_Window = {};
        iExpandOver(viewStart, viewEnd);
        return;
    }
    const TFecha start(date.StartOfYear().Date()), end(date.EndOfYear().Date());
    if (m_Window.Start == start) return;
    m_Window = {start, end};
    iExpandOver(start, end);
}

// The order matters: iCover may replace the points and move the window, the holidays are then cut
// over that window, and the window layer is told last, when the date and the grid agree.
void TCalendarViewCore::ShowMonth(const TFecha& date) {
    iCover(date);
    iCutPostHolidays();
    m_Date = date;
    m_Layout = LayMonth(date);
    // The current cell stays where it is if it holds a day in the new month too; otherwise it goes
    // to 0,0, which is never dated.
    if (!m_Layout.Dated(m_Col, m_Row)) m_Col = m_Row = 0;
    iMonthShown();
}

void TCalendarViewCore::Navigate(int code) {
    // Only the jump to today can do without a manager, since the other targets are limited by its
    // view window.
    if (!m_Points && code != 2) return;
    const TFecha m(m_Date.StartOfMonth().Date());
    TFecha target;
    switch (code) {
    case 0: {
        const TFecha start = m_Points->GetStartViewDate();
        if (m > start) target = start;
        break;
    }
    case 1: {
        // Back while the month shown starts after the month in which the view starts.
        const TFecha start(m_Points->GetStartViewDate().StartOfMonth().Date());
        if (m > start) target = TFecha(IncMonth(m.AsDateTime(), -1));
        break;
    }
    case 2: {
        const TFecha today(Date());
        if (today.Year() != m.Year() || today.Month() != m.Month()) target = today;
        break;
    }
    case 3: {
        // Past the view window too, into the next year, up to the last date anything expands to.
        const TFecha next(IncMonth(m.AsDateTime(), 1));
        // With a view window ending on 31 December 2026, the step from December gives 1 January
        // 2027, which passes only if MaxDate reaches that day.
        if (next <= std::max(m_Points->GetEndViewDate(), TGlobalMgr::Instance().MaxDate)) target = next;
        break;
    }
    case 4: {
        const TFecha end = m_Points->GetEndViewDate();
        if (m < end) target = end;
        break;
    }
    default:
        break;
    }
    // No target means the move leads nowhere, and then the selection is kept.
    if (target.IsZero()) return;
    m_Selected.clear();
    ShowMonth(target);
}

// Ctrl clicks only add days: a second one on the same day does not take it out. Cell 0,0 adds the
// whole month, 0,3 the third week, 2,0 every Tuesday, and cells without a day are skipped.
void TCalendarViewCore::Click(int col, int row, bool ctrl) {
    if (!ctrl) {
        m_Selected.clear();
        return;
    }
    for (int c = 1; c < CalendarCols; ++c)
        for (int r = 1; r < CalendarRows; ++r) {
            const bool hit = (col == 0 && row == 0) || (col == 0 && r == row) || (row == 0 && c == col) ||
                             (c == col && r == row);
            if (hit && m_Layout.Dated(c, r)) m_Selected.insert(m_Layout.At(c, r));
        }
}

// The pointers are borrowed from the manager and must not be used after it expands again.
std::vector<TBasicPoint*> TCalendarViewCore::GetSelectedPoints() const {
    std::vector<TBasicPoint*> points;
    if (!m_Points) return points;
    for (const TFecha& day : m_Selected) {
        const auto list = m_Points->GetPointsInitDay(day);
        points.insert(points.end(), list.begin(), list.end());
    }
    return points;
}

// Tags 5, 6 and 7 become the navigation codes 0, 4 and 2. Other tags, 8 among them, do nothing
// here.
void TCalendarViewCore::Command(int tag, void* sender) {
    switch (tag) {
    case 0:
    case 1:
    case 2:
        AddPoints(tag, sender);
        break;
    case 3:
    case 4:
        DeletePoints(tag);
        break;
    case 5:
        Navigate(0);
        break;
    case 6:
        Navigate(4);
        break;
    case 7:
        Navigate(2);
        break;
    default:
        break;
    }
}

bool TCalendarViewCore::AddPoints(int tag, void* sender) {
    if (!m_Points || (m_Class == bcEmpleado && !m_AddHook)) return false;
    // With nothing selected the current cell's day is used, and it stays selected if the user then
    // cancels.
    if (m_Selected.empty() && m_Layout.Dated(m_Col, m_Row)) m_Selected.insert(m_Layout.At(m_Col, m_Row));
    std::vector<TCyclePoint> cycles;
    bool accepted = false;
    if (m_AddHook) {
        // A hook changes the points itself: the cycles stay empty, so nothing is added or expanded
        // here.
        accepted = m_AddHook(m_Points, m_Selected);
    } else if (AddDialog) {
        const TFecha defaultEnd(WindowEnd().Date());
        accepted = AddDialog(tag, m_Selected, defaultEnd, cycles) && !cycles.empty();
    }
    if (!accepted) return false;
    if (!cycles.empty()) {
        TBasicPointMgr::TPointList copies;
        // The dialog's cycles are local values that end with this call, so the manager is given
        // instances of them.
        for (const TCyclePoint& cycle : cycles) copies.push_back(cycle.Instance());
        m_Points->AddCycles(copies, true);
        iReexpand();
    }
    iChanged(sender);
    return true;
}

// There are three ways: a delete hook gets the first selected point alone, tag 3 takes out the
// single occurrences, and tag 4 removes the whole cycles they came from.
bool TCalendarViewCore::DeletePoints(int tag) {
    if (!m_Points || (m_Class == bcEmpleado && !m_DeleteHook)) return false;
    std::vector<TBasicPoint*> points = GetSelectedPoints();
    // Inherited holidays leave the list before any branch runs, so none of the three can touch
    // them.
    const std::string refused = iTakeInherited(points);
    bool done = false;
    if (m_DeleteHook) {
        if (!points.empty()) done = m_DeleteHook(m_Points, points.front());
    } else if (tag == 3) {
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            if (m_Points->DelCyclePoint(*it)) {
                delete *it; // the occurrence taken out is ours
                done = true;
            }
    } else {
        // The distinct cycles first: removing one expands the manager again, which frees the
        // occurrences collected above.
        std::vector<uint16_t> groups;
        // Occurrences of groups 4, 4 and 7 give the groups 4 and 7, so no cycle is removed twice.
        for (const TBasicPoint* point : points)
            if (std::find(groups.begin(), groups.end(), point->GetGroup()) == groups.end())
                groups.push_back(point->GetGroup());
        std::vector<TBasicPoint*> cycles;
        for (uint16_t group : groups)
            if (TBasicPoint* cycle = m_Points->GetCycleGroup(static_cast<short>(group))) cycles.push_back(cycle);
        // The second argument is true for the last cycle alone: three cycles pass false, false,
        // true.
        for (size_t i = 0; i < cycles.size(); ++i)
            if (m_Points->DelCycle(cycles[i], i + 1 == cycles.size())) done = true;
    }
    if (done && !m_DeleteHook) iReexpand();
    if (done) iChanged(nullptr);
    // Told even when other points were deleted, as a selection may mix own and inherited holidays.
    if (!refused.empty() && OnRefused) OnRefused(refused);
    return done;
}

// Works only for a calendar without a delete hook; in other cases the list is left whole and the
// text is empty. Each holiday taken out adds one line with its date and its model calendar's code.
std::string TCalendarViewCore::iTakeInherited(std::vector<TBasicPoint*>& points) const {
    auto* calendar = m_Class == bcCalendario && !m_DeleteHook ? dynamic_cast<TCalendar*>(m_Points) : nullptr;
    if (!calendar) return {};
    std::string text;
    std::erase_if(points, [&](const TBasicPoint* point) {
        TCalendar* model = calendar->HolidayTemplate(point);
        if (!model) return false;
        if (!text.empty()) text += "\r\n";
        text += Transport::Translate("El festivo del") + " " + point->GetInicio().ToString("dd/mm/yyyy") + " " +
                Transport::Translate("pertenece al calendario modelo") + " '" + model->GetCode() + "'; " +
                Transport::Translate("solo puede eliminarse en ese calendario");
        return true;
    });
    return text;
}

// Only the first point of the day is opened. If it is an occurrence whose cycle is found and a
// show event is set, the event gets the cycle; otherwise the details dialog gets the point itself.
void TCalendarViewCore::OpenDay() {
    if (!m_Points || !m_Layout.Dated(m_Col, m_Row)) return;
    const auto list = m_Points->GetPointsDay(m_Layout.At(m_Col, m_Row));
    if (list.empty()) return;
    TBasicPoint* first = list.front();
    if (dynamic_cast<TCyclePoint*>(first)) {
        TBasicPoint* cycle = m_Points->GetCycleGroup(static_cast<short>(first->GetGroup()));
        if (cycle && m_ShowEvent) {
            m_ShowEvent(cycle);
            return;
        }
    }
    if (DetailsDialog) DetailsDialog(first);
}

// Expands even when the window has not moved, because iCover alone would keep the old expansion.
void TCalendarViewCore::Refresh() {
    if (!m_Points) return;
    iExpandOver(WindowStart(), WindowEnd());
    ShowMonth(m_Date);
}

void TCalendarViewCore::iCutPostHolidays() {
    if (m_Class != bcPlaza) return;
    if (auto* post = dynamic_cast<TActivity*>(m_Points)) post->CutHolidays(WindowStart(), WindowEnd(), false);
}

void TCalendarViewCore::iReexpand() {
    // Adding or removing cycles expanded the manager's own cycles alone, as plain points: its
    // owner expands them again as it shows them (a calendar with its template's holidays).
    m_Points->ExpandBoxes(WindowStart(), WindowEnd(), true);
}

// The selection goes first, so that the month is redrawn without it, and OnChange comes last, when
// its listener can read the new state.
void TCalendarViewCore::iChanged(void* sender) {
    m_Selected.clear();
    ShowMonth(m_Date);
    if (OnChange) OnChange(sender);
}
