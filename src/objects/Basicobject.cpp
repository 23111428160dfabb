/*
 * Implements the behaviour shared by persistent objects: copying, comparing, checking, resetting
 * and describing their base fields as properties. Full copies and comparisons go through the
 * property lists of the concrete class and are made only between objects of one class; otherwise
 * just the base fields take part. Those lists must have been built by iStartAutomatization, which
 * registers the base properties once per class. A loader can wrap construction in a TRowFillScope,
 * and the constructors and Reset then work together through per-thread state to skip initialising
 * what the row will set.
 */
#include "Basicobject.h"

#include <algorithm>

#include "Messagesmgr.h"
#include "Translate.h"

bool TBasicObject::m_bRelaxedControl = false;

// One state per thread, so loaders running in parallel do not see each other's scopes.
thread_local TBasicObject::TRowFillScope::TState TBasicObject::TRowFillScope::t_State;

// The state in force is saved first, so a scope opened while another lives hides it only until the
// inner one ends. Scopes must therefore end in the reverse order of their making.
TBasicObject::TRowFillScope::TRowFillScope(TBasicClass cls) : m_Outer(t_State) {
    t_State = TState{static_cast<int>(cls), nullptr, false};
}

TBasicObject::TRowFillScope::~TRowFillScope() {
    t_State = m_Outer;
}

// The class cannot be tested at this point: while the base constructor runs, GetClass still
// answers 1 whatever the object will become. Take tests it later, when the object is complete.
void TBasicObject::TRowFillScope::Constructed(const TBasicObject* object) {
    if (t_State.Class >= 0 && !t_State.First) t_State.First = object;
}

bool TBasicObject::TRowFillScope::Take(const TBasicObject* object, TBasicClass cls) {
    // Outside any scope First is null and matches no object, so every Reset is then a full one.
    // The Taken flag makes a second Reset of the same object full as well.
    if (t_State.Taken || t_State.First != object || t_State.Class != static_cast<int>(cls)) return false;
    t_State.Taken = true;
    return true;
}

TBasicObject::TBasicObject() {
    TRowFillScope::Constructed(this);
}

TBasicObject::TBasicObject(const TBasicObject& other) : TAutomaticObject(other) {
    TRowFillScope::Constructed(this);
    iCopyBase(other);
    m_State = other.m_State;
}

TBasicObject& TBasicObject::operator=(const TBasicObject& other) {
    if (&other == this) return *this;
    // The generic copy calls the setters of the other's class on this object, so it is only
    // made between objects of one class.
    if (GetClass() == other.GetClass())
        iCopy(other.GetClass(), const_cast<TBasicObject*>(&other));
    else
        iCopyBase(other);
    m_State = other.m_State;
    return *this;
}

TBasicObject::~TBasicObject() = default;

bool TBasicObject::operator<(const TBasicObject& other) const {
    TBasicClass mine = GetClass();
    TBasicClass theirs = other.GetClass();
    // Class 2 with ID 9 comes before class 3 with ID 1; IDs decide only within one class.
    return mine < theirs || (mine == theirs && m_ID < other.m_ID);
}

void TBasicObject::iCopyBase(const TBasicObject& source) {
    m_ID = source.m_ID;
    // The setter is used instead of a plain assignment so that, on a cached object, the change of
    // code reaches the manager's counter and its code index is rebuilt.
    SetCode(source.m_Code);
    m_Activity = source.m_Activity;
    m_ExtName = source.m_ExtName;
    m_Description = source.m_Description;
    m_Created = source.m_Created;
    m_LastChange = source.m_LastChange;
}

TBasicClass TBasicObject::GetClass() const {
    return static_cast<TBasicClass>(1);
}

std::string TBasicObject::GetShowCode(short mode) const {
    switch (mode) {
    case 1:
        return m_Description;
    case 2:
        return m_Code + " - " + m_Description;
    case 3:
        return m_ExtName;
    default:
        return m_Code;
    }
}

void TBasicObject::CopyFrom(const TBasicObject& source, bool all) {
    if (&source == this) return;
    // iCopyBase leaves the state out, so it is set here for both routes.
    m_State = source.m_State;
    if (all && GetClass() == source.GetClass())
        iCopy(source.GetClass(), const_cast<TBasicObject*>(&source));
    else
        iCopyBase(source);
}

bool TBasicObject::Compare(const TBasicObject& other, bool all) const {
    if (all) {
        if (GetClass() != other.GetClass()) return false;
        return const_cast<TBasicObject*>(this)->iCompare(other.GetClass(), const_cast<TBasicObject*>(&other));
    }
    // The short comparison includes the state but not the two dates, so objects that differ only
    // in when they were created or changed are equal.
    return m_ID == other.m_ID && m_Code == other.m_Code && m_Activity == other.m_Activity &&
           m_ExtName == other.m_ExtName && m_Description == other.m_Description && m_State == other.m_State;
}

// The loop goes on after the first empty property, so the user gets all the messages at once.
bool TBasicObject::AutoControl() {
    bool result = true;
    for (AutomaticPropertyBase* prop : GetClassProperties(GetClass()).Write) {
        if (!prop->m_Flags.Contains(opRequired)) continue;
        // The text of a number is never empty; a text is its own text.
        const TValueFamily family = prop->Family();
        // A required number holding 0 therefore passes the check.
        if (family == TValueFamily::Integer || family == TValueFamily::Real || family == TValueFamily::SmartRef)
            continue;
        if (family == TValueFamily::Text ? !prop->GetValue<std::string>(this).empty()
                                         : !GetAsString(prop, false).empty())
            continue;
        // With no message manager the check still fails, only silently.
        if (MessagesMgr)
            MessagesMgr->PushMessage(
                Transport::Translate("La propiedad '" + prop->m_Label + "' no debe estar vacía"));
        result = false;
    }
    return result;
}

bool TBasicObject::ControlPlanify() {
    return true;
}

void TBasicObject::Reset() {
    const TBasicClass cls = GetClass();
    if (TRowFillScope::Take(this, cls)) {
        // The row read next sets every plain property, both dates among them.
        iInitialize(GetClassProperties(cls).Compound);
    } else {
        iInitialize(cls);
        // The clock is read once, so a new object has exactly the same creation and change date.
        TDateTime now = Now();
        m_LastChange = now;
        m_Created = now;
    }
    // This must follow the initialisation, which empties the write properties, activity included,
    // in the full case.
    m_Activity = 1;
    // On a cached object this would forget the uses handed out and any lock held.
    m_UseCount = 0;
    m_LockWord = 0;
    m_PrepareCount = 0;
    m_State = StateNew;
}

void TBasicObject::Prepare() {}
void TBasicObject::Fix() {}
void TBasicObject::Cancel() {}

// With a count of 2 and a Prepare that brings the zeroed count to 1, the result is 2 + 1 - 1 = 2.
// When nothing is prepared, 0 + 0 - 1 is raised to 0.
void TBasicObject::RePrepare() {
    int kept = m_PrepareCount;
    m_PrepareCount = 0;
    Cancel();
    Prepare();
    // A class without prepared data must not leave a negative count behind.
    m_PrepareCount = static_cast<int16_t>(std::max(0, kept + m_PrepareCount - 1));
}

std::string TBasicObject::GetClassStr() const {
    return GetClassAsString(GetClass());
}

std::string TBasicObject::GetActivityAsStr() const {
    return GetActivityStr(m_Activity);
}

void TBasicObject::iStartAutomatization() {
    TBasicClass cls = GetClass();
    // Descriptors belong to the class, not the object, so only the first object of each class
    // builds them.
    if (IsAutomatizationInited(cls)) return;
    using Transport::Translate;

    // Built with a getter alone, as the class of an object cannot be assigned.
    auto* klass = new AutomaticProperty<TBasicClass>(utEnumerado, "CLASS", &TBasicObject::GetClass);
    klass->m_Label = Translate("Clase");
    klass->m_Description = Translate("Identificador de la clase de objetos");
    klass->m_Flags >> opVisible;
    klass->SetGetDatoStr(&TBasicObject::GetClassStr);
    klass->SetEnumLimits(2, 29, GetClassAsString);
    AddAutomaticProperty(cls, klass);

    auto* id =
        new AutomaticProperty<int32_t>(utReferencia, "ID", &TBasicObject::GetRef, &TBasicObject::SetRef);
    id->m_Label = Translate("ID");
    id->m_Description = Translate("Código identificador (ID interno) asignado al objeto");
    id->m_Flags << opReadOnly << opRequired << opBrowser;
    AddAutomaticProperty(cls, id);

    auto* activity = new AutomaticProperty<short>(utEnumerado, "ACTIVITY", &TBasicObject::GetActivity,
                                                  &TBasicObject::SetActivity);
    activity->m_Label = Translate("Actividad");
    activity->m_Description = Translate("Estado del objeto (inactivo, eliminado, activo)");
    activity->SetGetDatoStr(&TBasicObject::GetActivityAsStr);
    activity->SetEnumLimits(0, 2, GetActivityStr);
    // SetActivity narrows to eight bits, where 300 would turn into 44, so the limits are those of
    // the stored type and not of short.
    activity->SetNumberLimits(INT8_MIN, INT8_MAX); // held in a signed byte
    activity->m_Flags >> opVisible;
    AddAutomaticProperty(cls, activity);

    auto* code =
        new AutomaticProperty<std::string>(utString, "CODEX", &TBasicObject::GetCode, &TBasicObject::SetCode);
    code->m_Label = Translate("Código");
    code->m_Description = Translate("Código identificador (ID externo) asignado al objeto");
    code->m_Flags << opRequired << opBrowser;
    AddAutomaticProperty(cls, code);

    auto* extName = new AutomaticProperty<std::string>(utString, "EXTNAME", &TBasicObject::GetExtName,
                                                       &TBasicObject::SetExtName);
    extName->m_Label = Translate("Código externo");
    extName->m_Description = Translate("Nombre externo asignado al objeto");
    extName->m_Flags << opVisible << opBrowser;
    AddAutomaticProperty(cls, extName);

    auto* description = new AutomaticProperty<std::string>(
        utString, "DESCRIPTION", &TBasicObject::GetDescription, &TBasicObject::SetDescription);
    description->m_Label = Translate("Descripción");
    description->m_Description = Translate("Descripción del significado del objeto");
    description->m_Flags << opBrowser;
    AddAutomaticProperty(cls, description);

    auto* created = new AutomaticProperty<TDateTime>(utFechaHora, "CREATED", &TBasicObject::GetCreated,
                                                     &TBasicObject::SetCreated);
    created->m_Label = Translate("Creación");
    created->m_Description = Translate("Fecha de creación del objeto");
    // `<<` puts a flag in and `>>` takes one out, applied from left to right.
    created->m_Flags << opReadOnly >> opCompare;
    created->m_Order = OrderCreated;
    AddAutomaticProperty(cls, created);

    auto* lastChange = new AutomaticProperty<TDateTime>(
        utFechaHora, "LASTCHANGE", &TBasicObject::GetLastChange, &TBasicObject::SetLastChange);
    lastChange->m_Label = Translate("Último cambio");
    lastChange->m_Description = Translate("Fecha del último cambio del objeto");
    lastChange->m_Flags << opReadOnly >> opCompare << opBrowser;
    lastChange->m_Order = OrderLastChange;
    AddAutomaticProperty(cls, lastChange);
}
