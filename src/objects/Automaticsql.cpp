// Differences between two objects of a class and the SQL texts that store an object of a class,
// both built from the class's write properties.
#include "Automaticobject.h"

#include <string>
#include <vector>

#include "Complexproperty.h"
#include "Physicalproperty.h"
#include "Smartobject.h"

namespace {

// Whether the property differs between the two objects, by the exact tests of its data type.
// Data types without a test never differ.
bool Differs(AutomaticPropertyBase* prop, TAutomaticObject* a, TAutomaticObject* b) {
    // Integer-like types, from booleans to references and colours, are all read as int64_t, so one
    // test serves them all.
    switch (prop->m_Type) {
    case utBoolean:
    case utShort:
    case utEnumerado:
    case utInteger:
    case utLong:
    case utReferencia:
    case utNodoClasificacion:
    case utColor:
        return prop->GetValue<int64_t>(a) != prop->GetValue<int64_t>(b);
    case utDouble:
    case utMoneda:
        // There is no tolerance: 0.1 + 0.2 and 0.3 count as different, and a NaN differs even from
        // another NaN.
        return prop->GetValue<double>(a) != prop->GetValue<double>(b);
    case utFechaHora:
    case utFecha:
    case utHora:
        return prop->GetValue<TDateTime>(a).Val() != prop->GetValue<TDateTime>(b).Val();
    case utDuracion:
        return !(prop->GetValue<TDuration>(a) == prop->GetValue<TDuration>(b));
    case utReferenciaMultiple:
        return prop->GetValue<TSmartRef>(a).Value() != prop->GetValue<TSmartRef>(b).Value();
    case utString:
    case utStringMemo:
        return prop->GetValue<std::string>(a) != prop->GetValue<std::string>(b);
    // Sub-objects: objects that each own their own always differ here.
    case utReferenciaObjeto:
        return prop->GetValue<TAutomaticObject*>(a) != prop->GetValue<TAutomaticObject*>(b);
    case utPropiedadCompleja:
        // Only the pointers are compared here, not the contents behind them.
        return prop->GetValue<TComplexProperty*>(a) != prop->GetValue<TComplexProperty*>(b);
    case utPropiedadFisica:
        return prop->GetValue<TPhysicalProperty*>(a) != prop->GetValue<TPhysicalProperty*>(b);
    case utTFecha:
        return !(prop->GetValue<TFecha>(a) == prop->GetValue<TFecha>(b));
    case utSmartID:
        return prop->GetValue<SmartObject>(a).GetRef() != prop->GetValue<SmartObject>(b).GetRef();
    case utListaIDs:
        return prop->GetValue<TObjectRefList>(a) != prop->GetValue<TObjectRefList>(b);
    case utListaDoubles:
        // Vectors are equal only with the same length and the same elements in the same order, so
        // {1, 2} and {2, 1} differ.
        return prop->GetValue<std::vector<double>>(a) != prop->GetValue<std::vector<double>>(b);
    case utListaStrings:
        return prop->GetValue<std::vector<std::string>>(a) != prop->GetValue<std::vector<std::string>>(b);
    default:
        return false;
    }
}

// Reads the value of `from` on `source` and hands it to the setter of `to` on `target`.
// False for a value family that carries nothing to copy.
bool CopyValue(AutomaticPropertyBase* from, TAutomaticObject* source, AutomaticPropertyBase* to,
               TAutomaticObject* target) {
    // Only the family of `from` picks the type of the value, and `to` is handed that same type
    // unchecked. The caller must therefore pair properties of one data type, as AplicaDiferencias
    // does.
    switch (from->Family()) {
    case TValueFamily::Integer:
        to->SetValue(target, from->GetValue<int64_t>(source));
        return true;
    case TValueFamily::Real:
        to->SetValue(target, from->GetValue<double>(source));
        return true;
    case TValueFamily::DateTime:
        to->SetValue(target, from->GetValue<TDateTime>(source));
        return true;
    case TValueFamily::Duration:
        to->SetValue(target, from->GetValue<TDuration>(source));
        return true;
    case TValueFamily::SmartRef:
        to->SetValue(target, from->GetValue<TSmartRef>(source));
        return true;
    case TValueFamily::Text:
        to->SetValue(target, from->GetValue<std::string>(source));
        return true;
    // The setter receives the source's own sub-object and decides whether to copy or keep it.
    case TValueFamily::Object:
        to->SetValue(target, from->GetValue<TAutomaticObject*>(source));
        return true;
    case TValueFamily::Complex:
        to->SetValue(target, from->GetValue<TComplexProperty*>(source));
        return true;
    case TValueFamily::Physical:
        to->SetValue(target, from->GetValue<TPhysicalProperty*>(source));
        return true;
    case TValueFamily::Fecha:
        to->SetValue(target, from->GetValue<TFecha>(source));
        return true;
    case TValueFamily::SmartObj:
        to->SetValue(target, from->GetValue<SmartObject>(source));
        return true;
    case TValueFamily::IdList:
        to->SetValue(target, from->GetValue<TObjectRefList>(source));
        return true;
    case TValueFamily::RealList:
        to->SetValue(target, from->GetValue<std::vector<double>>(source));
        return true;
    case TValueFamily::TextList:
        to->SetValue(target, from->GetValue<std::vector<std::string>>(source));
        return true;
    default:
        return false;
    }
}

} // namespace

// Both objects are read through the getters of `cls`, so both must have that class's properties.
// The result keeps the order of the write list and points to the class's own descriptors, not to
// copies of them.
TPropertyList TAutomaticObject::GetDiferencias(TBasicClass cls, TAutomaticObject* other) {
    TPropertyList differences;
    for (AutomaticPropertyBase* prop : GetClassProperties(cls).Write)
        if (Differs(prop, this, other)) differences.push_back(prop);
    return differences;
}

// Each entry is read from `other` through its own descriptor and written to this object through
// the matching write property of `cls`. The list may thus come from another class, as long as type
// and name agree. The result is the number of values handed to setters.
int TAutomaticObject::AplicaDiferencias(TBasicClass cls, TAutomaticObject* other,
                                        const TPropertyList& differences) {
    int count = 0;
    const TPropertyList& writes = GetClassProperties(cls).Write;
    for (AutomaticPropertyBase* entry : differences) {
        // Without a getter there is no value to read from `other`.
        if (!entry || !entry->HasGetter()) continue;
        AutomaticPropertyBase* found = nullptr;
        for (AutomaticPropertyBase* prop : writes) {
            // Name and type must both match, so a property of the same name but another type is
            // never given a value of the wrong kind. The first match wins.
            if (prop->HasSetter() && prop->m_Type == entry->m_Type && prop->m_Name == entry->m_Name) {
                found = prop;
                break;
            }
        }
        // This test relies on the numeric order of the type enumeration: a type valued above
        // utColor is skipped even when a matching property was found. Moving utColor or inserting
        // types before it changes what gets copied.
        if (!found || entry->m_Type > utColor) continue;
        if (CopyValue(entry, other, found, this)) ++count;
    }
    return count;
}

// For table T and the write properties ID, CODEX and EXTNAME the text is "UPDATE T SET
// CODEX=:pCODEX,EXTNAME=:pEXTNAME WHERE ID=:pID". Whoever runs it must bind one parameter per
// property, named with the prefix "p".
std::string TAutomaticObject::GetTextQueryForUpdate(TBasicClass cls, TAutomaticObject*,
                                                    const std::string& table) {
    std::string text = "UPDATE " + table + " SET ";
    bool first = true;
    for (AutomaticPropertyBase* prop : GetClassProperties(cls).Write) {
        // The ID is the key of the WHERE clause and is not assigned. Skipping it before `first` is
        // cleared avoids a leading comma when it heads the list.
        if (prop->m_Name == "ID") continue;
        if (!first) text += ",";
        first = false;
        text += prop->m_Name + "=:p" + prop->m_Name;
    }
    return text + " WHERE ID=:pID";
}

// Columns and parameters grow side by side in one pass, so their positions always agree. ID and
// CODEX on table T give "INSERT INTO T (ID,CODEX) VALUES (:pID,:pCODEX)". Here the ID is included,
// since a new row needs its key.
std::string TAutomaticObject::GetTextQueryForInsert(TBasicClass cls, TAutomaticObject*,
                                                    const std::string& table) {
    std::string columns = "INSERT INTO " + table + " (";
    std::string values = ") VALUES (";
    bool first = true;
    for (AutomaticPropertyBase* prop : GetClassProperties(cls).Write) {
        // Both separators depend on `first`, so it may be cleared only after the two tests.
        if (!first) columns += ",";
        values += first ? ":p" : ",:p";
        first = false;
        columns += prop->m_Name;
        values += prop->m_Name;
    }
    return columns + values + ")";
}
