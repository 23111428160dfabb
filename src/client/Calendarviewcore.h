// The state of a calendar view: the month shown as a grid of weeks (column 0 the week numbers,
// columns 1..7 Monday..Sunday, row 0 the weekday names, rows 1..6 the weeks), the selected days,
// navigation inside the manager's view window, the pop-up menu's states, adding points through
// a hook or the entry dialogs, deleting the points of the selected days, the double click on a
// day and the drawing of a day cell. The window adds the grid, the caption and the table.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Basicdefines.h"
#include "Cyclepoint.h"
#include "Cyclepointmgr.h"
#include "Graphics.h"

constexpr int CalendarCols = 8;
constexpr int CalendarRows = 7;

struct TMonthLayout {
    std::string Caption; // "marzo 2026"
    std::array<std::array<std::string, CalendarRows>, CalendarCols> Text{};
    // The day of each cell of the month (its start), zero for every other cell.
    std::array<std::array<TFecha, CalendarRows>, CalendarCols> Day{};
    int WeekRows = 0;

    bool Dated(int col, int row) const;
    TFecha At(int col, int row) const { return Dated(col, row) ? Day[size_t(col)][size_t(row)] : TFecha(); }
};
TMonthLayout LayMonth(const TFecha& date);

// One point of a day cell: its stripe, colour and label (empty for a point that is not a box).
struct TDayStripe {
    TRect Rect;
    TColor Color = 0;
    std::string Code;
    TColor CodeColor = 0; // reads on Color
    TRect CodeRect;       // where the code is written (set by LayDayTexts)
};
struct TDayPaint {
    TColor Background = 0xFFFFFF;
    std::vector<TDayStripe> Stripes;
    std::string Number;
    TColor NumberColor = 0;
    TRect NumberRect; // where the day number is written (set by LayDayTexts)
};
constexpr TColor CalendarNavy = 0x800000;  // as the platform stores colours: 0xBBGGRR
constexpr TColor CalendarMaroon = 0x000080;
constexpr TColor CalendarCream = 0xF0FBFF;
constexpr TColor CalendarWhite = 0xFFFFFF;
// A day cell: navy with a white number when selected; else white with one stripe per point
// starting that day, top down, each code in a colour that reads on its stripe, and the number
// black, or over points in a colour that reads on the first one (the number stands on it).
TDayPaint PaintDay(const TCyclePointMgr* points, const TFecha& day, bool selected, const TRect& cell);
// Places the texts of a painted day cell, as wide as `width` measures them and `height` high:
// the day number 2 pixels in from the top right corner; each code 1 pixel in from its stripe's
// bottom left, ending before its stripe's right edge and, beside the number, a digit's width
// before the number. A code that does not fit there is shortened (its end cut, "…" put in its place).
// A stripe lower than the text still holds its code, cut to the stripe, while it is at least
// `least` high (the letters' own height; `height` when not given); a lower one's code is left out.
// No code overlaps the number or another code.
void LayDayTexts(TDayPaint& paint, const TRect& cell, const std::function<int(const std::string&)>& width,
                 int height, int least = 0);
// The longest start of `text` that, followed by "…", is at most `room` wide; the text itself
// when it fits whole; empty when not even one letter and "…" fit.
std::string ShortenToWidth(const std::string& text, int room, const std::function<int(const std::string&)>& width);

// The pop-up items by tag: 0 "Añadir festivos", 1 "Añadir tareas", 2 "Añadir incidencias",
// 3 "Eliminar festivos", 4 "Eliminar grupo", 5 first, 6 last, 7 current month, 8 "Mostrar tabla".
constexpr int CalendarPopupItems = 9;
struct TPopupState {
    bool Decided = false; // false: the item keeps its state
    bool Enabled = false; // visible exactly when enabled
    std::string Caption;
    std::string Hint;
};
struct TPopupItemText {
    const char* Name;
    const char* Caption;
    const char* Hint;
};
extern const std::array<TPopupItemText, CalendarPopupItems> CalendarPopupTexts;
// An employee's incidences are added and deleted only through the view's add and delete hooks
// (the plan manager's), never in the employee in memory: without them, `hooked` false, the two
// commands stay off.
std::array<TPopupState, CalendarPopupItems> PopupStates(TBasicClass cls, bool readOnly, bool hooked);

// The settings section of a view of the class.
std::string CalendarViewSection(TBasicClass cls);

class TCalendarViewCore {
public:
    using TDays = std::set<TFecha>;
    using TAddHook = std::function<bool(TCyclePointMgr* points, const TDays& days)>;
    using TDeleteHook = std::function<bool(TCyclePointMgr* points, TBasicPoint* point)>;
    using TShowEvent = std::function<void(TBasicPoint* cycle)>;
    using TChangeEvent = std::function<void(void* sender)>;
    // The entry dialog of an add command (0 holidays, 1 tasks, 2 incidences); true with cycles.
    using TAddDialog = std::function<bool(int tag, const TDays& days, const TFecha& defaultEnd,
                                          std::vector<TCyclePoint>& cycles)>;
    using TDetailsDialog = std::function<void(TBasicPoint* point)>;
    using TRefusedEvent = std::function<void(const std::string& text)>;

    explicit TCalendarViewCore(TCyclePointMgr* points = nullptr);
    virtual ~TCalendarViewCore() = default;

    // A new manager comes expanded over its view window by its owner.
    void SetPointMgr(TCyclePointMgr* points) {
        if (points != m_Points) m_Window = {};
        m_Points = points;
    }
    TCyclePointMgr* PointMgr() const { return m_Points; }
    void SetClass(TBasicClass cls) { m_Class = cls; }
    TBasicClass Class() const { return m_Class; }
    void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    bool ReadOnly() const { return m_ReadOnly; }
    void SetFilter(TTimePointType type) { m_Filter = type; }
    TTimePointType Filter() const { return m_Filter; }
    TFecha CurrentDate() const { return m_Date; }
    const TMonthLayout& Layout() const { return m_Layout; }
    const TDays& Selected() const { return m_Selected; }
    bool IsSelected(const TFecha& day) const { return m_Selected.count(day) > 0; }

    void SetExternEvents(TAddHook add, TDeleteHook del, TShowEvent show);
    // Both the add and the delete hook are set.
    bool Hooked() const { return m_AddHook && m_DeleteHook; }
    TChangeEvent OnChange;
    TAddDialog AddDialog;
    TDetailsDialog DetailsDialog;
    // Told why a delete left points as they were: a calendar's holidays taken from its model
    // calendar are deleted in that calendar alone.
    TRefusedEvent OnRefused;

    // The grid's current cell; only a dated cell is taken.
    bool SetCurrentCell(int col, int row);
    int CurrentCol() const { return m_Col; }
    int CurrentRow() const { return m_Row; }

    // Fills the month of the date. A month outside the manager's view window (another year than
    // the one worked on) has the manager expanded over that month's year first, and a month back
    // inside it has the manager expanded over the view window again, as its owner expanded it.
    void ShowMonth(const TFecha& date);
    // 0 first month, 1 previous, 2 current month, 3 next, 4 last. The first and the last month
    // are those of the manager's view window; the next month may lie past it, up to the global
    // maximum date (December of the year worked on goes on to January of the next).
    void Navigate(int code);
    // The days the manager is expanded over for the view: its view window, or the year of the
    // month shown when that lies outside it.
    TFecha WindowStart() const;
    TFecha WindowEnd() const;
    // A left click on a cell: with Ctrl it adds the days of the corner, week, weekday or day;
    // without, it empties the selection.
    void Click(int col, int row, bool ctrl);
    void ClearSelection() { m_Selected.clear(); }

    // The points starting on each selected day, in the order of the days.
    std::vector<TBasicPoint*> GetSelectedPoints() const;
    // The pop-up commands by tag; `sender` goes to the change event of an add. An employee's
    // points change only through the hooks: without one, its add or delete does nothing.
    void Command(int tag, void* sender = nullptr);
    bool AddPoints(int tag, void* sender);
    bool DeletePoints(int tag);
    // The double click on the current cell.
    void OpenDay();
    // The manager expanded again over the days shown, and the month filled again: its owner
    // changed it under the view.
    void Refresh();

protected:
    // The month has been filled again (the window redraws and follows with its table).
    virtual void iMonthShown() {}

private:
    // Takes out of `points` the holidays a calendar shows from its model calendar, and answers
    // the text that says so (empty: none).
    std::string iTakeInherited(std::vector<TBasicPoint*>& points) const;
    // A post's tasks are shown as the plan and the Gantt take them: none on a holiday of its
    // calendar. Cutting again what was cut changes nothing.
    void iCutPostHolidays();
    void iReexpand();
    void iChanged(void* sender);
    // Expands the manager over [a, b] as its owner does for the views: an employee through his
    // own expansion (working time, incidences, holidays), the others into boxes.
    void iExpandOver(const TFecha& a, const TFecha& b);
    // The manager's expansion covers the month of the date (see ShowMonth).
    void iCover(const TFecha& date);

    // The year the view expanded the manager over, outside its view window; zero while the
    // manager holds the expansion of its view window.
    struct TWindow {
        TFecha Start, End;
    } m_Window;

    TCyclePointMgr* m_Points = nullptr;
    TBasicClass m_Class = bcCalendario;
    bool m_ReadOnly = true;
    TTimePointType m_Filter = tpAny;
    TFecha m_Date;
    TMonthLayout m_Layout;
    TDays m_Selected;
    int m_Col = 0;
    int m_Row = 0;
    TAddHook m_AddHook;
    TDeleteHook m_DeleteHook;
    TShowEvent m_ShowEvent;
};
