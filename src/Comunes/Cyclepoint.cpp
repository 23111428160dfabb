/*
 * Builds, copies and serialises a point that repeats. The text form is eight fields separated by
 * semicolons, and reading takes them in the order in which writing puts them. Copying through
 * Instance keeps the cycle fields only when the source is itself a cycle point.
 */
#include "Cyclepoint.h"

#include <cmath>
#include <limits>

#include "Rutinastext.h"
#include "Sysutils.h"

namespace {

// A level read as a real number, truncated toward zero (NaN gives 0; values beyond a 32-bit
// integer stop at its limits before they are kept in 16 bits).
short TruncLevel(double value) {
    // NaN fails both limit comparisons below, so it has to be caught before the integer cast,
    // which is undefined for it.
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return static_cast<short>(std::numeric_limits<int32_t>::min());
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return static_cast<short>(std::numeric_limits<int32_t>::max());
    // Only the low 16 bits are kept: 12.9 gives 12, but 70000 gives 4464.
    return static_cast<short>(static_cast<int32_t>(value));
}

} // namespace

TCyclePoint::TCyclePoint(const TCyclePoint* c) : TCyclePoint(*c) {}

TCyclePoint::TCyclePoint(TDateTime start, TTimePointType t, float hours) : TBasicPoint(start, hours) {
    m_Type = t;
}

TCyclePoint::TCyclePoint(TFecha start, TTimePointType t, TDuration d) {
    SetInicio(start);
    SetDuration(d);
    m_Type = t;
    m_Level = 0;
}

TCyclePoint::~TCyclePoint() = default;

TBasicPoint* TCyclePoint::Instance() const {
    return new TCyclePoint(this);
}

TBasicPoint* TCyclePoint::Instance(TBasicPoint* p) const {
    if (const auto* cycle = dynamic_cast<const TCyclePoint*>(p)) return new TCyclePoint(cycle);
    auto* result = new TCyclePoint();
    static_cast<TBasicPoint&>(*result) = TBasicPoint(static_cast<const TBasicPoint*>(p));
    // The assignment above leaves the group at 0, so it is carried over separately. p must not be
    // null here.
    result->m_Group = p->GetGroup();
    return result;
}

TFecha TCyclePoint::GetEndDate() const {
    return m_EndDate;
}

TColor TCyclePoint::GetColor() const {
    return GetTypeColor(m_Type);
}

void TCyclePoint::ReadFromStr(const std::string& text) {
    std::vector<std::string> fields;
    // Too few fields leave the point untouched, since nothing has been set yet; fields after the
    // eighth are ignored.
    if (RutinasText::GetStrings(text, ";", fields) < 8) return;
    SetInicio(TFecha(StrToInt64(fields[0])));
    // Needs the start set just before, as the interval is laid from it.
    SetInterval(StartValue(), StrToInt64(fields[1]));
    SetType(static_cast<short>(StrToInt(fields[2])));
    m_Level = TruncLevel(StrToFloat(fields[3]));
    SetPeriodicity(static_cast<short>(StrToInt(fields[4])));
    m_WithWeekend = StrToInt(fields[5]) != 0;
    m_Incidence = StrToInt(fields[6]);
    m_EndDate.SetValue(StrToInt64(fields[7]));
}

// A new or moved field must change the indices in ReadFromStr too.
std::string TCyclePoint::WriteToStr() const {
    return RutinasText::ToString(";",
                                 {IntToStr(StartValue()), IntToStr(GetDurationValue()), IntToStr(m_Type),
                                  IntToStr(m_Level), IntToStr(m_Periodicity), m_WithWeekend ? "1" : "0",
                                  IntToStr(m_Incidence), IntToStr(m_EndDate.Value())});
}
