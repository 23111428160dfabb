/*
 * Implements one node of the classification tree: its parent link, the set of object classes it
 * admits and a free text of keyed settings. The complex-family flag and its numerator and
 * denominator have no fields of their own; their accessors read and write that text, so changing
 * the text as a whole changes them too. The class set is exchanged as a 32-bit mask. The last
 * method publishes these values as reflective properties, built on the same getters and setters,
 * with text getters for display.
 */
#include "Clasifynode.h"

#include "Messagesmgr.h"
#include "Rutinastext.h"
#include "Smartobject.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {

const char* const KeyIsComplex = "IS_COMPLEX";
const char* const KeyNumerator = "NUMERATOR";
const char* const KeyDenominator = "DENOMINATOR";

// The code of the node with that identifier, through a reference that lets it go again.
std::string NodeCode(int32_t id) {
    SmartObject node(bcClasificacion, id);
    // The returned string is built before `node` is destroyed, so the result does not depend on
    // the reference still being held.
    return node.GetCode();
}

} // namespace

// Class n becomes bit n, so classes 2 and 5 give 4 + 32 = 36. Bits 0 and 31 stay clear, hence the
// result is never negative.
int32_t ClassSetToLong(const TClassSet& classes) {
    uint32_t value = 0;
    for (int cls = 1; cls <= 30; ++cls)
        if (classes.Contains(cls)) value |= uint32_t(1) << cls;
    return static_cast<int32_t>(value);
}

// Reverses ClassSetToLong: 36 gives classes 2 and 5 again. Bits 0 and 31 are ignored, so 37 yields
// the same set. Earlier contents of `classes` are dropped, not merged.
void LongToClassSet(TClassSet& classes, int32_t value) {
    classes.Clear();
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int cls = 1; cls <= 30; ++cls)
        if (bits & (uint32_t(1) << cls)) classes.Include(cls);
}

TClasifyNode::TClasifyNode() {
    StartAutomatization();
    Reset();
    // Assigned after Reset, so these starting values hold whatever Reset leaves behind. An owner
    // of 0 means no parent.
    m_Owner = 0;
    m_AllowedClass.Clear();
    m_Properties.assign(1, ' '); // one blank line
}

// Copying the properties text carries the complex flag, numerator and denominator along with it.
TClasifyNode::TClasifyNode(const TClasifyNode& other)
    : TBasicObject(other), m_IsFixed(other.m_IsFixed), m_Owner(other.m_Owner),
      m_AllowedClass(other.m_AllowedClass), m_Properties(other.m_Properties) {}

TClasifyNode& TClasifyNode::operator=(const TClasifyNode& other) {
    TBasicObject::operator=(other);
    return *this;
}

TClasifyNode::~TClasifyNode() = default;

TAutomaticObject* TClasifyNode::InstanceOf() {
    return new TClasifyNode();
}

// Refuses a complex family whose numerator and denominator are the same node. A family that is not
// complex passes whatever numbers its text still holds.
bool TClasifyNode::AutoControl() {
    if (GetIsComplex()) {
        const int32_t numerator = GetNumerator();
        // An unset numerator reads as 0, so 0 and 0 pass, as do 40 and 41, while 40 and 40 are
        // refused.
        if (numerator > 0 && numerator == GetDenominator()) {
            if (MessagesMgr)
                MessagesMgr->PushMessage("ERR - Las familias numerador y denominador deben ser diferentes");
            // The refusal stands even when there is no message manager to report it.
            return false;
        }
    }
    return true;
}

std::string TClasifyNode::GetIsFixedStr() const {
    return GetBooleanAsStr(m_IsFixed ? 1 : 0);
}

std::string TClasifyNode::GetOwnerCode() const {
    return NodeCode(m_Owner);
}

// Class 1 is admitted in every node, whether or not the set contains it.
bool TClasifyNode::IsAllowedClass(TBasicClass cls) const {
    return cls == 1 || m_AllowedClass.Contains(cls);
}

std::string TClasifyNode::GetAllowedClassStr() const {
    if (m_AllowedClass.Empty()) return "<N/A>";
    std::string names;
    // Starts at 2 because class 1 is admitted everywhere and would tell the reader nothing.
    for (int cls = 2; cls <= 29; ++cls) {
        if (!IsAllowedClass(static_cast<TBasicClass>(cls))) continue;
        if (!names.empty()) names += ",";
        names += GetClassAsStringToShowP(static_cast<TBasicClass>(cls));
    }
    return "<" + names + ">";
}

std::string TClasifyNode::GetPropertyValue(const std::string& key) const {
    return RutinasText::TBlobStream(m_Properties).GetValue(key);
}

void TClasifyNode::SetPropertyValue(const std::string& key, const std::string& value) {
    RutinasText::TBlobStream text(m_Properties);
    text.SetValue(key, value);
    // The edited text replaces the member; without this assignment the new value would be lost
    // with the local `text`.
    m_Properties = text.GetString();
}

// Text that is not a number counts as 0, which the callers treat as "not complex" or "no node".
int32_t TClasifyNode::iGetNumber(const std::string& key) const {
    return StrToIntDef(GetPropertyValue(key), 0);
}

bool TClasifyNode::GetIsComplex() const {
    return iGetNumber(KeyIsComplex) != 0;
}

void TClasifyNode::SetIsComplex(const bool& complex) {
    SetPropertyValue(KeyIsComplex, complex ? "1" : "0");
}

std::string TClasifyNode::GetIsComplexStr() const {
    return GetBooleanAsStr(GetIsComplex() ? 1 : 0);
}

int32_t TClasifyNode::GetNumerator() const {
    return iGetNumber(KeyNumerator);
}

void TClasifyNode::SetNumerator(const int32_t& id) {
    SetPropertyValue(KeyNumerator, IntToStr(id));
}

int32_t TClasifyNode::GetDenominator() const {
    return iGetNumber(KeyDenominator);
}

void TClasifyNode::SetDenominator(const int32_t& id) {
    SetPropertyValue(KeyDenominator, IntToStr(id));
}

std::string TClasifyNode::GetNumeratorName() const {
    return NodeCode(GetNumerator());
}

std::string TClasifyNode::GetDenominatorName() const {
    return NodeCode(GetDenominator());
}

void TClasifyNode::iStartAutomatization() {
    // Registration is done once per class, not per node; the constructor asks for it every time,
    // and later calls end here.
    if (IsAutomatizationInited(bcClasificacion)) return;
    TBasicObject::iStartAutomatization();
    using Transport::Translate;
    auto add = [](AutomaticPropertyBase* prop, const char* label, const char* description) {
        // Labels are translated at registration, so they keep the language in force at that
        // moment.
        prop->m_Label = Translate(label);
        prop->m_Description = Translate(description);
        AddAutomaticProperty(bcClasificacion, prop);
    };

    auto* fixed = new AutomaticProperty<bool>(utBoolean, "ISFIXED", &TClasifyNode::GetIsFixed,
                                              &TClasifyNode::SetIsFixed);
    fixed->SetGetDatoStr(&TClasifyNode::GetIsFixedStr);
    fixed->SetEnumLimits(0, 1, GetBooleanAsStr);
    add(fixed, "Es fijo", "Indica si el nodo de clasificación es modificable");

    auto* owner =
        new AutomaticProperty<int32_t>(utReferencia, "OWNER", &TClasifyNode::GetOwner, &TClasifyNode::SetOwner);
    owner->m_Class = bcClasificacion;
    owner->SetGetDatoStr(&TClasifyNode::GetOwnerCode);
    // `>>` takes a flag out of the set and `<<` puts one in: the parent loses opDatoStr and gains
    // opReadOnly.
    owner->m_Flags >> opDatoStr << opReadOnly;
    add(owner, "Nodo padre", "Nodo bajo el cuál este está clasificado");

    auto* allowed = new AutomaticProperty<int32_t>(utLong, "ALLOWEDCLASS", &TClasifyNode::GetAllowedClass,
                                                   &TClasifyNode::SetAllowedClass);
    allowed->SetGetDatoStr(&TClasifyNode::GetAllowedClassStr);
    allowed->m_Flags >> opDatoStr << opReadOnly;
    allowed->SetNumberLimits(0, INT32_MAX); // a set of classes: no sign bit
    add(allowed, "Clases permitidas", "Indica qué clases de objetos se pueden clasificar en el nodo");

    auto* properties = new AutomaticProperty<std::string>(utStringMemo, "PROPERTIES", &TClasifyNode::GetProperties,
                                                          &TClasifyNode::SetProperties);
    properties->m_Flags >> opVisible;
    add(properties, "Propiedades internas", "Contiene otras propiedades especiales");

    // The family settings live inside PROPERTIES: they are not write properties of the row.
    auto* complex = new AutomaticProperty<bool>(utBoolean, "ISCOMPLEX", &TClasifyNode::GetIsComplex,
                                                &TClasifyNode::SetIsComplex);
    complex->m_Flags >> opWrite;
    complex->SetGetDatoStr(&TClasifyNode::GetIsComplexStr);
    complex->SetEnumLimits(0, 1, GetBooleanAsStr);
    add(complex, "Es compleja", "Indica si la familia contiene unidades complejas");

    auto* numerator = new AutomaticProperty<int32_t>(utReferencia, "NUMERATOR", &TClasifyNode::GetNumerator,
                                                     &TClasifyNode::SetNumerator);
    numerator->m_Class = bcClasificacion;
    numerator->m_Flags >> opWrite;
    numerator->SetGetDatoStr(&TClasifyNode::GetNumeratorName);
    numerator->m_Flags >> opDatoStr;
    add(numerator, "Numerador", "Familia de unidades que hará de numerador");

    auto* denominator = new AutomaticProperty<int32_t>(
        utReferencia, "DENOMINATOR", &TClasifyNode::GetDenominator, &TClasifyNode::SetDenominator);
    denominator->m_Class = bcClasificacion;
    denominator->m_Flags >> opWrite;
    denominator->SetGetDatoStr(&TClasifyNode::GetDenominatorName);
    denominator->m_Flags >> opDatoStr;
    add(denominator, "Denominador", "Familia de unidades que hará de denominador");
}
