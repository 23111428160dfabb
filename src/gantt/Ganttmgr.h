// The Gantt chart's model: one row per point manager (an employee, a post) whose points are
// drawn as boxes, over a time axis cut into pages (a day, a week, a fortnight, a month, a
// quarter, a year) and columns (a day or a week each). It orders and filters the rows, pages,
// zooms, finds the box under the mouse and gives the texts of the view.
//
// The model paints nothing by itself: it reaches its grid through IGanttGrid, which the
// window implements over its draw grid and tests implement with a fake. The drawing and
// printing steps are declared here and defined with the window's library (Ganttdraw.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Basicbox.h"
#include "Basicpointmgr.h"
#include "Fecha.h"
#include "Graphics.h"
#include "Rutinasfecha.h"

class TCanvas;
class TGanttViewer;
class TMainMenu;
class QWidget;


// A point of the grid: a pixel or a cell (x column, y row).
struct TGanttCell {
    int x = 0;
    int y = 0;
};

// What the Gantt needs of its grid. Counts include the fixed row 0 and column 0. The default
// sizes apply to every column (row) but column 0 (row 0), which keep what they were given.
class IGanttGrid {
public:
    virtual ~IGanttGrid() = default;
    virtual int ColCount() const = 0;
    virtual int RowCount() const = 0;
    virtual void SetColCount(int count) = 0;
    virtual void SetRowCount(int count) = 0;
    virtual int ColWidth(int col) const = 0;
    virtual void SetColWidth(int col, int width) = 0;
    virtual int RowHeight(int row) const = 0;
    virtual void SetRowHeight(int row, int height) = 0;
    virtual int DefaultColWidth() const = 0;
    virtual void SetDefaultColWidth(int width) = 0;
    virtual int DefaultRowHeight() const = 0;
    virtual void SetDefaultRowHeight(int height) = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // The first scrolling column (row) shown, and how many scrolling columns (rows) are
    // wholly shown.
    virtual int LeftCol() const = 0;
    virtual void SetLeftCol(int col) = 0;
    virtual int TopRow() const = 0;
    virtual void SetTopRow(int row) = 0;
    virtual int VisibleColCount() const = 0;
    virtual int VisibleRowCount() const = 0;
    // The cell at a client pixel; -1 and -1 outside the cells.
    virtual void MouseToCell(int x, int y, int& col, int& row) const = 0;
    // A cell's rectangle in client pixels (grid line excluded).
    virtual TRect CellRect(int col, int row) const = 0;
    // Measures in the grid's typeface.
    virtual int TextWidth(const std::string& text) const = 0;
    virtual int TextHeight(const std::string& text) const = 0;
    virtual void Repaint() = 0;
    // The grid's drawing surface while a cell is painted; null where there is none.
    virtual TCanvas* Canvas() { return nullptr; }
};

// A drawing rectangle with its middle and the top of a text line centred in it.
struct TGanttRect {
    TGanttRect() = default;
    explicit TGanttRect(const TRect& rect);
    // One pixel less on each side; the middle and text line stay.
    void Deflate(int by = 1);
    TRect Rect;
    short MidX = 0;
    short TextY = 0;
};

// How a header cell is divided: Divisions parts of PixelsPerDivision pixels, part i labelled
// i x UnitsPerDivision (hours for a day cell, days for a week cell).
struct TGanttTimeDivision {
    float Divisions = 0;
    float PixelsPerDivision = 0;
    float UnitsPerDivision = 0;
    float Left = 0;
    short First = 0;
    short Last = 0;
};

enum TGanttTypeZoom : uint8_t { tzRect = 0, tzOut = 1, tzIn = 2, tzReset = 3 };

// A paging step; any other value moves nothing.
enum TGanttMoveAction : uint8_t { gmFirst = 0, gmPrevious = 1, gmToday = 2, gmNext = 3, gmLast = 4 };

// The state of a drag on the Gantt and the message of a moved box.
struct TMoveBoxes {
    TRect FocusRect;
    int Width = 0;
    int Height = 0;
    int OffsetX = 0;
    int OffsetY = 0;
    short Counter = 0;
    short Moves = 0;
    TBasicBox* SourceBox = nullptr;
    TBasicPointMgr* SourceResource = nullptr;
    TBasicBox* TargetBox = nullptr;
    TBasicPointMgr* TargetResource = nullptr;
};

// Whoever keeps a Gantt's rows in step with what they show (the client's rows of employees or
// posts): the Gantt holds it from SetFollower on and destroys it before anything of its own.
class IGanttFollower {
public:
    virtual ~IGanttFollower() = default;
};

class TGanttMgr {
public:
    using TPointList = TBasicPointMgr::TPointList;
    using TResourceList = std::vector<TBasicPointMgr*>;
    using TStringList = std::vector<std::string>;
    using TMemoSetter = std::function<void(const std::string&)>;
    using TRowsReleased = std::function<void()>;
    using TResourceLess = bool (*)(const TBasicPointMgr*, const TBasicPointMgr*);

    explicit TGanttMgr(IGanttGrid* grid);
    ~TGanttMgr();
    TGanttMgr(const TGanttMgr&) = delete;
    TGanttMgr& operator=(const TGanttMgr&) = delete;

    // Resets ---------------------------------------------------------------------------
    void iReset();
    // Empties both lists and destroys the rows the Gantt made (never the caller's rows or
    // points); holders of row or box pointers are told first. The view mode stays.
    void ClearList();
    void iResetList();

    // Rows -----------------------------------------------------------------------------
    TBasicPointMgr* AddResource(int32_t id, const std::string& code);
    TBasicPointMgr* AddResource(int32_t id, const std::string& code, TPointList& points);
    TBasicPointMgr* AddResource(TBasicPointMgr* resource);
    bool UpdateResourceA(int32_t id, TPointList& points);
    bool AddBox(int32_t id, TBasicBox* box);
    bool AddBoxes(int32_t id, TPointList& points);
    bool DelResource(int32_t id);
    TBasicPointMgr* GetResource(int32_t id) const;
    TBasicPointMgr* LinkResource(unsigned int row) const;
    std::vector<int32_t> GetResourcesID() const;
    TStringList GetResourcesCodes(short kind) const;
    unsigned Count() const { return static_cast<unsigned>(m_Resources.size()); }
    unsigned CountOrigin() const { return static_cast<unsigned>(m_Origin.size()); }
    // The rows held, whether a filter shows them all or some: the origin list while a filter
    // keeps it, else the rows shown.
    unsigned CountHeld() const { return m_Origin.empty() ? Count() : CountOrigin(); }
    void BeginUpdate();
    void EndUpdate();
    // The points of a row changed outside the Gantt (a box moved by its owner).
    void PointsChanged(const TBasicPointMgr* resource = nullptr);
    // Rows filled again, added or taken away by their follower while the Gantt is shown: holders
    // of row or box pointers forget them, the filter and order apply, the real interval becomes
    // the days the rows hold and the pages follow it, the grid takes the rows' number and sizes
    // and is painted again. The page shown stays while it is among the pages; else the page of
    // today, or the first one, is shown.
    void RowsChanged();
    // The follower of the rows (replacing the one before); null lets it go.
    void SetFollower(std::unique_ptr<IGanttFollower> follower);
    IGanttFollower* GetFollower() const { return m_Follower.get(); }
    // Told whenever rows are released or replaced, so holders of row or box pointers forget them.
    void SetOnRowsReleased(TRowsReleased handler) { m_OnRowsReleased = std::move(handler); }
    // Told once rows changed by their follower (RowsChanged) are shown, so that what counts them
    // counts them again.
    void SetOnRowsChanged(std::function<void()> handler) { m_OnRowsChanged = std::move(handler); }

    // Flags ----------------------------------------------------------------------------
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }
    bool IsReadOnly() const { return m_ReadOnly; }
    void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    bool AreBoxes() const { return m_AreBoxes; }
    void SetSection(const std::string& section) { m_Section = section; }
    const std::string& GetSection() const { return m_Section; }
    void SetMemo(TMemoSetter memo) { m_Memo = std::move(memo); }
    bool HasMemo() const { return static_cast<bool>(m_Memo); }
    TTimesGroup GetModeView() const { return m_ModeView; }
    TTimesGroup GetCellMode() const { return m_CellMode; }
    int32_t GetEnabledPoints() const { return static_cast<int32_t>(m_EnabledPoints.Mask()); }
    void SetEnabledPoints(int32_t mask) { m_EnabledPoints = TTimePointTypes(static_cast<uint32_t>(mask)); }
    int32_t GetVisiblePoints() const { return static_cast<int32_t>(m_VisiblePoints.Mask()); }
    void SetVisiblePoints(int32_t mask) { m_VisiblePoints = TTimePointTypes(static_cast<uint32_t>(mask)); }
    // Whether boxes of the type are drawn: a type the window offers (1 to 12) only while it is
    // among the enabled types, whatever the visible types read from the settings say.
    bool IsVisibleType(TTimePointType type) const {
        return m_VisiblePoints.Contains(type) && (type < 1 || type > 12 || m_EnabledPoints.Contains(type));
    }
    void ShowGridHours(bool show) { m_ShowGridHours = show; }
    void ShowLinesH(bool show) { m_ShowLinesH = show; }
    void ShowLinesV(bool show) { m_ShowLinesV = show; }
    void ShowTexts(bool show) { m_ShowTexts = show; }
    void ShowAllTexts(bool show) { m_ShowAllTexts = show; }
    bool GetShowAllTexts() const { return m_ShowAllTexts; }
    void ProportionalBoxes(bool proportional) { m_ProportionalBoxes = proportional; }
    bool IsZoomed() const { return m_Zoomed; }
    // Whether the Gantt owns the points of its rows (their copies, made for it): then it
    // deletes them with their rows and when a row's points are replaced.
    void SetOwnsPoints(bool owns) { m_OwnsPoints = owns; }
    bool OwnsPoints() const { return m_OwnsPoints; }
    short GetRowHeight() const { return m_RowHeight; }
    static short GetHalfRowHeight() { return s_HalfRowHeight; }
    double GetPixelsPerMinute() const { return m_PixelsPerMinute; }
    int GetOriginX() const { return m_OriginX; }
    IGanttGrid* Grid() const { return m_Grid; }

    // Real interval --------------------------------------------------------------------
    // The interval a Gantt without points stands for, as its data interval and its view: the
    // current year unless set (zero dates put it back). Kept when the rows are cleared; the data
    // interval follows at once, the view at the next clearing.
    void SetEmptyInterval(const TFecha& first, const TFecha& last);
    void RestoreInterval();
    TFecha GetFirstRealDay() const;
    TFecha GetLastRealDay() const;
    std::string GetRealIntervalStr() const;
    // The days the Gantt was filled for, as its user asked for them; printing prints them. Set by
    // whoever fills the rows, forgotten when they are cleared (zero dates: none asked).
    void SetAskedInterval(const TFecha& first, const TFecha& last);
    bool HasAskedInterval() const { return !m_AskedFirst.IsZero() && m_AskedFirst <= m_AskedLast; }
    // "16/12/2026 - 31/12/2026".
    std::string GetAskedIntervalStr() const;
    // What a print lays out, one block of columns after another: the pages of the view mode over
    // the asked interval, each cut to it; each block holds its cells (as GetCells does). None
    // without an asked interval: the page on screen prints.
    std::vector<RutinasFecha::TFechasPairList> PrintBlocks() const;

    // Time axis ------------------------------------------------------------------------
    short SetModeView(TTimesGroup mode, short& pageCount);
    void UpdateFechasList();
    void iUpdateIndexFechas(TFecha day);
    void GridUpdate(bool widths);
    void ResizeGrid(bool widths);
    TFecha GetFirstDay() const { return m_FirstDay; }
    TFecha GetLastDay() const { return m_LastDay; }
    TFecha GetFirstViewDay() const;
    TFecha GetLastViewDay() const;
    TFecha GetDateInCol(short column) const;
    bool AreCells() const { return !m_CellsList.empty(); }
    short GetIndexFechas() const { return m_IndexFechas; }
    short PageCount() const { return static_cast<short>(m_FechasList.size()); }
    const RutinasFecha::TFechasPairList& GetCells() const { return m_CellsList; }
    int DaysPerCell() const { return m_CellMode == 2 ? 7 : 1; }
    TFecha GetToday() const { return m_Today; }
    std::string GetViewModeStr() const;
    TStringList GetIntervalosStr(bool = false) const;
    std::string GetTextForStatusBar(int column, int row);
    // The division of a header cell of width `width` whose left edge is `left`.
    TGanttTimeDivision iTimeDivision(int width, int left) const;
    // The label of part `value` of a header cell.
    std::string iGetCharToShow(const double& value) const;
    // The label of page column `column` for a header cell `width` wide: its short label, or
    // its number alone where the label does not fit.
    std::string ColumnLabel(int column, int width) const;
    // The header shows the time grid under the labels: always in the day views (0 and 1), else
    // when the hours are asked for.
    bool HoursInHeader() const { return m_ShowGridHours || m_ModeView < 2; }
    const TGanttTimeDivision& TimeDivision(int column) const;

    // Order and filters ----------------------------------------------------------------
    void SetLastOrder(const short& order) { m_LastOrder = order; }
    short GetLastOrder() const { return m_LastOrder; }
    void ApplyOrder() { iApplyOrder(); }
    void iApplyOrder();
    void Sort(TResourceLess less);
    void Sort();
    void SetFiltr1(const TStringList& codes);
    void SetFiltr2(const TStringList& values);
    void DesactiveFiltr();
    TStringList GetFiltr1() const { return m_Filtr1; }
    TStringList GetFiltr2() const { return m_Filtr2; }
    short GetLastFilter() const { return m_LastFilter; }
    void iApplyFiltr();

    // Paging and zoom ------------------------------------------------------------------
    short MovePage(TGanttMoveAction action, short& pageCount);
    bool SetIndexFechas(short page);
    void GridsZoom(TGanttTypeZoom kind, TGanttCell first, TGanttCell second);
    void CaptureZoom(int x, int y, TMoveBoxes& drag, bool zoomOut);

    // Hit testing and the points of a cell ---------------------------------------------
    TBasicBox* GetBoxInPoint(unsigned int row, int column, int x, int y) const;
    TPointList GetBoxesDay(unsigned int row, const TFecha& day) const;
    // Every point of a row overlapping the day of `day`, in start order.
    TPointList PointsDay(const TBasicPointMgr* resource, const TFecha& day) const;
    // Every point of a row starting in the week of `day` (Monday 00:00 to Sunday 23:59:59).
    TPointList PointsWeek(const TBasicPointMgr* resource, const TFecha& day) const;
    // The points of a data cell: its week for week cells, else its day.
    TPointList PointsInCell(const TBasicPointMgr* resource, int column) const;

    // Settings and documents -----------------------------------------------------------
    void LoadConfig();
    void SaveConfig() const;
    void LoadFromXML(const std::string& text);

    // Drawing (defined with the window's library) --------------------------------------
    void OnDrawCell(int col, int row, TRect& rect, unsigned state);
    void DrawTitleCol(TCanvas* canvas, int column, TGanttRect& rect);
    void evDrawLeftFixedCol(TCanvas* canvas, int row, TGanttRect& rect);
    void DrawBoxes(TCanvas* canvas, int column, int row, TGanttRect& rect);
    void iDrawTimeGrid(TCanvas* canvas, int column, bool twoLines, const TGanttRect& rect);
    void iDrawGuideLines(TCanvas* canvas, int column, const TGanttRect& rect);
    void iLine(TCanvas* canvas, int x1, int y1, int x2, int y2, TColor colour);
    // Printing
    void StartPrint(TCanvas* printerCanvas, const std::vector<unsigned>& columnWidths, const TRect& frame);
    // While printing, the columns the next rows print (a block of PrintBlocks); EndPrint puts the
    // page's own back.
    void PrintCells(const RutinasFecha::TFechasPairList& cells);
    void EndPrint();
    void PrintTitleCol(TCanvas* canvas, int column, TGanttRect& rect);
    void PrintLeftFixedCol(TCanvas* canvas, int row, TGanttRect& rect);
    void PrintBoxes(TCanvas* canvas, int column, int row, TGanttRect& rect);

    // A Gantt window owned by `owner`, docked into `site` (shown when a menu is given).
    // Defined with the window.
    static TGanttViewer* ShowGantt(QWidget* owner, QWidget* site, TMainMenu* menu);

    // The corner title.
    static const std::string& CornerTitle() { return s_CornerTitle; }
    // The x where the page's first column lies at the grid's scroll position (screen).
    int iPageOriginX() const;

private:
    // The points of one row, by start, split into short points (found by a search on the
    // start) and the few long ones (scanned), rebuilt when the row changes.
    struct TRowIndex {
        size_t Count = 0;
        bool Valid = false;
        std::vector<TBasicPoint*> Short;
        std::vector<TBasicPoint*> Long;
    };
    const TRowIndex& iIndex(const TBasicPointMgr* resource) const;
    void iRowChanged(TBasicPointMgr* resource);
    TBasicPointMgr* iFind(int32_t id) const;
    void iAppendRow(TBasicPointMgr* resource);
    void iRelease(TBasicPointMgr* resource);
    void iWiden(const TBasicPointMgr* resource);
    void iResetIntervals();
    // The first and last day an empty Gantt stands for: the interval set, else the current year.
    TFecha iEmptyFirst() const;
    TFecha iEmptyLast() const;
    // Flags, intervals, pages and columns as after construction.
    void iResetView();
    void iSetCurrentPage(short page);
    // The real interval taken again from the rows, and the pages of the view mode made over it
    // when it moved (RowsChanged).
    void iFollowData();
    void iAfterPageChange();
    void iUpdateScale();
    void iRowsReleased();
    RutinasFecha::TFechasPairList iPages(TTimesGroup mode) const;
    // The pages of a view mode over [first, last].
    static RutinasFecha::TFechasPairList iPages(TTimesGroup mode, TFecha first, TFecha last);
    static void iSetClassData(IGanttGrid* grid);
    void iForgetReadPoints(TBasicPointMgr* resource);

    bool m_Enabled = false;
    bool m_ReadOnly = true;
    TTimesGroup m_ModeView = static_cast<TTimesGroup>(0);
    TTimesGroup m_CellMode = static_cast<TTimesGroup>(0);
    IGanttGrid* m_Grid;
    TMemoSetter m_Memo;
    short m_RowHeight = 0;
    bool m_AreBoxes = false;
    bool m_Zoomed = false;
    bool m_ShowTexts = true;
    bool m_ShowAllTexts = false;
    bool m_ShowGridHours = false;
    bool m_ShowLinesV = false;
    bool m_ShowLinesH = false;
    bool m_ProportionalBoxes = true;
    bool m_OwnsPoints = false;
    short m_LastOrder = 0;
    short m_LastFilter = -1;
    std::string m_Section;
    short m_IndexFechas = -1;
    RutinasFecha::TFechasPairList m_FechasList;
    RutinasFecha::TFechasPairList m_CellsList;
    std::vector<TGanttTimeDivision> m_TimeDivisions;
    TResourceList m_Origin;
    TResourceList m_Resources;
    TFecha m_Today;
    TFecha m_FirstRealDay;
    TFecha m_LastRealDay;
    bool m_RealSet = false; // some row's points set the real interval
    TFecha m_EmptyFirst;     // what an empty Gantt stands for; zero: the current year
    TFecha m_EmptyLast;
    TFecha m_AskedFirst;     // the days it was filled for; zero: none asked
    TFecha m_AskedLast;
    TFecha m_FirstDay;
    TFecha m_LastDay;
    TStringList m_Filtr1;
    TStringList m_Filtr2;
    TTimePointTypes m_EnabledPoints;
    TTimePointTypes m_VisiblePoints;
    double m_PixelsPerMinute = 0;
    int m_OriginX = 0;
    bool m_Printing = false;
    // The screen's metrics while printing.
    double m_ScreenPixelsPerMinute = 0;
    int m_ScreenOriginX = 0;
    short m_ScreenRowHeight = 0;
    RutinasFecha::TFechasPairList m_ScreenCells;

    // Every row, shown or hidden, by identifier.
    std::unordered_map<int32_t, TBasicPointMgr*> m_ById;
    // Points the Gantt read from a document, by the row that holds them.
    std::unordered_map<const TBasicPointMgr*, std::vector<TBasicPoint*>> m_ReadPoints;
    mutable std::unordered_map<const TBasicPointMgr*, TRowIndex> m_RowIndex;
    TRowsReleased m_OnRowsReleased;
    std::function<void()> m_OnRowsChanged;
    std::unique_ptr<IGanttFollower> m_Follower;

    static short s_HalfRowHeight;
    static int s_LabelWidth;
    static const short s_HourSteps[8];
    static std::string s_DayInitials[8];
    static std::string s_CornerTitle;
    static TStringList s_Scratch;
};
