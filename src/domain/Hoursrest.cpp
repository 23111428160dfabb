#include "Hoursrest.h"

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

bool THoursRest::CopyFrom(const TAutomaticObject* source) {
    return CopyFrom(dynamic_cast<const THoursRest*>(source));
}

std::string THoursRest::GetTypeStr() const {
    return GetHoursRestScopeStr(m_Type);
}

std::string THoursRest::GetActiveStr() const {
    return GetBooleanAsStr(m_Active ? 1 : 0);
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
