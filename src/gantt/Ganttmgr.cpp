/*
 * Keeps the rows of a Gantt, derives the pages and cells of its time axis and sizes a grid through
 * IGanttGrid. The extreme dates of the rows form the real interval, iPages cuts it into pages, and
 * iSetCurrentPage cuts one page into cells; GridUpdate, ResizeGrid and Repaint then carry the
 * result to the grid, in that order. m_Resources lists the rows shown, while a filled m_Origin
 * holds the full list behind a filter. Lookups by day and week use a cached index per row, which
 * has to be dropped when points change.
 */
#include "Ganttmgr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <set>

#include "Datetime.h"
#include "Globalmgr.h"
#include "Inifile.h"
#include "Messagesmgr.h"
#include "Rutinastext.h"
#include "Sysutils.h"
#include "Tinflaterdeflater.h"
#include "Translate.h"
#include "Xmldoc.h"

namespace {

// Points up to a day long are found by a search on their start; longer ones are scanned.
constexpr int64_t kShortPoint = SecondsPerDay;
// The most a row's packed boxes may unpack to.
constexpr size_t kMaxBoxesText = 64u * 1024u * 1024u;

// A point of exactly one day is short and a negative duration counts as long. PointsDay depends on
// this limit when it looks back only one day for short points.
bool IsShort(const TBasicPoint* p) {
    const int64_t d = p->GetDurationValue();
    return d >= 0 && d <= kShortPoint;
}

// The first point of a start-ordered list that starts at or after `value`.
std::vector<TBasicPoint*>::const_iterator FirstFrom(const std::vector<TBasicPoint*>& list, int64_t value) {
    return std::lower_bound(list.begin(), list.end(), value,
                            [](const TBasicPoint* p, int64_t v) { return p->StartValue() < v; });
}

bool CodeLess(const TBasicPointMgr* a, const TBasicPointMgr* b) {
    return a->m_Code < b->m_Code;
}

// A point ends at its start plus its duration; a box may keep a later end of its own.
TFecha EndOf(const TBasicPoint* p) {
    return std::max(p->GetEndDate(), TFecha(p->EndValue()));
}

} // namespace

// Static, so shared by all Gantts: each constructor sets these measures again from its own grid.
short TGanttMgr::s_HalfRowHeight = 0;
int TGanttMgr::s_LabelWidth = 0;
// The numbers of parts a day cell can be cut into: 24 gives hours, 48 half hours. They must stay
// ascending, as iTimeDivision keeps the last one that fits.
const short TGanttMgr::s_HourSteps[8] = {1, 2, 3, 6, 8, 12, 24, 48};
std::string TGanttMgr::s_DayInitials[8];
std::string TGanttMgr::s_CornerTitle;
TGanttMgr::TStringList TGanttMgr::s_Scratch;

// ---------------------------------------------------------------------------------------------
// Records

TGanttRect::TGanttRect(const TRect& rect)
    : Rect(rect), MidX(static_cast<short>(rect.Left + (rect.Right - rect.Left) / 2)),
      TextY(static_cast<short>(rect.Top + (rect.Bottom - rect.Top) / 2 - TGanttMgr::GetHalfRowHeight())) {}

// MidX and TextY need no update because the centre stays put. A rect narrower than twice `by`
// comes out with its sides crossed.
void TGanttRect::Deflate(int by) {
    Rect.Left += by;
    Rect.Top += by;
    Rect.Right -= by;
    Rect.Bottom -= by;
}

// ---------------------------------------------------------------------------------------------
// Construction and resets

void TGanttMgr::iSetClassData(IGanttGrid* grid) {
    // The width of a sample hour label, used to decide how finely a day cell is divided. Without a
    // grid it is 0, and iTimeDivision then takes the finest division.
    s_LabelWidth = grid ? grid->TextWidth("00l") : 0;
    // Sunday before this week's Monday, then Monday to Sunday.
    const TFecha monday = TFecha(Date()).StartOfWeek();
    // Slots 1 to 7 match the First and Last that iTimeDivision gives a week cell. The cast to
    // unsigned char is needed because toupper is undefined for negative values.
    for (int i = 0; i < 8; ++i) {
        std::string name = monday.IncDay(static_cast<short>(i - 1)).ToString("ddd");
        s_DayInitials[i] = name.empty() ? std::string() : std::string(1, static_cast<char>(std::toupper(
                                                                             static_cast<unsigned char>(name[0]))));
    }
    s_CornerTitle = Transport::Translate("Nombres/Días");
    s_Scratch.clear();
}

// A null grid is accepted: text then measures 0 and the row height is just the 3 pixels of margin.
TGanttMgr::TGanttMgr(IGanttGrid* grid) : m_Grid(grid) {
    iSetClassData(grid);
    m_RowHeight = static_cast<short>((grid ? grid->TextHeight("O") : 0) + 3);
    s_HalfRowHeight = static_cast<short>(m_RowHeight / 2);
    for (int t = 1; t <= 12; ++t)
        m_EnabledPoints.Add(static_cast<TTimePointType>(t));
    iResetIntervals();
}

TGanttMgr::~TGanttMgr() {
    // The follower goes first: nothing refills a row of a Gantt on its way out.
    m_Follower.reset();
    // The grid and both callbacks are dropped before iResetList, which ends in iRowsReleased and
    // would otherwise call out from a Gantt being destroyed.
    m_Grid = nullptr;
    m_OnRowsReleased = nullptr;
    m_OnRowsChanged = nullptr;
    iResetList();
    // An exception leaving a destructor would end the program, so a failed save is only reported.
    try {
        SaveConfig();
    } catch (const std::exception& e) {
        if (MessagesMgr) MessagesMgr->PushException("EXP - " + std::string(e.what()));
    }
}

void TGanttMgr::iResetIntervals() {
    // Set first, because iEmptyFirst and iEmptyLast take the current year from it.
    m_Today = TFecha(Date());
    const TFecha first = iEmptyFirst(), last = iEmptyLast();
    // The real interval starts crossed, first day after last, and m_RealSet marks it as not yet
    // usable.
    m_FirstRealDay = last;
    m_LastRealDay = first;
    m_RealSet = false;
    m_FirstDay = first;
    m_LastDay = last;
}

// Only stored here; the view days pick it up at the next reset. If either date is zero, both ends
// fall back to the current year.
void TGanttMgr::SetEmptyInterval(const TFecha& first, const TFecha& last) {
    m_EmptyFirst = first;
    m_EmptyLast = last;
}

TFecha TGanttMgr::iEmptyFirst() const {
    return m_EmptyFirst.IsZero() || m_EmptyLast.IsZero() ? m_Today.StartOfYear() : m_EmptyFirst;
}

TFecha TGanttMgr::iEmptyLast() const {
    return m_EmptyFirst.IsZero() || m_EmptyLast.IsZero() ? m_Today.EndOfYear() : m_EmptyLast;
}

void TGanttMgr::iResetView() {
    m_Enabled = false;
    m_ReadOnly = true;
    m_ModeView = static_cast<TTimesGroup>(0);
    iResetIntervals();
    // The index and the page list are reset together: other methods index m_FechasList without
    // further checks whenever m_IndexFechas is 0 or more.
    m_IndexFechas = -1;
    m_FechasList.clear();
    m_CellsList.clear();
    m_AskedFirst = m_AskedLast = TFecha();
}

void TGanttMgr::iReset() {
    iResetView();
    iResetList();
}

void TGanttMgr::ClearList() {
    // The view mode is the user's choice, not the rows': refilled rows are shown in it again, and
    // a Gantt closed before its refill stores it, not the empty one.
    const TTimesGroup mode = m_ModeView;
    iResetView();
    m_ModeView = mode;
    // The rows the Gantt made go once their holders have been told to forget them, with their
    // points when the Gantt owns them; the caller's points stay the caller's.
    std::vector<std::unique_ptr<TBasicPointMgr>> made;
    // m_Origin is filled only once a filter has been applied; while it is empty, m_Resources is
    // the full list. Rows supplied by the caller lose just the points read from a document and are
    // not deleted.
    for (TBasicPointMgr* r : m_Origin.empty() ? m_Resources : m_Origin) {
        iForgetReadPoints(r);
        if (r->m_Owned) {
            if (!m_OwnsPoints) r->ClearPoints();
            made.emplace_back(r);
        }
    }
    m_Origin.clear();
    m_Resources.clear();
    m_ById.clear();
    m_RowIndex.clear();
    m_AreBoxes = false;
    iRowsReleased();
}

void TGanttMgr::iResetList() {
    const TResourceList all = m_Origin.empty() ? m_Resources : m_Origin;
    for (TBasicPointMgr* r : all)
        iRelease(r);
    m_Origin.clear();
    m_Resources.clear();
    m_ById.clear();
    m_RowIndex.clear();
    m_AreBoxes = false;
    iRowsReleased();
}

void TGanttMgr::iRowsReleased() {
    if (m_OnRowsReleased) m_OnRowsReleased();
}

// Deletes the points LoadFromXML made for this row and keeps the others. If a, b and c were read
// and the row now holds a, c and x, then a and c are deleted, x stays and b is left to whoever
// took it out.
void TGanttMgr::iForgetReadPoints(TBasicPointMgr* resource) {
    const auto it = m_ReadPoints.find(resource);
    if (it == m_ReadPoints.end()) return;
    // Only the points still in the row: its owner may have taken some out.
    const std::set<TBasicPoint*> read(it->second.begin(), it->second.end());
    TPointList kept;
    for (TBasicPoint* p : resource->GetPoints())
        if (!read.contains(p)) kept.push_back(p);
    std::vector<TBasicPoint*> gone;
    for (TBasicPoint* p : resource->GetPoints())
        if (read.contains(p)) gone.push_back(p);
    // The row is emptied and refilled before the deletes, so it never holds a pointer to a freed
    // point.
    resource->ClearPoints();
    resource->Add(kept);
    for (TBasicPoint* p : gone)
        delete p;
    m_ReadPoints.erase(it);
    // The cached index still lists the deleted points, so it goes as well.
    m_RowIndex.erase(resource);
}

// The order matters: read points are picked out while the row still has them, then owned points
// are reset. ClearPoints empties a row the Gantt made before its delete, so points belonging to
// the caller are not left inside it.
void TGanttMgr::iRelease(TBasicPointMgr* resource) {
    iForgetReadPoints(resource);
    m_RowIndex.erase(resource);
    if (m_OwnsPoints) resource->ResetPoints();
    if (resource->m_Owned) {
        resource->ClearPoints();
        delete resource;
    }
}

// ---------------------------------------------------------------------------------------------
// Rows

TBasicPointMgr* TGanttMgr::iFind(int32_t id) const {
    // The map covers rows hidden by a filter too, so an id is found whether or not its row is
    // shown.
    const auto it = m_ById.find(id);
    return it == m_ById.end() ? nullptr : it->second;
}

void TGanttMgr::iAppendRow(TBasicPointMgr* resource) {
    m_Resources.push_back(resource);
    // While a filter holds the rows, a new row joins them too.
    if (!m_Origin.empty()) m_Origin.push_back(resource);
    // A second row with the same id would replace the first in the map, which is why both kinds of
    // AddResource look the id up beforehand.
    m_ById[static_cast<int32_t>(resource->m_Id)] = resource;
}

// Compares each point with the one before and sorts once, at the first pair out of order. The
// cached index is dropped even if the order was right, since the points themselves may differ.
void TGanttMgr::iRowChanged(TBasicPointMgr* resource) {
    // Rows filled in order (the usual case) are only read once.
    const int n = resource->Count();
    for (int i = 1; i < n; ++i)
        if (MinorPoint(resource->GetPoint(i), resource->GetPoint(i - 1))) {
            resource->Sort();
            break;
        }
    if (!m_RowIndex.empty()) m_RowIndex.erase(resource);
}

// Needed after editing dates in place: iIndex notices a changed number of points by itself, but
// not a moved one. Null drops the index of every row.
void TGanttMgr::PointsChanged(const TBasicPointMgr* resource) {
    if (resource)
        m_RowIndex.erase(resource);
    else
        m_RowIndex.clear();
}

// Rows are filtered and ordered first, then the time axis follows the data, then the grid gets its
// counts and sizes. m_OnRowsChanged comes last, when all of these agree.
void TGanttMgr::RowsChanged() {
    iRowsReleased();
    if (m_LastFilter >= 0)
        iApplyFiltr();
    else
        iApplyOrder();
    if (m_FechasList.empty())
        UpdateFechasList();
    else
        iFollowData();
    GridUpdate(true);
    ResizeGrid(true);
    if (m_Grid) m_Grid->Repaint();
    if (m_OnRowsChanged) m_OnRowsChanged();
}

void TGanttMgr::SetFollower(std::unique_ptr<IGanttFollower> follower) {
    m_Follower = std::move(follower);
}

TBasicPointMgr* TGanttMgr::AddResource(int32_t id, const std::string& code) {
    // A known id returns its existing row, and the code passed in is ignored.
    if (TBasicPointMgr* found = iFind(id)) return found;
    auto* resource = new TBasicPointMgr;
    resource->m_Id = static_cast<uint32_t>(id);
    resource->m_Code = code;
    // Marks the row as the Gantt's own, so iRelease and ClearList delete it.
    resource->m_Owned = 1;
    iAppendRow(resource);
    return resource;
}

TBasicPointMgr* TGanttMgr::AddResource(int32_t id, const std::string& code, TPointList& points) {
    m_AreBoxes = m_AreBoxes || !points.empty();
    for (TBasicPoint* p : points)
        p->RestartEnd();
    // If the id is already present, the points join those the row has; nothing is replaced.
    TBasicPointMgr* resource = AddResource(id, code);
    resource->Add(points);
    iRowChanged(resource);
    if (!resource->Empty()) iWiden(resource);
    return resource;
}

// If the id is taken, the existing row wins and the one passed in is not adopted, so callers must
// go on with the returned pointer. An adopted row gets m_Owned 0 and is never deleted here.
TBasicPointMgr* TGanttMgr::AddResource(TBasicPointMgr* resource) {
    TBasicPointMgr* kept = iFind(static_cast<int32_t>(resource->m_Id));
    if (!kept) {
        kept = resource;
        kept->m_Owned = 0;
        iAppendRow(kept);
        iRowChanged(kept);
        if (!kept->Empty()) iWiden(kept);
    }
    m_AreBoxes = m_AreBoxes || !kept->Empty();
    return kept;
}

// Replaces the row's points when the Gantt owns them; otherwise the new points are added to the
// old. An unknown id returns false and leaves the points untouched.
bool TGanttMgr::UpdateResourceA(int32_t id, TPointList& points) {
    TBasicPointMgr* resource = iFind(id);
    if (!resource) return false;
    m_AreBoxes = m_AreBoxes || !points.empty();
    if (m_OwnsPoints) {
        // With the Gantt as owner, ResetPoints deals with these points, so the list kept for
        // iForgetReadPoints must not claim them a second time.
        m_ReadPoints.erase(resource);
        // The row's boxes go: whoever holds one forgets it first.
        iRowsReleased();
        resource->ResetPoints();
    }
    for (TBasicPoint* p : points)
        p->RestartEnd();
    resource->Add(points);
    iRowChanged(resource);
    if (!resource->Empty()) iWiden(resource);
    return true;
}

// Does not widen the real interval; the next RowsChanged takes the box in by way of
// RestoreInterval. On false the box has not been stored.
bool TGanttMgr::AddBox(int32_t id, TBasicBox* box) {
    TBasicPointMgr* resource = iFind(id);
    if (!resource) return false;
    box->RestartEnd();
    resource->Add(box);
    iRowChanged(resource);
    m_AreBoxes = true;
    return true;
}

bool TGanttMgr::AddBoxes(int32_t id, TPointList& points) {
    TBasicPointMgr* resource = iFind(id);
    if (!resource) return false;
    m_AreBoxes = m_AreBoxes || !points.empty();
    for (TBasicPoint* p : points)
        p->RestartEnd();
    resource->Add(points);
    iRowChanged(resource);
    return true;
}

bool TGanttMgr::DelResource(int32_t id) {
    TBasicPointMgr* resource = iFind(id);
    if (!resource) return false;
    // The row leaves both lists and the map before it is released, so none of them refers to a
    // deleted row.
    std::erase(m_Resources, resource);
    std::erase(m_Origin, resource);
    m_ById.erase(id);
    iRelease(resource);
    iRowsReleased();
    return true;
}

TBasicPointMgr* TGanttMgr::GetResource(int32_t id) const {
    return iFind(id);
}

// The index counts the rows shown, so the same number can mean another row after a filter or a
// sort. Past the end the result is null.
TBasicPointMgr* TGanttMgr::LinkResource(unsigned int row) const {
    return row < m_Resources.size() ? m_Resources[row] : nullptr;
}

std::vector<int32_t> TGanttMgr::GetResourcesID() const {
    std::vector<int32_t> ids;
    for (const TBasicPointMgr* r : m_Origin.empty() ? m_Resources : m_Origin)
        ids.push_back(static_cast<int32_t>(r->m_Id));
    return ids;
}

// Gives distinct, non-empty values in ascending order, because they pass through a set. Kinds 0, 1
// and 2 read m_Code, m_Code2 and m_Group1; any other gives an empty list.
TGanttMgr::TStringList TGanttMgr::GetResourcesCodes(short kind) const {
    std::set<std::string> values;
    for (const TBasicPointMgr* r : m_Origin.empty() ? m_Resources : m_Origin) {
        const std::string* text = kind == 0 ? &r->m_Code : kind == 1 ? &r->m_Code2 : kind == 2 ? &r->m_Group1 : nullptr;
        if (text && !text->empty()) values.insert(*text);
    }
    return TStringList(values.begin(), values.end());
}

// Puts the full list back in view so that rows are changed unfiltered. m_LastFilter is kept, and
// EndUpdate uses it to filter again; until then m_Enabled false makes ResizeGrid do nothing.
void TGanttMgr::BeginUpdate() {
    m_Enabled = false;
    if (!m_Origin.empty()) m_Resources = m_Origin;
    m_Origin.clear();
    iRowsReleased();
}

void TGanttMgr::EndUpdate() {
    iApplyFiltr();
    if (m_FechasList.empty()) UpdateFechasList();
    GridUpdate(true);
}

// ---------------------------------------------------------------------------------------------
// The points of a row by day and by week

const TGanttMgr::TRowIndex& TGanttMgr::iIndex(const TBasicPointMgr* resource) const {
    // The entry is created on first use. Matching counts are the only sign of freshness checked
    // here, besides Valid.
    TRowIndex& index = m_RowIndex[resource];
    if (index.Valid && index.Count == static_cast<size_t>(resource->Count())) return index;
    index.Short.clear();
    index.Long.clear();
    for (TBasicPoint* p : resource->GetPoints())
        (IsShort(p) ? index.Short : index.Long).push_back(p);
    // MinorPoint order is what the binary searches and merges below rely on; the stable sort
    // leaves equal points in the row's order.
    std::stable_sort(index.Short.begin(), index.Short.end(), MinorPoint);
    std::stable_sort(index.Long.begin(), index.Long.end(), MinorPoint);
    index.Count = static_cast<size_t>(resource->Count());
    index.Valid = true;
    return index;
}

TGanttMgr::TPointList TGanttMgr::PointsDay(const TBasicPointMgr* resource, const TFecha& day) const {
    TPointList found;
    if (!resource) return found;
    const TRowIndex& index = iIndex(resource);
    const int64_t d0 = day.Date(), d1 = d0 + SecondsPerDay;
    const TFecha from(d0), to(d1);
    TPointList shorts;
    // A short point lasts at most a day, so one that reaches this day started no earlier than the
    // midnight before. For 10 March the search begins at 9 March 00:00, and Solap drops those that
    // ended in time.
    for (auto it = FirstFrom(index.Short, d0 - kShortPoint); it != index.Short.end(); ++it) {
        if ((*it)->StartValue() >= d1) break;
        if ((*it)->Solap(from, to)) shorts.push_back(*it);
    }
    TPointList longs;
    // A long point may have begun at any earlier date, so these are scanned from the start of the
    // list up to the end of the day.
    for (TBasicPoint* p : index.Long) {
        if (p->StartValue() >= d1) break;
        if (p->Solap(from, to)) longs.push_back(p);
    }
    if (longs.empty()) return shorts;
    found.reserve(shorts.size() + longs.size());
    // Both lists are already in MinorPoint order, so merging keeps the result ordered without
    // another sort.
    std::merge(shorts.begin(), shorts.end(), longs.begin(), longs.end(), std::back_inserter(found), MinorPoint);
    return found;
}

TGanttMgr::TPointList TGanttMgr::PointsWeek(const TBasicPointMgr* resource, const TFecha& day) const {
    TPointList found;
    if (!resource) return found;
    const TRowIndex& index = iIndex(resource);
    const TFecha monday(day.StartOfWeek().Date());
    const TFecha sunday = day.EndOfWeek();
    TPointList shorts;
    // Both lists are entered at Monday 00:00 by binary search, so the result holds points that
    // start within the week.
    for (auto it = FirstFrom(index.Short, monday.Value()); it != index.Short.end(); ++it) {
        if ((*it)->GetInicio() >= sunday) break;
        if ((*it)->Solap(monday, sunday)) shorts.push_back(*it);
    }
    TPointList longs;
    for (auto it = FirstFrom(index.Long, monday.Value()); it != index.Long.end(); ++it) {
        if ((*it)->GetInicio() >= sunday) break;
        if ((*it)->Solap(monday, sunday)) longs.push_back(*it);
    }
    if (longs.empty()) return shorts;
    found.reserve(shorts.size() + longs.size());
    std::merge(shorts.begin(), shorts.end(), longs.begin(), longs.end(), std::back_inserter(found), MinorPoint);
    return found;
}

// Column 0 is the first time cell, which is grid column 1; the names column has no entry in
// m_CellsList.
TGanttMgr::TPointList TGanttMgr::PointsInCell(const TBasicPointMgr* resource, int column) const {
    if (column < 0 || static_cast<size_t>(column) >= m_CellsList.size()) return {};
    const TFecha& day = m_CellsList[static_cast<size_t>(column)].Start;
    return m_CellMode == 2 ? PointsWeek(resource, day) : PointsDay(resource, day);
}

TGanttMgr::TPointList TGanttMgr::GetBoxesDay(unsigned int row, const TFecha& day) const {
    if (!m_AreBoxes || row >= m_Resources.size()) return {};
    return PointsDay(m_Resources[row], day);
}

TBasicBox* TGanttMgr::GetBoxInPoint(unsigned int row, int column, int x, int y) const {
    if (!m_AreBoxes || column < 0 || row >= m_Resources.size()) return nullptr;
    if (static_cast<size_t>(column) >= m_CellsList.size()) return nullptr;
    for (TBasicPoint* p : PointsDay(m_Resources[row], m_CellsList[static_cast<size_t>(column)].Start)) {
        // Points that are not boxes and types hidden by the filter cannot be hit. Where boxes
        // overlap, the first in PointsDay order is returned.
        auto* box = dynamic_cast<TBasicBox*>(p);
        if (box && IsVisibleType(box->GetType()) && box->IsPointXInBox(x, y)) return box;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Real interval

void TGanttMgr::iWiden(const TBasicPointMgr* resource) {
    const int n = resource->Count();
    if (n == 0) return;
    TFecha first = resource->GetPoint(0)->GetInicio();
    TFecha last = EndOf(resource->GetPoint(0));
    // Every point is read, because order by start says nothing about which one ends last.
    for (int i = 1; i < n; ++i) {
        const TBasicPoint* p = resource->GetPoint(i);
        first = std::min(first, p->GetInicio());
        last = std::max(last, EndOf(p));
    }
    // The first row replaces the placeholder days outright. Comparing with them would bring in a
    // date no point has: data from next March would otherwise start on 31 December.
    if (!m_RealSet) {
        m_FirstRealDay = first;
        m_LastRealDay = last;
        m_RealSet = true;
        return;
    }
    m_FirstRealDay = std::min(m_FirstRealDay, first);
    m_LastRealDay = std::max(m_LastRealDay, last);
}

// Starts again from all rows, those hidden by a filter included, so the interval can shrink;
// iWiden alone can only enlarge it.
void TGanttMgr::RestoreInterval() {
    m_FirstRealDay = GlobalMgr ? GlobalMgr->MaxDate : TGlobalMgr::DefaultMaxDate();
    m_LastRealDay = TFecha(EncodeDate(2000, 1, 1));
    m_RealSet = false;
    for (const TBasicPointMgr* r : m_Origin.empty() ? m_Resources : m_Origin)
        if (!r->Empty()) iWiden(r);
}

// Until some point sets the real interval there is none: the current year (or the interval set
// for an empty Gantt) stands for it, as for the view of a new Gantt.
TFecha TGanttMgr::GetFirstRealDay() const {
    if (!m_RealSet) return iEmptyFirst();
    return m_FirstRealDay.IsZero() ? m_FirstDay : m_FirstRealDay;
}

TFecha TGanttMgr::GetLastRealDay() const {
    if (!m_RealSet) return iEmptyLast();
    return m_FirstRealDay.IsZero() ? m_LastDay : m_LastRealDay;
}

// The time of day is cut off, since PrintBlocks compares whole days.
void TGanttMgr::SetAskedInterval(const TFecha& first, const TFecha& last) {
    m_AskedFirst = TFecha(first.Date());
    m_AskedLast = TFecha(last.Date());
}

std::string TGanttMgr::GetAskedIntervalStr() const {
    return m_AskedFirst.ToString("dd/mm/yyyy") + " - " + m_AskedLast.ToString("dd/mm/yyyy");
}

std::vector<RutinasFecha::TFechasPairList> TGanttMgr::PrintBlocks() const {
    std::vector<RutinasFecha::TFechasPairList> blocks;
    if (!HasAskedInterval()) return blocks;
    for (const RutinasFecha::TFechasPair& page : iPages(m_ModeView, m_AskedFirst, m_AskedLast)) {
        // A day's page ends where the next day starts; the other pages end on their last day.
        const TFecha last(m_ModeView < tgSemanal ? page.Start.Date() : page.End.Date());
        // Each page is cut to the days asked for: a page from 1 to 31 with 10 to 20 asked prints
        // 10 to 20. A page with no asked day left is skipped.
        const TFecha start = std::max(TFecha(page.Start.Date()), m_AskedFirst);
        const TFecha end = std::min(last, m_AskedLast);
        if (end < start) continue;
        RutinasFecha::TFechasPairList cells = RutinasFecha::GetPairedFechas(start, end, m_CellMode);
        // A week cell begins on its Monday; on paper it begins with the days asked for.
        for (RutinasFecha::TFechasPair& cell : cells)
            if (cell.Start < start) cell.Start = start;
        if (!cells.empty()) blocks.push_back(std::move(cells));
    }
    return blocks;
}

std::string TGanttMgr::GetRealIntervalStr() const {
    return Transport::Translate("Datos: ") + GetFirstRealDay().ToString("dd mmm yy - ") +
           GetLastRealDay().ToString("dd mmm yy");
}

// ---------------------------------------------------------------------------------------------
// Time axis

RutinasFecha::TFechasPairList TGanttMgr::iPages(TTimesGroup mode) const {
    return iPages(mode, TFecha(GetFirstRealDay().Date()), GetLastRealDay());
}

RutinasFecha::TFechasPairList TGanttMgr::iPages(TTimesGroup mode, TFecha first, TFecha last) {
    if (mode != tgAnual) return RutinasFecha::GetPairedFechas(first, last, mode);
    // Calendar years, labelled with the year.
    RutinasFecha::TFechasPairList pages;
    // A crossed interval gives no pages. Data from May 2023 to February 2024 gives two, labelled
    // 2023 and 2024.
    if (first > last) return pages;
    for (TFecha a = first.StartOfYear(); a <= last; a = a.IncDays(tgAnual)) {
        RutinasFecha::TFechasPair pair(a, a.EndOfYear());
        pair.ShortLabel = std::to_string(a.Year());
        pair.Label = pair.ShortLabel;
        pages.push_back(std::move(pair));
    }
    return pages;
}

short TGanttMgr::SetModeView(TTimesGroup mode, short& pageCount) {
    pageCount = static_cast<short>(m_FechasList.size());
    // Asking again for the current mode keeps the page on screen and rebuilds nothing.
    if (m_IndexFechas >= 0 && mode == m_ModeView) return m_IndexFechas;
    pageCount = -1;
    m_IndexFechas = -1;
    m_ModeView = mode;
    // Years and quarters are drawn with one cell per week (2), the other modes with cells by day
    // (1). iSetCurrentPage uses this value, so it must be set before the page is chosen.
    m_CellMode = static_cast<TTimesGroup>(mode == tgAnual || mode == tgTrimestral ? 2 : 1);
    m_FechasList = iPages(mode);
    iUpdateIndexFechas(TFecha(Now()));
    pageCount = static_cast<short>(m_FechasList.size());
    GridUpdate(true);
    ResizeGrid(true);
    if (m_Grid) m_Grid->Repaint();
    return m_IndexFechas;
}

// Sets index, view days and cells together so they cannot disagree. The page must be a valid
// index, and the grid still needs GridUpdate and ResizeGrid afterwards.
void TGanttMgr::iSetCurrentPage(short page) {
    m_IndexFechas = page;
    m_FirstDay = m_FechasList[static_cast<size_t>(page)].Start;
    m_LastDay = m_FechasList[static_cast<size_t>(page)].End;
    m_CellsList = RutinasFecha::GetPairedFechas(m_FirstDay, m_LastDay, m_CellMode);
}

void TGanttMgr::iUpdateIndexFechas(TFecha day) {
    m_IndexFechas = -1;
    if (m_FechasList.empty()) return;
    const TFecha d(day.Date());
    short chosen = -1;
    for (size_t i = 0; i < m_FechasList.size(); ++i) {
        const auto& page = m_FechasList[i];
        // Both ends belong to the page. If page 0 ends on the 8th and page 1 starts on it, the 8th
        // is first noted as page 0 and then moved to page 1.
        if (page.Start <= d && d <= page.End) {
            if (chosen < 0) chosen = static_cast<short>(i);
            // A day two pages share belongs to the one that starts on it.
            if (page.Start == d) {
                chosen = static_cast<short>(i);
                break;
            }
        } else if (page.Start > d) {
            // The pages ascend, so none after this one can hold the day.
            break;
        }
    }
    // When no page holds the day, the first page is shown.
    iSetCurrentPage(chosen < 0 ? 0 : chosen);
}

// Rebuilds the pages from the current data while holding the user's place. Unchanged pages leave
// the view alone; otherwise the page with the same start date is chosen again, and today's page if
// that one is gone.
void TGanttMgr::iFollowData() {
    RestoreInterval();
    RutinasFecha::TFechasPairList pages = iPages(m_ModeView);
    const auto same = [](const RutinasFecha::TFechasPair& a, const RutinasFecha::TFechasPair& b) {
        return a.Start == b.Start && a.End == b.End;
    };
    if (std::equal(pages.begin(), pages.end(), m_FechasList.begin(), m_FechasList.end(), same)) return;
    const bool paged = m_IndexFechas >= 0;
    // Copied out now because the list it comes from is replaced on the next line.
    const TFecha shown = paged ? m_FechasList[static_cast<size_t>(m_IndexFechas)].Start : TFecha();
    m_FechasList = std::move(pages);
    if (paged)
        for (size_t i = 0; i < m_FechasList.size(); ++i)
            if (m_FechasList[i].Start == shown) {
                iSetCurrentPage(static_cast<short>(i));
                return;
            }
    iUpdateIndexFechas(TFecha(Now()));
}

// An existing page list is not rebuilt, only the view days are set from the current page. To have
// pages made from the data, the list must be empty.
void TGanttMgr::UpdateFechasList() {
    if (!m_FechasList.empty()) {
        if (m_IndexFechas >= 0) {
            m_FirstDay = m_FechasList[static_cast<size_t>(m_IndexFechas)].Start;
            m_LastDay = m_FechasList[static_cast<size_t>(m_IndexFechas)].End;
        }
        return;
    }
    RestoreInterval();
    m_FechasList = iPages(m_ModeView);
    iUpdateIndexFechas(TFecha(Now()));
}

TFecha TGanttMgr::GetFirstViewDay() const {
    return m_IndexFechas >= 0 ? m_FechasList[static_cast<size_t>(m_IndexFechas)].Start : m_FirstDay;
}

TFecha TGanttMgr::GetLastViewDay() const {
    return m_IndexFechas >= 0 ? m_FechasList[static_cast<size_t>(m_IndexFechas)].End : m_LastDay;
}

TFecha TGanttMgr::GetDateInCol(short column) const {
    if (column < 0 || static_cast<size_t>(column) >= m_CellsList.size()) return TFecha();
    return m_CellsList[static_cast<size_t>(column)].Start;
}

void TGanttMgr::GridUpdate(bool widths) {
    int cols;
    if (m_CellMode == 2 && !m_CellsList.empty()) {
        // One column per week of the page.
        cols = static_cast<int>(m_CellsList.size()) + 1;
    } else {
        // DaysBetween is in seconds and both end days count: from the 1st to the 7th is 6 days
        // apart, so 7.
        const int64_t days = m_LastDay.DaysBetween(m_FirstDay) / SecondsPerDay + 1;
        // One column is added for the names except in mode 1: a page ending at the next midnight
        // already counts 2 days, which is one day plus the names column.
        cols = static_cast<int>(days / DaysPerCell()) + (m_ModeView == 1 ? 0 : 1);
    }
    // At least one row stays under the header even when the Gantt is empty.
    const int rows = std::max(static_cast<int>(m_Resources.size()) + 1, 2);
    // One slot per grid column, the names column included, which is why TimeDivision adds 1 to its
    // column.
    m_TimeDivisions.assign(static_cast<size_t>(std::max(cols, 0)), TGanttTimeDivision());
    if (m_Grid) {
        m_Grid->SetColCount(cols);
        m_Grid->SetRowCount(rows);
        if (widths) {
            // The names column takes the widest text of the rows shown or of the corner title,
            // with the width of one "O" as margin.
            int widest = m_Grid->TextWidth(s_CornerTitle);
            for (const TBasicPointMgr* r : m_Resources)
                for (const std::string& text : r->GetStrings())
                    widest = std::max(widest, m_Grid->TextWidth(text));
            m_Grid->SetColWidth(0, m_Grid->TextWidth("O") + widest);
        }
    }
    m_RowIndex.clear();
    // With no rows the Gantt is disabled and ResizeGrid returns at once.
    m_Enabled = !m_Resources.empty();
}

// All data columns are equally wide, so the first one in view sets the scale. With one day per
// cell, a column of 144 pixels gives 0.1 pixels a minute.
void TGanttMgr::iUpdateScale() {
    if (!m_Grid) return;
    const int left = std::max(m_Grid->LeftCol(), 1);
    m_PixelsPerMinute = static_cast<double>(m_Grid->ColWidth(left)) / (DaysPerCell() * 1440.0);
    m_OriginX = m_Grid->ColWidth(0);
}

void TGanttMgr::ResizeGrid(bool widths) {
    if (!m_Enabled || !m_Grid) return;
    const int cols = m_Grid->ColCount();
    const int rows = m_Grid->RowCount();
    if (!m_Zoomed && widths && cols > 1) {
        // `cols` is taken off for one grid line per column. A client of 800, names of 100 and 8
        // columns leave 692, so 7 data columns get 98.9 rounded up to 99; the grid's scroll range
        // allows for the pixel too many.
        const double room = m_Grid->ClientWidth() - m_Grid->ColWidth(0) - cols;
        m_Grid->SetDefaultColWidth(std::max(24, static_cast<int>(std::ceil(room / (cols - 1)))));
    }
    const int header = HoursInHeader() ? m_RowHeight * 2 : m_RowHeight;
    // A zoomed grid keeps its cell sizes; only the header height and the scale are set again.
    if (!m_Zoomed) {
        if (m_ShowAllTexts)
            m_Grid->SetDefaultRowHeight(3 * m_RowHeight);
        else if (rows > 1)
            m_Grid->SetDefaultRowHeight(
                std::max<int>(m_RowHeight, (m_Grid->ClientHeight() - header - rows) / (rows - 1)));
    }
    m_Grid->SetRowHeight(0, header);
    // Comes last because it reads the widths set above.
    iUpdateScale();
}

// The x where grid column 1 would start if scrolled to its place, often negative. With column 3
// first in view at 65 and a pitch of 65 it is 65 - 2 * 65 = -65.
int TGanttMgr::iPageOriginX() const {
    if (!m_Grid) return m_OriginX;
    const int left = std::max(m_Grid->LeftCol(), 1);
    const TRect first = m_Grid->CellRect(left, 0);
    const TRect next = m_Grid->CellRect(left + 1, 0);
    // The distance between two neighbours includes the grid line. After the last column there is
    // no neighbour and its rect is empty, so the plain width is used.
    const int pitch = next.Right > next.Left ? next.Left - first.Left : m_Grid->ColWidth(left);
    return first.Left - (left - 1) * pitch;
}

// Cuts a cell into equal parts: 7 days in week cells, otherwise by label width. At 100 pixels with
// labels of 18, 5 labels fit; the largest step not above 5 is 3, giving three parts of 8 hours
// numbered 0 to 2.
TGanttTimeDivision TGanttMgr::iTimeDivision(int width, int left) const {
    TGanttTimeDivision d;
    double n;
    if (m_CellMode == 2) {
        n = 7;
        d.UnitsPerDivision = 1;
        d.First = 1;
        d.Last = 7;
    } else {
        // The largest hour step whose labels fit; at least one part.
        n = s_LabelWidth > 0 ? std::trunc(static_cast<double>(width) / s_LabelWidth) : 48;
        n = std::clamp(n, 1.0, 48.0);
        double step = 1;
        for (short s : s_HourSteps)
            if (s <= n) step = s;
        n = step;
        d.UnitsPerDivision = static_cast<float>(24.0 / n);
        d.First = 0;
        d.Last = static_cast<short>(n - 1);
    }
    d.Divisions = static_cast<float>(n);
    d.PixelsPerDivision = static_cast<float>(width / n);
    d.Left = static_cast<float>(left);
    return d;
}

// Column -1 is the names column. Anything out of range gets a shared default record, so callers
// always have a valid reference.
const TGanttTimeDivision& TGanttMgr::TimeDivision(int column) const {
    static const TGanttTimeDivision none;
    const size_t i = static_cast<size_t>(column + 1);
    return column >= -1 && i < m_TimeDivisions.size() ? m_TimeDivisions[i] : none;
}

std::string TGanttMgr::iGetCharToShow(const double& value) const {
    // Day cells show their hours and week cells their days, in every view.
    switch (static_cast<int>(m_ModeView)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
        return FloatToStr(value);
    case 4:
    case 6: {
        const int i = static_cast<int>(value);
        // 1 is Monday and 7 Sunday; a value outside the table gives an empty text.
        return i >= 0 && i < 8 ? s_DayInitials[i] : std::string();
    }
    default:
        return std::string();
    }
}

std::string TGanttMgr::ColumnLabel(int column, int width) const {
    if (column < 0 || static_cast<size_t>(column) >= m_CellsList.size()) return std::string();
    const std::string& label = m_CellsList[static_cast<size_t>(column)].ShortLabel;
    if (!m_Grid || m_Grid->TextWidth(label) + 4 <= width) return label;
    // Too narrow for "lun 12" or " S10": the number alone, "12" or "10".
    size_t digits = label.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(label[digits - 1])))
        --digits;
    // A label that does not end in digits is returned whole, even when it is too wide.
    return digits < label.size() ? label.substr(digits) : label;
}

std::string TGanttMgr::GetViewModeStr() const {
    if (m_ModeView != 0 && m_IndexFechas >= 0) return m_FechasList[static_cast<size_t>(m_IndexFechas)].Label;
    return m_FirstDay.ToString("dd/mm/yyyy") + " - " + m_LastDay.ToString("dd/mm/yyyy");
}

TGanttMgr::TStringList TGanttMgr::GetIntervalosStr(bool) const {
    TStringList labels;
    labels.reserve(m_FechasList.size());
    for (const auto& page : m_FechasList)
        labels.push_back(page.ShortLabel);
    return labels;
}

std::string TGanttMgr::GetTextForStatusBar(int column, int row) {
    const TPointList points =
        row < 0 ? TPointList() : GetBoxesDay(static_cast<unsigned>(row), GetDateInCol(static_cast<short>(column)));
    std::string status, memo;
    for (const TBasicPoint* p : points) {
        if (!status.empty()) status += " ";
        status += p->ToString(1);
        if (!memo.empty()) memo += "\r\n\r\n";
        memo += p->SmartString();
    }
    // Called even with an empty text, so the memo of the previous cell does not stay on show.
    if (m_Memo) m_Memo(memo);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Order and filters

void TGanttMgr::Sort(TResourceLess less) {
    // Stable, so rows with equal keys keep their earlier order: sorting by code and then by group
    // leaves codes ordered within each group. m_Origin is not sorted.
    std::stable_sort(m_Resources.begin(), m_Resources.end(), less);
}

void TGanttMgr::Sort() {
    Sort(CodeLess);
}

void TGanttMgr::iApplyOrder() {
    switch (m_LastOrder) {
    case 0:
        Sort(CodeLess);
        break;
    case 1:
        Sort([](const TBasicPointMgr* a, const TBasicPointMgr* b) { return a->m_Code2 < b->m_Code2; });
        break;
    case 2:
        Sort([](const TBasicPointMgr* a, const TBasicPointMgr* b) { return a->m_Group1 < b->m_Group1; });
        break;
    case 3:
        Sort([](const TBasicPointMgr* a, const TBasicPointMgr* b) { return a->m_Group2 < b->m_Group2; });
        break;
    default:
        // Any other order value sorts by id, including the -1 that LoadConfig uses when none is
        // stored. The ids are compared as signed numbers.
        Sort([](const TBasicPointMgr* a, const TBasicPointMgr* b) {
            return static_cast<int32_t>(a->m_Id) < static_cast<int32_t>(b->m_Id);
        });
        break;
    }
}

// Filters and orders the rows at once, but leaves the grid's counts and sizes to GridUpdate and
// ResizeGrid.
void TGanttMgr::SetFiltr1(const TStringList& codes) {
    m_Filtr1 = codes;
    m_LastFilter = 0;
    iApplyFiltr();
}

void TGanttMgr::SetFiltr2(const TStringList& values) {
    m_Filtr2 = values;
    m_LastFilter = 1;
    iApplyFiltr();
}

void TGanttMgr::iApplyFiltr() {
    if ((m_Resources.empty() && m_Origin.empty()) || m_LastFilter < 0) return;
    // The full list is saved only the first time, so a second filter starts from all rows and not
    // from the result of the first.
    if (m_Origin.empty()) m_Origin = m_Resources;
    m_Resources.clear();
    if (m_LastFilter == 0 || m_LastFilter == 1) {
        TStringList& values = m_LastFilter == 0 ? m_Filtr1 : m_Filtr2;
        // binary_search needs sorted values. With rows A, B and C, the values C and A keep rows A
        // and C; an empty list keeps none.
        std::sort(values.begin(), values.end());
        for (TBasicPointMgr* r : m_Origin) {
            const std::string& key = m_LastFilter == 0 ? r->m_Code : r->m_Code2;
            if (std::binary_search(values.begin(), values.end(), key)) m_Resources.push_back(r);
        }
    } else {
        m_Resources = m_Origin;
    }
    iApplyOrder();
}

// All rows are shown again. m_Origin stays filled, which is why iAppendRow and DelResource keep
// both lists in step.
void TGanttMgr::DesactiveFiltr() {
    if (m_LastFilter < 0) return;
    m_LastFilter = -1;
    m_Enabled = false;
    if (!m_Origin.empty()) {
        m_Resources = m_Origin;
        iApplyOrder();
    }
    GridUpdate(true);
    ResizeGrid(true);
    if (m_Grid) m_Grid->Repaint();
}

// ---------------------------------------------------------------------------------------------
// Paging and zoom

void TGanttMgr::iAfterPageChange() {
    // The names do not change with the page, so column 0 is not measured again.
    GridUpdate(false);
    ResizeGrid(true);
    if (m_Grid) m_Grid->Repaint();
}

// A move past either end keeps the current page. With no pages p is -1 and n is 0, so none of the
// tests passes and -1 is returned.
short TGanttMgr::MovePage(TGanttMoveAction action, short& pageCount) {
    const short n = static_cast<short>(m_FechasList.size());
    const short p = m_IndexFechas;
    pageCount = n;
    short target = p;
    switch (action) {
    case gmFirst:
        if (p > 0) target = 0;
        break;
    case gmPrevious:
        if (p > 0) target = static_cast<short>(p - 1);
        break;
    case gmToday:
        // This already makes today's page current, so the case returns by itself and only
        // refreshes the grid when the page differs.
        iUpdateIndexFechas(TFecha(Now()));
        if (m_IndexFechas != p) iAfterPageChange();
        return m_IndexFechas;
    case gmNext:
        if (p < n - 1) target = static_cast<short>(p + 1);
        break;
    case gmLast:
        if (p < n - 1) target = static_cast<short>(n - 1);
        break;
    default:
        break;
    }
    if (target != p) {
        iSetCurrentPage(target);
        iAfterPageChange();
    }
    return m_IndexFechas;
}

// False also means that the page was already on screen, in which case nothing is redrawn.
bool TGanttMgr::SetIndexFechas(short page) {
    if (page < 0 || page >= static_cast<short>(m_FechasList.size()) || page == m_IndexFechas) return false;
    iSetCurrentPage(page);
    iAfterPageChange();
    return true;
}

void TGanttMgr::GridsZoom(TGanttTypeZoom kind, TGanttCell first, TGanttCell second) {
    if (!m_Grid) return;
    // The names column and the header keep their size through a zoom: both are saved here and put
    // back at the end.
    const int w0 = m_Grid->ColWidth(0);
    const int h0 = m_Grid->RowHeight(0);
    const auto rowPart = [&] {
        // The chosen rows share the height under the header: 600 pixels with a header of 24 and
        // rows 3 to 7 give 574 / 5 = 114 each.
        m_Grid->SetDefaultRowHeight(std::max(1, (m_Grid->ClientHeight() - h0 - 2) / (second.y - first.y + 1)));
        m_Grid->SetTopRow(std::max(first.y, 1));
        m_Zoomed = true;
    };
    switch (kind) {
    case tzRect:
        // A selection dragged right to left leaves the columns alone and zooms just the rows; one
        // crossed both ways changes nothing.
        if (second.x >= first.x) {
            m_Grid->SetDefaultColWidth(std::max(1, (m_Grid->ClientWidth() - w0 - 2) / (second.x - first.x + 1)));
            if (second.y >= first.y) rowPart();
            m_Zoomed = true;
            // Set after the width, because the scroll range that limits the left column depends on
            // it.
            m_Grid->SetLeftCol(std::max(first.x, 1));
        } else if (second.y >= first.y) {
            rowPart();
        }
        break;
    case tzIn: {
        const int visible = m_Grid->VisibleColCount();
        // Widens the columns so that one fewer fits: with 8 in view the room is shared by 7. At 2
        // or fewer the zoom stops.
        if (visible > 2) {
            m_Zoomed = true;
            const double room = m_Grid->ClientWidth() - w0 - 2;
            m_Grid->SetDefaultColWidth(std::max(1, static_cast<int>(std::ceil(room / (visible - 1)))));
            if (m_Grid->VisibleColCount() - 1 < first.x) m_Grid->SetLeftCol(m_Grid->LeftCol() + 1);
        }
        break;
    }
    case tzReset:
        m_Zoomed = false;
        ResizeGrid(true);
        break;
    default:
        break;
    }
    m_Grid->SetColWidth(0, w0);
    m_Grid->SetRowHeight(0, h0);
    iUpdateScale();
}

// The cell under the mouse picks the action: the corner resets, the header zooms in, and any other
// cell closes the rectangle begun at the cell kept in drag.OffsetX and OffsetY. Points outside the
// cells are ignored.
void TGanttMgr::CaptureZoom(int x, int y, TMoveBoxes& drag, bool zoomOut) {
    if (!m_Grid) return;
    int col = -1, row = -1;
    m_Grid->MouseToCell(x, y, col, row);
    if (col < 0 || row < 0) return;
    if (col == 0 && row == 0)
        GridsZoom(tzReset, {}, {});
    else if (row == 0)
        GridsZoom(tzIn, {col, row}, {col, row});
    else
        GridsZoom(zoomOut ? tzOut : tzRect, {drag.OffsetX, drag.OffsetY}, {col, row});
}

// ---------------------------------------------------------------------------------------------
// Settings

void TGanttMgr::LoadConfig() {
    m_LastOrder = 0;
    m_LastFilter = -1;
    m_VisiblePoints.Clear();
    m_VisiblePoints.Add(tpAny);
    const auto allTypes = [this] {
        for (int t = 1; t <= 12; ++t)
            m_VisiblePoints.Add(static_cast<TTimePointType>(t));
    };
    // Without a section nothing is read from the configuration, and every point type is shown.
    if (m_Section.empty()) {
        m_ModeView = static_cast<TTimesGroup>(5);
        allTypes();
        return;
    }
    const auto ini = GlobalMgr->GetConfigINI();
    m_LastOrder = static_cast<short>(ini->ReadInteger(m_Section, "LastOrder", -1));
    m_LastFilter = static_cast<short>(ini->ReadInteger(m_Section, "LastFilter", -1));
    m_ModeView = static_cast<TTimesGroup>(ini->ReadInteger(m_Section, "ViewMode", 5));
    m_ShowAllTexts = ini->ReadBool(m_Section, "ShowAllText", false);
    m_Filtr1.clear();
    RutinasText::GetStrings(ini->ReadString(m_Section, "Filtr1", ""), ";", m_Filtr1);
    m_Filtr2.clear();
    RutinasText::GetStrings(ini->ReadString(m_Section, "Filtr2", ""), ";", m_Filtr2);
    // A mask that is not a number reads as none stored.
    int64_t mask = 0;
    if (!TryStrToInt64(ini->ReadString(m_Section, "FiltrPoints", "0"), mask)) mask = 0;
    // A stored 0 means all types, not none.
    if (mask == 0)
        allTypes();
    else
        m_VisiblePoints = TTimePointTypes(static_cast<uint64_t>(mask));
}

// The keys and the ";" between filter values must match what LoadConfig reads. Without a section
// or a global manager nothing is saved.
void TGanttMgr::SaveConfig() const {
    if (m_Section.empty() || !GlobalMgr) return;
    const auto ini = GlobalMgr->GetConfigINI();
    ini->WriteInteger(m_Section, "LastOrder", m_LastOrder);
    ini->WriteInteger(m_Section, "LastFilter", m_LastFilter);
    ini->WriteInteger(m_Section, "ViewMode", m_ModeView);
    ini->WriteBool(m_Section, "ShowAllText", m_ShowAllTexts);
    ini->WriteString(m_Section, "Filtr1", RutinasText::ToString(";", m_Filtr1));
    ini->WriteString(m_Section, "Filtr2", RutinasText::ToString(";", m_Filtr2));
    ini->WriteString(m_Section, "FiltrPoints", IntToStr(static_cast<int64_t>(m_VisiblePoints.Mask())));
}

// ---------------------------------------------------------------------------------------------
// Documents

namespace {

// The text of the child element `name`; a missing element is a fault of the document.
std::string ChildText(const pugi::xml_node& node, const char* name) {
    const pugi::xml_node child = node.child(name);
    if (!child) throw EConvertError(std::string("Falta el elemento ") + name);
    return child.text().as_string();
}

} // namespace

// The first child element holds the interval and each following one is a row. A fault stops the
// reading and is reported, not thrown, so rows read before it remain. The grid is not refreshed
// here.
void TGanttMgr::LoadFromXML(const std::string& text) {
    try {
        pugi::xml_document doc;
        LoadXMLText(doc, text);
        const pugi::xml_node header = FirstElement(doc.document_element());
        if (!header) return;
        m_FirstRealDay = TFecha(StrToDateTime(ChildText(header, "FROMDATE")));
        m_LastRealDay = TFecha(StrToDateTime(ChildText(header, "TODATE")));
        m_RealSet = true; // the rows widen the document's interval
        for (pugi::xml_node row = NextElement(header); row; row = NextElement(row)) {
            const int32_t id = StrToInt(ChildText(row, "ID"));
            // A row already present with this id is reused: it keeps its code and takes the
            // document's other texts.
            TBasicPointMgr* resource = AddResource(id, ChildText(row, "CODE"));
            resource->m_Code2 = ChildText(row, "CODEXT");
            resource->m_Group1 = ChildText(row, "GROUP1");
            const std::string boxes = RutinasText::Decode64AndUnzip(ChildText(row, "BOXES"), kMaxBoxesText);
            TBasicPointMgr read;
            TBasicBox prototype;
            if (read.LoadFromXML(boxes, &prototype)) {
                TPointList points = read.GetPoints();
                // `read` is emptied so that its points live on after it goes out of scope at the
                // end of the loop step.
                read.ClearPoints();
                // Noted before UpdateResourceA runs. If the Gantt owns its points, that call
                // erases the entry again; if not, the entry is how iForgetReadPoints later finds
                // and deletes them.
                auto& mine = m_ReadPoints[resource];
                mine.insert(mine.end(), points.begin(), points.end());
                UpdateResourceA(id, points);
            }
        }
    } catch (const std::exception&) {
        if (MessagesMgr)
            MessagesMgr->PushException("EXP - " + Transport::Translate("Ocurrió una excepción al leer los datos del Gantt"));
    }
}
