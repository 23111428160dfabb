#include "Schedule.h"

#include <algorithm>
#include <memory>

#include "Rutinasnumbers.h"
#include "Rutinastext.h"
#include "Sysutils.h"

namespace {

// Second counts added and subtracted without overflow: a wild value read from text wraps
// around instead of invoking undefined behaviour.
int64_t Plus(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t Minus(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

void SetLength(TBasicPoint* p, int64_t seconds) {
    TDuration d = p->GetDuration();
    d.SetValue(seconds);
    p->SetDuration(d);
}

// Makes x the interval [from, to), keeping its duration tag, type, level and group.
void SetSpan(TBasicPoint* x, int64_t from, int64_t to) {
    x->SetInicio(TFecha(from));
    SetLength(x, Minus(to, from));
    x->RestartEnd();
}

bool InRange(int64_t v) {
    return v >= -TSchedule::MaxSeconds && v <= TSchedule::MaxSeconds;
}

} // namespace

TSchedule::TSchedule(const TSchedule& other) {
    Assign(other);
    CopyPoints(other);
}

TSchedule& TSchedule::operator=(const TSchedule& other) {
    if (&other != this) {
        Assign(other);
        CopyPoints(other);
    }
    return *this;
}

TSchedule::~TSchedule() {
    ClearPoints();
}

void TSchedule::DropShare(const TSchedule* s) noexcept {
    if (s && s->m_Shares.fetch_sub(1, std::memory_order_acq_rel) == 1) delete s;
}

void TSchedule::Assign(const TSchedule& other) {
    m_Id = other.m_Id;
    m_Code = other.m_Code;
    m_Duration = other.m_Duration;
    m_RealDuration = other.m_RealDuration;
    m_Mark = other.m_Mark;
}

void TSchedule::CopyPoints(const TSchedule& other) {
    ClearPoints();
    m_Points.reserve(other.m_Points.size());
    for (const TBasicPoint* p : other.m_Points)
        m_Points.push_back(p->Instance());
}

void TSchedule::ClearPoints() {
    for (TBasicPoint* p : m_Points)
        delete p;
    m_Points.clear();
}

// Queries ---------------------------------------------------------------------------------------

TFecha TSchedule::GetInicio() const {
    return m_Points.empty() ? TFecha() : m_Points.front()->GetInicio();
}

TFecha TSchedule::GetEndDate() const {
    return m_Points.empty() ? TFecha() : TFecha(m_Points.back()->EndValue());
}

bool TSchedule::ContainHour(const TFecha& t) const {
    const TFecha to(Plus(t.Value(), 3600));
    return std::any_of(m_Points.begin(), m_Points.end(),
                       [&](const TBasicPoint* p) { return p->Contain(t, to); });
}

std::string TSchedule::ToString() const {
    std::string text;
    for (const TBasicPoint* p : m_Points)
        text += " [" + p->ToString(1) + "]";
    return text + " " + usrFormatTime(m_RealDuration.Value(), tfSmart);
}

bool EqualSchedule(const TSchedule* a, const TSchedule* b) {
    if (!a || !b) return a == b;
    if (a->GetDuration() != b->GetDuration() || a->GetRealDuration() != b->GetRealDuration()) return false;
    const TSchedule::TPointList& pa = a->GetPoints();
    const TSchedule::TPointList& pb = b->GetPoints();
    if (pa.size() != pb.size()) return false;
    for (size_t i = 0; i < pa.size(); ++i)
        if (!(*pa[i] == *pb[i])) return false;
    return true;
}

// Editing ---------------------------------------------------------------------------------------

void TSchedule::iCalcDuration() {
    m_Duration.SetValue(m_Points.empty() ? 0 : Minus(m_Points.back()->EndValue(), m_Points.front()->StartValue()));
}

void TSchedule::iCalcRealDuration() {
    int64_t sum = 0;
    for (const TBasicPoint* p : m_Points)
        sum = Plus(sum, p->GetDurationValue());
    m_RealDuration.SetValue(sum);
}

// One merge step looks for the first pair of neighbours (p, q), from the front, to which a rule
// applies and carries out the first such rule: (1) p shorter than MinLength is dropped; (2) q
// equal to p is dropped; (3) q touching p's end is joined to p; (4) q overlapping p's end
// extends p to q's end; (5) q lying inside p is dropped. A change at pair i can only make pair
// i - 1 match anew, so going back one pair after each change and on from there gives the same
// list as starting again from the front.
bool TSchedule::iMergePoints() {
    bool changed = false;
    size_t i = 0;
    while (i + 1 < m_Points.size()) {
        TBasicPoint* p = m_Points[i];
        TBasicPoint* q = m_Points[i + 1];
        const int64_t ps = p->StartValue(), pe = p->EndValue();
        const int64_t qs = q->StartValue(), qe = q->EndValue();
        size_t drop;
        if (p->GetDurationValue() < MinLength) {
            drop = i;
        } else if (*p == *q) {
            drop = i + 1;
        } else if (qs == pe) {
            SetLength(p, Plus(p->GetDurationValue(), q->GetDurationValue()));
            drop = i + 1;
        } else if (qs <= pe && pe < qe) {
            SetLength(p, Minus(qe, ps));
            drop = i + 1;
        } else if (ps <= qs && qs < pe && qe <= pe) {
            drop = i + 1;
        } else {
            ++i;
            continue;
        }
        delete m_Points[drop];
        m_Points.erase(m_Points.begin() + static_cast<std::ptrdiff_t>(drop));
        changed = true;
        if (i > 0) --i;
    }
    return changed;
}

short TSchedule::AddPoint(TBasicPoint* p) {
    if (!p) return -1;
    // The list is sorted: inserting after the points it does not precede is the stable sort of
    // the list with p appended.
    auto at = std::upper_bound(m_Points.begin(), m_Points.end(), p,
                               [](const TBasicPoint* a, const TBasicPoint* b) { return MinorPoint(a, b); });
    m_Points.insert(at, p);
    iMergePoints();
    iCalcDuration();
    iCalcRealDuration();
    return 1;
}

short TSchedule::CutPoint(const TBasicPoint* cut) {
    if (!cut || m_Points.empty()) return -1;
    const int64_t cs = cut->StartValue(), ce = cut->EndValue();
    if (ce <= cs) return -1;
    bool changed = false;
    TPointList kept;
    kept.reserve(2 * m_Points.size()); // room for a split of every interval: no push_back throws
    try {
        for (TBasicPoint*& x : m_Points) {
            const int64_t xs = x->StartValue(), xe = x->EndValue();
            if (cs <= xs && xe <= ce) {
                // Inside the span: removed.
                delete x;
                x = nullptr;
                changed = true;
                continue;
            }
            kept.push_back(x);
            if (xs < cs && ce < xe) {
                // The span lies strictly inside: the part after it becomes a piece of its own.
                std::unique_ptr<TBasicPoint> tail(x->Instance());
                SetSpan(tail.get(), ce, xe);
                kept.push_back(tail.release());
                SetSpan(x, xs, cs);
                changed = true;
            } else if (xs < cs && cs < xe) {
                SetSpan(x, xs, cs);
                changed = true;
            } else if (xs < ce && ce < xe) {
                SetSpan(x, ce, xe);
                changed = true;
            }
        }
    } catch (...) {
        // Out of memory while splitting: keep every interval still alive.
        for (TBasicPoint* x : m_Points)
            if (x && std::find(kept.begin(), kept.end(), x) == kept.end()) kept.push_back(x);
        m_Points.swap(kept);
        std::stable_sort(m_Points.begin(), m_Points.end(), MinorPoint);
        iCalcDuration();
        iCalcRealDuration();
        throw;
    }
    m_Points.swap(kept);
    if (!changed) return -1;
    std::stable_sort(m_Points.begin(), m_Points.end(), MinorPoint);
    iCalcDuration();
    iCalcRealDuration();
    return 1;
}

// Text forms --------------------------------------------------------------------------------------

std::string TSchedule::GetPointList() const {
    std::vector<std::string> texts;
    texts.reserve(m_Points.size());
    for (const TBasicPoint* p : m_Points)
        texts.push_back(p->WriteToStr());
    return RutinasText::ToString("[]", texts);
}

unsigned short TSchedule::SetPointList(const std::string& text) {
    std::vector<std::string> pieces;
    RutinasText::GetStrings(text, "[]", pieces);
    std::vector<std::unique_ptr<TBasicPoint>> read;
    read.reserve(pieces.size());
    for (const std::string& piece : pieces) {
        std::vector<std::string> fields;
        if (RutinasText::GetStrings(piece, ";", fields) < 4) continue;
        auto p = std::make_unique<TBasicPoint>();
        p->ReadFromStr(piece);
        if (!InRange(p->StartValue()) || !InRange(p->GetDurationValue()))
            throw EConvertError("'" + piece + "' no es un intervalo válido");
        read.push_back(std::move(p));
    }
    ClearPoints();
    m_Points.reserve(read.size());
    for (auto& p : read)
        AddPoint(p.release());
    return static_cast<unsigned short>(read.size());
}

int TSchedule::SaveToString(std::string& out) const {
    out = RutinasText::ToString("||", std::vector<std::string>{IntToStr(m_Id), m_Code, IntToStr(m_Duration.Value()),
                                                               IntToStr(m_RealDuration.Value()),
                                                               std::string(1, m_Mark), GetPointList()});
    return 6;
}

int TSchedule::LoadFromString(const std::string& text) {
    std::vector<std::string> fields;
    if (RutinasText::GetStrings(text, "|", fields) != 6) return 0;
    // Read into a scratch schedule first, so that a failure leaves this one untouched.
    TSchedule read;
    read.m_Id = StrToInt(fields[0]);
    read.m_Code = fields[1];
    read.m_Duration.SetValue(StrToInt64(fields[2]));
    read.m_RealDuration.SetValue(StrToInt64(fields[3]));
    read.m_Mark = fields[4][0];
    const unsigned short count = read.SetPointList(fields[5]);
    Assign(read);
    ClearPoints();
    m_Points.swap(read.m_Points);
    return count;
}
