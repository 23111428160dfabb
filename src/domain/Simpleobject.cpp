/*
 * Builds catalogue entries and describes their two own properties, a subclass and a text, to the
 * generic property system. The constructor asks for the registration before it sets the fields,
 * and a guard on the class makes every later registration return at once.
 */
#include "Simpleobject.h"

#include "Translate.h"

TSimpleObject::TSimpleObject() {
    StartAutomatization();
    Reset();
    // Assigned after Reset, so these two values stand whatever Reset leaves in the fields.
    m_Subclass = 0;
    m_Properties.assign(1, ' ');
}

TAutomaticObject* TSimpleObject::InstanceOf() {
    return new TSimpleObject();
}

std::string TSimpleObject::GetSubclassStr() const {
    return GetSubclassAsString(m_Subclass);
}

void TSimpleObject::iStartAutomatization() {
    if (IsAutomatizationInited(bcObjetoAuxiliar)) return;
    TBasicObject::iStartAutomatization();

    // Shown read-only: an entry stays in the list it was made for.
    auto* subclass = new AutomaticProperty<short>(utEnumerado, "SUBCLASS", &TSimpleObject::GetSubclass,
                                                  &TSimpleObject::SetSubclass);
    subclass->m_Label = "Tipo objeto";
    subclass->m_Description = "El tipo de objeto tratado";
    subclass->SetGetDatoStr(&TSimpleObject::GetSubclassStr);
    subclass->SetNumberLimits(bsGenerico, bsPresencia); // read only among the lists there are
    subclass->m_Flags << opReadOnly << opRequired;
    AddAutomaticProperty(bcObjetoAuxiliar, subclass);

    auto* properties = new AutomaticProperty<std::string>(utStringMemo, "PROPERTIES", &TSimpleObject::GetProperties,
                                                          &TSimpleObject::SetProperties);
    properties->m_Label = Transport::Translate("Auxiliares");
    properties->m_Description = Transport::Translate("Propiedades auxiliares");
    // Takes the flag out, where the << above adds flags: the property is registered but not shown.
    properties->m_Flags >> opVisible;
    AddAutomaticProperty(bcObjetoAuxiliar, properties);
}
