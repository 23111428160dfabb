/*
 * Registers the employee's hour limits with the reflective property system and judges hour values
 * before or after they are stored. Construction makes sure the properties exist; copying then goes
 * through them, and the refusal texts take their labels from them. Typed text passes from
 * TypedRefusal to Refusal, which weighs one proposed value against the limits already held, while
 * Findings weighs the held values themselves. These checks only return text and change nothing,
 * and the setters accept whatever they are given, so a caller that wants sound limits has to ask
 * before setting.
 */
#include "Hoursrest.h"

#include <cmath>

#include "Sysutils.h"
#include "Translate.h"

std::string GetHoursRestScopeStr(short scope) {
    switch (scope) {
    case hsMensual:
        return Transport::Translate("mensual");
    case hsAnual:
        return Transport::Translate("anual");
    default:
        return Transport::Translate("semanal");
    }
}

// The defaulted copy constructor does not pass through here. It can rely on the registration
// because the object it copies was itself constructed first.
THoursRest::THoursRest() {
    StartAutomatization();
}

THoursRest::~THoursRest() = default;

TAutomaticObject* THoursRest::InstanceOf() {
    return new THoursRest();
}

std::string THoursRest::ClassName() const {
    return "HoursRest";
}

std::string THoursRest::ClassDescription() const {
    return "La clase que representa las restricciones de horas del empleado";
}

std::string THoursRest::ObjectLabel() const {
    return "Hours_Rest";
}

bool THoursRest::CopyFrom(const THoursRest* source) {
    if (!source) return false;
    return iCopy(Class, const_cast<THoursRest*>(source));
}

// A null source and an object of another class both come out of the cast as null, which the
// overload above turns into false.
bool THoursRest::CopyFrom(const TAutomaticObject* source) {
    return CopyFrom(dynamic_cast<const THoursRest*>(source));
}

std::string THoursRest::GetTypeStr() const {
    return GetHoursRestScopeStr(m_Type);
}

std::string THoursRest::GetActiveStr() const {
    return GetBooleanAsStr(m_Active ? 1 : 0);
}

namespace {

// Written so that a value that is no number at all is out of range too.
bool InRange(double hours) {
    return hours >= 0.0 && hours <= THoursRest::MostHours;
}

std::string HoursText(double hours) {
    return FloatToStrF(hours, TFloatFormat::ffGeneral, 15, 0);
}

// The label of an hour property as its editors show it, in quotes.
std::string Quoted(const std::string& key) {
    // Falls back to the bare key while the property is not registered, so a refusal can still name
    // its field.
    AutomaticPropertyBase* prop = TAutomaticObject::GetProperty(THoursRest::Class, key);
    return "\"" + Trim(prop ? prop->m_Label : key) + "\"";
}

std::string RangeRefusal(const std::string& key) {
    using Transport::Translate;
    return Translate("El valor de") + " " + Quoted(key) + " " +
           Translate("debe ser un número de horas entre") + " 0 " + Translate("y") + " " +
           HoursText(THoursRest::MostHours) + ".";
}

// `key` may not be above (below) the value of `other`.
std::string OrderRefusal(const std::string& key, const char* rule, const std::string& other, double hours) {
    using Transport::Translate;
    return Translate("El valor de") + " " + Quoted(key) + " " + Translate(rule) + " " + Quoted(other) + " (" +
           HoursText(hours) + ").";
}

} // namespace

// The limit compared against is the one held now, so the order of two edits matters. With 1500 to
// 1800 held, a new minimum of 1900 is refused, but giving the maximum 2000 first and then the
// minimum 1900 passes both times. Equal limits fit, and a key that is not one of the three gets an
// empty answer.
std::string THoursRest::Refusal(const std::string& key, double hours) const {
    const bool minimum = key == "MINHOURS";
    const bool maximum = key == "MAXHOURS";
    if (!minimum && !maximum && key != "MAXEXTRAHOURS") return std::string();
    // The range goes first because a NaN would slip through both order comparisons below, which
    // are false for it.
    if (!InRange(hours)) return RangeRefusal(key);
    if (minimum && hours > m_MaxHours)
        return OrderRefusal(key, "no puede ser mayor que el de", "MAXHOURS", m_MaxHours);
    if (maximum && hours < m_MinHours)
        return OrderRefusal(key, "no puede ser menor que el de", "MINHOURS", m_MinHours);
    return std::string();
}

// With 2000, 1800 and 9000 held it returns two texts, the range of MAXEXTRAHOURS and then the
// order of the first two.
std::vector<std::string> THoursRest::Findings() const {
    std::vector<std::string> found;
    const std::pair<const char*, double> values[] = {
        {"MINHOURS", m_MinHours}, {"MAXHOURS", m_MaxHours}, {"MAXEXTRAHOURS", m_MaxExtraHours}};
    for (const auto& [key, hours] : values)
        if (!InRange(hours)) found.push_back(RangeRefusal(key));
    // The order is told once, from the minimum, and only between values that are in range.
    if (InRange(m_MinHours) && InRange(m_MaxHours) && m_MinHours > m_MaxHours)
        found.push_back(OrderRefusal("MINHOURS", "no puede ser mayor que el de", "MAXHOURS", m_MaxHours));
    return found;
}

// An empty answer here means no objection, not a valid number: it also covers a null property and
// text that does not parse.
std::string THoursRest::TypedRefusal(AutomaticPropertyBase* prop, const std::string& text) {
    double hours = 0.0;
    if (!prop || !TryStrToFloat(text, hours)) return std::string();
    return Refusal(prop->m_Name, hours);
}

void THoursRest::iStartAutomatization() {
    if (IsAutomatizationInited(Class)) return;
    using Transport::Translate;
    using H = THoursRest;
    auto describe = [](AutomaticPropertyBase* p, const char* label, const char* description) {
        p->m_Label = Translate(label);
        p->m_Description = Translate(description);
    };

    // The scope shows its text, but editors keep it read-only and offer no list of values: its
    // display getter goes without the display flag.
    auto* type = new AutomaticProperty<short>(utShort, "TYPE", &H::GetType, &H::SetType);
    describe(type, "Ámbito", "Ámbito de validez del grupo de restricciones");
    type->m_Flags << opReadOnly;
    type->SetGetDatoStr(&H::GetTypeStr);
    type->m_Flags >> opDatoStr;
    AddAutomaticProperty(Class, type);

    auto* active = new AutomaticProperty<bool>(utBoolean, "ACTIVE", &H::GetActive, &H::SetActive);
    describe(active, "Activas", "Indica si el grupo de restricciones está activo");
    active->SetGetDatoStr(&H::GetActiveStr);
    active->SetEnumLimits(0, 1, GetBooleanAsStr);
    AddAutomaticProperty(Class, active);

    auto* minHours = new AutomaticProperty<double>(utDouble, "MINHOURS", &H::GetMinHours, &H::SetMinHours);
    describe(minHours, "Mínimo horas", "Mínimo de horas a cumplir");
    AddAutomaticProperty(Class, minHours);

    auto* maxHours = new AutomaticProperty<double>(utDouble, "MAXHOURS", &H::GetMaxHours, &H::SetMaxHours);
    describe(maxHours, "Máximo horas", "Máximo de horas a cumplir");
    AddAutomaticProperty(Class, maxHours);

    auto* extra =
        new AutomaticProperty<double>(utDouble, "MAXEXTRAHOURS", &H::GetMaxExtraHours, &H::SetMaxExtraHours);
    describe(extra, "Máximo horas extra", "Máximo de horas extra posibles");
    AddAutomaticProperty(Class, extra);
}
