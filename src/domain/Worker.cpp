/*
 * Keeps an employee's data and turns his restrictions into the dated working intervals of a
 * period. Expand, ExpandLeavingOut and Prepare clip the period to the employment and meet in
 * iExpand, which lays contracts, extra hours and covers from their schedules, lets the movements
 * change those intervals, sorts them and puts incidences and holidays over them. The stages share
 * the list m_Points and read the restrictions in m_Cycles, so their order matters: a later stage
 * edits what the earlier ones left. AutoControl judges the same restrictions, and the property
 * table at the end gives access to the data by name.
 */
#include "Worker.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "Basicbox.h"
#include "Calendar.h"
#include "Encoding.h"
#include "Incidence.h"
#include "Messagesmgr.h"
#include "Rutinasfecha.h"
#include "Seqschedule.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {

// "La restricción 3 no será ..." and the like: each phrase translated, joined by blanks.
std::string Numbered(const char* before, int n, const char* after) {
    using Transport::Translate;
    return Translate(before) + " " + IntToStr(n) + " " + Translate(after);
}

// Advances a day index of a sequence of `count` days by `steps` days: after the last day comes
// day 1 (also from an index past the end, which gives no schedule).
int AdvanceIndex(int index, uint64_t steps, int count) {
    // With no steps the index comes back untouched, even one past the end. Index 6 in a sequence
    // of 7 days after 10 steps gives (5 + 10 % 7) % 7 + 1 = 2.
    if (steps == 0) return index;
    // The jump to day 1 uses up one step: index 9 of 7 days with 3 steps becomes 1 with 2 steps
    // left, and ends at 3.
    if (index >= count || index < 1) {
        index = 1;
        --steps;
    }
    return static_cast<int>((static_cast<uint64_t>(index - 1) + steps % static_cast<uint64_t>(count)) %
                            static_cast<uint64_t>(count)) +
           1;
}

// a + b, held at the largest value instead of overflowing (b >= 0).
int64_t SaturatedAdd(int64_t a, int64_t b) {
    // The sum is tested by subtracting b from the maximum, so the test itself cannot overflow
    // while b is not negative.
    return a > std::numeric_limits<int64_t>::max() - b ? std::numeric_limits<int64_t>::max() : a + b;
}

} // namespace

std::string GetWorkerTypeAsStr(short type) {
    switch (type) {
    case wtNormal:
        return Transport::Translate("Normal");
    case wtTemporal:
        return Transport::Translate("Temporal");
    default:
        return "<N/A>";
    }
}

// A blank name, or one equal to the code, gives the code alone. Otherwise the blanks round the
// name go first: code "E7" with name " X " gives "E7 (X)" or "E7 - X".
std::string EmployeeLabel(const std::string& code, const std::string& fullName, TNameForm form) {
    // A new employee's name starts as his code: that says nothing more.
    const std::string name = Trim(fullName);
    if (name.empty() || name == code) return code;
    return form == TNameForm::Brackets ? code + " (" + name + ")" : code + " - " + name;
}

// Reads the professions through the property registry, so the class of the post need not be known
// here. A null post, a class without the property, or a property of another family or without a
// getter gives a default TSmartRef. The family is checked before GetValue because the value is
// asked for as exactly that type.
TSmartRef GetPostProfessions(TBasicObject* post) {
    if (!post) return TSmartRef();
    AutomaticPropertyBase* property = TAutomaticObject::GetProperty(post->GetClass(), "PROFESSIONS");
    if (!property || property->Family() != TValueFamily::SmartRef || !property->HasGetter()) return TSmartRef();
    return property->GetValue<TSmartRef>(post);
}

// Construction --------------------------------------------------------------------------------

TWorker::TWorker() {
    StartAutomatization();
    Reset();
    // Reset does not touch the wage, so its start of 0 in unit 1 is set here, and a later Reset
    // keeps whatever wage there is.
    m_Sueldo.SetValue(0.0);
    m_Sueldo.SetUnity(1);
}

// Takes over the base part and the employment dates; the other employee's restrictions,
// incidences, calendar, professions and hour limits are not copied here. The point manager is
// built empty, so the two objects share no points.
TWorker::TWorker(const TWorker& other) : TBasicObject(other), TCyclePointMgr() {
    StartAutomatization();
    m_AlterInit = other.m_AlterInit;
    m_AlterEnd = other.m_AlterEnd;
    m_Sueldo.SetValue(0.0);
    m_Sueldo.SetUnity(1);
}

TWorker::~TWorker() {
    m_Calendar.Free();
    ResetList();
}

TAutomaticObject* TWorker::InstanceOf() {
    return new TWorker();
}

void TWorker::Reset() {
    TBasicObject::Reset();
    // The base reset has run by now, so the name starts as the code it left, which EmployeeLabel
    // treats as no name.
    m_FullName = GetCode();
    m_DNI.clear();
    m_Calendar = SmartObject(bcCalendario);
    SetEmploymentYear(TFecha(Now()).Year());
    m_HoursRest = THoursRest();
    ResetList();
}

void TWorker::SetEmploymentYear(int year) {
    const TFecha first(EncodeDate(year, 1, 1));
    m_AlterInit = first;
    m_AlterEnd = first.EndOfYear();
}

void TWorker::ResetList() {
    m_Incidences.ResetPoints();
    ResetCycles();
}

// Properties ----------------------------------------------------------------------------------

std::string TWorker::GetRestrictions() const {
    std::string xml;
    SaveCyclesToXML(xml);
    return xml;
}

void TWorker::SetRestrictions(const std::string& xml) {
    // Points laid from the old restrictions are dropped, since they would no longer match. The
    // prototype is a TPlanifyRest because the checks and the expansion skip entries of any other
    // class.
    ResetPoints();
    TPlanifyRest prototype;
    LoadCyclesFromXML(xml, &prototype);
}

void TWorker::SetYearHours(TAutomaticObject*& hours) {
    // The limits are copied into the member and the pointer is not kept. Null, or the member
    // itself, changes nothing.
    if (hours && hours != &m_HoursRest) m_HoursRest.CopyFrom(hours);
}

std::string TWorker::GetIncidences() const {
    std::string xml;
    m_Incidences.SaveToXML(xml);
    return xml;
}

void TWorker::SetIncidences(const std::string& xml) {
    // An expansion already made stays as it is; the new incidences show in the next one.
    m_Incidences.ResetPoints();
    TCyclePoint prototype;
    m_Incidences.LoadFromXML(xml, &prototype);
}

void TWorker::SetSueldo(const TPhysicalProperty* value) {
    if (!value || value == &m_Sueldo) return;
    m_Sueldo.SetValue(value->GetValue());
    m_Sueldo.SetUnity(value->GetUnity());
}

std::string TWorker::GetProfessionsName() {
    // A negative reference names a classification node, any other an auxiliary object. AutoControl
    // splits them the same way.
    if (m_Professions.IsNegative()) return SmartObject(bcClasificacion, m_Professions.GetRef()).GetCode();
    return SmartObject(bcObjetoAuxiliar, m_Professions.Value()).GetCode();
}

std::array<std::string, 3> TWorker::RowTexts() {
    // LabelRow relies on this order: shown name, professions and code go to m_Code, m_Code2 and
    // m_Group1.
    return {ShownName(), GetProfessionsName(), GetCode()};
}

void TWorker::LabelRow(TBasicPointMgr& row) {
    std::array<std::string, 3> texts = RowTexts();
    row.m_Id = static_cast<uint32_t>(GetRef());
    row.m_Code = std::move(texts[0]);
    row.m_Code2 = std::move(texts[1]);
    row.m_Group1 = std::move(texts[2]);
}

std::string TWorker::GetCalendarName() {
    return m_Calendar.GetCode();
}

bool TWorker::AddIncidence(TCyclePoint* point) {
    return point && m_Incidences.AddUnique(point);
}

void TWorker::DelIncidence(TCyclePoint* point) {
    m_Incidences.Del(static_cast<TBasicPoint*>(point));
}

// Checks --------------------------------------------------------------------------------------

bool TWorker::CtrlDNI(const std::string& dni) {
    // Characters are counted, not bytes, so an accented letter counts as one. An empty text
    // passes, as do 8 and 9 characters; the content is not examined.
    const size_t length = Utf8Length(dni);
    if (length == 0 || length == 8 || length == 9) return true;
    PushMessage("El número de carácteres en el DNI no es correcto");
    return false;
}

// Goes on after a finding instead of stopping at the first, so one call can report several
// problems. Messages about restrictions that lie outside the employment, wholly or in part, leave
// the result as it is; those that start with "ERR - " make it false, as do wrong employment dates
// and references that do not load.
bool TWorker::AutoControl() {
    using Transport::Translate;
    bool result = TBasicObject::AutoControl();

    // Compared by day, so an employment of a single day passes. A zero start switches the check
    // off.
    if (!m_AlterInit.IsZero() && m_AlterInit.Date() > m_AlterEnd.Date()) {
        PushMessage(Translate("La fecha de fin de empleo ha de ser mayor que la de inicio."));
        result = false;
    }
    // A reference of 0 is taken as none and goes unchecked; the calendar and the unit of the wage
    // below follow the same rule.
    if (m_Professions.GetRef() > 0) {
        if (m_Professions.IsNegative()) {
            if (!SmartObject(bcClasificacion, m_Professions.GetRef()).Load()) {
                PushMessage(Translate("La categoría asociada no existe"));
                result = false;
            }
        } else if (!SmartObject(bcObjetoAuxiliar, m_Professions.Value()).Load()) {
            PushMessage(Translate("La profesión asociada no existe"));
            result = false;
        }
    }
    if (m_Calendar.GetRef() > 0 && !m_Calendar.Load()) {
        PushMessage(Translate("El calendario asociado no existe"));
        result = false;
    }
    if (m_Sueldo.GetUnity() > 0 && !SmartObject(bcUnidadFisica, m_Sueldo.GetUnity()).Load()) {
        PushMessage(Translate("La unidad asociada al sueldo no existe"));
        result = false;
    }

    // Each entry is compared with the nearest earlier one of its side (contracts, movements).
    const TPlanifyRest* lastContract = nullptr;
    const TPlanifyRest* lastMovement = nullptr;
    int n = 0;
    for (TBasicPoint* point : m_Cycles.GetPoints()) {
        // Counted before the cast, so the number in a message is the entry's place in the list
        // even if points of another class stand between.
        ++n;
        const TPlanifyRest* entry = TPlanifyRest::Cast(point);
        if (!entry) continue;
        const TFecha start = entry->GetInicio();
        const TFecha end = entry->GetEndDate();
        if (end < m_AlterInit)
            PushMessage(
                Numbered("La restricción", n,
                         "no será tomada en cuenta porque está fuera del rango de validez del empleado"));
        if (start > m_AlterEnd)
            PushMessage(
                Numbered("La restricción", n,
                         "no será tomada en cuenta porque está fuera del rango de validez del empleado"));
        // Partly outside the employment: told too, with the days it keeps out of.
        if (!(end < m_AlterInit) && !(start > m_AlterEnd) && !(end < start) && !m_AlterInit.IsZero() &&
            (start.Date() < m_AlterInit.Date() || end.Date() > m_AlterEnd.Date()))
            PushMessage(Numbered("La restricción", n, "sale del rango de validez del empleado") + " (" +
                        FormatDateTime("dd/mm/yyyy", m_AlterInit.AsDate()) + " - " +
                        FormatDateTime("dd/mm/yyyy", m_AlterEnd.AsDate()) +
                        "): " + Translate("fuera de él no será tomada en cuenta"));
        if (end < start) {
            PushMessage("ERR - " + Numbered("El rango de validez de la restricción", n, "es incorrecto"));
            result = false;
        }
        // Rows that are no contract are compared among themselves and go no further, so the node,
        // post and schedule checks below apply to contracts alone. With a contract from January to
        // June, a leave in March and a contract from July, the July row is compared with the
        // January one, not with the leave.
        if (entry->GetRestType() != rtContrato) {
            if (lastMovement && lastMovement->Solap(entry)) {
                PushMessage("ERR - " + Translate("Hay un solapamiento en los movimientos de contrato"));
                result = false;
            }
            lastMovement = entry;
            continue;
        }
        if (lastContract && lastContract->Solap(entry)) {
            PushMessage("ERR - " + Translate("Hay un solapamiento de restricciones de contrato"));
            result = false;
        }
        lastContract = entry;
        // From here on the checks depend on the result: once something has failed, even in an
        // earlier entry or in the employee's own data, they are skipped. A node of 0 is not looked
        // up.
        if (result && entry->GetActivityGroup() > 0) {
            SmartObject node(bcClasificacion, entry->GetActivityGroup());
            if (!node.Load() || !node.Exists()) {
                PushMessage("ERR - " +
                            Numbered("En la restricción", n, "el NODO de actividades es incorrecto"));
                result = false;
            }
        }
        if (result && entry->GetActivity() > 0) {
            // The post has to carry the same professions reference as the employee; one that
            // merely loads is not enough.
            SmartObject post(bcPlaza, entry->GetActivity());
            if (!post.Load()) {
                PushMessage("ERR - " +
                            Numbered("En la restricción", n, "la ACTIVIDAD preferente es incorrecta"));
                result = false;
            } else if (!(GetPostProfessions(post.GetPointer()) == m_Professions)) {
                PushMessage("ERR - " +
                            Numbered("En la restricción", n,
                                     "la ACTIVIDAD a desarrollar no coincide con la profesión del empleado"));
                result = false;
            }
        }
        // Unlike the node and the post, the schedule has no test for 0, so a contract needs one
        // that loads.
        if (result && !SmartObject(bcHorarios, entry->GetSchedule()).Load()) {
            PushMessage("ERR - " + Numbered("En la restricción", n, "el HORARIO preferente es incorrecto"));
            result = false;
        }
    }
    // Hour limits that came without an editor (an import, a stored row) are judged here too;
    // after the restrictions, whose checks above run only while nothing has failed.
    for (const std::string& finding : m_HoursRest.Findings()) {
        PushMessage("ERR - " + finding);
        result = false;
    }
    return result;
}

// Preparation ---------------------------------------------------------------------------------

void TWorker::NarrowByRestrictions(const AutomaticPropertyBase& property,
                                   RutinasFecha::TDateRange& range) const {
    // Bounds the employment date being edited so that no dated restriction is left outside: the
    // start may not pass the earliest restriction start, the end may not fall before the latest
    // restriction end. With rows from 10 March to 30 June and from 1 February to 31 December, the
    // limits are 1 February and 31 December. Any other property leaves the range alone.
    const bool start = property.m_Name == "INITWORK";
    if (!start && property.m_Name != "ENDWORK") return;
    const AutomaticPropertyBase* column =
        TAutomaticObject::GetProperty(bcRestriccion, start ? "INITWORKREST" : "ENDWORK");
    // The row that reaches furthest towards the date edited: the earliest start, the latest end.
    RutinasFecha::TDateLimit limit;
    int n = 0;
    for (TBasicPoint* point : m_Cycles.GetPoints()) {
        ++n;
        const TPlanifyRest* entry = TPlanifyRest::Cast(point);
        if (!entry) continue;
        const TFecha day = start ? entry->GetInicio() : entry->GetEndDate();
        if (day.IsZero()) continue;
        const TDateTime date = day.AsDate();
        // A zero day in `limit` means that none has been found yet. On a tie the row met first is
        // kept, so the text names that one.
        if (limit.Day.Val() != 0 && (start ? date.Val() >= limit.Day.Val() : date.Val() <= limit.Day.Val()))
            continue;
        // The column label and the row number go with the date, so that the limit can be explained
        // by the restriction behind it.
        limit =
            RutinasFecha::TDateLimit(date, (column ? column->m_Label + " " : std::string()) +
                                               Transport::Translate("de la restricción") + " " + IntToStr(n));
    }
    if (limit.Day.Val() == 0) return;
    if (start)
        range.NarrowLast(limit);
    else
        range.NarrowFirst(limit);
}

void TWorker::Prepare() {
    // Calls nest: the first lays out the points, later ones just count, and the last matching Fix
    // drops the points. Points that are already there are kept, whatever period they cover.
    if (m_PrepareCount == 0) {
        LabelRow(*this);
        if (Empty()) {
            // The period is the part of the view that lies within the employment; `to` is the
            // midnight after its last day.
            const TFecha from(std::max(m_AlterInit, RutinasFecha::StartViewDate).Date());
            const TFecha to(TFecha(std::min(m_AlterEnd, RutinasFecha::EndViewDate).Date()) + TDuration(SecondsPerDay));
            iExpand(from, to, true);
        }
    }
    ++m_PrepareCount;
}

void TWorker::Fix() {
    // A call with no Prepare to match finds the count at 0 and does nothing, so the count cannot
    // go negative.
    if (m_PrepareCount == 1) {
        ResetPoints();
        m_PrepareCount = 0;
    } else if (m_PrepareCount > 1) {
        --m_PrepareCount;
    }
}

void TWorker::Cancel() {
    // The same release as Fix serves here, since Prepare saves no earlier state that would have to
    // be brought back.
    Fix();
}

// Expansion -----------------------------------------------------------------------------------

int TWorker::Expand(const TFecha& from, const TFecha& to, bool force) {
    // Points already laid out are kept for whatever period is asked, so a caller who wants a
    // different period has to force it.
    if (!force && !Empty()) return Count();
    return ExpandLeavingOut(from, to, {});
}

int TWorker::ExpandLeavingOut(const TFecha& from, const TFecha& to, const TEntrySet& leftOut) {
    // Cuts the period to whole days of the employment. With `to` on 10 March and the employment
    // going on, `last` is 11 March at 00:00; iLayRestrictions takes in the day on which that
    // falls, as long as the employment and the entry still run.
    const TFecha first(std::max(m_AlterInit, from).Date());
    const TFecha last(TFecha(std::min(m_AlterEnd, to).Date()) + TDuration(SecondsPerDay));
    iExpand(first, last, true, leftOut);
    return Count();
}

std::string TWorker::OutOfPeriod(const TFecha& from, const TFecha& to) const {
    using Transport::Translate;
    // Employment and contracts are judged apart, and the reasons found are joined by "; ". An
    // empty text means that neither keeps the employee out of the period.
    const auto day = [](const TFecha& date) { return date.ToString("dd/mm/yyyy"); };
    const int64_t first = from.Date(), last = to.Date(); // the days [first, last)
    std::vector<std::string> reasons;
    // The missing end is tested first, because a zero date would otherwise read as an employment
    // that ended long ago.
    if (m_AlterEnd.IsZero())
        reasons.push_back(Translate("su empleo no tiene fecha de fin"));
    else if (m_AlterEnd.Date() < first)
        reasons.push_back(Translate("su empleo termina el") + " " + day(m_AlterEnd));
    else if (m_AlterInit.Date() >= last)
        reasons.push_back(Translate("su empleo empieza el") + " " + day(m_AlterInit));

    // Contracts that miss the period are remembered by the nearest on either side: the latest end
    // before it and the earliest start after it. For 1 to 30 June with contracts from January to
    // March and from August to December, none reaches the period, and the text gives 31 March,
    // because ended contracts are asked about first.
    bool reaches = false, any = false;
    TFecha endedLast, startsFirst;
    for (const TBasicPoint* cycle : m_Cycles.GetPoints()) {
        const TPlanifyRest* contract = TPlanifyRest::Cast(cycle);
        if (!contract || contract->GetRestType() != rtContrato) continue;
        any = true;
        const int64_t start = contract->GetInitWorkRest().Date(), end = contract->GetEndWork().Date();
        if (end < first) {
            endedLast = std::max(endedLast, contract->GetEndWork());
        } else if (start >= last) {
            if (startsFirst.IsZero() || contract->GetInitWorkRest() < startsFirst)
                startsFirst = contract->GetInitWorkRest();
        } else {
            reaches = true;
        }
    }
    if (!any)
        reasons.push_back(Translate("no tiene restricciones de contrato"));
    else if (!reaches && !endedLast.IsZero())
        reasons.push_back(Translate("su contrato termina el") + " " + day(endedLast));
    else if (!reaches)
        reasons.push_back(Translate("su contrato empieza el") + " " + day(startsFirst));

    std::string text;
    for (const std::string& reason : reasons)
        text += (text.empty() ? "" : "; ") + reason;
    return text;
}

void TWorker::iExpand(const TFecha& from, const TFecha& to, bool incidences, const TEntrySet& leftOut) {
    // The room of the last expansion serves the next one, which is as long when its period is
    // the same; what is left over is given back once the list is filled.
    iReset();
    // The last day laid out: the one at which `to` falls, never past the contract's last day.
    if (std::min(to.Date(), m_AlterEnd.Date()) < from.Value()) {
        ShrinkToFit();
        return;
    }
    // Movements change intervals that are already in the list, so the three kinds that lay
    // intervals come first. Covers must be among them, because iApplyCover decides by what they
    // laid.
    iExpandRestrictions(rtContrato, from, to, leftOut);
    iExpandRestrictions(rtAumentoJornada, from, to, leftOut);
    // A cover works the absent one's schedule, which his Cobertura entry carries.
    iExpandRestrictions(rtCobertura, from, to, leftOut);
    iApplyMovements(leftOut);
    // The kinds were laid one after the other, so their dates can be mixed until here.
    Sort();
    // Incidences and holidays are cut out of the finished working time, hence after the movements;
    // work added later would lie over them.
    if (incidences) iExpandIncidences(from, to);
    // The list stays as it is until the next expansion: no room kept beyond its points.
    ShrinkToFit();
}

void TWorker::iExpandRestrictions(TRestrictionType kind, const TFecha& from, const TFecha& to,
                                  const TEntrySet& leftOut) {
    // Each interval reported becomes a point of its own, copied from its restriction. The copy
    // keeps the restriction's kind and post, which the movements look at and change later.
    iLayRestrictions(
        kind, from, to,
        [this](const TPlanifyRest& entry, int64_t day, const TSchedule& schedule,
               const TSeqSchedule& sequence, const TBasicPoint& interval) {
            auto* work = new TPlanifyRest(&entry);
            // Interval starts are seconds from midnight: 28800 puts the work at 08:00 of the day.
            // RestartEnd waits until start and duration are set, because the copy still carries
            // the restriction's own dates.
            work->SetInicio(TFecha(day + interval.StartValue()));
            work->SetType(tpHorario);
            work->SetDuration(interval.GetDuration());
            work->SetDailySchedule(schedule.GetId());
            work->SetColor(sequence.GetColor());
            work->SetCode(sequence.GetCode());
            work->SetDescription(sequence.GetDescription());
            work->RestartEnd();
            Add(work);
        },
        leftOut);
}

// Finds the working intervals of one kind within the period and hands them to `lay`, changing
// nothing in the employee. That is what lets iLayCover run it on the absent employee.
void TWorker::iLayRestrictions(TRestrictionType kind, const TFecha& from, const TFecha& to,
                               const TLayWork& lay, const TEntrySet& leftOut) const {
    // When iLayCover runs this on the absent employee the cap is her last day, on top of the
    // cover's own cap applied before.
    const int64_t lastDay = std::min(to.Date(), m_AlterEnd.Date());
    // The entries that reach into the period, in the order of the list.
    std::vector<const TPlanifyRest*> entries;
    for (const TBasicPoint* point : m_Cycles.GetPoints()) {
        const TPlanifyRest* entry = TPlanifyRest::Cast(point);
        if (entry && !leftOut.count(point) && entry->GetInicio() <= to && entry->GetEndDate() >= from)
            entries.push_back(entry);
    }
    // Left-out entries are gone from `entries` by now, so they do not shorten the entry that
    // stands before them.
    for (size_t i = 0; i < entries.size(); ++i) {
        const TPlanifyRest* entry = entries[i];
        if (entry->GetRestType() != kind) continue;
        int64_t day = std::max(from, entry->GetInicio()).Date();
        int64_t last = std::min(to, entry->GetEndDate()).Date();
        // The day on which the next entry of the same kind starts is that entry's.
        for (size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[j]->GetRestType() != kind) continue;
            const int64_t next = entries[j]->GetInicio().Date();
            // Relies on the list being in order of start. With contracts from 1 January to 31
            // March and from 15 March to 30 June, the first stops on 14 March. If the period
            // begins on 20 March, the second has started already: `last` becomes 19 March and the
            // first is skipped below.
            last = next <= day ? day - SecondsPerDay : std::min(last, next - SecondsPerDay);
            break;
        }
        last = std::min(last, lastDay);
        if (day > last) continue;
        // False means that there is no absent employee to follow; the cover is then laid from its
        // own schedule like any other entry.
        if (kind == rtCobertura && iLayCover(*entry, day, last, lay)) continue;
        iLaySequence(*entry, day, last, lay);
    }
}

// Lays one entry day by day from its sequence of daily schedules, which may have any length from
// one day up. An entry whose schedule does not load, or is no sequence, lays nothing.
void TWorker::iLaySequence(const TPlanifyRest& entry, int64_t day, int64_t last, const TLayWork& lay) {
    SmartObject loaded(bcHorarios, entry.GetSchedule());
    const auto* sequence = loaded.Load() ? dynamic_cast<const TSeqSchedule*>(loaded.GetPointer()) : nullptr;
    if (!sequence) return;
    const int count = sequence->GetCountDays();
    // A sequence without days would make AdvanceIndex divide by zero.
    if (count < 1) return;
    // The day index on the entry's own first day, then one step per day up to `day`: the day of
    // the sequence a date falls on depends on the entry, never on the period asked.
    const TFecha firstDay(entry.GetInicio().Date());
    // The index counts from 1 and starts at the later of the sequence's initial day and the
    // weekday of the entry's first day. With GetInitDay 0 and DayOfWeek 3 it is 3; 9 days later,
    // in a sequence of 7, it is 5.
    int index = sequence->GetInitDay() + 1;
    while (firstDay.DayOfWeek() > index)
        ++index;
    // The caller starts from the later of the period and the entry, so `day` is not before the
    // entry's first day and the unsigned difference cannot wrap.
    const uint64_t elapsed = static_cast<uint64_t>(day) - static_cast<uint64_t>(firstDay.Value());
    index = AdvanceIndex(index, elapsed / SecondsPerDay, count);

    for (; day <= last; day += SecondsPerDay) {
        // GetSchedule counts from 0, the index from 1. A null schedule lays nothing that day, yet
        // the index still moves on. Intervals no longer than MinInterval are left out.
        if (const TSchedule* schedule = sequence->GetSchedule(index - 1))
            for (const TBasicPoint* interval : schedule->GetPoints())
                if (interval->GetDurationValue() > MinInterval)
                    lay(entry, day, *schedule, *sequence, *interval);
        index = index < count ? index + 1 : 1;
    }
}

const TWorker* TWorker::iAbsentOf(const TPlanifyRest& cover) const {
    // A cover keeps the absent employee's number in its Id, the field that iAddReferences reports
    // as an employee.
    SmartObject absentRef(bcEmpleado, cover.GetId());
    const auto* absent = absentRef.Load() ? dynamic_cast<const TWorker*>(absentRef.GetPointer()) : nullptr;
    // An entry that names its own employee (as covers stored before it named the absent one did)
    // has nobody else's days to follow.
    return absent && absent->GetRef() != GetRef() ? absent : nullptr;
}

bool TWorker::iLayCover(const TPlanifyRest& cover, int64_t day, int64_t last, const TLayWork& lay) const {
    // The cover works, each day he covers, the very shift the absent one would have worked: her
    // own restrictions lay it, each counted from its own first day. Without her (gone, or the
    // entry names nobody) the entry's schedule is laid from the entry's first day.
    const TWorker* absent = iAbsentOf(cover);
    if (!absent) return false;
    // Each of her rows lays as the cover entry on that row's post, post group and schedule: he
    // works each day on the post she would have worked it.
    std::map<const TPlanifyRest*, std::unique_ptr<TPlanifyRest>> asHers;
    const auto asCover = [&](const TPlanifyRest& row, int64_t when, const TSchedule& schedule,
                             const TSeqSchedule& sequence, const TBasicPoint& interval) {
        // One cover entry is made for each of her rows and serves all the intervals of that row.
        // The map frees them on return, so `lay` has to copy what it is given and not keep its
        // address, as iExpandRestrictions does.
        std::unique_ptr<TPlanifyRest>& entry = asHers[&row];
        if (!entry) {
            entry = std::make_unique<TPlanifyRest>(&cover);
            entry->SetActivity(row.GetActivity());
            entry->SetActivityGroup(row.GetActivityGroup());
            entry->SetSchedule(row.GetSchedule());
        }
        lay(*entry, when, schedule, sequence, interval);
    };
    // Just her contracts and extra hours are laid. Her movements are not applied, so the shifts
    // come out as they stood before her absence. Her own covers are not followed either, so two
    // employees who cover each other cannot send this round in a loop.
    absent->iLayRestrictions(rtContrato, TFecha(day), TFecha(last), asCover);
    absent->iLayRestrictions(rtAumentoJornada, TFecha(day), TFecha(last), asCover);
    // True even when she works none of these days: the cover then lays nothing, and the caller
    // must not fall back to the entry's schedule.
    return true;
}

// Takes the movements in the order of the list and changes the intervals already laid. An interval
// belongs to a movement by its start, so a night shift that begins on the last day and ends the
// next morning is changed whole.
void TWorker::iApplyMovements(const TEntrySet& leftOut) {
    for (TBasicPoint* point : m_Cycles.GetPoints()) {
        const TPlanifyRest* movement = TPlanifyRest::Cast(point);
        if (!movement || leftOut.count(point)) continue;
        const short kind = movement->GetRestType();
        // This is a range test on the enumeration: a new kind placed between the two would pass it
        // and end in the default branch below, which changes nothing.
        if (kind < rtPacto || kind > rtCobertura) continue;

        // A leave only marks the days when its reason is a known incidence type.
        SmartObject reason(bcIncidencia, movement->GetDailySchedule());
        std::string reasonCode;
        // A leave keeps the number of its incidence type in the daily schedule field. When that
        // does not load, the movement is passed over and the days stay as work.
        if (kind == rtBaja) {
            if (!reason.Load()) continue;
            reasonCode = reason.GetShowCode(1);
        }
        const int64_t from = movement->StartValue();
        // The end day counts whole, so the limit lies one day later and is itself excluded.
        // Saturation keeps a far-off end near the largest value from wrapping round into the past.
        const int64_t to = SaturatedAdd(movement->GetEndDate().Value(), SecondsPerDay);
        if (kind == rtCobertura) {
            iApplyCover(*movement, from, to);
            continue;
        }
        for (TBasicPoint* p : m_Points) {
            if (p->StartValue() < from || p->StartValue() >= to) continue;
            TPlanifyRest* work = TPlanifyRest::Cast(p);
            if (!work) continue;
            switch (kind) {
            case rtPacto:
                // The hours already laid keep their start and length; a pact changes the group,
                // post and schedule they refer to.
                work->SetActivityGroup(movement->GetActivityGroup());
                work->SetActivity(movement->GetActivity());
                work->SetSchedule(movement->GetSchedule());
                break;
            case rtReduccion: {
                // The days field holds the percentage of the shift that is kept. At 75, a shift of
                // 28800 seconds becomes 28800 * 75 / 100 = 21600: it starts at its hour and ends
                // two hours earlier. Dividing first would turn any percentage below 100 into 0.
                const int64_t kept = std::clamp<int64_t>(movement->GetDaysWork(), 0, 100);
                TDuration duration = work->GetDuration();
                duration.SetValue(duration.Value() * kept / 100);
                work->SetDuration(duration);
                work->SetType(tpReduccionJornada);
                work->RestartEnd();
                work->RestartColor();
                break;
            }
            case rtBaja:
                // On a leave the activity field holds the incidence type instead of a post, so a
                // reader has to look at the interval's type first. The type is set before the
                // code, because GetTypeStr gives the text of the type in force.
                work->SetActivity(reason.GetRef());
                work->SetDescription(reasonCode);
                work->SetType(tpBajaLaboral);
                work->SetCode(work->GetTypeStr());
                work->RestartColor();
                break;
            case rtVacaciones:
                work->SetType(tpVacaciones);
                work->SetCode(work->GetTypeStr());
                work->RestartColor();
                break;
            case rtCambioPlaza:
                // The hours, the group and the schedule stay; the employee works them on the other
                // post.
                work->SetType(tpCambioPlaza);
                work->SetActivity(movement->GetActivity());
                work->RestartColor();
                break;
            default:
                break;
            }
        }
    }
}

void TWorker::iApplyCover(const TPlanifyRest& movement, int64_t from, int64_t to) {
    // The intervals the entry laid (its kind is theirs; two covers never share a day) are the
    // cover's, on the post each was laid with. The days they lie on are the absent one's: his own
    // working intervals of those days go. On any other day (she does not work it) his own
    // intervals stay his, on his own post.
    const auto laid = [&](const TBasicPoint* p) {
        const TPlanifyRest* work = TPlanifyRest::Cast(p);
        return work && work->GetRestType() == rtCobertura && p->StartValue() >= from && p->StartValue() < to;
    };
    std::set<int64_t> covered;
    for (const TBasicPoint* p : m_Points)
        if (laid(p)) covered.insert(p->GetInicio().Date());
    if (covered.empty()) {
        // An entry with nobody's days to follow and no schedule of its own (stored so long ago):
        // his own working intervals of its days are the cover, on its post.
        SmartObject schedule(bcHorarios, movement.GetSchedule());
        // If there is an absent employee, she simply has no work on these days; if the schedule
        // loads, it had nothing to lay. Either way his own intervals stay untouched.
        if (iAbsentOf(movement) || schedule.Load()) return;
        for (TBasicPoint* p : m_Points)
            if (TPlanifyRest* work = TPlanifyRest::Cast(p);
                work && p->StartValue() >= from && p->StartValue() < to) {
                work->SetType(tpCobertura);
                work->SetActivity(movement.GetActivity());
                work->RestartColor();
            }
        return;
    }
    // If she works Monday and Wednesday of a cover from Monday to Wednesday, his own intervals of
    // Monday and Wednesday are removed and deleted, and Tuesday's stay. Extra hours count as his
    // own here, since their kind is not a cover.
    m_Points.RemoveIf(
        [&](const TBasicPoint* p) {
            const TPlanifyRest* work = TPlanifyRest::Cast(p);
            return work && work->GetRestType() != rtCobertura && p->StartValue() >= from && p->StartValue() < to &&
                   covered.count(p->GetInicio().Date());
        },
        [](TBasicPoint* p) { delete p; });
    // Marking changes the type of the interval; the restriction kind, by which `laid` recognises
    // it, stays as it was.
    for (TBasicPoint* p : m_Points)
        if (laid(p)) {
            TPlanifyRest* work = TPlanifyRest::Cast(p);
            work->SetType(tpCobertura);
            work->RestartColor();
        }
}

void TWorker::iExpandIncidences(const TFecha& from, const TFecha& to) {
    // Incidence types looked up once per expansion.
    struct TKind {
        std::string Code;
        bool Loaded = false;
        TColor Color = 0;
    };
    std::unordered_map<int32_t, TKind> kinds;
    // The reference returned stays valid while the map grows, because unordered_map does not move
    // its elements. A number that is no incidence type is remembered as well, with Loaded false,
    // so it is not looked up again.
    auto kindOf = [&kinds](int32_t id) -> const TKind& {
        auto found = kinds.find(id);
        if (found != kinds.end()) return found->second;
        SmartObject loaded(bcIncidencia, id);
        TKind kind;
        kind.Code = loaded.GetCode();
        if (const auto* type = dynamic_cast<const TIncidence*>(loaded.GetPointer())) {
            kind.Loaded = true;
            kind.Color = type->GetColor();
        }
        return kinds.emplace(id, std::move(kind)).first->second;
    };

    for (TBasicPoint* point : m_Incidences.GetPoints()) {
        if (point->GetType() != tpIncidencia) continue;
        // The box belongs to the unique_ptr until the list has accepted it: a refused one is
        // deleted by `continue`, while an accepted one must be released at the end of the pass or
        // it would be deleted while still in the list.
        auto box = std::make_unique<TBasicBox>(point);
        // The time is cleared before the box goes in, so that work and incidence do not lie over
        // each other.
        CutOut(box->GetInicio(), TFecha(box->EndValue()));
        if (!AddUnique(box.get())) continue;
        const auto* cycle = dynamic_cast<const TCyclePoint*>(point);
        const TKind& kind = kindOf(cycle ? cycle->GetIncidence() : 0);
        box->SetDescription(kind.Code);
        if (kind.Loaded) {
            box->SetCode(kind.Code);
            box->SetColor(kind.Color);
        } else {
            box->SetCode(box->GetTypeStr());
        }
        box.release();
    }

    if (!m_Calendar.Load()) return;
    auto* calendar = dynamic_cast<TCalendar*>(m_Calendar.GetPointer());
    if (!calendar) return;
    // The holidays of the days laid out: from `from` to the end of the last day.
    const TFecha lastDay(std::min(to.Date(), m_AlterEnd.Date()));
    // The calendar has to be expanded before its points are read. GetPointsCopy gives copies that
    // belong to this loop until AddUnique takes them, which is why a refused one is deleted.
    // Holidays follow the incidences, so they also take the time of an incidence on the same day.
    calendar->ExpandBoxes(from, lastDay, false);
    for (TBasicPoint* holiday : calendar->GetPointsCopy(from, lastDay + TDuration(SecondsPerDay))) {
        CutOut(holiday->GetInicio(), TFecha(holiday->EndValue()));
        // Named by what it is, as the plan names it ("Festivo"); the calendar's texts stay in its
        // description.
        if (auto* box = dynamic_cast<TBasicBox*>(holiday)) box->SetCode(box->GetTypeStr());
        if (!AddUnique(holiday)) delete holiday;
    }
}

// References ---------------------------------------------------------------------------------

void TWorker::iAddReferences(TObjectReferences& refs) {
    for (TBasicPoint* point : m_Cycles.GetPoints()) {
        TPlanifyRest* entry = TPlanifyRest::Cast(point);
        if (!entry) continue;
        GetReferences(TPlanifyRest::Class, entry, refs);
        // The meaning of two fields depends on the kind: the daily schedule holds an incidence
        // type on a leave or a reduction, and the Id holds an employee on a leave or a cover.
        // Those references are added by hand for these kinds; 0 means none.
        const short kind = entry->GetRestType();
        if ((kind == rtBaja || kind == rtReduccion) && entry->GetDailySchedule() > 0)
            refs.push_back({bcIncidencia, entry->GetDailySchedule()});
        if ((kind == rtBaja || kind == rtCobertura) && entry->GetId() > 0) refs.push_back({bcEmpleado, entry->GetId()});
    }
    for (TBasicPoint* point : m_Incidences.GetPoints()) {
        const auto* incidence = dynamic_cast<const TCyclePoint*>(point);
        if (incidence && incidence->GetIncidence() > 0) refs.push_back({bcIncidencia, incidence->GetIncidence()});
    }
}

// Properties of class 14 ----------------------------------------------------------------------

void TWorker::iStartAutomatization() {
    const TBasicClass cls = bcEmpleado;
    // The constructors come through here by way of StartAutomatization; without this test a second
    // employee would register the properties again.
    if (IsAutomatizationInited(cls)) return;
    TBasicObject::iStartAutomatization();
    using Transport::Translate;
    // The texts are translated once, at registration, so a language chosen later does not reach
    // these labels.
    auto label = [](AutomaticPropertyBase* p, const char* text, const char* description) {
        p->m_Label = Translate(text);
        p->m_Description = Translate(description);
    };

    auto* fullName =
        new AutomaticProperty<std::string>(utString, "FULLNAME", &TWorker::GetFullName, &TWorker::SetFullName);
    label(fullName, "Nombre completo", "Nombre completo del empleado");
    fullName->m_Flags << opBrowser;
    AddAutomaticProperty(cls, fullName);

    auto* dni = new AutomaticProperty<std::string>(utString, "DNI", &TWorker::GetDNI, &TWorker::SetDNI);
    label(dni, "DNI", "DNI del empleado");
    AddAutomaticProperty(cls, dni);

    auto* type =
        new AutomaticProperty<short>(utEnumerado, "TYPEX", &TWorker::GetWorkerType, &TWorker::SetWorkerType);
    label(type, "Tipo empleado", "El tipo de empleado");
    type->SetGetDatoStr(&TWorker::GetWorkerTypeStr);
    type->SetEnumLimits(wtNormal, wtTemporal, GetWorkerTypeAsStr);
    type->SetNumberLimits(INT8_MIN, INT8_MAX); // held in a signed byte
    AddAutomaticProperty(cls, type);

    // NarrowByRestrictions recognises this property and ENDWORK by their names; renaming either
    // here alone would silently take away its limits.
    auto* init =
        new AutomaticProperty<TDateTime>(utFecha, "INITWORK", &TWorker::GetInitWork, &TWorker::SetInitWork);
    label(init, "Inicio empleo", "Fecha de inicio del empleo en la empresa");
    init->m_Flags << opRequired;
    AddAutomaticProperty(cls, init);

    auto* end = new AutomaticProperty<TDateTime>(utFecha, "ENDWORK", &TWorker::GetEndWork, &TWorker::SetEndWork);
    label(end, "Fin empleo", "Fecha de fin del empleo en la empresa");
    AddAutomaticProperty(cls, end);

    // The two references show as codes through their display getters, without flag 5.
    auto* professions = new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "PROFESSIONS",
                                                         &TWorker::GetProfessions, &TWorker::SetProfessions);
    label(professions, "Cat.profesional", "Profesión (tareas) que puede desempeñar el empleado");
    // This class fits the references that are not negative; a negative one stands for a
    // classification node, which GetProfessionsName tells apart.
    professions->m_Class = bcObjetoAuxiliar;
    professions->SetGetDatoStr(&TWorker::GetProfessionsName);
    professions->m_Flags >> opDatoStr;
    professions->m_Flags << opRequired << opBrowser;
    AddAutomaticProperty(cls, professions);

    auto* calendar =
        new AutomaticProperty<int32_t>(utReferencia, "CALENDAR", &TWorker::GetCalendar, &TWorker::SetCalendar);
    label(calendar, "Calendario", "Calendario de festivos que afecta al empleado");
    calendar->m_Class = bcCalendario;
    calendar->SetGetDatoStr(&TWorker::GetCalendarName);
    calendar->m_Flags >> opDatoStr;
    calendar->m_Flags << opRequired << opBrowser;
    AddAutomaticProperty(cls, calendar);

    auto* phone =
        new AutomaticProperty<std::string>(utString, "TELEFONO", &TWorker::GetTelefono, &TWorker::SetTelefono);
    label(phone, "Teléfono", "Teléfono de contacto del empleado");
    AddAutomaticProperty(cls, phone);

    auto* aux =
        new AutomaticProperty<std::string>(utStringMemo, "PROPAUX", &TWorker::GetPropaux, &TWorker::SetPropaux);
    label(aux, "Auxiliares", "Propiedades auxiliares que afectan al empleado");
    aux->m_Flags >> opVisible;
    AddAutomaticProperty(cls, aux);

    // The value is the XML of the whole list of restrictions, and setting it drops an expansion
    // already made.
    auto* restrictions = new AutomaticProperty<std::string>(utStringMemo, "RESTRICTIONS", &TWorker::GetRestrictions,
                                                            &TWorker::SetRestrictions);
    label(restrictions, "Restricciones", "Restricciones que afectan la planificación del empleado");
    restrictions->m_Class = bcRestriccion;
    AddAutomaticProperty(cls, restrictions);

    auto* hours = new AutomaticProperty<TAutomaticObject*>(utReferenciaObjeto, "HOURSRESTRICTIONS",
                                                           &TWorker::GetYearHours, &TWorker::SetYearHours);
    label(hours, "Restricciones", "Límites de horas anuales que afectan la planificación del empleado");
    hours->m_Class = bcRestriccionHoras;
    AddAutomaticProperty(cls, hours);

    // Also held as XML, but setting it leaves an expansion already made alone, and the property is
    // not marked visible.
    auto* incidences = new AutomaticProperty<std::string>(utStringMemo, "INCIDENCES", &TWorker::GetIncidences,
                                                          &TWorker::SetIncidences);
    label(incidences, "Incidencias", "Incidencias de disponibilidad que afectan la planificación del empleado");
    incidences->m_Flags >> opVisible;
    AddAutomaticProperty(cls, incidences);
}
