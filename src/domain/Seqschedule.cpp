/*
 * Keeps a repeating cycle of days in two parallel lists, one of daily schedules and one of their
 * identifiers, which the day operations expect to agree index by index. AddInterval and
 * DelInterval change a day's schedule in place only if it is new and no other day of the sequence
 * holds it; otherwise they work on a copy. Such copies, and those iCopyDays makes when a sequence
 * is copied, go through iNumberNew, which uses a counter and a list shared by all sequences. After
 * COUNTDAYS grows, AdjustSchedules or ResetSchedules must run before the added days accept edits.
 */
#include "Seqschedule.h"

#include <cmath>
#include <memory>
#include <utility>

#include "Messagesmgr.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {

// Milliseconds since 00:00 of the time of day of a date-time, as the platform compares times.
int64_t TimeOfDayMs(TDateTime dt) {
    // A time is a fraction of a day, so 07:00 is 0.29166... and the product may fall just beside
    // 25200000. Rounding gives equal times equal integers, which the comparison in AutoControl
    // relies on.
    return std::llround(TimeOf(dt).Val() * static_cast<double>(MSecsPerDay));
}

} // namespace

int32_t TSeqSchedule::m_LastScheduleId = 0;
TScheduleRefList TSeqSchedule::m_NewSchedules;

TSeqSchedule::TSeqSchedule() {
    StartAutomatization();
    // During construction this runs the Reset of TSeqSchedule itself, even when the object being
    // built belongs to a derived class.
    Reset();
}

TSeqSchedule::TSeqSchedule(const TSeqSchedule& other) : TSeqSchedule() {
    // The delegated constructor has already registered the properties and set the defaults.
    // Copying a sequence with new schedules also has a global effect: it raises m_LastScheduleId
    // and adds entries to m_NewSchedules.
    CopyFrom(other, true);
}

TSeqSchedule& TSeqSchedule::operator=(const TSeqSchedule& other) {
    // Without this test, assigning a sequence to itself would replace its new schedules with
    // renumbered copies.
    if (&other != this) {
        TBasicObject::operator=(other);
        iCopyDays(other);
    }
    return *this;
}

TSeqSchedule::~TSeqSchedule() = default;

void TSeqSchedule::iStartAutomatization() {
    // The descriptors belong to the class and not to one object, so constructions after the first
    // must not add them again.
    if (IsAutomatizationInited(bcHorarios)) return;
    TBasicObject::iStartAutomatization();
    using Transport::Translate;

    auto* turn = new AutomaticProperty<int32_t>(utReferencia, "ID_TURN", &TSeqSchedule::GetTurn,
                                                &TSeqSchedule::SetTurn);
    turn->m_Label = Translate("Turno");
    turn->m_Description = Translate("Turno al que pertenece el horario");
    turn->m_Flags << opBrowser;
    turn->m_Class = bcObjetoAuxiliar;
    // The turn's code is shown, but the descriptor does not announce a display text.
    turn->SetGetDatoStr(&TSeqSchedule::GetTurnStr);
    turn->m_Flags >> opDatoStr;
    AddAutomaticProperty(bcHorarios, turn);

    auto* precision = new AutomaticProperty<short>(utEnumerado, "PRECISIONS", &TSeqSchedule::GetPrecisions,
                                                   &TSeqSchedule::SetPrecisions);
    precision->m_Label = Translate("Precisión");
    precision->m_Description = Translate("Precisión con que se muestra el horario");
    precision->SetGetDatoStr(&TSeqSchedule::GetPrecisionsStr);
    precision->SetEnumLimits(0, 3, GetPrecisionStr);
    // SetPrecisions narrows its short to this range: 200 would be kept as -56.
    precision->SetNumberLimits(INT8_MIN, INT8_MAX); // held in a signed byte
    AddAutomaticProperty(bcHorarios, precision);

    auto* count = new AutomaticProperty<short>(utShort, "COUNTDAYS", &TSeqSchedule::GetCountDays,
                                               &TSeqSchedule::SetCountDays);
    count->m_Label = Translate("# días");
    count->m_Description = Translate("Nº de días que comprende el horario");
    // A cycle has one day at least; the grid and the day list grow with it.
    count->SetNumberLimits(1, INT16_MAX);
    AddAutomaticProperty(bcHorarios, count);

    auto* initDay = new AutomaticProperty<short>(utEnumerado, "INITDAY", &TSeqSchedule::GetInitDay,
                                                 &TSeqSchedule::SetInitDay);
    initDay->m_Label = Translate("Día inicio");
    initDay->m_Description = Translate("Día de inicio del horario");
    initDay->m_Flags << opReadOnly;
    initDay->SetGetDatoStr(&TSeqSchedule::GetInitDayStr);
    initDay->SetEnumLimits(0, 6, GetDayStr);
    AddAutomaticProperty(bcHorarios, initDay);

    auto* initHour = new AutomaticProperty<TDateTime>(utHora, "INITHOUR", &TSeqSchedule::GetInitHour,
                                                      &TSeqSchedule::SetInitHour);
    initHour->m_Label = Translate("Inicio horarios");
    initHour->m_Description = Translate("Indica la hora mínima de inicio de los horarios diarios");
    initHour->m_Flags << opRequired;
    AddAutomaticProperty(bcHorarios, initHour);

    auto* duration = new AutomaticProperty<TDuration>(utDuracion, "DURATIONHOURS", &TSeqSchedule::GetDurationHours,
                                                      &TSeqSchedule::SetDurationHours);
    duration->m_Label = Translate("Duración horarios");
    duration->m_Description = Translate("Indica la duración máxima de los horarios diarios");
    duration->m_Flags << opReadOnly << opRequired;
    AddAutomaticProperty(bcHorarios, duration);

    auto* color = new AutomaticProperty<TColor>(utColor, "COLOR", &TSeqSchedule::GetColor, &TSeqSchedule::SetColor);
    color->m_Label = Translate("Color");
    color->m_Description = Translate("Color en que se mostrará el horario");
    AddAutomaticProperty(bcHorarios, color);

    auto* schedules = new AutomaticProperty<TObjectRefList>(utListaIDs, "SCHEDULES", &TSeqSchedule::GetSchedulesIds,
                                                            &TSeqSchedule::SetSchedulesIds);
    schedules->m_Label = Translate("Horarios");
    schedules->m_Description = Translate("La lista de horarios diarios");
    schedules->m_Flags << opVisible;
    AddAutomaticProperty(bcHorarios, schedules);
}

void TSeqSchedule::Reset() {
    TBasicObject::Reset();
    m_Turn.Free();
    m_CountDays = 7;
    m_InitDay = 0;
    m_Precisions = 0;
    m_InitHour = EncodeTime(7, 0, 0, 0);
    // Durations count seconds, so with the start above GetEndHour gives 07:00 of the next day.
    m_DurationHours = TDuration(SecondsPerDay);
    m_Color = 0x808000;
    // Comes after m_CountDays is set, because the lengths of both lists are taken from it.
    ResetSchedules();
}

void TSeqSchedule::CopyFrom(const TBasicObject& source, bool all) {
    if (&source == this) return;
    TBasicObject::CopyFrom(source, all);
    // Runs after the base copy so that the identifiers of the copied schedules replace those of
    // the source. A source of another class leaves the day list as it is.
    if (auto* other = dynamic_cast<const TSeqSchedule*>(&source)) iCopyDays(*other);
}

// Both lists are built aside and swapped in at the end, so an exception on the way leaves the days
// of this sequence unchanged. For example, if days 0 and 1 of the other sequence hold the new
// schedule 12 and m_LastScheduleId is 20, both days here hold one copy numbered 21, while a stored
// schedule 5 is shared as it is.
void TSeqSchedule::iCopyDays(const TSeqSchedule& other) {
    TScheduleRefList days;
    TObjectRefList ids;
    days.reserve(other.m_Schedules.size());
    ids.reserve(other.m_Schedules.size());
    // A new schedule that several days of the other sequence hold gets one copy here, which
    // the same days hold.
    std::vector<std::pair<const TSchedule*, TSchedule*>> copies;
    for (size_t i = 0; i < other.m_Schedules.size(); ++i) {
        TSchedule* s = other.m_Schedules[i];
        if (s && s->m_Mark == TSchedule::MarkNew) {
            TSchedule* copy = nullptr;
            for (const auto& [from, to] : copies)
                if (from == s) copy = to;
            if (!copy) {
                copy = new TSchedule(*s);
                iNumberNew(copy);
                // The plain pointer stays valid because iNumberNew has just put a share of the
                // copy in m_NewSchedules.
                copies.emplace_back(s, copy);
            }
            s = copy;
        }
        days.emplace_back(s);
        // A day without a schedule object may still name one that was not resolved, and that
        // identifier must survive the copy. The size test is needed because SetSchedulesIds can
        // leave the other list shorter.
        const int32_t kept = i < other.m_SchedulesIds.size() ? other.m_SchedulesIds[i] : 0;
        ids.push_back(s ? s->GetId() : kept);
    }
    m_Schedules.swap(days);
    m_SchedulesIds.swap(ids);
}

bool TSeqSchedule::AutoControl() {
    bool ok = TBasicObject::AutoControl();
    using Transport::Translate;
    if (m_DurationHours.Value() <= 0) {
        PushMessage("ERR - " + Translate("La duración de los horarios debe ser positiva"));
        ok = false;
    }
    if (m_CountDays < 1) {
        PushMessage("ERR - " + Translate("El horario debe comprender al menos un día"));
        ok = false;
    } else if (m_CountDays % 7 != 0) {
        // Leaves ok as it is: 10 days give a remainder of 3 and a message, but do not fail the
        // check.
        PushMessage("ERR - " + Translate("Los días naturales del horario debería ser un múltiplo de 7"));
    }
    const int64_t earliest = TimeOfDayMs(m_InitHour);
    for (size_t i = 0; i < m_Schedules.size(); ++i) {
        const TSchedule* s = m_Schedules[i];
        // Days off are skipped. Only the time of day counts, whatever date the start carries, and
        // a start equal to INITHOUR passes: with 07:00, a start at 07:00 is accepted and one at
        // 06:59 is reported.
        if (!s || TimeOfDayMs(s->GetInicio().AsDateTime()) >= earliest) continue;
        PushMessage("ERR - " + Translate("El horario del día") + " " + iDayName(static_cast<int>(i)) + " " +
                    Translate("está fuera del rango de validez de los horarios"));
        ok = false;
    }
    return ok;
}

// Properties ----------------------------------------------------------------------------------

std::string TSeqSchedule::GetTurnStr() {
    return m_Turn.GetCode();
}

std::string TSeqSchedule::GetPrecisionsStr() const {
    return GetPrecisionStr(m_Precisions);
}

std::string TSeqSchedule::GetInitDayStr() const {
    return GetDayStr(m_InitDay);
}

TDateTime TSeqSchedule::GetEndHour() const {
    // Date-times count days, hence AsDays: 07:00 plus 24 hours is about 1.2917, which is 07:00 one
    // day later.
    return TDateTime(m_InitHour.Val() + m_DurationHours.AsDays());
}

std::string TSeqSchedule::iDayName(int day) const {
    // The second modulo keeps the result in 0 to 6 even for a negative sum, since the remainder
    // takes the sign of the dividend in C++. With INITDAY 5, day 3 gives 8 mod 7 = 1, a Tuesday; a
    // sum of -1 gives 6.
    return GetDayStr(static_cast<short>(((m_InitDay + day) % 7 + 7) % 7));
}

// Day list ------------------------------------------------------------------------------------

bool TSeqSchedule::iValidDay(int day) const {
    // All three limits are tested because the setters change one without the others. After
    // COUNTDAYS goes from 7 to 14, day 10 is refused until the lists have grown.
    return day >= 0 && day < m_CountDays && static_cast<size_t>(day) < m_Schedules.size() &&
           static_cast<size_t>(day) < m_SchedulesIds.size();
}

bool TSeqSchedule::iSharedByOtherDay(int day, const TSchedule* s) const {
    // Compares pointers, so two separate schedules with equal contents do not count as shared.
    // Other sequences are not looked at.
    for (size_t i = 0; i < m_Schedules.size(); ++i)
        if (static_cast<int>(i) != day && m_Schedules[i] == s) return true;
    return false;
}

TSchedule* TSeqSchedule::iGetSchedule(int day) const {
    // COUNTDAYS is not consulted: after it is lowered, a day beyond it still returns its schedule
    // until AdjustSchedules drops the entry.
    if (day < 0 || static_cast<size_t>(day) >= m_Schedules.size()) return nullptr;
    return m_Schedules[day];
}

TScheduleList TSeqSchedule::GetScheduleList() const {
    return TScheduleList(m_Schedules.begin(), m_Schedules.end());
}

void TSeqSchedule::SetScheduleList(const TScheduleList& list) {
    TScheduleRefList days(list.begin(), list.end());
    TObjectRefList ids;
    ids.reserve(list.size());
    for (const TSchedule* s : list)
        ids.push_back(s ? s->GetId() : 0);
    // COUNTDAYS stays as it was. With 5 entries and COUNTDAYS 7, iValidDay refuses days 5 and 6
    // until AdjustSchedules adds them.
    m_Schedules.swap(days);
    m_SchedulesIds.swap(ids);
}

void TSeqSchedule::SetSchedule(int day, TSchedule* s) {
    if (!iValidDay(day)) return;
    m_Schedules[day] = TScheduleRef(s);
    m_SchedulesIds[day] = s ? s->GetId() : 0;
}

void TSeqSchedule::iResolveSchedule(int day, TSchedule* s) {
    if (day < 0 || static_cast<size_t>(day) >= m_Schedules.size() ||
        static_cast<size_t>(day) >= m_SchedulesIds.size())
        return;
    if (m_Schedules[day].get() != s) m_Schedules[day] = TScheduleRef(s);
    if (s) m_SchedulesIds[day] = s->GetId();
}

void TSeqSchedule::ResetSchedules() {
    // A negative count must become 0 before the cast, which would otherwise turn -1 into the
    // largest size_t.
    const size_t days = m_CountDays > 0 ? static_cast<size_t>(m_CountDays) : 0;
    m_Schedules.assign(days, TScheduleRef());
    m_SchedulesIds.assign(days, 0);
}

void TSeqSchedule::AdjustSchedules() {
    m_SchedulesIds.resize(m_CountDays > 0 ? static_cast<size_t>(m_CountDays) : 0, 0);
    // Going from 7 to 14 days appends seven empty days; going from 7 to 5 drops days 5 and 6 and
    // releases their shares.
    m_Schedules.resize(m_SchedulesIds.size());
}

// Editing ----------------------------------------------------------------------------------------

void TSeqSchedule::iNumberNew(TSchedule* s) {
    s->m_Mark = TSchedule::MarkNew;
    // The identifier is set before the code, which is built from it: after 41 comes 42, coded
    // Schedule_42.
    s->SetId(++m_LastScheduleId);
    s->SetCode("Schedule_" + IntToStr(s->GetId()));
    m_NewSchedules.emplace_back(s);
}

short TSeqSchedule::AddInterval(int day, TBasicPoint* p) {
    if (!p) return -1;
    if (day > 0 && iValidDay(day - 1)) {
        const TSchedule* previous = m_Schedules[day - 1];
        // If the previous day's work ends at 26:00 (93600 s) and p starts at 01:00 (3600 s), then
        // 3600 + 86400 = 90000 is within it, so p goes to the previous day starting at 25:00.
        if (previous && previous->GetEndDate().Value() >= p->StartValue() + SecondsPerDay) {
            // The interval goes on with the previous day's work past midnight.
            --day;
            p->SetInicio(TFecha(p->StartValue() + SecondsPerDay));
        }
    }
    // An interval moved above passes this test, since the previous day was found valid there. A
    // refusal here therefore leaves p with its original start.
    if (!iValidDay(day)) return -1;
    TSchedule* s = m_Schedules[day];
    if (!s || s->m_Mark != TSchedule::MarkNew || iSharedByOtherDay(day, s)) {
        s = s ? new TSchedule(*s) : new TSchedule;
        // Numbering comes first so that the list holds a share before the day lets go of its
        // former schedule.
        iNumberNew(s);
        m_Schedules[day] = TScheduleRef(s);
    }
    m_SchedulesIds[day] = s->GetId();
    return s->AddPoint(p);
}

short TSeqSchedule::DelInterval(int day, TBasicPoint* cut) {
    if (!cut) return -1;
    // The day's own work is tried first, the reverse of AddInterval, which looks at the previous
    // day first.
    const short result = iEditSchedule(day, cut);
    if (result >= 0 || day < 1) return result;
    // The span may lie in the previous day's work past midnight.
    cut->SetInicio(TFecha(cut->StartValue() + SecondsPerDay));
    // A cut starting at 01:00 on day 3 is tried at 90000 s on day 2. The caller's cut keeps the
    // moved start, whatever the result.
    return iEditSchedule(day - 1, cut);
}

short TSeqSchedule::iEditSchedule(int day, TBasicPoint* cut) {
    if (!iValidDay(day)) return -1;
    TSchedule* s = m_Schedules[day];
    if (!s) return -1;
    // The copy stays unnumbered until the cut succeeds. A cut that finds nothing thus uses up no
    // identifier, adds nothing to m_NewSchedules and leaves the day with the schedule it had.
    std::unique_ptr<TSchedule> copy;
    if (s->m_Mark != TSchedule::MarkNew || iSharedByOtherDay(day, s)) {
        copy = std::make_unique<TSchedule>(*s);
        s = copy.get();
    }
    if (s->CutPoint(cut) < 0) return -1;
    if (copy) {
        // Ownership passes to the share in m_NewSchedules, and s still points to the same object,
        // so the day can take its own share next.
        iNumberNew(copy.release());
        m_Schedules[day] = TScheduleRef(s);
    }
    m_SchedulesIds[day] = s->GetId();
    return 1;
}

// Queries -------------------------------------------------------------------------------------

TSchedule* TSeqSchedule::GetScheduleAt(int day, const TFecha& t) const {
    TSchedule* s = iGetSchedule(day);
    if (s && !s->ContainHour(t)) s = nullptr;
    // The day's own schedule wins over the previous day's. Day 0 has no previous day here: the
    // cycle does not wrap round to its last day.
    if (s || day == 0) return s;
    TSchedule* previous = iGetSchedule(day - 1);
    // For 02:00 (7200 s) the previous day is asked about 93600 s, which is 26:00 on its own scale.
    return previous && previous->ContainHour(TFecha(t.Value() + SecondsPerDay)) ? previous : nullptr;
}

std::string TSeqSchedule::GetScheduleStr(int day) const {
    const TSchedule* s = iGetSchedule(day);
    return s ? iDayName(day) + ": " + s->ToString() : std::string();
}
