/*
 * Keeps a workplace post's task cycles, lays them out as occurrences over a period and checks them
 * before a save. The inherited cycles are the lasting data, while the point list is a disposable
 * expansion that Prepare, Expand or ExpandBoxes fill and the last Fix or Cancel empties. Expand
 * also sends the fresh points through CutHolidays, which loads the calendar and removes its days;
 * ExpandBoxes leaves the holidays in. Without force, both keep whatever is held, even if it was
 * made for other dates. iStartAutomatization ties the accessors to the property names.
 */
#include "Activity.h"

#include <algorithm>

#include "Basicbox.h"
#include "Calendar.h"
#include "Cyclepoint.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Translate.h"

std::string GetActivityTypeAsStr(short type) {
    switch (type) {
    case atOperario:
        return Transport::Translate("Operario");
    case atAdministrativa:
        return Transport::Translate("Administrativa");
    case atDireccion:
        return Transport::Translate("Dirección");
    default:
        return Transport::Translate("<Unknown>");
    }
}

std::string GetActivityPriorityAsStr(short priority) {
    switch (priority) {
    case apMuyBaja:
        return Transport::Translate("Muy baja");
    case apBaja:
        return Transport::Translate("Baja");
    case apNormal:
        return Transport::Translate("Normal");
    case apAlta:
        return Transport::Translate("Alta");
    case apMuyAlta:
        return Transport::Translate("Muy alta");
    default:
        return Transport::Translate("<Unknown>");
    }
}

TActivity::TActivity() {
    Reset();
}

TActivity::~TActivity() = default;

TAutomaticObject* TActivity::InstanceOf() {
    return new TActivity();
}

std::string TActivity::ClassName() const {
    return "TActivity";
}

std::string TActivity::ClassDescription() const {
    return "Actividades a realizar";
}

TBasicClass TActivity::GetClass() const {
    return bcPlaza;
}

void TActivity::Reset() {
    TBasicObject::Reset();
    m_Type = atOperario;
    m_Priority = apNormal;
    m_Calendar = 0;
    m_Professions = 0;
    // The start keeps the time of day, so a post made at 15:30 has a task range that begins at
    // 15:30, although GetInitTasks shows only the date.
    m_AlterInit = TFecha(Now());
    m_AlterEnd = TGlobalMgr::Instance().MaxDate;
    ResetCycles();
    m_Group = 0;
    m_ImportNode = 0;
}

// Validation -----------------------------------------------------------------------------------

bool TActivity::AutoControl() {
    using Transport::Translate;
    // The checks below can only lower the base's verdict and none returns early, so one call
    // reports all the findings together.
    bool result = TBasicObject::AutoControl();
    const bool calendar = m_Calendar.Load();
    if (!calendar) {
        PushMessage(Translate("El calendario del puesto de trabajo no existe"));
        result = false;
    }
    if ((GetCalendar() > 0 || !m_bRelaxedControl) && !calendar) {
        PushMessage(Translate("El calendario asociado no existe"));
        result = false;
    }
    // Relaxed control skips this lookup when GetRef gives no positive identifier; strict control
    // looks up an empty reference too.
    if (m_Professions.GetRef() > 0 || !m_bRelaxedControl) {
        SmartObject professions(m_Professions.IsNegative() ? bcClasificacion : bcObjetoAuxiliar,
                                m_Professions.GetRef());
        if (!professions.Load()) {
            PushMessage(Translate("La profesión asociada no existe"));
            result = false;
        }
    }
    // Equal dates are refused as well, since they would leave no time in which a task could lie.
    if (m_AlterInit >= m_AlterEnd) {
        PushMessage(Translate("El rango de validez del puesto es inválido"));
        result = false;
    }
    std::string overlaps;
    if (iTasksOverlap(overlaps)) {
        PushMessage("ERR - " + overlaps);
        PushMessage("ERR - " + Translate("No se puede grabar cuando hay TAREAS solapadas"));
        result = false;
    }
    return result;
}

bool TActivity::iTasksOverlap(std::string& lines) const {
    // One year of tasks from this year on, or from the first day of tasks when that is later;
    // expanded on copies, so that what the post holds stays as it is.
    TCyclePointMgr check;
    // Instance makes a new copy of each cycle and the local manager takes it, so numbering or
    // expanding here cannot touch the post's own cycles.
    for (const TBasicPoint* cycle : m_Cycles.GetPoints())
        check.GetCyclePointsMgr()->Add(cycle->Instance());
    // The copy needs the same task range, or it would report overlaps on days when the post has no
    // tasks.
    check.SetAlterInit(m_AlterInit);
    check.SetAlterEnd(m_AlterEnd);
    // On 10 May, a post starting on 15 March of that year is checked from 15 March, and one that
    // started two years ago from 1 January.
    const TFecha from = std::max(TFecha(::Date()).StartOfYear(), m_AlterInit);
    // Expansion lays out the last day whole. When from is midnight, taking one unit off keeps the
    // first day after the period out of the check.
    const TFecha to(from.IncDays(tgAnual).Value() - 1);
    check.Expand(from, to, true);
    return check.PointsSolap(lines);
}

// Preparation ----------------------------------------------------------------------------------

void TActivity::Prepare() {
    // Only the first of nested Prepare calls labels and expands; the later ones just raise the
    // count, so that each needs its own Fix or Cancel.
    if (m_PrepareCount == 0) {
        m_Id = static_cast<uint32_t>(GetRef());
        TBasicPointMgr::m_Code = GetCode();
        m_Code2 = GetProfessionsName();
        m_Group1 = GetActivityTypeStr();
        // Occurrences left by an earlier expansion are kept. Otherwise the bounds are where the
        // task range and the visible dates meet: tasks from 10 March seen in a view of 1 to 31
        // March are laid out from 10 to 31 March.
        if (Empty())
            ExpandBoxes(std::max(m_AlterInit, GetStartViewDate()), std::min(m_AlterEnd, GetEndViewDate()), false);
    }
    ++m_PrepareCount;
}

void TActivity::Fix() {
    // Two Prepare calls need two Fix calls: the first takes the count from 2 to 1 and the second
    // deletes the occurrences, but not the cycles. At 0 nothing happens, so the count cannot go
    // negative.
    if (m_PrepareCount == 1) {
        ResetPoints();
        m_PrepareCount = 0;
    } else if (m_PrepareCount > 1) {
        --m_PrepareCount;
    }
}

// Nothing is rolled back: property values changed since Prepare stay as they are, and only one use
// of the expansion is given up.
void TActivity::Cancel() {
    Fix();
}

int TActivity::ExpandBoxes(const TFecha& start, const TFecha& end, bool force) {
    if (force || Empty()) {
        // Code and Description are shared by all cycle managers, so they are written right before
        // the base lays out the boxes; an expansion of another object in between would change the
        // labels.
        Code = GetProfessionsName();
        Description = GetDescription();
        TCyclePointMgr::ExpandBoxes(start, end, force);
    }
    return Count();
}

int TActivity::Expand(const TFecha& start, const TFecha& end, bool force) {
    if (force || Empty()) {
        TCyclePointMgr::Expand(start, end, force);
        // The cut works on the points held, so it has to follow the expansion. If holidays remove
        // them all, the list is empty again and the next call expands anew even without force.
        CutHolidays(start, end, false);
    }
    return Count();
}

int TActivity::CutHolidays(const TFecha& start, const TFecha& end, bool keep) {
    if (end < start || !m_Calendar.Load()) return 0;
    // A loaded object of another class gives null here, and the tasks then stay uncut.
    auto* calendar = dynamic_cast<TCalendar*>(m_Calendar.GetPointer());
    if (!calendar) return 0;
    // Every day the expansion lays out, the last one whole.
    const TFecha first(start.Date());
    const TFecha last(end.Date());
    // Without force the calendar may answer from its cache, so posts that share a loaded calendar
    // can reuse one expansion. Its list may then reach beyond these days, which is why the next
    // line picks by range.
    calendar->ExpandBoxes(first, last, false);
    // These are copies that this method owns. For an end of 5 June 14:00, last is 5 June 00:00 and
    // the upper bound 6 June 00:00, so a holiday on 5 June is found.
    TPointList holidays = calendar->GetPointsCopy(first, last + TDuration(SecondsPerDay));
    for (TBasicPoint* holiday : holidays) {
        CutOut(holiday->GetInicio(), TFecha(holiday->EndValue()));
        // Each copy is either deleted here or handed to the point list below, and the calendar's
        // own boxes stay untouched in both cases.
        if (!keep) delete holiday;
    }
    if (keep) {
        Add(holidays);
        // The holidays were added behind the tasks, so the list has to be put back in order.
        Sort();
    }
    // Counts the holidays found, whether or not they met a task. After the deletes above the list
    // holds dead pointers, so only its size may be used.
    return static_cast<int>(holidays.size());
}

// Properties -----------------------------------------------------------------------------------

std::string TActivity::GetCalendarName() {
    return m_Calendar.GetCode();
}

std::string TActivity::GetProfessionsName() const {
    // A temporary object does the lookup because the class to search depends on the sign of the
    // reference, which m_Professions alone does not resolve.
    SmartObject professions(m_Professions.IsNegative() ? bcClasificacion : bcObjetoAuxiliar,
                            m_Professions.GetRef());
    return professions.GetCode();
}

std::string TActivity::GetNeedList() const {
    std::string xml;
    SaveCyclesToXML(xml);
    return xml;
}

void TActivity::SetNeedList(const std::string& xml) {
    TCyclePoint prototype;
    ReplaceCycles(xml, &prototype);
}

void TActivity::iStartAutomatization() {
    const TBasicClass cls = GetClass();
    // Properties belong to the class and not to one object, so the first post registers them and
    // later ones leave here; a second pass would add them twice.
    if (IsAutomatizationInited(cls)) return;
    TBasicObject::iStartAutomatization();
    using Transport::Translate;

    // The property names also serve outside this class: the post manager uses NEEDLIST and
    // CALENDAR for table columns, and the import looks for NEEDLIST in a record. Renaming one here
    // means changing those uses too.
    auto* type = new AutomaticProperty<short>(utEnumerado, "TYPEX", &TActivity::GetActivityType,
                                              &TActivity::SetActivityType);
    type->m_Label = Translate("Tipo puesto");
    type->m_Description = Translate("El tipo del puesto");
    type->SetGetDatoStr(&TActivity::GetActivityTypeStr);
    type->m_Flags << opReadOnly;
    // Shown as text, without enumeration limits, but read only among its values.
    type->SetNumberLimits(atOperario, atDireccion);
    AddAutomaticProperty(cls, type);

    auto* priority = new AutomaticProperty<short>(utEnumerado, "PRIORITY", &TActivity::GetPriority,
                                                  &TActivity::SetPriority);
    priority->m_Label = Translate("Prioridad");
    priority->m_Description = Translate("Prioridad de cumplimiento de las tareas");
    priority->SetGetDatoStr(&TActivity::GetPriorityTypeStr);
    priority->SetEnumLimits(apMuyBaja, apMuyAlta, GetActivityPriorityAsStr);
    // SetPriority narrows to a byte, so without this limit 300 would be stored as 44. A number
    // such as 7 fits and is kept, but reads as "<Unknown>".
    priority->SetNumberLimits(0, UINT8_MAX); // held in a byte
    AddAutomaticProperty(cls, priority);

    auto* calendar = new AutomaticProperty<int32_t>(utReferencia, "CALENDAR", &TActivity::GetCalendar,
                                                    &TActivity::SetCalendar);
    calendar->m_Label = Translate("Calendario");
    calendar->m_Description = Translate("Calendario de cumplimiento asociado al puesto");
    calendar->m_Class = bcCalendario;
    calendar->SetGetDatoStr(&TActivity::GetCalendarName);
    calendar->m_Flags << opRequired;
    AddAutomaticProperty(cls, calendar);

    auto* professions = new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "PROFESSIONS",
                                                         &TActivity::GetProfessions, &TActivity::SetProfessions);
    professions->m_Label = Translate("Cat.profesional");
    professions->m_Description = Translate("Tipo de profesional/es que pueden ocupar el puesto");
    professions->m_Class = bcObjetoAuxiliar;
    professions->SetGetDatoStr(&TActivity::GetProfessionsName);
    professions->m_Flags << opRequired << opBrowser;
    AddAutomaticProperty(cls, professions);

    // The getter gives the date alone, so reading this property and writing it back moves a start
    // of 10 March 15:30 to 10 March 00:00.
    auto* init = new AutomaticProperty<TDateTime>(utFecha, "INITACTIVITY", &TActivity::GetInitTasks,
                                                  &TActivity::SetInitTasks);
    init->m_Label = Translate("Inicio tareas");
    init->m_Description = Translate("Fecha (día) alternativo de inicio de las actividades de la plaza");
    AddAutomaticProperty(cls, init);

    auto* end = new AutomaticProperty<TDateTime>(utFecha, "ENDACTIVITY", &TActivity::GetEndTasks,
                                                 &TActivity::SetEndTasks);
    end->m_Label = Translate("Fin tareas");
    end->m_Description = Translate("Fecha (día) alternativo de finalización de las actividades de la plaza");
    AddAutomaticProperty(cls, end);

    auto* needs = new AutomaticProperty<std::string>(utStringMemo, "NEEDLIST", &TActivity::GetNeedList,
                                                     &TActivity::SetNeedList);
    needs->m_Label = Translate("Necesidades");
    needs->m_Description = Translate("Lista de tareas distribuidas en el calendario");
    // The operator >> takes a flag out, where << puts one in.
    needs->m_Flags >> opVisible;
    AddAutomaticProperty(cls, needs);
}
