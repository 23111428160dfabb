#include "Cyclepointmgr.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "Basicbox.h"
#include "Globalmgr.h"
#include "Rutinasfecha.h"

std::string TCyclePointMgr::Code;
std::string TCyclePointMgr::Description;

namespace {

// The step of a periodicity in seconds; 0 for the calendar steps (month, quarter, year).
int64_t FixedStep(int periodicity) {
    switch (periodicity) {
    case 3:
    case 4:
    case 6:
        return 0;
    case 2:
        return 7 * SecondsPerDay;
    case 5:
        return 14 * SecondsPerDay;
    default:
        return SecondsPerDay;
    }
}

// The days the platform's calendar can step through (years 1 to 9999).
const TFecha& FirstCalendarDay() {
    static const TFecha day(EncodeDate(1, 1, 1));
    return day;
}

const TFecha& LastCalendarDay() {
    static const TFecha day(EncodeDate(9999, 12, 31));
    return day;
}

// The first occurrence at or after `lo` on the cycle's own rhythm from `start`. Fixed steps are
// jumped over at once; calendar steps go one by one, each from the previous occurrence, since
// the day of the month clamps (31 January, 28 February, 28 March ...). False when the cycle
// has no occurrence the calendar can reach.
bool FirstOccurrence(TFecha start, int periodicity, TFecha lo, TFecha& first) {
    first = start;
    if (start >= lo) return true;
    if (const int64_t step = FixedStep(periodicity)) {
        const __int128 gap = static_cast<__int128>(lo.Value()) - start.Value();
        const __int128 value = start.Value() + (gap + step - 1) / step * step;
        if (value > INT64_MAX) return false;
        first = TFecha(static_cast<int64_t>(value));
        return true;
    }
    if (start < FirstCalendarDay()) return false;
    while (first < lo) {
        if (first > LastCalendarDay()) return false;
        const TFecha next = first.IncDays(static_cast<short>(periodicity));
        if (next <= first) return false;
        first = next;
    }
    return true;
}

// Sets the last date of a cycle: the end date of a cycle point, the stored end of a box.
void SetCycleEnd(TBasicPoint* cycle, const TFecha& end) {
    if (auto* c = dynamic_cast<TCyclePoint*>(cycle))
        c->SetEndDate(end);
    else if (auto* box = dynamic_cast<TBasicBox*>(cycle))
        box->SetEndDate(end);
}

} // namespace

TCyclePointMgr::TCyclePointMgr()
    : m_AlterInit(TFecha(::Date()).StartOfYear()), m_AlterEnd(TGlobalMgr::Instance().MaxDate) {}

TCyclePointMgr::~TCyclePointMgr() = default;

int TCyclePointMgr::Expand(const TFecha& a, const TFecha& b, bool force) {
    TBasicPoint prototype;
    return Expand(a, b, &prototype, force);
}

int TCyclePointMgr::ExpandBoxes(const TFecha& a, const TFecha& b, bool force) {
    TBasicBox prototype;
    return Expand(a, b, &prototype, force);
}

int TCyclePointMgr::Expand(TFecha a, TFecha b, TBasicPoint* prototype, bool force) {
    if (!force && !Empty()) return Count();
    return iExpand(a, b, prototype);
}

int TCyclePointMgr::iExpand(TFecha a, TFecha b, TBasicPoint* prototype) {
    // The room of the last expansion serves the next one, which is as long when its period is
    // the same; what is left over is given back once the list is filled.
    iReset();
    const TBasicPoint plain;
    const TBasicPoint* model = prototype ? prototype : &plain;

    TFecha from = a, to = b;
    if (!m_AlterInit.IsZero()) from = std::max(a, m_AlterInit);
    if (!m_AlterEnd.IsZero()) to = std::min(b, m_AlterEnd);
    from = TFecha(from.Date());
    const int64_t lastDay = to.Date();
    to = TFecha(lastDay > INT64_MAX - (SecondsPerDay - 1) ? INT64_MAX : lastDay + SecondsPerDay - 1);

    // Instance makes every occurrence of the model's own class.
    const bool boxes = dynamic_cast<const TBasicBox*>(model) != nullptr;
    auto addOccurrence = [&](TBasicPoint* cycle, const TFecha& start) {
        std::unique_ptr<TBasicPoint> point(model->Instance(cycle));
        point->SetInicio(start);
        point->RestartEnd();
        if (boxes) {
            auto* box = static_cast<TBasicBox*>(point.get());
            box->RestartColor();
            box->SetCode(Code);
            box->SetDescription(Description);
        }
        Add(point.release());
    };

    m_Group = 0;
    // Where the occurrences of each cycle start in the list: each cycle's come in start order.
    std::vector<size_t> runs;
    for (TBasicPoint* c : m_Cycles.GetPoints()) {
        runs.push_back(m_Points.size());
        c->SetGroup(++m_Group);
        const auto* cycle = dynamic_cast<const TCyclePoint*>(c);
        const int periodicity = cycle ? cycle->GetPeriodicity() : 0;
        if (periodicity == 0) {
            if (c->Solap(from, to)) addOccurrence(c, c->GetInicio());
            continue;
        }
        TFecha d;
        if (!FirstOccurrence(c->GetInicio(), periodicity, std::max(c->GetInicio(), from), d)) continue;
        const TFecha end = c->GetEndDate();
        const TFecha hi = end.IsZero() ? to : std::min(end, to);
        const int64_t step = FixedStep(periodicity);
        while (d <= hi) {
            if (cycle->GetWithWeekend() || d.DayOfWeek() <= 5) addOccurrence(c, d);
            // No step past the last second a date can hold, nor past the calendar's last day.
            if (step ? d.Value() > INT64_MAX - step : d > LastCalendarDay()) break;
            const TFecha next = d.IncDays(static_cast<short>(periodicity));
            if (next <= d) break;
            d = next;
        }
    }
    iMergeRuns(runs);
    // The list stays as it is until the next expansion: no room kept beyond its points.
    ShrinkToFit();
    return Count();
}

void TCyclePointMgr::iMergeRuns(std::vector<size_t> runs) {
    // The order of Sort (MinorPoint, stable): adjacent runs merged pairwise until one is left.
    auto less = [](const TBasicPoint* a, const TBasicPoint* b) {
        const int64_t sa = a->StartValue(), sb = b->StartValue();
        return sa != sb ? sa < sb : a->GetDurationValue() < b->GetDurationValue();
    };
    runs.push_back(m_Points.size());
    if (runs.size() <= 2) return;
    m_Points.Permute([&](std::vector<TIndexedPoints::TRecord>& records) {
        const auto at = [&records](size_t i) { return records.begin() + static_cast<std::ptrdiff_t>(i); };
        const auto lessAt = [&](const TIndexedPoints::TRecord& a, const TIndexedPoints::TRecord& b) {
            return less(a.Point(), b.Point());
        };
        while (runs.size() > 2) {
            std::vector<size_t> merged;
            size_t i = 0;
            for (; i + 2 < runs.size(); i += 2) {
                std::inplace_merge(at(runs[i]), at(runs[i + 1]), at(runs[i + 2]), lessAt);
                merged.push_back(runs[i]);
            }
            if (i + 2 == runs.size()) merged.push_back(runs[i]); // an odd run left over
            merged.push_back(runs.back());
            runs = std::move(merged);
        }
    });
}

TBasicPoint* TCyclePointMgr::AddCycle(TBasicPoint* c, TBasicPoint* prototype, bool expand) {
    TBasicPoint* copy = c->Instance();
    m_Cycles.Add(copy);
    m_Cycles.Sort();
    if (expand) {
        iExpand(GetMinDate(), GetMaxDate(), prototype);
    } else {
        copy->SetGroup(++m_Group);
    }
    return copy;
}

void TCyclePointMgr::AddCycles(TPointList v, bool expand) {
    m_Cycles.Add(v);
    m_Cycles.Sort();
    if (expand && !v.empty()) {
        iExpand(GetMinDate(), GetMaxDate(), v.front());
        return;
    }
    for (TBasicPoint* p : v)
        p->SetGroup(++m_Group);
}

void TCyclePointMgr::AddCycles(const std::string& xml, TBasicPoint* prototype, bool expand) {
    TBasicPointMgr scratch;
    scratch.LoadFromXML(xml, prototype);
    if (scratch.Empty()) return;
    TPointList points = scratch.GetPoints();
    scratch.ClearPoints();
    AddCycles(points, expand);
}

bool TCyclePointMgr::DelCycle(TBasicPoint* p, bool expand) {
    TBasicPoint* cycle = GetCycleGroup(p->GetGroup());
    if (!cycle) return false;
    m_Cycles.Del(cycle);
    std::unique_ptr<TBasicPoint> owned(cycle);
    if (expand) iExpand(GetFirstDate(TFecha()), GetLastDate(TFecha()), cycle);
    return true;
}

bool TCyclePointMgr::DelCyclePoint(TBasicPoint* p) {
    const uint16_t group = p->GetGroup();
    const TPointList occurrences = GetPointsGroup(group);
    if (occurrences.empty()) return false;
    auto at = std::find(occurrences.begin(), occurrences.end(), p);
    if (at == occurrences.end()) {
        // A copy of an occurrence: the occurrence of the list that starts with it.
        at = std::find_if(occurrences.begin(), occurrences.end(),
                          [p](const TBasicPoint* q) { return q->GetInicio() == p->GetInicio(); });
        if (at == occurrences.end()) return false;
    }
    const size_t k = static_cast<size_t>(at - occurrences.begin());
    const size_t last = occurrences.size() - 1;

    if (TBasicPoint* cycle = GetCycleGroup(group)) {
        if (occurrences.size() == 1) {
            m_Cycles.Del(cycle);
            delete cycle;
        } else if (k == 0) {
            cycle->SetInicio(occurrences[1]->GetInicio());
        } else if (k == last) {
            SetCycleEnd(cycle, occurrences[k - 1]->GetEndDate());
        } else {
            std::unique_ptr<TBasicPoint> split(cycle->Instance());
            split->SetGroup(++m_Group);
            SetCycleEnd(cycle, occurrences[k - 1]->GetInicio());
            split->SetInicio(occurrences[k + 1]->GetInicio());
            for (size_t i = k + 1; i <= last; ++i)
                occurrences[i]->SetGroup(split->GetGroup());
            m_Cycles.Add(split.release());
        }
    }
    // The caller keeps p; an occurrence of the list that p only copies is deleted.
    TBasicPoint* occurrence = occurrences[k];
    Del(occurrence);
    if (occurrence != p) delete occurrence;
    return true;
}

TBasicPoint* TCyclePointMgr::GetCycleGroup(short g) const {
    for (TBasicPoint* c : m_Cycles.GetPoints())
        if (c->GetGroup() == static_cast<uint16_t>(g)) return c;
    return nullptr;
}

TBasicPoint* TCyclePointMgr::FindCycle(TFecha d) const {
    for (TBasicPoint* c : m_Cycles.GetPoints())
        if (c->ContainC(d)) return c;
    return nullptr;
}

TBasicPointMgr::TPointList TCyclePointMgr::FindCycles(TFecha a, TFecha b) const {
    TPointList result;
    for (TBasicPoint* c : m_Cycles.GetPoints())
        if (c->Solap(a, b)) result.push_back(c);
    return result;
}

void TCyclePointMgr::ClearCycles() {
    ClearPoints();
    m_Cycles.ClearPoints();
}

void TCyclePointMgr::ResetCycles() {
    ResetPoints();
    m_Cycles.ResetPoints();
}

TFecha TCyclePointMgr::GetMinDate() const {
    return std::max(m_Cycles.GetFirstDate(TFecha()), m_AlterInit);
}

TFecha TCyclePointMgr::GetMaxDate() const {
    return std::max(m_Cycles.GetLastDate(TFecha()), m_AlterEnd);
}

bool TCyclePointMgr::Solap(const TFecha& a, const TFecha& b) const {
    return GetMinDate() < b && GetMaxDate() > a;
}

TFecha TCyclePointMgr::GetStartViewDate() const {
    static const TFecha year2000(EncodeDate(2000, 1, 1));
    return std::max(RutinasFecha::StartViewDate, std::min(year2000, m_AlterInit));
}

TFecha TCyclePointMgr::GetEndViewDate() const {
    return std::min(RutinasFecha::EndViewDate, std::max(m_AlterEnd, TGlobalMgr::Instance().MaxDate));
}

bool TCyclePointMgr::LoadCyclesFromXML(const std::string& xml, TBasicPoint* prototype) {
    const bool loaded = m_Cycles.LoadFromXML(xml, prototype);
    // The loaded cycles are numbered 1, 2, 3 ...: the next cycle added goes on from there.
    m_Group = static_cast<uint8_t>(m_Cycles.Count());
    return loaded;
}

bool TCyclePointMgr::SaveCyclesToXML(std::string& out) const {
    return m_Cycles.SaveToXML(out);
}

void TCyclePointMgr::ReplaceCycles(const std::string& xml, TBasicPoint* prototype) {
    TBasicPointMgr read;
    read.LoadFromXML(xml, prototype);
    TPointList cycles = read.GetPoints();
    read.ClearPoints();
    m_Cycles.ResetPoints();
    m_Cycles.Add(cycles);
    m_Group = static_cast<uint8_t>(cycles.size());
}

std::string TCyclePointMgr::AsString() const {
    return m_Cycles.SmartString();
}
