/*
 * Implements a dated planning restriction that is at once a reflective object for editors and a
 * box on the time line. The box holds start and duration, while m_End is a separate field, so
 * RestartEnd and ActualizeDuration carry a change from one side to the other. Editors and CopyFrom
 * work through the registered properties, Instance clones through the copy constructor, and
 * WriteToStr and ReadFromStr exchange a text of fields at fixed positions. A new field therefore
 * has to be added to each of these paths that should carry it.
 */
#include "Planifyrest.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "Rutinastext.h"
#include "Smartobject.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {

// A count held within 16 bits instead of wrapping.
int16_t Clamp16(int64_t value) {
    if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (value < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(value);
}

// A level read as a real number, truncated toward zero (NaN gives 0, out-of-range values stop
// at the limits of a 32-bit integer before taking the low 16 bits, as the box reader does).
short ReadLevel(const std::string& text) {
    double value = StrToFloat(text);
    // NaN fails both limit tests below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    // The limits keep the 32-bit cast defined. Past them the low 16 bits of the limit remain, so
    // 3e9 gives -1 and -3e9 gives 0, while 70000 lies inside and gives 4464.
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return static_cast<short>(std::numeric_limits<int32_t>::min());
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return static_cast<short>(std::numeric_limits<int32_t>::max());
    return static_cast<short>(static_cast<int32_t>(value));
}

// A code or description as a field of the text form: never empty (the reader drops empty
// fields) and without the field separator.
std::string FieldText(const std::string& text) {
    // A text can therefore differ from its stored form: "A;B" is written as "A,B" and an empty one
    // as a single blank.
    if (text.empty()) return " ";
    std::string field = text;
    for (char& c : field)
        if (c == ';') c = ',';
    return field;
}

// Unlike ShownCode this does not ask whether the object loads; the text for a missing one is
// whatever GetCode answers.
std::string CodeOf(TBasicClass cls, int32_t id) {
    return SmartObject(cls, id).GetCode();
}

// The code of the object, or nothing when there is none or it does not load.
std::string ShownCode(TBasicClass cls, int32_t id) {
    SmartObject object(cls, id);
    return object.Load() ? object.GetCode() : std::string();
}

} // namespace

// A new entry's end is not yet its start plus its duration; RestartEnd or SetEndWork brings them
// into line.
TPlanifyRest::TPlanifyRest() {
    StartAutomatization();
    // The start differs from the box default; end and duration stay 0.
    SetInicio(TFecha(::Date()).StartOfWeek());
}

// The source is dereferenced at once and must not be null. Registration is not repeated, since the
// source was constructed before.
TPlanifyRest::TPlanifyRest(const TPlanifyRest* source)
    : TAutomaticObject(*source), TBasicBox(static_cast<const TBasicBox*>(source)),
      m_RestType(source->m_RestType), m_Id(source->m_Id), m_DaysWork(source->m_DaysWork),
      m_ActivityGroup(source->m_ActivityGroup), m_Activity(source->m_Activity), m_Schedule(source->m_Schedule),
      m_FixedSchedule(source->m_FixedSchedule), m_DailySchedule(source->m_DailySchedule) {
    // The box copy recomputes the end; the entry keeps the source's.
    m_End = source->m_End;
}

TPlanifyRest::~TPlanifyRest() = default;

// The exact class is checked first: the cast through the two bases costs far more, and a
// planning run asks it of every expanded point of every employee.
TPlanifyRest* TPlanifyRest::Cast(TBasicPoint* p) {
    // The null test has to come first because typeid of a dereferenced null pointer throws.
    // Whatever is not exactly this class falls to the dynamic_cast, which answers null unless the
    // object derives from TPlanifyRest.
    if (p && typeid(*p) == typeid(TPlanifyRest)) return static_cast<TPlanifyRest*>(p);
    return dynamic_cast<TPlanifyRest*>(p);
}

const TPlanifyRest* TPlanifyRest::Cast(const TBasicPoint* p) {
    if (p && typeid(*p) == typeid(TPlanifyRest)) return static_cast<const TPlanifyRest*>(p);
    return dynamic_cast<const TPlanifyRest*>(p);
}

// -------------------------------------------------------------------------------------------
// Reflective side

TAutomaticObject* TPlanifyRest::InstanceOf() {
    return new TPlanifyRest();
}

std::string TPlanifyRest::ClassName() const {
    return "WorkerRest";
}

std::string TPlanifyRest::ClassDescription() const {
    return "La clase que representa las restricciones del Worker";
}

std::string TPlanifyRest::ObjectLabel() const {
    return "Worker_Rest";
}

// Goes by the registered properties, so m_DailySchedule, which has none, keeps the target's value;
// the copy constructor does carry it.
bool TPlanifyRest::CopyFrom(const TPlanifyRest* source) {
    if (!source) return false;
    return iCopy(Class, const_cast<TPlanifyRest*>(source));
}

void TPlanifyRest::iStartAutomatization() {
    if (IsAutomatizationInited(Class)) return;
    using Transport::Translate;
    using R = TPlanifyRest;
    auto describe = [](AutomaticPropertyBase* p, const char* label, const char* description) {
        p->m_Label = Translate(label);
        p->m_Description = Translate(description);
    };

    auto* restType = new AutomaticProperty<short>(utEnumerado, "RESTTYPE", &R::GetRestType, &R::SetRestType);
    describe(restType, "Tipo", "Indica el tipo de restricción a aplicar");
    restType->m_Flags << opBrowser << opRequired;
    restType->SetGetDatoStr(&R::GetRestTypeStr);
    restType->SetEnumLimits(0, 6, GetRestTypeAsStr);
    restType->SetNumberLimits(INT8_MIN, INT8_MAX); // held in a signed byte
    AddAutomaticProperty(Class, restType);

    auto* id = new AutomaticProperty<int32_t>(utReferencia, "ID", &R::GetId, &R::SetId);
    describe(id, "Identificador", "Identificador único del objeto");
    AddAutomaticProperty(Class, id);

    auto* description =
        new AutomaticProperty<std::string>(utString, "DESCRIPTION", &R::GetDescription, &R::SetDescription);
    describe(description, "Descripción", "Descripción del tipo de movimiento");
    description->m_Flags << opBrowser;
    AddAutomaticProperty(Class, description);

    auto* start = new AutomaticProperty<TFecha>(utTFecha, "INITWORKREST", &R::GetInitWorkRest, &R::SetInitWorkRest);
    describe(start, "Inicio", "Fecha de inicio de aplicación de las restricciones");
    start->m_Flags << opBrowser;
    AddAutomaticProperty(Class, start);

    // Comes after INITWORKREST and before DAYSWORK for copying in registration order: SetEndWork
    // computes from the start already set, and the source's day count then replaces the one it
    // derived.
    auto* end = new AutomaticProperty<TFecha>(utTFecha, "ENDWORK", &R::GetEndWork, &R::SetEndWork);
    describe(end, "Fin", "Fecha de fin de aplicación de las restricciones");
    end->m_Flags << opBrowser;
    AddAutomaticProperty(Class, end);

    // The references show the code of the object they name. Their display getters are attached
    // without the display flag, which the property grids keep for enumerations.
    auto reference = [](AutomaticPropertyBase* p, TBasicClass cls, std::string (R::*shown)() const) {
        p->m_Class = cls;
        p->m_Flags << opBrowser;
        p->SetGetDatoStr(shown);
        p->m_Flags >> opDatoStr;
        AddAutomaticProperty(Class, p);
    };
    auto* group = new AutomaticProperty<int32_t>(utNodoClasificacion, "ACTIVITYGROUP", &R::GetActivityGroup,
                                                 &R::SetActivityGroup);
    describe(group, "Plazas", "Grupo de puestos que puede cubrir");
    reference(group, bcEstructura, &R::GetActivityGroupStr);

    auto* activity = new AutomaticProperty<int32_t>(utReferencia, "ACTIVITY", &R::GetActivity, &R::SetActivity);
    describe(activity, "Plaza", "Puesto preferente (propio) a cubrir");
    reference(activity, bcPlaza, &R::GetActivityStr);

    auto* schedule = new AutomaticProperty<int32_t>(utReferencia, "SCHEDULE", &R::GetSchedule, &R::SetSchedule);
    describe(schedule, "Horario preferente", "Horario de preferente asignación en el ciclo");
    reference(schedule, bcHorarios, &R::GetScheduleStr);

    auto* days = new AutomaticProperty<short>(utShort, "DAYSWORK", &R::GetDaysWork, &R::SetDaysWork);
    describe(days, "Nº días", "Nº de días comprendidos en el período");
    // Editors may not type the count because SetEndWork derives it from the two dates; the setter
    // still serves copying.
    days->m_Flags << opBrowser << opReadOnly;
    AddAutomaticProperty(Class, days);

    auto* fixed =
        new AutomaticProperty<bool>(utBoolean, "FIXEDSCHEDULE", &R::GetFixedSchedule, &R::SetFixedSchedule);
    describe(fixed, "Horario fijo", "Indica si el HORARIO es fijo (no modificable)");
    fixed->m_Flags << opBrowser;
    fixed->SetGetDatoStr(&R::GetFixedScheduleStr);
    fixed->SetEnumLimits(0, 1, GetBooleanAsStr);
    AddAutomaticProperty(Class, fixed);
}

// -------------------------------------------------------------------------------------------
// Box side

TBasicPoint* TPlanifyRest::Instance() const {
    return new TPlanifyRest(this);
}

// The point must not be null: Cast accepts that, but the calls below do not. A restriction is
// cloned with its own fields, while any other point only lends start, duration, type and level.
TBasicPoint* TPlanifyRest::Instance(TBasicPoint* p) const {
    if (const TPlanifyRest* entry = Cast(p)) return new TPlanifyRest(entry);
    auto* made = new TPlanifyRest();
    made->SetInicio(p->GetInicio());
    made->SetDuration(p->GetDuration());
    made->SetType(p->GetType());
    made->m_Level = p->GetLevel();
    // Has to follow the start and duration, from which the end is derived.
    made->RestartEnd();
    made->RestartColor();
    return made;
}

void TPlanifyRest::RestartEnd() {
    m_End = TFecha(EndValue());
}

void TPlanifyRest::ActualizeDuration() {
    // Subtracting as unsigned avoids signed overflow, and the cast back gives the signed
    // difference: an end at 86400 with a start at 172800 yields -86400.
    SetInterval(StartValue(), static_cast<int64_t>(static_cast<uint64_t>(m_End.Value()) -
                                                   static_cast<uint64_t>(StartValue())));
}

// The divisions drop the time of day. Days 10 and 12 give 3, and an end on day 8 gives -1, so the
// count is not always positive.
void TPlanifyRest::ActualizeDaysWork() {
    // Both days count: a period from a day to the same day is one day long.
    m_DaysWork = Clamp16(m_End.Value() / 86400 - StartValue() / 86400 + 1);
}

// The end is stored first because both steps read it. From 864000 to 1036800 the duration becomes
// 172800 seconds, two days, while the day count becomes 3.
void TPlanifyRest::SetEndWork(const TFecha& end) {
    m_End = end;
    ActualizeDuration();
    ActualizeDaysWork();
}

const std::vector<std::string>& TPlanifyRest::GetStrings() const {
    // One vector per thread serves all entries, so the returned reference holds these texts only
    // until the next call on the same thread, even for another entry.
    thread_local std::vector<std::string> strings;
    // A leave's ACTIVITY names its reason, not a post; time off has no post.
    strings.assign({GetCode(), ToString(2), IsWork() ? ShownCode(bcPlaza, m_Activity) : std::string()});
    return strings;
}

// Writes sixteen fields in the positions 0 to 15 that ReadFromStr indexes, so a field added,
// dropped or moved here must be matched there. The last one has no separator after it.
std::string TPlanifyRest::WriteToStr() const {
    std::string text;
    text.reserve(128);
    auto number = [&text](int64_t value) {
        text += IntToStr(value);
        text += ';';
    };
    number(StartValue());
    number(GetDurationValue());
    number(m_Type);
    number(m_Level);
    number(static_cast<int32_t>(m_Color));
    text += FieldText(GetCode());
    text += ';';
    // The qualified name bypasses virtual dispatch, so the box's own description is stored.
    text += FieldText(TBasicBox::GetDescription());
    text += ';';
    // Stored beside start and duration because m_End can differ from their sum.
    number(m_End.Value());
    number(m_RestType);
    number(m_Id);
    number(m_DaysWork);
    number(m_ActivityGroup);
    number(m_Activity);
    number(m_Schedule);
    number(m_FixedSchedule ? 1 : 0);
    text += IntToStr(m_DailySchedule);
    return text;
}

// A text with too few fields changes nothing and reports nothing. A conversion that throws also
// leaves the entry as it was, since the assignments start after the last one.
void TPlanifyRest::ReadFromStr(const std::string& text) {
    std::vector<std::string> f;
    f.reserve(TextFields);
    if (RutinasText::GetStrings(text, ";", f) < TextFields) return;
    // Every field is converted before anything is assigned.
    const int64_t start = StrToInt64(f[0]);
    const int64_t duration = StrToInt64(f[1]);
    const int32_t type = StrToInt(f[2]);
    const short level = ReadLevel(f[3]);
    const int64_t colour = StrToInt64(f[4]);
    const int64_t end = StrToInt64(f[7]);
    const int32_t restType = StrToInt(f[8]);
    const int32_t id = StrToInt(f[9]);
    const int32_t days = StrToInt(f[10]);
    const int32_t group = StrToInt(f[11]);
    const int32_t activity = StrToInt(f[12]);
    const int32_t schedule = StrToInt(f[13]);
    const int32_t fixed = StrToInt(f[14]);
    // Read as 64 bits and cut to 32 on assignment, so 4294967295 is accepted and becomes -1.
    const int64_t daily = StrToInt64(f[15]);

    SetInterval(start, duration);
    SetType(static_cast<short>(type));
    m_Level = level;
    m_Color = static_cast<TColor>(colour);
    // The strings are moved out of f, so positions 5 and 6 must not be read after this.
    iStoreTexts(std::move(f[5]), std::move(f[6]));
    // Set directly rather than through SetEndWork, which would replace the duration just read.
    m_End.SetValue(end);
    m_RestType = static_cast<int8_t>(restType);
    m_Id = id;
    m_DaysWork = Clamp16(days);
    m_ActivityGroup = group;
    m_Activity = activity;
    m_Schedule = schedule;
    m_FixedSchedule = fixed != 0;
    m_DailySchedule = static_cast<int32_t>(daily);
}

// -------------------------------------------------------------------------------------------
// Display texts

std::string TPlanifyRest::GetRestTypeStr() const {
    return GetRestTypeAsStr(m_RestType);
}

std::string TPlanifyRest::GetFixedScheduleStr() const {
    return GetBooleanAsStr(m_FixedSchedule ? 1 : 0);
}

// The entry holds identifiers only; this getter and the two below look the code up at each call.
std::string TPlanifyRest::GetActivityGroupStr() const {
    return CodeOf(bcClasificacion, m_ActivityGroup);
}

std::string TPlanifyRest::GetActivityStr() const {
    return CodeOf(bcPlaza, m_Activity);
}

std::string TPlanifyRest::GetScheduleStr() const {
    return CodeOf(bcHorarios, m_Schedule);
}
