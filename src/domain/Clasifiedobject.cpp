/*
 * Holds one classified object as a node, a class and an identifier, with a code and a description
 * for display. The first call of iStartAutomatization publishes these five values as named
 * properties, each read and written through its getter and setter, and InstanceOf supplies blank
 * instances.
 */
#include "Clasifiedobject.h"

TClasifiedObject::TClasifiedObject() = default;

TClasifiedObject::TClasifiedObject(int32_t node, TBasicClass cls, int32_t id)
    : m_Node(node), m_Class(cls), m_ID(id) {}

TAutomaticObject* TClasifiedObject::InstanceOf() {
    return new TClasifiedObject();
}

// With code A1 and description Norte, mode 1 gives "Norte", mode 2 gives "A1  (Norte)" and any
// other value gives "A1". Mode 2 keeps the brackets even when the description is empty.
std::string TClasifiedObject::GetShowCode(short mode) const {
    switch (mode) {
    case 1:
        return m_Description;
    case 2:
        return m_Code + "  (" + m_Description + ")";
    default:
        return m_Code;
    }
}

void TClasifiedObject::iStartAutomatization() {
    // Properties belong to the class, not to the object, so later instances must not add them a
    // second time.
    if (IsAutomatizationInited(bcClasificado)) return;
    // Labels and descriptions stand as they are: they are not translated.
    auto add = [](AutomaticPropertyBase* prop, const char* label, const char* description) {
        prop->m_Label = label;
        prop->m_Description = description;
        AddAutomaticProperty(bcClasificado, prop);
    };
    add(new AutomaticProperty<int32_t>(utReferencia, "NODE", &TClasifiedObject::GetNode,
                                       &TClasifiedObject::SetNode),
        "Nodo", "Nodo bajo el cuál está clasificado el objeto");
    add(new AutomaticProperty<TBasicClass>(utEnumerado, "CLASS", &TClasifiedObject::GetClass,
                                           &TClasifiedObject::SetClass),
        "Clase", "Identificador de la clase del objeto clasificado");
    add(new AutomaticProperty<int32_t>(utReferencia, "ID", &TClasifiedObject::GetRef, &TClasifiedObject::SetRef),
        "ID", "Identificador del objeto clasificado");
    add(new AutomaticProperty<std::string>(utString, "CODEX", &TClasifiedObject::GetCode,
                                           &TClasifiedObject::SetCode),
        "Código", "Código del objeto clasificado");
    add(new AutomaticProperty<std::string>(utString, "DESCRIPTION", &TClasifiedObject::GetDescription,
                                           &TClasifiedObject::SetDescription),
        "Descripción", "Descripción del objeto clasificado");
}
