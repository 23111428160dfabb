/*
 * Leads the user through the editable properties of one working post, writing each kept value to
 * it at once, and finally turns a weekly schedule into task cycles and copies. An index picks the
 * current step; the Keep methods write to that step and leave any refusal in m_Refused until
 * TakeRefused collects it. Two flags record which of the first day and the tasks start the user
 * gave, and the narrowing methods and Accept read them to know which date follows the other.
 * Accept runs Check first, then adds the cycles and replicates, undoing its changes to the post
 * when replication reports failure.
 */
#include "Activitysteps.h"

#include <algorithm>
#include <exception>

#include "Activity.h"
#include "Basicdefines.h"
#include "Basicobjectmgrc.h"
#include "Cyclepoint.h"
#include "Cyclepointmgr.h"
#include "Hoursduration.h"
#include "Messagesmgr.h"
#include "Pointentry.h"
#include "Propertygrid.h"
#include "Rutinasnumbers.h"
#include "Sessionui.h"
#include "Sysutils.h"
#include "Translate.h"

using Transport::Translate;

TStepControl StepControlFor(const AutomaticPropertyBase& property) {
    switch (property.m_Type) {
    case utFecha:
        return TStepControl::Date;
    case utHora:
        return TStepControl::Time;
    default:
        break;
    }
    // Hooks are tested after dates and times but before the other types: a hooked text or
    // enumeration gets a button, while a hooked date keeps its picker.
    if (property.m_ChangeRef || property.m_ChangeProp) return TStepControl::Button;
    switch (property.m_Type) {
    case utFechaHora:
    case utDuracion:
    case utReferencia:
    case utReferenciaMultiple:
    case utNodoClasificacion:
    case utPropiedadFisica:
    case utTFecha:
    case utColor:
        return TStepControl::Button;
    case utShort:
    case utLong:
    case utDouble:
    case utMoneda:
    case utString:
    case utStringMemo:
        return TStepControl::Text;
    case utBoolean:
    case utEnumerado:
        return TStepControl::List;
    default:
        return TStepControl::None;
    }
}

TActivitySteps::TActivitySteps(TBasicClass cls) : m_Mgr(TBasicObjectMgrC::GetMgrC(cls)) {
    if (!m_Mgr) return;
    m_Object = m_Mgr->GetNewObject(bsGenerico, true);
    if (!m_Object) return;
    for (AutomaticPropertyBase* property : TAutomaticObject::GetEditProperties(cls))
        if (!property->m_Flags.Contains(opReadOnly)) m_Steps.push_back(property);
    // The flag is set after Prepare, so the destructor cancels an edit only when one was begun.
    m_Object->Prepare();
    m_Prepared = true;
}

TActivitySteps::~TActivitySteps() {
    if (!m_Object) return;
    // This runs after a successful Accept too: the working post is discarded and the copies are
    // what remains.
    if (m_Prepared) m_Object->Cancel();
    delete m_Object;
}

AutomaticPropertyBase* TActivitySteps::Step() const {
    return m_Current < m_Steps.size() ? m_Steps[m_Current] : nullptr;
}

bool TActivitySteps::Next() {
    if (!CanNext()) return false;
    ++m_Current;
    return true;
}

bool TActivitySteps::Back() {
    if (!CanBack()) return false;
    --m_Current;
    return true;
}

std::string TActivitySteps::StepText() const {
    AutomaticPropertyBase* step = Step();
    return step && m_Object ? m_Object->GetSmartString(step) : std::string();
}

TDateTime TActivitySteps::FirstDate() const {
    const auto* points = dynamic_cast<const TCyclePointMgr*>(m_Object);
    // A value of 1 or less counts as no date, which covers the 0 used when the object holds no
    // cycle points.
    const TDateTime first = points ? points->GetMinDate().AsDate() : TDateTime(0);
    // A post without any date yet starts today.
    return first.Val() > 1 ? first : Date();
}

namespace {

// The start and end of the post's tasks.
constexpr const char* kTasksStart = "INITACTIVITY";
constexpr const char* kTasksEnd = "ENDACTIVITY";

// A date of the object as a limit named by its label; none when the object has no such date.
RutinasFecha::TDateLimit TaskDate(TBasicObject* object, const char* name, bool strict) {
    const AutomaticPropertyBase* property =
        object ? TAutomaticObject::GetProperty(object->GetClass(), name) : nullptr;
    // The value is read as a TDateTime below, so a property of another type must be turned away
    // first.
    if (!property || property->m_Type != utFecha) return {};
    return {property->GetValue<TDateTime>(object), property->m_Label, strict};
}

} // namespace

void TActivitySteps::NarrowStep(RutinasFecha::TDateRange& range, TDateTime firstDay) const {
    const AutomaticPropertyBase* step = Step();
    if (!step || !m_Object) return;
    NarrowByPairedDate(m_Object->GetClass(), m_Object, *step, range);
    // Until the user gives the first day it merely follows the tasks start, and limiting one by
    // the other would pin both. With a first day of 10/03/2027 given, the tasks may start on that
    // day or later. A zero day sets no limit.
    if (OnTasksStart() && m_FirstDayGiven && firstDay.Val() != 0)
        range.NarrowFirst({firstDay, Translate("Inicio puesto")});
}

bool TActivitySteps::OnTasksStart() const {
    return Step() && Step()->m_Name == kTasksStart;
}

void TActivitySteps::NarrowStart(RutinasFecha::TDateRange& range, TDateTime shown) const {
    // On its end day the post would start as its tasks end: it refuses that.
    RutinasFecha::TDateLimit end = TaskDate(m_Object, kTasksEnd, true);
    // The field may show a date that has not been written to the post yet; the limit must use what
    // the user sees.
    if (Step() && Step()->m_Name == kTasksEnd && shown.Val() != 0) end.Day = shown;
    range.NarrowLast(end);
    // With tasks from 08/03/2027 to 20/03/2027, the first day must fall before the 20th; once the
    // tasks start is given, it may be no later than the 8th.
    if (!m_TasksStartGiven) return;
    RutinasFecha::TDateLimit start = TaskDate(m_Object, kTasksStart, false);
    if (OnTasksStart() && shown.Val() != 0) start.Day = shown;
    range.NarrowLast(start);
}

bool TActivitySteps::GiveFirstDay(TDateTime day) {
    // Set before the early returns, so the day counts as given even when the tasks start does not
    // follow it and the answer is false.
    m_FirstDayGiven = true;
    if (m_TasksStartGiven || !m_Object) return false;
    AutomaticPropertyBase* start = TAutomaticObject::GetProperty(m_Object->GetClass(), kTasksStart);
    if (!start) return false;
    try {
        return m_Object->SetProperty(start, FormatDateTime("dd/mm/yyyy", DateOf(day)));
    } catch (const std::exception&) {
        // A refused day leaves no text for TakeRefused; the caller only learns that the tasks
        // start did not change.
        return false;
    }
}

// Needs a current step and an object; KeepText has checked both before calling.
bool TActivitySteps::iWrite(const std::string& text) {
    try {
        return m_Object->SetProperty(Step(), text);
    } catch (const std::exception& e) {
        m_Refused = RefusedValueText(*Step(), e.what());
    }
    return false;
}

bool TActivitySteps::KeepText(const std::string& text) {
    AutomaticPropertyBase* step = Step();
    if (!step || !m_Object || text == StepText()) return false;
    if (!step->HayHyperLink()) return iWrite(text);
    // A link is typed as the code of the object it names; no text leaves it empty.
    if (Trim(text).empty()) {
        m_Object->ResetProperty(step);
        return true;
    }
    try {
        // LinkText runs inside the try as well, so an exception from the lookup or from the write
        // becomes the refusal text.
        return m_Object->SetProperty(step, LinkText(*step, text));
    } catch (const std::exception& e) {
        m_Refused = RefusedValueText(*step, e.what());
    }
    return false;
}

bool TActivitySteps::KeepIndex(int index) {
    AutomaticPropertyBase* step = Step();
    // A negative index means nothing is selected in the list, which is not a value to write.
    if (!step || !m_Object || index < 0) return false;
    try {
        if (index == step->GetValue<int64_t>(m_Object)) return false;
        const int64_t value = index;
        // The list position is itself the stored number, so entry 2 is written as 2 and the list
        // must follow the order of the values from 0.
        return m_Object->SetProperty(step, &value);
    } catch (const std::exception& e) {
        m_Refused = RefusedValueText(*step, e.what());
    }
    return false;
}

bool TActivitySteps::KeepDate(TDateTime value, bool timeMode) {
    AutomaticPropertyBase* step = Step();
    if (!step || !m_Object) return false;
    try {
        const std::string text = FormatDateTime(timeMode ? "hh:nn:ss" : "dd/mm/yyyy", value);
        // Comparing the formatted text ignores what the picker does not show, such as the time of
        // day in a date field.
        if (text == m_Object->GetAsString(step, true)) return false;
        const bool written = m_Object->SetProperty(step, text);
        // Leaving the step with its date unchanged returns earlier, so merely passing through does
        // not mark the tasks start as the user's.
        if (written && OnTasksStart()) m_TasksStartGiven = true;
        return written;
    } catch (const std::exception& e) {
        m_Refused = RefusedValueText(*step, e.what());
    }
    return false;
}

std::string TActivitySteps::TakeRefused() {
    std::string refused;
    // The swap empties m_Refused as it hands the text over. A refusal not collected in time is
    // overwritten by the next one.
    refused.swap(m_Refused);
    return refused;
}

// The -1 lies outside the range Check accepts, so "abc" is refused just as "0" is.
double TActivitySteps::ReadHours(const std::string& text) {
    return StrToDoubleDef(text, -1);
}

// Does not stop at the first failure, so the user gets the messages of all failed checks together.
bool TActivitySteps::Check(const TWizardSchedule& schedule) {
    bool ok = true;
    if (std::none_of(schedule.Days.begin(), schedule.Days.end(), [](bool day) { return day; })) {
        PushMessage("ERR - " + Translate("Debe seleccionar los días de trabajo"));
        ok = false;
    }
    // A length of zero or below would make tasks that no planning can cover or show.
    if (const double hours = ReadHours(schedule.Duration); !(hours > 0 && hours <= MaxEntryHours)) {
        PushMessage("ERR - " + Translate("La duración de la presencia es incorrecta") + ". " +
                    NumberRangeRefusal(Translate("Horas"), 0, MaxEntryHours, false));
        ok = false;
    }
    // A first day on or after the post's tasks end would give it none; one after the tasks
    // start, tasks before the post.
    RutinasFecha::TDateRange start = RutinasFecha::TDateRange::Open();
    // No shown date is passed, so the limits come from the values already kept on the post.
    NarrowStart(start);
    if (!start.Holds(schedule.StartDate)) {
        PushMessage("ERR - " +
                    RutinasFecha::DateRangeRefusal(schedule.StartDate, start, Translate("Inicio puesto")));
        ok = false;
    }
    // The post's own checks run even when an earlier one failed, to push their messages too.
    if (!m_Object || !m_Object->AutoControl()) ok = false;
    return ok;
}

// For Thursday 11/03/2027 this gives 08/03/2027 to 14/03/2027.
std::array<TDateTime, 7> TActivitySteps::WeekOf(TDateTime day) {
    std::array<TDateTime, 7> week;
    const TDateTime monday = StartOfTheWeek(day);
    for (int i = 0; i < 7; ++i)
        week[static_cast<size_t>(i)] = TDateTime(monday.Val() + i);
    return week;
}

TDateTime TActivitySteps::FirstWeekday(TDateTime day, int weekday) {
    TDateTime first = DateOf(day);
    // From Wednesday 10/03/2027, weekday 3 stays on that day and weekday 1 moves five days to the
    // 15th. The bound of seven steps ends the loop even for a weekday outside 1 to 7.
    for (int i = 0; i < 7 && DayOfTheWeek(first) != weekday; ++i)
        first = TDateTime(first.Val() + 1);
    return first;
}

std::vector<std::string> TActivitySteps::Codes(const std::string& code, int count) {
    std::vector<std::string> codes;
    // "P7" with a count of 3 gives P7_1, P7_2 and P7_3; a count of 0 or less gives no codes.
    for (int i = 1; i <= count; ++i)
        codes.push_back(code + "_" + std::to_string(i));
    return codes;
}

bool TActivitySteps::Accept(const TWizardSchedule& schedule, TBasicObjectList* made) {
    if (made) made->clear();
    auto* points = dynamic_cast<TCyclePointMgr*>(m_Object);
    // "Inicio tareas" not given is the post's first day; given back when the accept fails.
    auto* post = dynamic_cast<TActivity*>(m_Object);
    // Saved before anything changes, so that giveBack can restore the start with its time.
    const TFecha tasksStart = post ? post->GetAlterInit() : TFecha();
    const auto giveBack = [&] {
        if (post) post->SetAlterInit(tasksStart);
    };
    // Done before Check, so that the post is checked with the tasks start it will really have.
    if (post && !m_TasksStartGiven) post->SetInitTasks(DateOf(schedule.StartDate));
    if (!Check(schedule) || !points || !m_Mgr) {
        giveBack();
        return false;
    }
    TSessionCursor cursor(SessionCursor::HourGlass);
    const double hour = TimeOf(schedule.StartHour).Val();
    const auto hours = static_cast<float>(ReadHours(schedule.Duration));
    std::vector<TBasicPoint*> added;
    for (size_t i = 0; i < schedule.Days.size(); ++i) {
        if (!schedule.Days[i]) continue;
        // The post's tasks start on its first day: each weekday from its first date on or after it.
        const double day = FirstWeekday(schedule.StartDate, static_cast<int>(i) + 1).Val();
        // Days counts from 0 and weekdays from 1, hence the shift above. With a first day of
        // Wednesday 10/03/2027, an 08:00 start and Monday and Wednesday ticked, the cycles begin
        // on the 15th and the 10th, both at 08:00.
        TCyclePoint task(TFecha(TDateTime(day + hour)), tpTarea, HoursToDuration(hours));
        task.SetPeriodicity(2); // weekly
        // Each cycle falls on its own weekday: a weekend day is as needed as any other.
        task.SetWithWeekend(true);
        // The returned cycles are remembered so that a failed replication can remove exactly these
        // and no cycle the post already had.
        added.push_back(points->AddCycle(&task, nullptr, false));
    }
    TBasicObjectList copies;
    // The client manager stores the copies, has the client's classification follow and tells the
    // open windows, as "Replicar" does.
    const bool done = m_Mgr->ReplicateObject(m_Object, Codes(m_Object->GetCode(), schedule.Count), copies, true);
    if (!done) {
        // A second try must not find the cycles of the first one.
        for (TBasicPoint* cycle : added)
            if (cycle) points->DelCycle(cycle, false);
        giveBack();
        return false;
    }
    // Filled only on success; the list was cleared on entry, so an accept that returns false
    // leaves it empty.
    if (made) *made = copies;
    return true;
}
