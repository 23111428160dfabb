/*
 * A reference made of class and identifier that finds its manager and loads its object on demand.
 * A loaded reference holds one use of the object, obtained from the manager and given back by
 * Free; copies ask for their own use, and moves hand it over. Managers may go while references
 * remain, so a stored manager is checked for registration before it is called. The property
 * handler at the end reads and sets such references for reflective properties.
 */
#include "Smartobject.h"

#include "Basicobjectmgr.h"
#include "Sysutils.h"

SmartObject::SmartObject(TBasicClass cls) : m_Mgr(TBasicObjectMgr::GetMgr(cls)), m_Class(cls) {}

SmartObject::SmartObject(TBasicClass cls, int32_t id)
    : m_ID(id), m_Mgr(TBasicObjectMgr::GetMgr(cls)), m_Class(cls) {}

// An unloaded reference is copied without asking for the object. If the manager returns none, the
// copy keeps the bare identifier and does not throw.
SmartObject::SmartObject(const SmartObject& other)
    : m_ID(other.m_ID), m_Mgr(other.m_Mgr), m_Class(other.m_Class) {
    // The copy holds a use of its own.
    if (other.m_Object) {
        if (TBasicObjectMgr* mgr = iManager()) m_Object = mgr->GetObjectA(m_ID, true);
    }
}

SmartObject::SmartObject(SmartObject&& other) noexcept
    : m_ID(other.m_ID), m_Object(other.m_Object), m_Mgr(other.m_Mgr), m_Class(other.m_Class) {
    // Emptying the source keeps its destructor from giving back the use that now belongs here. Its
    // class and manager stay, so it can take a new identifier.
    other.m_ID = 0;
    other.m_Object = nullptr;
}

SmartObject::~SmartObject() {
    Free();
}

TBasicObjectMgr* SmartObject::iManager() {
    if (m_Mgr && !TBasicObjectMgr::IsRegistered(m_Mgr)) {
        // The manager is gone and its cache with it.
        m_Mgr = nullptr;
        // Only forgotten, not unloaded, as there is no manager left to give the use back to.
        m_Object = nullptr;
    }
    // The identifier has been kept, so after the managers are rebuilt the reference finds the new
    // one of its class and can load again. Class 0 has no manager.
    if (!m_Mgr && m_Class != 0) m_Mgr = TBasicObjectMgr::GetMgr(m_Class);
    return m_Mgr;
}

void SmartObject::Free() {
    if (m_Object) {
        // The stored manager is used and not iManager, which could return a newer manager that
        // never gave out this use.
        if (m_Mgr && TBasicObjectMgr::IsRegistered(m_Mgr)) m_Mgr->UnloadObject(m_ID, false);
        m_Object = nullptr;
    }
    m_ID = 0;
}

// Unlike Free, this gives no use back, and it clears the class as well, so a later identifier
// alone finds no manager.
void SmartObject::Null() {
    m_ID = 0;
    m_Object = nullptr;
    m_Mgr = nullptr;
    m_Class = static_cast<TBasicClass>(0);
}

bool SmartObject::Load() {
    TBasicObjectMgr* mgr = iManager(); // also forgets an object whose manager is gone
    // An object already held is not requested again, so repeated calls keep a single use.
    // Identifiers below 1 are not requested.
    if (!m_Object && m_ID >= 1 && mgr) m_Object = mgr->GetObjectA(m_ID, true);
    return m_Object != nullptr;
}

// Being const, it repeats the steps of iManager on local variables and neither loads the object
// nor updates the stored manager.
bool SmartObject::Exists() const {
    const bool live = m_Mgr && TBasicObjectMgr::IsRegistered(m_Mgr);
    if (m_Object && live) return true;
    if (m_ID < 1) return false;
    TBasicObjectMgr* mgr = live ? m_Mgr : nullptr;
    if (!mgr && m_Class != 0) mgr = TBasicObjectMgr::GetMgr(m_Class);
    return mgr && mgr->ObjectExists(m_ID, true);
}

bool SmartObject::Exists(const std::string& code) {
    // The old object is given back first, so a code that is not found leaves the reference empty
    // with identifier 0.
    Free();
    TBasicObjectMgr* mgr = iManager();
    if (!mgr) return false;
    m_Object = mgr->GetObjectS(code, true);
    // Free needs this identifier later to unload the object.
    if (m_Object) m_ID = m_Object->GetRef();
    return m_Object != nullptr;
}

std::string SmartObject::GetCode() {
    return Load() ? m_Object->GetCode() : std::string("<N/A>");
}

std::string SmartObject::GetShowCode(short mode) {
    return Load() ? m_Object->GetShowCode(mode) : std::string("<N/A>");
}

bool SmartObject::Lock() {
    if (!Load()) return false;
    TBasicObjectMgr* mgr = iManager();
    return mgr && mgr->LockObject(m_ID);
}

// Does not load, unlike Lock: without a held object the result is false. iManager runs first
// because it may clear m_Object, which is tested next.
bool SmartObject::Unlock() {
    TBasicObjectMgr* mgr = iManager();
    return mgr && m_Object && mgr->UnlockObject(m_ID);
}

void SmartObject::iNotFound() const {
    TBasicClass cls = m_Class;
    if (m_Mgr && TBasicObjectMgr::IsRegistered(m_Mgr)) cls = m_Mgr->GetClass();
    throw Exception("SmartObject::No se encontró el objeto " + GetClassAsStringToShow(cls) +
                    " con ID:" + IntToStr(m_ID));
}

TBasicObject* SmartObject::operator->() {
    TBasicObjectMgr* mgr = iManager();
    // Unlike Load, this also asks the manager for identifiers below 1. Null can come back only for
    // those, as a positive one without an object throws.
    if (!m_Object && mgr) m_Object = mgr->GetObjectA(m_ID, true);
    if (!m_Object && m_ID > 0) iNotFound();
    return m_Object;
}

// Keeps the class and only stores the identifier; the object is loaded when first needed.
SmartObject& SmartObject::operator=(const int32_t& id) {
    int32_t value = id; // `id` may refer to this reference's own identifier
    Free();
    m_ID = value;
    return *this;
}

SmartObject& SmartObject::operator=(const SmartObject& other) {
    if (this == &other) return *this;
    const bool loaded = other.m_Object != nullptr;
    const int32_t id = other.m_ID;
    TBasicObjectMgr* mgr = other.m_Mgr;
    const TBasicClass cls = other.m_Class;
    Free();
    m_ID = id;
    m_Mgr = mgr;
    m_Class = cls;
    // A positive identifier is loaded even if the other reference was not: assigning an unloaded 7
    // requests object 7 and throws if there is none. An unloaded 0 is just copied.
    if (loaded || m_ID > 0) {
        // A use of its own for this reference.
        if (TBasicObjectMgr* own = iManager()) m_Object = own->GetObjectA(m_ID, true);
        if (!m_Object && m_ID > 0) iNotFound();
    }
    return *this;
}

SmartObject& SmartObject::operator=(SmartObject&& other) noexcept {
    if (this == &other) return *this;
    // The use held so far is given back before the other's is taken over without asking the
    // manager.
    Free();
    m_ID = other.m_ID;
    m_Object = other.m_Object;
    m_Mgr = other.m_Mgr;
    m_Class = other.m_Class;
    other.m_ID = 0;
    other.m_Object = nullptr;
    return *this;
}

// Generic operations of reflective properties of data type 20 (object references) -------------
namespace {

class TSmartObjectHandler : public TPropertyTypeHandler {
public:
    void Reset(TAutomaticObject* object, AutomaticPropertyBase* prop) const override {
        // The empty reference keeps the property's referenced class, so that an identifier
        // given later still finds its manager.
        SmartObject empty = prop->m_Class >= bcUnidadFisica ? SmartObject(prop->m_Class) : SmartObject();
        prop->SetValue<SmartObject>(object, empty);
    }
    bool Equal(TAutomaticObject* object, TAutomaticObject* other,
               AutomaticPropertyBase* prop) const override {
        // Only the identifiers count; whether either object is loaded plays no part.
        return prop->GetValue<SmartObject>(object).GetRef() == prop->GetValue<SmartObject>(other).GetRef();
    }
    bool SetFromValue(TAutomaticObject* object, AutomaticPropertyBase* prop,
                      const void* value) const override {
        const SmartObject& ref = *static_cast<const SmartObject*>(value);
        if (!prop->ValidateValue<SmartObject>(object, ref)) return false;
        prop->SetValue<SmartObject>(object, ref);
        return true;
    }
    bool CopyFrom(TAutomaticObject* object, AutomaticPropertyBase* prop,
                  TAutomaticObject* source) const override {
        SmartObject value = prop->GetValue<SmartObject>(source);
        // Going through SetFromValue puts the copied reference before the validator too.
        return SetFromValue(object, prop, &value);
    }
    std::string AsText(TAutomaticObject* object, AutomaticPropertyBase* prop, TTextForm) const override {
        // The object text of the object the reference holds loaded; empty when none is.
        SmartObject ref = prop->GetValue<SmartObject>(object);
        TBasicObject* target = ref.GetPointer();
        return target ? TAutomaticObject::GetAsString(prop->m_Class, target) : std::string();
    }
    bool SetFromText(TAutomaticObject* object, AutomaticPropertyBase* prop,
                     const std::string& text) const override {
        SmartObject ref = prop->GetValue<SmartObject>(object);
        TBasicObject* target = ref.GetPointer();
        // The text changes the referenced object, not the reference, whose identifier stays. The
        // local copy ref is kept until the end so that its use covers the call.
        return target && TAutomaticObject::SetFromString(prop->m_Class, target, text);
    }
};

const TSmartObjectHandler SmartObjectHandler;

// Registers the handler during static initialisation, after the handler defined just above has
// been constructed.
struct TSmartObjectHandlerInstaller {
    TSmartObjectHandlerInstaller() { TAutomaticObject::SetTypeHandler(utSmartID, &SmartObjectHandler); }
} SmartObjectHandlerInstaller;

} // namespace
