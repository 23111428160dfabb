/*
 * Implements the planned item, a time box with a worker, a post, schedules and fixed and done
 * marks, which is also exposed through named properties. Colour, code and description are worked
 * out late: RestartTexts records the type, schedule and activity they depend on and raises two
 * pending bits, and iTexts has iWorkOutTexts look the values up and store them. A copy made
 * through an item pointer hands the pending bits on, whereas assignment settles the fields first.
 * SaveToString and LoadFromString must keep the same order of twelve fields.
 */
#include "Itemplann.h"

#include <string_view>
#include <typeinfo>

#include "Basicobject.h"
#include "Planifyrest.h"
#include "Rutinastext.h"
#include "Smartobject.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {


// An id that does not load gives "<N/A>", so callers pass ids without checking them first.
std::string CodeOf(TBasicClass cls, int32_t id) {
    return SmartObject(cls, id).GetCode();
}

// The COLOR property of a loaded schedule sequence or incidence type, read through its class's
// descriptors; false when the class has no such property.
bool ReadColor(TBasicObject* object, TColor& colour) {
    AutomaticPropertyBase* prop = TAutomaticObject::GetProperty(object->GetClass(), "COLOR");
    // On failure the colour is left untouched, so a caller sets its default beforehand and may
    // ignore the result. The family is checked because the value is then read as an int64_t.
    if (!prop || !prop->HasGetter() || prop->Family() != TValueFamily::Integer) return false;
    colour = static_cast<TColor>(prop->GetValue<int64_t>(object));
    return true;
}

// For these two types the display code reads the item's activity id as an incidence type, not as a
// post.
bool IsIncidenceType(TTimePointType type) {
    return type == tpIncidencia || type == tpBajaLaboral;
}

// Registers the properties of class 23 the first time: the registration's lock is taken only
// then, not for each of the many items a planning run makes.
void Register(TItemPlann& item) {
    if (!TAutomaticObject::IsAutomatizationInited(TItemPlann::Class)) item.StartAutomatization();
}

} // namespace

TItemPlann::TItemPlann() {
    Register(*this);
    SetType(tpLibre);
    m_Color = GetTypeColor(m_Type);
}

// Takes only type, start and duration from the point and begins as fixed. The colour follows from
// the type and is not copied from the point.
TItemPlann::TItemPlann(const TBasicPoint* point) : m_Fixed(true) {
    Register(*this);
    SetType(point->GetType());
    SetInicio(point->GetInicio());
    SetDuration(point->GetDuration());
    m_Color = GetTypeColor(m_Type);
}

TItemPlann::TItemPlann(const TPlanifyRest* restriction)
    : m_Activity(restriction->GetActivity()), m_ActivityGroup(restriction->GetActivityGroup()),
      m_SeqSchedule(restriction->GetSchedule()), m_Schedule(restriction->GetDailySchedule()),
      m_Fixed(restriction->GetFixedSchedule()) {
    Register(*this);
    SetType(restriction->GetType());
    SetInicio(restriction->GetInitWorkRest());
    // The qualified call reads the duration of the time-point base, bypassing any version
    // TPlanifyRest declares itself.
    SetDuration(restriction->TBasicPoint::GetDuration());
    m_Color = GetTypeColor(m_Type);
}

// Needs no Register call: the source item exists, so an earlier constructor has already registered
// the class.
TItemPlann::TItemPlann(const TItemPlann* item)
    : m_Worker(item->m_Worker), m_Activity(item->m_Activity), m_ActivityGroup(item->m_ActivityGroup),
      m_SeqSchedule(item->m_SeqSchedule), m_Schedule(item->m_Schedule), m_OrigWorker(item->m_OrigWorker),
      m_Fixed(item->m_Fixed), m_Done(item->m_Done) {
    m_Type = item->m_Type;
    SetInicio(item->GetInicio());
    SetDuration(item->GetDuration());
    // The colour, code and description are copied as the item has them worked out; what it has
    // pending, the copy works out the same way. A plan saved or taken for editing keeps the names
    // of its boxes ("Festivo", a post's code).
    m_TextsType = item->m_TextsType;
    m_TextsSchedule = item->m_TextsSchedule;
    m_TextsActivity = item->m_TextsActivity;
    const uint8_t pending = item->m_Pending.load(std::memory_order_acquire);
    // A field whose bit is set still holds an outdated value, so only settled ones are copied.
    // With just PendingTexts set, for example, the colour is taken over and the code and
    // description are left for the copy to work out.
    if (!(pending & PendingTexts)) iCopyStoredTexts(*item);
    if (!(pending & PendingColour)) m_Color = item->m_Color;
    // Relaxed is enough because no other thread can see the object while it is being constructed.
    m_Pending.store(pending, std::memory_order_relaxed);
}

TItemPlann::TItemPlann(const TItemPlann& other)
    : TAutomaticObject(other), TBasicBox(other), m_Worker(other.m_Worker), m_Activity(other.m_Activity),
      m_ActivityGroup(other.m_ActivityGroup), m_SeqSchedule(other.m_SeqSchedule), m_Schedule(other.m_Schedule),
      m_OrigWorker(other.m_OrigWorker), m_Fixed(other.m_Fixed), m_Done(other.m_Done) {
    // The box's copy recomputes the end and leaves the rectangle; it took the display fields
    // worked out.
    m_End = other.m_End;
    iCopyFocusRect(other);
}

TItemPlann& TItemPlann::operator=(const TItemPlann& other) {
    if (this == &other) return *this;
    TAutomaticObject::operator=(other);
    TBasicBox::operator=(other); // both display fields worked out first
    m_Worker = other.m_Worker;
    m_Activity = other.m_Activity;
    m_ActivityGroup = other.m_ActivityGroup;
    m_SeqSchedule = other.m_SeqSchedule;
    m_Schedule = other.m_Schedule;
    m_OrigWorker = other.m_OrigWorker;
    m_Fixed = other.m_Fixed;
    m_Done = other.m_Done;
    return *this;
}

TItemPlann::~TItemPlann() = default;

// The exact class is checked first: the cast through the two bases costs far more, and the
// covering pass asks it of every candidate of every task.
TItemPlann* TItemPlann::Cast(TBasicPoint* p) {
    // The null test must come first, since typeid on a dereferenced null pointer throws;
    // dynamic_cast simply returns null for null.
    if (p && typeid(*p) == typeid(TItemPlann)) return static_cast<TItemPlann*>(p);
    return dynamic_cast<TItemPlann*>(p);
}

const TItemPlann* TItemPlann::Cast(const TBasicPoint* p) {
    if (p && typeid(*p) == typeid(TItemPlann)) return static_cast<const TItemPlann*>(p);
    return dynamic_cast<const TItemPlann*>(p);
}

// Exchanges what two boxes hold while each keeps its own worker and colour. If a has worker 7 and
// post 10 and b has worker 9 and post 20, a ends with worker 7 and post 20, and b with worker 9
// and post 10.
void TItemPlann::Swap(TItemPlann& a, TItemPlann& b) {
    // Both items are settled before their colours are read below; a colour still pending would be
    // kept with its outdated value.
    a.iTexts();
    b.iTexts();
    const TItemPlann keptA(a);
    const int32_t workerA = a.m_Worker, workerB = b.m_Worker;
    const TColor colourA = a.m_Color, colourB = b.m_Color;
    a = b; // the assignment of a time point sets the group to 0
    b = keptA;
    a.m_Worker = workerA;
    a.m_Color = colourA;
    b.m_Worker = workerB;
    b.m_Color = colourB;
}

short TItemPlann::SaveToString(const TItemPlann* item, std::string& text) {
    std::string out;
    out.reserve(96);
    // The casts give the braced list a single element type. The end is the fourth field here,
    // while the free-task text has it fifth. A free, fixed item from 3600 lasting 1800 with all
    // ids 0 starts 3600;1800;1;5400; then six zeros and the fixed mark 1.
    for (int64_t value : {item->StartValue(), item->GetDurationValue(), int64_t(item->m_Type),
                          item->m_End.Value(), int64_t(item->m_Worker), int64_t(item->m_Activity),
                          int64_t(item->m_ActivityGroup), int64_t(item->m_SeqSchedule),
                          int64_t(item->m_Schedule), int64_t(item->m_OrigWorker)}) {
        out += IntToStr(value);
        out += ';';
    }
    out += item->m_Fixed ? "1;" : "0;";
    // Written as one character, so DoneNumber has to stay within 0 to 9. No separator follows the
    // last field.
    out += static_cast<char>('0' + DoneNumber(item->m_Done));
    text = std::move(out);
    return TextFields;
}

short TItemPlann::LoadFromString(TItemPlann* item, const std::string& text) {
    std::string_view f[TextFields];
    // The views point into text, so they are valid only as long as it is unchanged. With too few
    // fields the item keeps its values.
    if (RutinasText::GetViews(text, ';', f, TextFields) < TextFields) return 0;
    // Every field is converted before anything is assigned.
    const int64_t start = StrToInt64(f[0]);
    const int64_t duration = StrToInt64(f[1]);
    const int64_t end = StrToInt64(f[3]);
    item->SetInterval(start, duration);
    // From here on a field that is no number reads as 0 instead of raising.
    item->SetType(static_cast<short>(StrToIntDef(f[2], 0)));
    // Comes after SetInterval so that the end from the text is the one that stays.
    item->m_End.SetValue(end);
    item->m_Worker = StrToIntDef(f[4], 0);
    item->m_Activity = StrToIntDef(f[5], 0);
    item->m_ActivityGroup = StrToIntDef(f[6], 0);
    item->m_SeqSchedule = StrToIntDef(f[7], 0);
    item->m_Schedule = StrToIntDef(f[8], 0);
    item->m_OrigWorker = StrToIntDef(f[9], 0);
    item->m_Fixed = StrToIntDef(f[10], 0) != 0;
    item->m_Done = DoneOf(StrToIntDef(f[11], 0));
    return TextFields;
}

// -------------------------------------------------------------------------------------------
// Reflective side

TAutomaticObject* TItemPlann::InstanceOf() {
    return new TItemPlann();
}

std::string TItemPlann::ClassName() const {
    return "ItemPlann";
}

std::string TItemPlann::ClassDescription() const {
    return "La clase que representa las tareas planificadas";
}

std::string TItemPlann::ObjectLabel() const {
    return "Item Plann";
}

void TItemPlann::iStartAutomatization() {
    // Checked again here because Register looks without taking the lock: a thread that waited for
    // another's registration must not add the properties twice.
    if (IsAutomatizationInited(Class)) return;
    using Transport::Translate;
    using I = TItemPlann;
    // Label and description are translated once, at registration, and stored in that form.
    // Settings specific to one property, such as limits or class, are made before it is passed to
    // this helper.
    auto add = [](AutomaticPropertyBase* p, const char* label, const char* description) {
        p->m_Label = Translate(label);
        p->m_Description = Translate(description);
        AddAutomaticProperty(Class, p);
        return p;
    };

    auto* state = new AutomaticProperty<short>(utEnumerado, "STATE", &I::GetState, &I::SetState);
    state->SetGetDatoStr(&I::GetStateStr);
    // The named choices end at tpAumentoJornada, while the number limits below span the whole
    // byte.
    state->SetEnumLimits(tpLibre, tpAumentoJornada, GetIncidenceTypeAsStr);
    state->SetNumberLimits(0, UINT8_MAX); // the point type is held in a byte
    add(state, "Estado", "Indica el estado de planificación del intervalo");
    add(new AutomaticProperty<int32_t>(utReferencia, "ID_ACTIVITY", &I::GetActivity, &I::SetActivity),
        "Actividad", "Identificador de la actividad realizada");
    auto* group = new AutomaticProperty<int32_t>(utNodoClasificacion, "ACTIVITYGROUP", &I::GetActivityGroup,
                                                 &I::SetActivityGroup);
    // The group is a node in the classification of posts, so the property has to name their class.
    group->m_Class = bcPlaza;
    add(group, "Act. preferentes", "Grupo de actividades (demanda, planta) que puede cubrir");
    add(new AutomaticProperty<TFecha>(utTFecha, "INICIO", &I::GetInicio, &I::SetInicio), "Inicio",
        "Día y hora de inicio de la tarea");
    add(new AutomaticProperty<TDuration>(utDuracion, "DURACION", &I::GetDuration, &I::SetDuration), "Duración",
        "Duración de la tarea");
    add(new AutomaticProperty<int32_t>(utReferencia, "ID_SEQSCHEDULE", &I::GetSeqSchedule, &I::SetSeqSchedule),
        "Horario", "Identificador del horario asignado");
    add(new AutomaticProperty<int32_t>(utReferencia, "ID_SCHEDULE", &I::GetSchedule, &I::SetSchedule),
        "Horario diario", "Identificador del horario diario asignado");
    add(new AutomaticProperty<int32_t>(utReferencia, "ID_ORIGWORKER", &I::GetOrigWorker, &I::SetOrigWorker),
        "Propietario plaza", "Identificador del empleado propietario de la plaza");
    add(new AutomaticProperty<bool>(utBoolean, "FIXED", &I::GetFixed, &I::SetFixed), "Tarea fija",
        "Indica si la tarea es modificable automáticamente");
    add(new AutomaticProperty<bool>(utBoolean, "DONE", &I::GetDone, &I::SetDone), "Tarea realizada",
        "Indica si la tarea está marcada como realizada");
}

// Reads the current type, not the one recorded for the pending texts.
std::string TItemPlann::GetStateStr() const {
    return GetIncidenceTypeAsStr(m_Type);
}

// -------------------------------------------------------------------------------------------
// Box side

TBasicPoint* TItemPlann::Instance() const {
    return new TItemPlann(this);
}

TBasicPoint* TItemPlann::Instance(TBasicPoint* p) const {
    if (const TItemPlann* item = Cast(p)) return new TItemPlann(item);
    // A point that is no item gives a fixed item with just its type, start and duration.
    return new TItemPlann(static_cast<const TBasicPoint*>(p));
}

// The end is stored at once, but the display fields are only marked as due.
void TItemPlann::RestartEnd() {
    m_End = TFecha(EndValue());
    RestartTexts();
}

void TItemPlann::RestartTexts() {
    // The display fields are worked out when asked for: a split of an item in a planning run
    // needs none of them.
    m_TextsType = m_Type;
    m_TextsSchedule = m_SeqSchedule;
    m_TextsActivity = m_Activity;
    // Stored last with release, so that a thread which sees the bits also sees the three values
    // recorded above. Later changes of type, schedule or activity do not reach the texts until
    // this method runs again.
    m_Pending.store(PendingColour | PendingTexts, std::memory_order_release);
}

void TItemPlann::iTexts() const {
    iWorkOutPending(m_Pending, [this](uint8_t pending) { iWorkOutTexts(pending); });
}

// Works from the recorded values, not the current members. There are three cases: a task shows its
// post's code and its sequence's colour and code, an incidence with an id shows that incidence
// type, and the rest show the name of their type.
void TItemPlann::iWorkOutTexts(uint8_t pending) const {
    using Transport::Translate;
    TColor colour;
    std::string code, description;
    if (m_TextsType == tpTarea) {
        SmartObject sequence(bcHorarios, m_TextsSchedule);
        // A task given by hand has no sequence: it shows in the tasks' colour, never in that of
        // the free schedule time it was put on.
        colour = GetTypeColor(tpTarea);
        if (sequence.Load()) {
            // The result is ignored on purpose: a sequence without a usable COLOR keeps the tasks'
            // colour set above.
            ReadColor(sequence.GetPointer(), colour);
            description = sequence.GetPointer()->GetCode();
        } else {
            description = Translate("Manual");
        }
        code = CodeOf(bcPlaza, m_TextsActivity);
    } else {
        colour = GetTypeColor(m_TextsType);
        description = Translate("Intervalo sin tareas");
        // An incidence whose id is 0 has nothing to load and shows the name of its type as code.
        if (IsIncidenceType(m_TextsType) && m_TextsActivity > 0) {
            SmartObject incidence(bcIncidencia, m_TextsActivity);
            // If the incidence type does not load, only the code changes to "<N/A>"; the type's
            // colour and the general description set above remain.
            if (!incidence.Load()) {
                code = "<N/A>";
            } else {
                TBasicObject* type = incidence.GetPointer();
                code = type->GetCode();
                ReadColor(type, colour);
                description = type->GetDescription();
            }
        } else {
            code = GetIncidenceTypeAsStr(m_TextsType);
        }
    }
    // Both results are computed whichever bit is set, but only the pending ones are stored, so a
    // colour that is already settled is not overwritten.
    if (pending & PendingColour) m_Color = colour;
    if (pending & PendingTexts) iStoreTexts(std::move(code), std::move(description));
}

// Black for a done item, mid grey for one still to be done.
TColor TItemPlann::Get3DColor() const {
    return GetDone() ? 0 : 0x808080;
}

// The codes are looked up on each call from the current ids, so this part of the hint does not
// depend on the pending texts.
std::string TItemPlann::SmartString() const {
    using Transport::Translate;
    return TBasicBox::SmartString() + "\r\n" + Translate("Empleado:") + "\t" + CodeOf(bcEmpleado, m_Worker) +
           "\r\n" + Translate("Actividad:") + "\t\t" + CodeOf(bcPlaza, m_Activity) + "\r\n" +
           Translate("Horario:") + "\t\t" + CodeOf(bcHorarios, m_SeqSchedule) + "\r\n" + Translate("Fija:") +
           "\t\t" + GetBooleanAsStr(m_Fixed ? 1 : 0) + "\r\n" + Translate("Realizada:") + "\t" +
           GetBooleanAsStr(GetDone() ? 1 : 0);
}

// Returns four columns: type name, time text, incidence or schedule code, and post code. The
// reference is to a buffer shared by all items on the thread, so the next call on any item
// replaces its contents; copy the strings to keep them.
const std::vector<std::string>& TItemPlann::GetStrings() const {
    std::string third;
    if (m_Type == tpFestivo)
        third = "<N/A>";
    else if (IsIncidenceType(m_Type))
        third = CodeOf(bcIncidencia, m_Activity); // "<N/A>" for no incidence type
    else
        third = CodeOf(bcHorarios, m_SeqSchedule);
    // One vector per thread, so calls on different threads do not overwrite each other's row.
    thread_local std::vector<std::string> strings;
    strings.assign({GetIncidenceTypeAsStr(m_Type), ToString(2), std::move(third), CodeOf(bcPlaza, m_Activity)});
    return strings;
}

// Orders by post, then by start. A point that is no item counts as post 0, so a plain point at
// 09:00 comes before an item of post 4 at 08:00.
bool ItemPlannLess(const TBasicPoint* a, const TBasicPoint* b) {
    auto post = [](const TBasicPoint* p) {
        const TItemPlann* item = TItemPlann::Cast(p);
        return item ? item->GetActivity() : 0;
    };
    const int32_t postA = post(a), postB = post(b);
    return postA < postB || (postA == postB && a->StartValue() < b->StartValue());
}
