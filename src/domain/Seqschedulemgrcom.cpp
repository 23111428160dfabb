/*
 * Holds a vector of shared daily schedules in ascending identifier order and resolves the days of
 * sequences against it. Single additions go in at their upper bound, while bulk ones are sorted
 * apart and then merged. Both pass over an identifier already present; iReuse compares pointers
 * instead, so two different schedules of one identifier can stand side by side. Lookups by
 * identifier are binary searches, whereas those by content or length scan from the lowest
 * identifier and stop at the first match.
 */
#include "Seqschedulemgrcom.h"

#include <algorithm>

#include "Rutinastext.h"
#include "Seqschedule.h"
#include "Smartobject.h"

namespace {

// Compared by strict less-than against a duration's Value(): 99 is too short, exactly 100 is kept.
constexpr int64_t MinScheduleLength = 100;

// Orders of pool entries by identifier (function objects, so that the searches inline them).
constexpr auto IdBelow = [](const auto& e, int32_t id) { return e.Id < id; };
// The arguments are the reverse of IdBelow's because std::upper_bound passes the value first and
// std::lower_bound passes the element first.
constexpr auto IdAbove = [](int32_t id, const auto& e) { return id < e.Id; };
constexpr auto EntryMinor = [](const auto& a, const auto& b) { return a.Id < b.Id; };

} // namespace

bool MinorSchedule(const TSchedule* a, const TSchedule* b) {
    return a->GetId() < b->GetId();
}

TSeqScheduleMgrCom::~TSeqScheduleMgrCom() = default;

void TSeqScheduleMgrCom::iResetSchedules() {
    m_Pool.clear();
}

TSchedule* TSeqScheduleMgrCom::iFindSchedule(int32_t id) const {
    auto it = std::lower_bound(m_Pool.begin(), m_Pool.end(), id, IdBelow);
    // The bound is the first identifier not below id. With 3, 5 and 9 pooled, a search for 6 stops
    // at 9, and the equality test turns that into null.
    return it != m_Pool.end() && it->Id == id ? it->Schedule.get() : nullptr;
}

TSchedule* TSeqScheduleMgrCom::iFindSchedule(const TSchedule* s) const {
    for (const TEntry& e : m_Pool)
        if (EqualSchedule(e.Schedule, s)) return e.Schedule;
    return nullptr;
}

TSeqScheduleMgrCom::TEntries::iterator TSeqScheduleMgrCom::iUpperBound(int32_t id) {
    return std::upper_bound(m_Pool.begin(), m_Pool.end(), id, IdAbove);
}

// Tells whether this very object is pooled. The two bounds cut out the entries with its
// identifier, and only the pointers of those are compared, so another schedule with the same
// identifier does not count.
bool TSeqScheduleMgrCom::iHolds(const TSchedule* s) const {
    auto from = std::lower_bound(m_Pool.begin(), m_Pool.end(), s->GetId(), IdBelow);
    auto to = std::upper_bound(from, m_Pool.end(), s->GetId(), IdAbove);
    return std::any_of(from, to, [s](const TEntry& e) { return e.Schedule.get() == s; });
}

bool TSeqScheduleMgrCom::iAddSchedule(TSchedule* s) {
    if (!s || iFindSchedule(s->GetId())) return false;
    m_Pool.insert(iUpperBound(s->GetId()), TEntry{s->GetId(), TScheduleRef(s)});
    return true;
}

int TSeqScheduleMgrCom::iAddSchedules(const TScheduleList& list) {
    TEntries added;
    added.reserve(list.size());
    // The pool does not change during this loop, so an identifier repeated within the list passes
    // here and is removed after the sort.
    for (TSchedule* s : list)
        if (s && !iFindSchedule(s->GetId())) added.push_back(TEntry{s->GetId(), TScheduleRef(s)});
    // Stability keeps equal identifiers in list order, so std::unique retains the first one given.
    std::stable_sort(added.begin(), added.end(), EntryMinor);
    added.erase(std::unique(added.begin(), added.end(), [](const TEntry& a, const TEntry& b) { return a.Id == b.Id; }),
                added.end());
    // An index, not an iterator, because the insertion may reallocate the vector. Both halves are
    // sorted by then, as the merge requires: a pool of 2, 7 given 9, 4, 9 appends 4, 9 and ends as
    // 2, 4, 7, 9.
    const auto middle = static_cast<std::ptrdiff_t>(m_Pool.size());
    m_Pool.insert(m_Pool.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    std::inplace_merge(m_Pool.begin(), m_Pool.begin() + middle, m_Pool.end(), EntryMinor);
    // Moving the elements out leaves the vector's size as it was, so this is still the number
    // added.
    return static_cast<int>(added.size());
}

bool TSeqScheduleMgrCom::iCompleteSchedules(TBasicObject* seq, const std::string& ids) {
    auto* sequence = dynamic_cast<TSeqSchedule*>(seq);
    if (!sequence) return false;
    if (!ids.empty()) {
        TObjectRefList numbers;
        if (RutinasText::GetNumbers(ids, ";", numbers) > 0) sequence->SetSchedulesIds(numbers);
    }
    sequence->AdjustSchedules();
    // Read after AdjustSchedules, so that the loop covers the days as that call leaves them.
    const TObjectRefList days = sequence->GetSchedulesIds();
    for (size_t i = 0; i < days.size(); ++i)
        sequence->iResolveSchedule(static_cast<int>(i), iFindSchedule(days[i]));
    return !days.empty();
}

bool TSeqScheduleMgrCom::CompleteSchedule(TBasicObject* seq) {
    return iCompleteSchedules(seq, "");
}

int TSeqScheduleMgrCom::iTakeDaysFrom(const TSeqScheduleMgrCom& source, const TBasicObject* seq) {
    const auto* sequence = dynamic_cast<const TSeqSchedule*>(seq);
    if (!sequence || &source == this) return 0;
    int taken = 0;
    // An identifier on several days counts once, since the pool holds it from the second day on.
    // When the source lacks it, iAddSchedule receives null and answers false.
    for (int32_t id : sequence->GetSchedulesIds())
        if (id > 0 && !iFindSchedule(id) && iAddSchedule(source.iFindSchedule(id))) ++taken;
    return taken;
}

void TSeqScheduleMgrCom::iCompact(TBasicObject* seq) {
    auto* sequence = dynamic_cast<TSeqSchedule*>(seq);
    if (!sequence) return;
    // Shares of the days' schedules as they were: a day that lets its schedule go must not
    // delete it before the pool has had the chance to take it.
    const TScheduleList list = sequence->GetScheduleList();
    TScheduleRefList days(list.begin(), list.end());
    // The pool stays unchanged throughout this loop; new schedules join it only afterwards, which
    // keeps the inner iteration over its entries valid.
    for (size_t i = 0; i < days.size(); ++i) {
        const TSchedule* s = days[i];
        if (!s) continue;
        const int day = static_cast<int>(i);
        if (s->GetDuration().Value() < MinScheduleLength) sequence->SetSchedule(day, nullptr);
        for (const TEntry& e : m_Pool) {
            // Ascending order allows stopping here. A schedule 8 equal to stored entries 3 and 6
            // takes 3, and entry 8 itself is never reached.
            if (e.Id >= s->GetId()) break;
            if (e.Schedule->m_Mark == TSchedule::MarkStored && EqualSchedule(e.Schedule, s)) {
                sequence->SetSchedule(day, e.Schedule);
                break;
            }
        }
    }
    // The local list still names the schedules from before the changes, so a new one whose day was
    // folded onto a stored one enters the pool too.
    ReuseSchedules(days, false);
}

void TSeqScheduleMgrCom::iReuse(TSchedule* s) {
    if (!s || s->m_Mark != TSchedule::MarkNew || iHolds(s)) return;
    m_Pool.insert(iUpperBound(s->GetId()), TEntry{s->GetId(), TScheduleRef(s)});
}

void TSeqScheduleMgrCom::ReuseSchedules(TScheduleRefList& list, bool clear) {
    for (const TScheduleRef& s : list)
        iReuse(s);
    // Must follow the loop: the pool has its shares by now, so emptying the list deletes only what
    // nobody else holds.
    if (clear) list.clear();
}

void TSeqScheduleMgrCom::ReuseSchedules(TScheduleList& list, bool clear) {
    for (TSchedule* s : list)
        iReuse(s);
    // These are plain pointers, so clearing forgets them and releases no share.
    if (clear) list.clear();
}

TScheduleList TSeqScheduleMgrCom::GetScheduleList() const {
    TScheduleList list;
    list.reserve(m_Pool.size());
    for (const TEntry& e : m_Pool)
        list.push_back(e.Schedule);
    return list;
}

// Searches ------------------------------------------------------------------------------------

int32_t TSeqScheduleMgrCom::FindSchedule(int32_t seqId, const TDuration& d) const {
    if (seqId <= 0) return 0;
    SmartObject ref(bcHorarios, seqId);
    if (!ref.Load()) return 0;
    const auto* sequence = dynamic_cast<const TSeqSchedule*>(ref.GetPointer());
    if (!sequence) return 0;
    for (const TSchedule* s : sequence->GetScheduleList())
        if (s && s->GetDuration() == d) return s->GetId();
    return 0;
}

int32_t TSeqScheduleMgrCom::FindSchedule(const TFecha& start, const TFecha& end, const TDuration& d) const {
    // Both ends are shifted by the start's day. A window from 08:00 to 02:00 of the next day
    // becomes 8 h to 26 h, so a schedule from 22:00 to 02:00, ending at 26 h, fits.
    const int64_t base = start.Date();
    const int64_t from = start.Value() - base;
    const int64_t to = end.Value() - base;
    for (const TEntry& e : m_Pool) {
        const TSchedule* s = e.Schedule;
        if (s->GetInicio().Value() < from || s->GetEndDate().Value() > to) continue;
        if (s->GetDuration() == d) return e.Id;
    }
    return 0;
}

// Unlike the window search above, start is compared unshifted, so it has to lie on the pool's
// reference day. The answer is the lowest identifier that fits, not the earliest start or the
// longest duration.
int32_t TSeqScheduleMgrCom::FindScheduleInterval(const TFecha& start, const TDuration& d) const {
    for (const TEntry& e : m_Pool) {
        const TSchedule* s = e.Schedule;
        if (s->GetInicio() < start) continue;
        if (s->GetDuration() <= d) return e.Id;
    }
    return 0;
}
