/*
 * Gives incidence types their defaults, their display texts and their reflective properties. The
 * numeric codes stay in byte fields; a display getter reads one through its accessor and passes it
 * to the matching text function, and the enumeration limits name that same function, so both give
 * one text for a value. The constructor registers the properties before it resets the fields, and
 * the registration itself is done once for the class.
 */
#include "Incidence.h"

#include "Translate.h"

namespace {

// Shifts the value by first to reach the array: with first 1 and count 3, value 3 reads texts[2],
// while 0 and 4 give "<N/A>", which is not translated. The pointer carries no length, so count has
// to match the caller's array.
std::string Text(const char* const* texts, int first, int count, short value) {
    if (value < first || value >= first + count) return "<N/A>";
    return Transport::Translate(texts[value - first]);
}

} // namespace

std::string GetIncidenceSubtypeAsStr(short value) {
    static const char* const texts[] = {"Ausencia", "Libranza", "Presencia"};
    return Text(texts, 0, 3, value);
}

std::string GetIncidenceAccountAsStr(short value) {
    static const char* const texts[] = {"Nunca", "Siempre"};
    return Text(texts, 1, 2, value);
}

std::string GetIncidenceGeneratesAsStr(short value) {
    static const char* const texts[] = {"Horas libres", "Salario", "Vacaciones"};
    return Text(texts, 1, 3, value);
}

TIncidence::TIncidence() {
    StartAutomatization();
    // Called from a constructor, this runs TIncidence's own Reset even when a derived object is
    // being built.
    Reset();
}

TAutomaticObject* TIncidence::InstanceOf() {
    return new TIncidence();
}

bool TIncidence::AutoControl() {
    return true;
}

void TIncidence::Reset() {
    TBasicObject::Reset();
    m_Subtype = isAusencia;
    m_WhenAccount = iaSiempre;
    m_WhatGener = 0;
    m_IsBlocked = 0;
    m_Color = DefaultColor;
    m_Propaux.clear();
}

std::string TIncidence::GetIsBlockedStr() const {
    return GetBooleanAsStr(GetIsBlocked() ? 1 : 0);
}

std::string TIncidence::GetSubtypeStr() const {
    return GetIncidenceSubtypeAsStr(GetSubtype());
}

std::string TIncidence::GetWhenAccountName() const {
    return GetIncidenceAccountAsStr(GetWhenAccount());
}

std::string TIncidence::GetWhatGenerName() const {
    return GetIncidenceGeneratesAsStr(GetWhatGener());
}

void TIncidence::iStartAutomatization() {
    // A second pass would add every property again, so nothing may be registered ahead of this
    // test.
    if (IsAutomatizationInited(bcIncidencia)) return;
    TBasicObject::iStartAutomatization();
    auto add = [](AutomaticPropertyBase* prop, const char* label, const char* description) {
        prop->m_Label = Transport::Translate(label);
        prop->m_Description = Transport::Translate(description);
        AddAutomaticProperty(bcIncidencia, prop);
    };

    auto* blocked = new AutomaticProperty<bool>(utBoolean, "ISBLOCKED", &TIncidence::GetIsBlocked,
                                                &TIncidence::SetIsBlocked);
    blocked->SetGetDatoStr(&TIncidence::GetIsBlockedStr);
    blocked->SetEnumLimits(0, 1, GetBooleanAsStr);
    add(blocked, "Bloqueado", "Indica si la incidencia es de sistema (no se puede utilizar)");

    auto* subtype = new AutomaticProperty<short>(utEnumerado, "SUBTYPE", &TIncidence::GetSubtype,
                                                 &TIncidence::SetSubtype);
    subtype->SetGetDatoStr(&TIncidence::GetSubtypeStr);
    subtype->SetEnumLimits(0, 2, GetIncidenceSubtypeAsStr);
    // A wider number would change on its way through the byte: 200 is stored as its low byte and
    // reads back as -56. The same holds for the two limits of this kind further down.
    subtype->SetNumberLimits(INT8_MIN, INT8_MAX); // held in a signed byte
    subtype->m_Flags << opRequired << opBrowser;
    add(subtype, "Tipo", "Tipo de la incidencia");

    auto* account = new AutomaticProperty<short>(utEnumerado, "WHENACCOUNT", &TIncidence::GetWhenAccount,
                                                 &TIncidence::SetWhenAccount);
    account->SetGetDatoStr(&TIncidence::GetWhenAccountName);
    account->SetEnumLimits(0, 2, GetIncidenceAccountAsStr);
    account->SetNumberLimits(INT8_MIN, INT8_MAX); // held in a signed byte
    account->m_Flags << opReadOnly;
    add(account, "Cuándo cuenta", "Indica cuándo se toma en cuenta la incidencia");

    auto* generates = new AutomaticProperty<short>(utEnumerado, "WHATGENER", &TIncidence::GetWhatGener,
                                                   &TIncidence::SetWhatGener);
    generates->SetGetDatoStr(&TIncidence::GetWhatGenerName);
    // Zero belongs to the range because Reset stores it for a type with nothing set; its text is
    // "<N/A>".
    generates->SetEnumLimits(0, 3, GetIncidenceGeneratesAsStr);
    generates->SetNumberLimits(INT8_MIN, INT8_MAX); // held in a signed byte
    add(generates, "Tipo retribución", "Indica cómo se retribuye la incidencia");

    add(new AutomaticProperty<TColor>(utColor, "COLOR", &TIncidence::GetColor, &TIncidence::SetColor), "Color",
        "Color de representación de la incidencia");

    add(new AutomaticProperty<std::string>(utStringMemo, "PROPAUX", &TIncidence::GetPropaux, &TIncidence::SetPropaux),
        "Auxiliares", "Propiedades auxiliares que afectan a las incidencias");
}
