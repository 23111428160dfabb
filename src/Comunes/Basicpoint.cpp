/*
 * Gives a time point its copying, its text form, the tests on its kind and the arithmetic on its
 * interval in whole seconds. The interval tests read the start and the start plus duration, not an
 * end stored by a subclass. Changes pass through SetInterval, which turns to iChangeIndexed when a
 * list indexes the point, so that the end recorded in the list follows. The free functions at the
 * end compare two points for ordered lists.
 */
#include "Basicpoint.h"

#include <algorithm>
#include <cmath>

#include "Basicpointmgr.h"
#include "Globalmgr.h"
#include "Rutinastext.h"
#include "Sysutils.h"

namespace {

constexpr const char* kFullDate = "dd/mm/yyyy hh:mm";

// Colour of a table without entries.
constexpr TColor kNoTypeColor = 0x808000;

} // namespace

// Knowing its list costs a point no room: the link and the hint fill what was padding.
static_assert(sizeof(void*) != 8 || sizeof(TBasicPoint) == 40, "a time point takes 40 bytes");

TColor GetTypeColor(TTimePointType type) {
    return TGlobalMgr::Instance().GetColor(type, kNoTypeColor);
}

// The link to a list and the position hint keep their defaults, so a copy can be changed or
// deleted without any list being told.
TBasicPoint::TBasicPoint(const TBasicPoint* p)
    : m_Inicio(p->m_Inicio), m_DurationValue(p->m_DurationValue), m_DurationType(p->m_DurationType),
      m_Type(p->m_Type), m_Level(p->m_Level), m_Group(p->m_Group) {}

TBasicPoint::TBasicPoint(const TBasicPoint& p) : TBasicPoint(&p) {}

TBasicPoint::TBasicPoint(const TFecha& s, const TDuration& d) : m_Inicio(s), m_DurationValue(d.Value()) {}

// The product is taken in double and then cut, not rounded: 1.5 hours give 5400 seconds, while
// 0.7f, held as slightly less than 0.7, gives 2519.
TBasicPoint::TBasicPoint(TDateTime s, float hours)
    : m_Inicio(s), m_DurationValue(static_cast<int64_t>(std::trunc(static_cast<double>(hours) * 3600.0))) {}

// The target stays in the list that indexes it, if any: the link is not assigned, and going
// through SetInterval tells that list the new end.
TBasicPoint& TBasicPoint::operator=(const TBasicPoint& p) {
    m_DurationType = p.m_DurationType;
    SetInterval(p.m_Inicio.Value(), p.m_DurationValue);
    m_Type = p.m_Type;
    m_Level = p.m_Level;
    m_Group = 0;
    return *this;
}

void TBasicPoint::iForgetIndexed() {
    m_Index->iForget(this);
}

void TBasicPoint::iChangeIndexed(int64_t start, int64_t duration) {
    // The list looks its entry up by the end it has on record, so the old end must be read before
    // the fields change.
    const int64_t oldEnd = EndValue();
    m_Inicio.SetValue(start);
    m_DurationValue = duration;
    m_Index->iMoved(this, oldEnd);
}

TBasicPoint* TBasicPoint::Instance() const {
    return new TBasicPoint(this);
}

TBasicPoint* TBasicPoint::Instance(TBasicPoint* p) const {
    return new TBasicPoint(p);
}

TFecha TBasicPoint::GetEndDate() const {
    return TFecha(EndValue());
}

void TBasicPoint::RestartEnd() {}

TColor TBasicPoint::GetColor() const {
    return 0xF0CAA6;
}

std::string TBasicPoint::ToString(short mode) const {
    switch (mode) {
    case 0:
        return GetDuration().GetSmartString();
    case 1:
        return m_Inicio.ToString("hh:mm - ") + GetEndDate().ToString("hh:mm");
    case 2:
        return m_Inicio.ToString("hh:mm - ") + GetDuration().GetSmartString();
    case 3:
        return m_Inicio.ToString("dd/mm/yyyy hh:mm - ") + GetEndDate().ToString("hh:mm");
    default:
        return m_Inicio.ToString("dd/mm/yyyy hh:mm - ") + GetEndDate().ToString(kFullDate);
    }
}

std::string TBasicPoint::SmartString() const {
    return "DATE=" + m_Inicio.ToString(kFullDate) + "\t\tFIN=" + GetEndDate().ToString(kFullDate) +
           "\t\tDURATION=" + GetDuration().GetSmartString() + "\t\tTYPE=" + std::to_string(int(m_Type)) +
           "\t\tLEVEL=" + std::to_string(m_Level) + "\t\tGROUP=" + std::to_string(int(m_Group));
}

const std::vector<std::string>& TBasicPoint::GetStrings() const {
    // A plain point has no texts of its own; the shared list stays empty.
    static const std::vector<std::string> none;
    return none;
}

// "3600;7200;3;1" gives the interval from 3600 to 10800, type 3 and level 1. The group and the tag
// of the duration are not in the text and stay as they were.
void TBasicPoint::ReadFromStr(const std::string& text) {
    std::vector<std::string> fields;
    if (RutinasText::GetStrings(text, ";", fields) < 4) return;
    const int64_t start = StrToInt64(fields[0]);
    SetInicio(TFecha(start));
    SetInterval(start, StrToInt64(fields[1]));
    SetType(static_cast<short>(StrToInt(fields[2])));
    m_Level = static_cast<short>(StrToInt(fields[3]));
}

std::string TBasicPoint::WriteToStr() const {
    return RutinasText::ToString(
        ";", {IntToStr(m_Inicio.Value()), IntToStr(m_DurationValue), IntToStr(m_Type), IntToStr(m_Level)});
}

std::string TBasicPoint::GetTypeStr() const {
    return GetIncidenceTypeAsStr(m_Type);
}

// A schedule (tpHorario) is free here and work in IsWork: the two tests do not exclude each other.
bool TBasicPoint::IsFree() const {
    return m_Type == tpLibre || m_Type == tpHorario;
}

bool TBasicPoint::IsTask() const {
    return IsTaskType(m_Type);
}

bool TBasicPoint::IsIncidence() const {
    return m_Type == tpIncidencia || m_Type == tpBajaLaboral || m_Type == tpVacaciones;
}

// The same kinds as IsWork except tpTarea.
bool TBasicPoint::IsAssignable() const {
    return m_Type == tpHorario || m_Type == tpCobertura || m_Type == tpCambioPlaza ||
           m_Type == tpReduccionJornada || m_Type == tpAumentoJornada;
}

bool TBasicPoint::IsWork() const {
    return IsWorkType(m_Type);
}

bool TBasicPoint::Contain(const TFecha& d) const {
    return StartValue() <= d.Value() && d.Value() < EndValue();
}

bool TBasicPoint::ContainC(const TFecha& d) const {
    return StartValue() <= d.Value() && d.Value() <= EndValue();
}

bool TBasicPoint::Contain(const TBasicPoint* p) const {
    return StartValue() <= p->StartValue() && p->EndValue() <= EndValue();
}

// Points that only touch do not overlap: for [0, 10) against [10, 20) the second comparison is 10
// > 10. A point of no length strictly inside another does overlap it.
bool TBasicPoint::Solap(const TBasicPoint* p) const {
    return p->EndValue() > StartValue() && EndValue() > p->StartValue();
}

bool TBasicPoint::Solap(const TFecha& a, const TFecha& b) const {
    return StartValue() < b.Value() && EndValue() > a.Value();
}

bool TBasicPoint::Contain(const TFecha& a, const TFecha& b) const {
    return Solap(a, b);
}

bool TBasicPoint::LeftSolap(const TBasicPoint* p) const {
    return StartValue() < p->StartValue() && p->StartValue() < EndValue();
}

bool TBasicPoint::RightSolap(const TBasicPoint* p) const {
    return StartValue() < p->EndValue() && p->EndValue() < EndValue();
}

bool TBasicPoint::InitInDay(const TFecha& d) const {
    return m_Inicio.Date() == d.Date();
}

bool TBasicPoint::Equals(const TBasicPoint* p) const {
    return m_Inicio == p->m_Inicio && m_DurationValue == p->m_DurationValue;
}

bool TBasicPoint::operator==(const TBasicPoint& p) const {
    return Equals(&p) && m_Type == p.m_Type;
}

// The result is a copy that no list indexes, so its fields are written directly. [0, 100) with
// [60, 150) gives start 60 and duration 40; [0, 10) with [30, 40) gives start 30 and duration -20.
TBasicPoint TBasicPoint::Intersection(const TBasicPoint* p) const {
    TBasicPoint result(*this);
    const int64_t start = std::max(StartValue(), p->StartValue());
    const int64_t end = std::min(EndValue(), p->GetEndDate().Value());
    result.m_Inicio.SetValue(start);
    result.m_DurationValue = static_cast<int64_t>(static_cast<uint64_t>(end) - static_cast<uint64_t>(start));
    return result;
}

// Type, level and group are not compared: points with the same interval tie, and a stable sort
// leaves them in the order they had.
bool MinorPoint(const TBasicPoint* a, const TBasicPoint* b) {
    if (a->StartValue() != b->StartValue()) return a->StartValue() < b->StartValue();
    return a->GetDurationValue() < b->GetDurationValue();
}

// A strict "less than" in spite of the name: two equal starts give false both ways, which a sort
// reads as a tie.
bool EqualInit(const TBasicPoint* a, const TBasicPoint* b) {
    return a->StartValue() < b->StartValue();
}

bool InInterval(const TBasicPoint* a, const TBasicPoint* b) {
    return a->EndValue() <= b->StartValue();
}
