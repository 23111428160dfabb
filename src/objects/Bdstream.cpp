/*
 * Moves objects to and from database rows by walking their reflective property lists. Reading and
 * writing both take the class's write list, ask the query for a column or parameter position per
 * property, and convert by data type in ReadProperty or WriteProperty. Those two switches use the
 * same value type for a given data type, so a change in one needs its counterpart in the other.
 * Standard exceptions raised on the way end in the public methods, which turn them into false and
 * a failure text.
 */
#include "Bdstream.h"

#include <cmath>

#include "Automaticobject.h"
#include "Basicdefines.h"
#include "Complexproperty.h"
#include "Genericquery.h"
#include "Messagesmgr.h"
#include "Physicalproperty.h"
#include "Rutinastext.h"

namespace {

std::string Unsupported(const char* verb, const AutomaticPropertyBase* prop) {
    return std::string("Se ha querido ") + verb + " un tipo de datos NO SOPORTADO [" + prop->m_Label + "," +
           GetUserTypesAsStr(prop->m_Type) + "]";
}

// Seconds stored as an integer or as a real: a real is truncated toward zero.
int64_t Seconds(const TField& field) {
    // A null column counts as zero seconds, so the caller still sets the property instead of
    // keeping its old value.
    const TDBValue& v = field.Value();
    if (v.IsNull()) return 0;
    // Integers skip the path through double, which holds only 53 significant bits:
    // 9007199254740993 would come back as 9007199254740992.
    if (v.IsInteger()) return v.AsLargeInt();
    const double d = std::trunc(field.AsFloat());
    // The test is written as a negated range so that NaN, which fails both comparisons, is refused
    // too. The upper bound is exclusive because 2^63 is one more than int64_t can hold. Without
    // the check the cast below would be undefined for such values.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        throw EConvertError("El valor " + field.AsString() + " del campo " + field.FieldName() +
                            " no es un número de segundos");
    return static_cast<int64_t>(d);
}

// The field's text without the blanks around it, copied once.
std::string TrimmedText(const TField& field) {
    const std::string* held = field.Value().TextPtr();
    // A value not held as text is converted first; only held text can be trimmed in place without
    // an extra copy.
    if (!held) return Trim(field.AsString());
    // Blanks are bytes up to 32. The unsigned cast keeps bytes from 128 up, such as accented
    // letters, from turning negative and counting as blanks. For "  ab " begin stops at 2 and end
    // at 4, giving "ab"; a text of blanks only leaves begin equal to end and gives an empty
    // string.
    size_t begin = 0, end = held->size();
    while (begin < end && static_cast<unsigned char>((*held)[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>((*held)[end - 1]) <= ' ') --end;
    return held->substr(begin, end - begin);
}

void ReadProperty(TField& field, AutomaticPropertyBase* prop, TAutomaticObject* object) {
    switch (prop->m_Type) {
    case utBoolean:
        prop->SetValue<int64_t>(object, field.AsLargeInt() != 0 ? 1 : 0);
        break;
    case utShort:
    case utEnumerado:
        // Keeps the low 16 bits, as WriteProperty does when binding: 70000 becomes 4464.
        prop->SetValue<int64_t>(object, static_cast<int16_t>(field.AsInteger()));
        break;
    case utInteger:
    case utLong:
    case utReferencia:
    case utNodoClasificacion:
    case utColor:
        prop->SetValue<int64_t>(object, field.AsInteger());
        break;
    case utDouble:
    case utMoneda:
        prop->SetValue<double>(object, field.AsFloat());
        break;
    case utFechaHora:
    case utFecha:
    case utHora:
        prop->SetValue<TDateTime>(object, field.AsDateTime());
        break;
    case utDuracion:
        prop->SetValue<TDuration>(object, TDuration(Seconds(field), dtStored));
        break;
    case utTFecha:
        prop->SetValue<TFecha>(object, TFecha(Seconds(field)));
        break;
    case utReferenciaMultiple:
        prop->SetValue<TSmartRef>(object, TSmartRef(field.AsInteger()));
        break;
    case utString:
        // Trimming also undoes the single blank that WriteProperty binds for an empty text, so an
        // empty string survives the round trip.
        prop->SetValue<std::string>(object, TrimmedText(field));
        break;
    case utStringMemo:
        if (!field.IsMemo())
            throw EDatabaseError("El campo " + field.FieldName() + " no es un campo de texto largo (memo)");
        prop->SetValue<std::string>(object, TrimmedText(field));
        break;
    case utReferenciaObjeto:
        // The nested object is filled in place through its pointer, with no setter call; when the
        // property holds no object the column is ignored.
        if (TAutomaticObject* nested = prop->GetValue<TAutomaticObject*>(object))
            TAutomaticObject::SetFromString(prop->m_Class, nested, field.AsString());
        break;
    case utPropiedadCompleja: {
        // The value lives only until the end of this case, so the pointer passed to the setter
        // must not be kept afterwards.
        TComplexProperty value(utString, field.AsString());
        prop->SetValue<TComplexProperty*>(object, &value);
        break;
    }
    case utPropiedadFisica:
        if (TPhysicalProperty* quantity = prop->GetValue<TPhysicalProperty*>(object))
            quantity->FromString(field.AsString());
        break;
    case utListaIDs: {
        TObjectRefList ids;
        RutinasText::GetNumbers(field.AsString(), ";", ids);
        // A column without numbers leaves the list the object already had.
        if (!ids.empty()) prop->SetValue<TObjectRefList>(object, ids);
        break;
    }
    default:
        throw Exception(Unsupported("deserializar", prop));
    }
}

// Binds the property's value; false when the check refuses its text.
bool WriteProperty(TParameter& param, AutomaticPropertyBase* prop, TAutomaticObject* object, TTextCheck* check) {
    switch (prop->m_Type) {
    case utBoolean:
        param.SetBoolean(prop->GetValue<int64_t>(object) != 0);
        break;
    case utShort:
    case utEnumerado:
        param.SetSmallInt(static_cast<int16_t>(prop->GetValue<int64_t>(object)));
        break;
    case utInteger:
    case utLong:
    case utReferencia:
    case utNodoClasificacion:
    case utColor:
        param.SetInteger(static_cast<int32_t>(prop->GetValue<int64_t>(object)));
        break;
    case utDouble:
    case utMoneda:
        param.SetFloat(prop->GetValue<double>(object));
        break;
    case utFechaHora:
    case utFecha:
    case utHora:
        param.SetDateTime(prop->GetValue<TDateTime>(object));
        break;
    case utDuracion:
        // Whole seconds: bound as an integer, so that no count is rounded on the way.
        param.SetLargeInt(prop->GetValue<TDuration>(object).Value());
        break;
    case utTFecha:
        param.SetLargeInt(prop->GetValue<TFecha>(object).Value());
        break;
    case utReferenciaMultiple:
        param.SetInteger(prop->GetValue<TSmartRef>(object).Value());
        break;
    case utString:
    case utStringMemo: {
        const std::string text = prop->GetValue<std::string>(object);
        // The check sees the text as the object holds it, before an empty one is replaced by a
        // blank. A refusal returns false without an exception, so no failure text arises here.
        if (check && !check->Fits(*prop, text)) return false;
        // Copied into the parameter's own room, kept from row to row; an empty text is one blank.
        static const std::string Blank(" ");
        param.SetString(text.empty() ? Blank : text);
        break;
    }
    case utReferenciaObjeto: {
        TAutomaticObject* nested = prop->GetValue<TAutomaticObject*>(object);
        param.SetString(nested ? TAutomaticObject::GetAsString(prop->m_Class, nested) : std::string());
        break;
    }
    case utPropiedadCompleja: {
        TComplexProperty* value = prop->GetValue<TComplexProperty*>(object);
        param.SetString(value ? value->AsString() : std::string());
        break;
    }
    case utPropiedadFisica: {
        TPhysicalProperty* quantity = prop->GetValue<TPhysicalProperty*>(object);
        param.SetString(quantity ? quantity->AsString() : std::string());
        break;
    }
    case utListaIDs:
        // Uses the same separator that ReadProperty passes to GetNumbers.
        param.SetString(RutinasText::ToString(";", prop->GetValue<TObjectRefList>(object)));
        break;
    default:
        throw Exception(Unsupported("serializar", prop));
    }
    return true;
}

std::string FailureText(const char* operation, const std::exception& e) {
    return std::string("EXP - ") + "Excepción en TBDStream::" + operation + "\r\n" + e.what();
}

void PushException(const char* operation, const std::exception& e) {
    // Without a message manager the failure is dropped, and the caller's false is the only sign of
    // it.
    if (MessagesMgr) MessagesMgr->PushException(FailureText(operation, e));
}

} // namespace

bool TBDStream::ReadObject(TGenericQuery* query, short classNumber, TAutomaticObject* object) {
    try {
        const TClassProperties& lists = TAutomaticObject::GetClassProperties(static_cast<TBasicClass>(classNumber));
        const TPropertyList& props = lists.Write;
        // The field of each property, found once for the query's result and the class.
        const std::vector<int>& fields = query->FieldIndexes(
            lists.Serial, props.size(), [&](size_t i) -> std::string { return props[i] ? props[i]->m_Name : ""; });
        // Position i means the same property in both lists; null entries are looked up under an
        // empty name just to keep the positions aligned.
        for (size_t i = 0; i < props.size(); ++i) {
            AutomaticPropertyBase* prop = props[i];
            // Skipping comes before the index test, so a missing column is an error only for a
            // property that can be set.
            if (!prop || !prop->HasSetter()) continue;
            if (fields[i] < 0) throw EDatabaseError("No se encontró el campo " + prop->m_Name);
            ReadProperty(query->Fields(fields[i]), prop, object);
        }
        return true;
    } catch (const std::exception& e) {
        // Nothing is rolled back: if the third property fails, the first two keep the values just
        // read from the row.
        PushException("ReadObject", e);
        return false;
    }
}

bool TBDStream::WriteObject(TGenericQuery* query, short classNumber, TAutomaticObject* object) {
    std::string failure;
    const bool written = WriteObject(query, classNumber, object, &failure);
    // The text stays empty when the statement ran but changed no row, so that outcome gives false
    // without a message.
    if (!failure.empty() && MessagesMgr) MessagesMgr->PushException(failure);
    return written;
}

bool TBDStream::WriteObject(TGenericQuery* query, short classNumber, TAutomaticObject* object,
                            std::string* failure, TTextCheck* check) {
    try {
        const TClassProperties& lists = TAutomaticObject::GetClassProperties(static_cast<TBasicClass>(classNumber));
        const TPropertyList& props = lists.Write;
        // The parameter of each property, found once for the query's statement and the class.
        const std::vector<int>& params = query->ParamIndexes(
            lists.Serial, props.size(), [&](size_t i) -> std::string { return props[i] ? "p" + props[i]->m_Name : ""; });
        // The lists stay as they are while the row is bound: their sizes are read once.
        const size_t count = props.size();
        AutomaticPropertyBase* const* list = props.data();
        const int* index = params.data();
        for (size_t i = 0; i < count; ++i) {
            AutomaticPropertyBase* prop = list[i];
            // Unlike reading, writing does not ask for a setter: a property that can only be read
            // still needs its parameter.
            if (!prop) continue;
            if (index[i] < 0) throw EDatabaseError("No se encontró el parámetro p" + prop->m_Name);
            // Leaves before ExecSQL, so a refused text never reaches the database, though
            // parameters bound earlier in the loop keep their new values.
            if (!WriteProperty(query->Params(index[i]), prop, object, check)) return false;
        }
        // Zero affected rows, such as an UPDATE whose condition matches nothing, also answers
        // false; only the failure text tells this apart from an exception.
        return query->ExecSQL() > 0;
    } catch (const std::exception& e) {
        if (failure)
            *failure = FailureText("WriteObject", e);
        else
            PushException("WriteObject", e);
        return false;
    }
}
