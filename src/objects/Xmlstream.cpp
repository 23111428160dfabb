/*
 * Converts reflective objects to XML and back, driven by the property descriptors filed for a
 * class number. Three layouts share the code: child elements, attributes of one element, and flat
 * child elements for the properties a selector picks. Writing runs through WriteProperties and
 * WriteProperty, with ValueText giving the text of simple types; reading runs through ReadElements
 * or ReadAttributes, which find the data present and pass it to ReadProperty. Embedded typed
 * values call back into the public functions with their own class. The list functions put a header
 * first and one ROW per object after it, and readers skip that header by position.
 */
#include "Xmlstream.h"

#include <cmath>
#include <memory>

#include "Basicdefines.h"
#include "Complexproperty.h"
#include "Messagesmgr.h"
#include "Physicalproperty.h"
#include "Rutinasnumbers.h"
#include "Rutinastext.h"
#include "Translate.h"

namespace {

// Element gives each property its own child element, InLine puts simple values in attributes, and
// Selector uses child elements whose lists are joined into one text.
enum class TForm { Element, InLine, Selector };

TBasicClass ClassOf(short cls) {
    // The number is cut to one byte before it becomes a class, so the lookup gets a value from 0
    // to 255.
    return static_cast<TBasicClass>(static_cast<uint8_t>(cls));
}

bool IsSupported(TEnumUserTypes type) {
    // The test relies on the order of the enumeration: utColor is the last type handled, and the
    // two types excluded by name lie below it.
    return type <= utColor && type != utSmartID && type != utListaDoubles;
}

[[noreturn]] void ThrowUnsupported(const AutomaticPropertyBase* prop, bool writing) {
    // Being noreturn, this also ends the default branches of functions that must give a value.
    throw Exception(std::string("Se ha querido ") + (writing ? "serializar" : "deserializar") +
                    " un tipo de datos NO SOPORTADO [" + prop->m_Label + "," +
                    GetUserTypesAsStr(prop->m_Type) + "]");
}

// --- XML helpers ---------------------------------------------------------------------------

// The first direct child element named exactly `name`.
pugi::xml_node FindChild(const pugi::xml_node& node, const std::string& name) {
    // Names compare with case, and the first of several equal names wins. An empty result means
    // absent, which the readers treat as "keep the current value".
    for (pugi::xml_node n = FirstElement(node); n; n = NextElement(n))
        if (name == n.name()) return n;
    return pugi::xml_node();
}

// Names come from the descriptors, and a parameter bag names its descriptors after the values
// it read from a document: a name that is no XML name is refused, so that it cannot turn into
// markup of its own.
pugi::xml_node AddChild(pugi::xml_node& node, const std::string& name) {
    pugi::xml_node child = IsValidXMLName(name) ? node.append_child(name.c_str()) : pugi::xml_node();
    if (!child) throw Exception("No se pudo añadir el elemento XML '" + name + "'");
    return child;
}

void SetText(pugi::xml_node& element, const std::string& text) {
    // Empty text leaves the element without content. The element form reads that back as an empty
    // text, while the selector form skips it.
    if (!text.empty()) element.text().set(text.c_str());
}

// Sets the attribute, adding it when the element does not have it yet.
void SetAttribute(pugi::xml_node& node, const std::string& name, const std::string& value) {
    if (!IsValidXMLName(name)) throw Exception("No se pudo añadir el atributo XML '" + name + "'");
    // An existing attribute is reused because pugixml would append a second one of the same name,
    // which is not well-formed XML; the last value set wins.
    pugi::xml_attribute attr = node.attribute(name.c_str());
    if (!attr) attr = node.append_attribute(name.c_str());
    if (!attr) throw Exception("No se pudo añadir el atributo XML '" + name + "'");
    attr.set_value(value.c_str());
}

// --- Conversions ---------------------------------------------------------------------------

// Every form reads a number strictly: a text that is no number, or a number that its property
// cannot hold, is refused by the property's own rule (AutomaticPropertyBase::WholeNumber), never
// wrapped, cut or read as 0.

// A reference of the in-line form: an ID the property holds, or no object (0) for an empty
// text. Anything else names no object and is refused, never read as 0: an import turns the codes
// it is given into IDs before it reads its records.
int64_t ReferenceID(const AutomaticPropertyBase* prop, const std::string& text) {
    // Blank text such as "  " gives 0 and "15" gives 15, while "ABC" goes to the property's rule
    // and is refused there.
    return Trim(text).empty() ? 0 : prop->WholeNumber(text);
}

// Whole seconds (durations and TFecha), written as a number that may carry a decimal form
// ("3600", "3.6e3"): refused unless it is a whole number of seconds that the property holds.
int64_t ReadSeconds(const AutomaticPropertyBase* prop, const std::string& text) {
    double value = 0.0;
    if (!TryStrToFloat(text, value))
        prop->RefuseWholeNumber("'" + text + "' no es un número de segundos", text);
    // Infinities, NaN and fractions are turned away before the cast, and the limits lie just
    // inside the int64_t range of about 9.22e18, beyond which the cast would be undefined. "3.6e3"
    // passes as 3600 and "1.5" does not.
    if (!std::isfinite(value) || value != std::trunc(value) || value >= 9.2e18 || value <= -9.2e18)
        prop->RefuseWholeNumber("'" + text + "' no es un número entero de segundos", text);
    const auto seconds = static_cast<int64_t>(value);
    // Fitting in 64 bits is not enough; the property still checks the number against what it can
    // hold.
    prop->CheckWholeNumber(seconds, text);
    return seconds;
}

// The in-line form's conversion of an attribute to a boolean.
bool ParseBoolean(const std::string& text) {
    // Numbers are tried before words: "2" is true, "0.0" is false through the second attempt, and
    // "TRUE" is accepted in any case.
    int64_t number;
    if (TryStrToInt64(text, number)) return number != 0;
    double real;
    if (TryStrToFloat(text, real)) return real != 0.0;
    std::string trimmed = Trim(text);
    if (SameText(trimmed, "true")) return true;
    if (SameText(trimmed, "false")) return false;
    throw EConvertError("'" + text + "' no es un valor booleano válido");
}

std::string DateTimeText(TEnumUserTypes type, TDateTime value) {
    // In these patterns nn means minutes, as mm is the month. The default branch serves utHora,
    // the only other type ValueText sends here.
    switch (type) {
    case utFechaHora:
        return FormatDateTime("dd/mm/yyyy hh:nn:ss", value);
    case utFecha:
        return FormatDateTime("dd/mm/yyyy", value);
    default:
        return FormatDateTime("hh:nn:ss", value);
    }
}

// The value text of a property (every data type but 17 and 23); false when the property's
// sub-object (types 16 and 18) does not exist, so that nothing is written for it.
bool ValueText(TAutomaticObject* object, const AutomaticPropertyBase* prop, std::string& text) {
    switch (prop->m_Type) {
    case utBoolean:
        // Any nonzero value becomes "1", which both the strict and the in-line readers understand.
        text.assign(1, prop->GetValue<int64_t>(object) != 0 ? '1' : '0');
        return true;
    case utShort:
    case utEnumerado:
        // The getter hands over 64 bits; the cast brings the number back to the 16 bits of these
        // types before it is printed.
        text = IntToStr(static_cast<int16_t>(prop->GetValue<int64_t>(object)));
        return true;
    case utInteger:
    case utLong:
    case utReferencia:
    case utNodoClasificacion:
        text = IntToStr(static_cast<int32_t>(prop->GetValue<int64_t>(object)));
        return true;
    case utColor:
        // The colour is printed as a signed number with the same 32 bits: 0xFF000000 is written as
        // -16777216.
        text = IntToStr(static_cast<int32_t>(static_cast<uint32_t>(prop->GetValue<int64_t>(object))));
        return true;
    case utDouble:
    case utMoneda:
        // Fifteen significant digits give clean decimals but not every bit of a double: one third
        // is written as 0.333333333333333.
        text = FloatToStrF(prop->GetValue<double>(object), TFloatFormat::ffGeneral, 15, 0);
        return true;
    case utFechaHora:
    case utFecha:
    case utHora:
        text = DateTimeText(prop->m_Type, prop->GetValue<TDateTime>(object));
        return true;
    case utDuracion:
        text = prop->GetValue<TDuration>(object).GetString();
        return true;
    case utReferenciaMultiple:
        text = IntToStr(prop->GetValue<TSmartRef>(object).Value());
        return true;
    case utString:
    case utStringMemo:
        text = prop->GetValue<std::string>(object);
        return true;
    case utReferenciaObjeto: {
        TAutomaticObject* nested = prop->GetValue<TAutomaticObject*>(object);
        // Returning false differs from giving an empty text: the caller then writes no element or
        // attribute, and a later read leaves the property alone.
        if (!nested) return false;
        text = TAutomaticObject::GetAsString(prop->m_Class, nested);
        return true;
    }
    case utPropiedadFisica: {
        TPhysicalProperty* quantity = prop->GetValue<TPhysicalProperty*>(object);
        if (!quantity) return false;
        text = quantity->AsString();
        return true;
    }
    case utTFecha:
        text = prop->GetValue<TFecha>(object).GetString();
        return true;
    case utListaIDs:
        // The IDs 4 and 7 become "4;7", which ReadProperty splits at the same separator.
        text = RutinasText::ToString(";", prop->GetValue<TObjectRefList>(object));
        return true;
    default:
        ThrowUnsupported(prop, true);
    }
}

// --- Writing one property ------------------------------------------------------------------

void WriteProperty(pugi::xml_node& node, TAutomaticObject* object, const AutomaticPropertyBase* prop,
                   TForm form) {
    // The type is checked before anything is added, so an unsupported property leaves no empty
    // element behind.
    if (!IsSupported(prop->m_Type)) ThrowUnsupported(prop, true);
    switch (prop->m_Type) {
    case utPropiedadCompleja: {
        TComplexProperty* value = prop->GetValue<TComplexProperty*>(object);
        if (!value) return;
        // An embedded value has properties of its own and cannot fit in an attribute, so it gets a
        // child element even in the in-line form. Its own class number selects the descriptors
        // used inside.
        pugi::xml_node child = AddChild(node, prop->m_Name);
        if (form == TForm::InLine)
            TXMLStream::WriteObjectInLine(child, value->GetClass(), value);
        else
            TXMLStream::WriteObject(child, value->GetClass(), value);
        return;
    }
    case utListaStrings: {
        std::vector<std::string> items = prop->GetValue<std::vector<std::string>>(object);
        if (form == TForm::InLine) {
            // Numbering starts at 1, giving NAME_1, NAME_2 and so on. An empty list writes no
            // attribute at all, so reading it back leaves the target's list as it was.
            for (size_t i = 0; i < items.size(); ++i)
                SetAttribute(node, prop->m_Name + "_" + std::to_string(i + 1), items[i]);
        } else if (form == TForm::Element) {
            // The child is created even for an empty list, so here a read does set an empty list.
            pugi::xml_node child = AddChild(node, prop->m_Name);
            for (size_t i = 0; i < items.size(); ++i) {
                pugi::xml_node item = AddChild(child, "String_" + std::to_string(i + 1));
                SetAttribute(item, "value", items[i]);
            }
        } else {
            pugi::xml_node child = AddChild(node, prop->m_Name);
            SetText(child, RutinasText::ToString(";", items));
        }
        return;
    }
    default: {
        std::string text;
        if (!ValueText(object, prop, text)) return;
        if (form == TForm::InLine) {
            SetAttribute(node, prop->m_Name, text);
        } else {
            pugi::xml_node child = AddChild(node, prop->m_Name);
            SetText(child, text);
        }
    }
    }
}

bool WriteProperties(pugi::xml_node node, TAutomaticObject* object, const TPropertyList& props, TForm form) {
    // A null object or node is reported as false, not thrown, and nothing is written. Callers rely
    // on this to stop at a null entry in a list.
    if (!object || !node) return false;
    for (const AutomaticPropertyBase* prop : props) {
        // Selected lists may contain properties that cannot be read, so each one is asked.
        if (!prop->HasGetter()) continue;
        try {
            WriteProperty(node, object, prop, form);
        } catch (const std::exception& e) {
            // The property's label goes in front of the original message. For embedded values this
            // repeats at each level, so the text leads from the outer property to the inner one.
            // What was written before the failure stays in the node.
            throw Exception("Excepción en TXMLStream::WriteObject deserializando la propiedad " +
                            prop->m_Label + CRLF + e.what());
        }
    }
    return true;
}

// --- Reading one property ------------------------------------------------------------------

// Converts `text` by the property's data type and hands the value to its setter; the
// sub-objects of types 16, 17 and 18 are filled in place. `element` is the property's child
// element (element and selector forms) or the object's own element (in-line form).
void ReadProperty(const pugi::xml_node& element, const std::string& text, TAutomaticObject* object,
                  const AutomaticPropertyBase* prop, TForm form) {
    if (!IsSupported(prop->m_Type)) ThrowUnsupported(prop, false);
    switch (prop->m_Type) {
    case utBoolean: {
        // Only the in-line form accepts decimals and the words true and false; the other forms
        // take an integer.
        bool value = form == TForm::InLine ? ParseBoolean(text) : StrToInt(text) != 0;
        prop->SetValue<int64_t>(object, value ? 1 : 0);
        return;
    }
    case utShort:
    case utEnumerado:
    case utInteger:
    case utLong:
    case utColor:
        // WholeNumber applies the property's own limits, so a number too large for a utShort is
        // refused instead of being cut.
        prop->SetValue<int64_t>(object, prop->WholeNumber(text));
        return;
    case utReferencia:
    case utNodoClasificacion:
        // Only the in-line form takes an empty text as "no object"; the other forms pass it to the
        // property's rule.
        prop->SetValue<int64_t>(object,
                                form == TForm::InLine ? ReferenceID(prop, text) : prop->WholeNumber(text));
        return;
    case utReferenciaMultiple: {
        // The rule has already confined the number to what the property holds when the cast to 32
        // bits is made.
        const int64_t ref = form == TForm::InLine ? ReferenceID(prop, text) : prop->WholeNumber(text);
        prop->SetValue<TSmartRef>(object, TSmartRef(static_cast<int32_t>(ref)));
        return;
    }
    case utDouble:
    case utMoneda:
        prop->SetValue<double>(object, StrToFloat(text));
        return;
    case utFechaHora:
    case utFecha:
    case utHora:
        prop->SetValue<TDateTime>(object, StrToDateTime(text));
        return;
    case utDuracion:
        prop->SetValue<TDuration>(object, TDuration(ReadSeconds(prop, text), dtStored));
        return;
    case utTFecha:
        prop->SetValue<TFecha>(object, TFecha(ReadSeconds(prop, text)));
        return;
    case utString:
    case utStringMemo:
        prop->SetValue<std::string>(object, text);
        return;
    case utReferenciaObjeto: {
        // The embedded object is changed where it is, without calling a setter. When it does not
        // exist, the text is ignored.
        TAutomaticObject* nested = prop->GetValue<TAutomaticObject*>(object);
        if (nested) TAutomaticObject::SetFromString(prop->m_Class, nested, text);
        return;
    }
    case utPropiedadFisica: {
        TPhysicalProperty* quantity = prop->GetValue<TPhysicalProperty*>(object);
        if (quantity) quantity->FromString(text);
        return;
    }
    case utPropiedadCompleja: {
        TComplexProperty* value = prop->GetValue<TComplexProperty*>(object);
        if (!value) return;
        // In the in-line form the element is that of the owner, so the child is looked up here; in
        // the other forms the caller has already found it.
        if (form == TForm::InLine)
            TXMLStream::ReadObjectInLine(FindChild(element, prop->m_Name), value->GetClass(), value);
        else
            TXMLStream::ReadObject(element, value->GetClass(), value);
        return;
    }
    case utListaIDs: {
        TObjectRefList ids;
        RutinasText::GetNumbers(text, ";", ids);
        // A text without any number leaves the current list in place.
        if (!ids.empty()) prop->SetValue<TObjectRefList>(object, ids);
        return;
    }
    case utListaStrings: {
        std::vector<std::string> items;
        if (form == TForm::Selector) {
            RutinasText::GetStrings(text, ";", items);
            // An empty selector text means nothing to set, unlike the element form below, where an
            // element without items empties the list.
            if (items.empty()) return;
        } else if (form == TForm::Element) {
            for (pugi::xml_node item = FirstElement(element); item; item = NextElement(item))
                items.push_back(item.attribute("value").value());
        } else {
            // The count stops at the first gap: NAME_1, NAME_2 and NAME_4 give two items.
            for (size_t i = 1;; ++i) {
                pugi::xml_attribute attr =
                    element.attribute((prop->m_Name + "_" + std::to_string(i)).c_str());
                if (!attr) break;
                items.push_back(attr.value());
            }
        }
        prop->SetValue<std::vector<std::string>>(object, items);
        return;
    }
    default:
        ThrowUnsupported(prop, false);
    }
}

// The value of a property as a message may quote it: a secret one (a password) never is.
std::string Quoted(const AutomaticPropertyBase* prop, const std::string& text) {
    // A property with a password character is masked, because these texts end up in error
    // messages.
    return prop->m_PasswordChar ? std::string("(oculto)") : text;
}

// A property that could not be read, as the routine that read it tells it (`message`): the
// value that was refused keeps its own words and, inside an embedded object, names the embedded
// property; any other failure names this property and its text.
EPropertyValue Refused(const std::string& message, const AutomaticPropertyBase* prop, const std::string& text,
                       const std::exception& failure) {
    // If an embedded value fails on its DATA property, the inner reader has already raised an
    // EPropertyValue about DATA. Its details are carried outward, and only the message grows at
    // each level.
    if (const auto* refused = dynamic_cast<const EPropertyValue*>(&failure))
        return EPropertyValue(message, refused->Label(), refused->Value(), refused->Type(), refused->Plain());
    return EPropertyValue(message, prop->m_Label, Quoted(prop, text), prop->m_Type);
}

// Element and selector forms.
bool ReadElements(const pugi::xml_node& node, TAutomaticObject* object, const TPropertyList& props,
                  TForm form) {
    if (!object || !node) return false;
    // The result says whether any data was found, not whether every property was. Elements
    // matching no descriptor are ignored.
    bool read = false;
    for (const AutomaticPropertyBase* prop : props) {
        if (!prop->HasSetter()) continue;
        // The loop follows the descriptors, not the document, so setters run in descriptor order
        // however the elements are arranged.
        pugi::xml_node child = FindChild(node, prop->m_Name);
        if (!child) continue;
        bool embedded = prop->m_Type == utPropiedadCompleja;
        std::string text;
        if (form == TForm::Selector) {
            text = child.text().get();
            // A typed value is an embedded object: its element holds elements, not text.
            if (text.empty() && !(embedded && FirstElement(child))) continue;
        } else if (!embedded && prop->m_Type != utListaStrings) {
            // In the element form an empty element still goes on to the setter, so a string can be
            // cleared.
            text = child.text().get();
        }
        // The mark is set before the conversion, but a failed conversion throws, so a caller never
        // gets true for a value that was refused.
        read = true;
        try {
            ReadProperty(child, text, object, prop, form);
        } catch (const std::exception& e) {
            throw Refused("Excepción en TXMLStream::ReadObject leyendo la propiedad '" + prop->m_Label +
                              "' Value='" + Quoted(prop, text) + "'" + CRLF + e.what(),
                          prop, text, e);
        }
    }
    return read;
}

// In-line form.
bool ReadAttributes(const pugi::xml_node& node, TAutomaticObject* object, const TPropertyList& props) {
    if (!object || !node) return false;
    bool read = false;
    for (const AutomaticPropertyBase* prop : props) {
        if (!prop->HasSetter()) continue;
        // A property is read only when its own data is there; the others keep their values.
        std::string text;
        if (prop->m_Type == utPropiedadCompleja) {
            if (!FindChild(node, prop->m_Name)) continue;
        } else {
            // A string list has no attribute under its plain name, so its first item, NAME_1,
            // shows whether it is present.
            std::string name = prop->m_Type == utListaStrings ? prop->m_Name + "_1" : prop->m_Name;
            pugi::xml_attribute attr = node.attribute(name.c_str());
            if (!attr) continue;
            text = attr.value();
        }
        read = true;
        try {
            // The whole element is passed because embedded values and string lists look up their
            // own child or numbered attributes in it.
            ReadProperty(node, text, object, prop, TForm::InLine);
        } catch (const std::exception& e) {
            throw Refused(
                "Excepción en TXMLStream::ReadObjectInLine leyendo la propiedad Obj=" + object->ClassName() +
                    ", Prop=" + prop->m_Label + ", Value=" + Quoted(prop, text) + CRLF + e.what(),
                prop, text, e);
        }
    }
    return read;
}

// --- List headers --------------------------------------------------------------------------

void WriteHeader(pugi::xml_node& root, const TPropertyList& props) {
    // The header must be the root's first child, since the list readers skip one element before
    // the rows. Each property gives an element with its label and description as attributes.
    pugi::xml_node header = AddChild(root, "DESCRIPTIONS");
    for (const AutomaticPropertyBase* prop : props) {
        pugi::xml_node item = AddChild(header, prop->m_Name);
        SetAttribute(item, "ALIAS", prop->m_Label);
        SetAttribute(item, "DESCRIPTION", prop->m_Description);
    }
}

} // namespace

// -----------------------------------------------------------------------------------------
// Element form

bool TXMLStream::WriteObject(pugi::xml_node node, short cls, TAutomaticObject* object) {
    // The Read list holds the properties taken from the object and is therefore the one used to
    // write XML; reading XML uses the Write list.
    return WriteProperties(node, object, TAutomaticObject::GetClassProperties(ClassOf(cls)).Read, TForm::Element);
}

bool TXMLStream::WriteObject(std::string& text, short cls, TAutomaticObject* object) {
    if (!object) return false;
    TXMLDocumentPtr doc = CreateXMLDocument();
    // The class name becomes the root element and so has to be a valid XML name, or AddChild
    // throws.
    pugi::xml_node root = AddChild(*doc, object->ClassName());
    bool result = WriteObject(root, cls, object);
    text = XMLToString(*doc);
    return result;
}

bool TXMLStream::ReadObject(pugi::xml_node node, short cls, TAutomaticObject* object) {
    return ReadElements(node, object, TAutomaticObject::GetClassProperties(ClassOf(cls)).Write, TForm::Element);
}

bool TXMLStream::ReadObject(const std::string& text, short cls, TAutomaticObject* object) {
    if (text.empty()) return false;
    TXMLDocumentPtr doc = CreateXMLDocument();
    LoadXMLText(*doc, text);
    // The root's name is not compared with the class; the caller's number decides how the content
    // is read.
    return ReadObject(doc->document_element(), cls, object);
}

// -----------------------------------------------------------------------------------------
// In-line form

bool TXMLStream::WriteObjectInLine(pugi::xml_node node, short cls, TAutomaticObject* object) {
    // The node receives the attributes itself, so the caller creates one element per object, as
    // the bags do with each ROW.
    return WriteProperties(node, object, TAutomaticObject::GetClassProperties(ClassOf(cls)).Read, TForm::InLine);
}

bool TXMLStream::WriteObjectInLine(std::string& text, short cls, TAutomaticObject* object) {
    // A null object is turned away before ClassName is called on it, and the text keeps its
    // content.
    if (!object) return false;
    TXMLDocumentPtr doc = CreateXMLDocument();
    pugi::xml_node root = AddChild(*doc, object->ClassName());
    bool result = WriteObjectInLine(root, cls, object);
    text = XMLToString(*doc);
    return result;
}

bool TXMLStream::ReadObjectInLine(pugi::xml_node node, short cls, TAutomaticObject* object) {
    // The answer is false when the node carries none of the class's settable data, which callers
    // treat as a bad row.
    return ReadAttributes(node, object, TAutomaticObject::GetClassProperties(ClassOf(cls)).Write);
}

bool TXMLStream::ReadObjectInLine(const std::string& text, short cls, TAutomaticObject* object) {
    if (text.empty()) return false;
    TXMLDocumentPtr doc = CreateXMLDocument();
    LoadXMLText(*doc, text);
    return ReadObjectInLine(doc->document_element(), cls, object);
}

// -----------------------------------------------------------------------------------------
// Selector form

bool TXMLStream::WriteObject(pugi::xml_node node, short cls, TypeObjProperty selector,
                             TAutomaticObject* object) {
    // The selector narrows the class's properties to those with that flag; having a getter is
    // still checked for each one.
    return WriteProperties(node, object, TAutomaticObject::GetProperties(ClassOf(cls), selector),
                           TForm::Selector);
}

bool TXMLStream::ReadObject(pugi::xml_node node, short cls, TypeObjProperty selector,
                            TAutomaticObject* object) {
    return ReadElements(node, object, TAutomaticObject::GetProperties(ClassOf(cls), selector),
                        TForm::Selector);
}

// -----------------------------------------------------------------------------------------
// Description list

bool TXMLStream::WriteObjects(const TAutomaticObjectList& objects, short cls, std::string& text) {
    // Having nothing to write counts as success and leaves the text untouched, while WriteObjectsB
    // answers false for the same list.
    if (objects.empty()) return true;
    TXMLDocumentPtr doc = CreateXMLDocument();
    pugi::xml_node root = AddChild(*doc, "DATAPACKET");
    WriteHeader(root, TAutomaticObject::GetClassProperties(ClassOf(cls)).Write);
    const TPropertyList& props = TAutomaticObject::GetClassProperties(ClassOf(cls)).Read;
    for (TAutomaticObject* object : objects) {
        // A null entry ends the work before the text is assigned, so the caller never sees a
        // partial document.
        if (!WriteProperties(AddChild(root, "ROW"), object, props, TForm::InLine)) return false;
    }
    text = XMLToString(*doc);
    return true;
}

bool TXMLStream::ReadObjects(TAutomaticObject& prototype, TAutomaticObjectList& objects, short cls,
                             const std::string& text) {
    bool failed = false;
    if (!text.empty()) {
        TXMLDocumentPtr doc = CreateXMLDocument();
        LoadXMLText(*doc, text);
        // The first child is the header, whatever its name; the readers do not look at it.
        const TPropertyList& props = TAutomaticObject::GetClassProperties(ClassOf(cls)).Write;
        // Moving to the second child needs a first one; an empty root gives an empty node and the
        // loop does not run.
        pugi::xml_node row = FirstElement(doc->document_element());
        for (row = row ? NextElement(row) : row; row; row = NextElement(row)) {
            std::unique_ptr<TAutomaticObject> object(prototype.InstanceOf());
            // One row without recognised attributes fails the whole call. Objects from earlier
            // rows stay in the list, and conversion errors pass on to the caller as exceptions.
            if (!object || !ReadAttributes(row, object.get(), props)) {
                failed = true;
                break;
            }
            // The pointer is released only once the list has it, so an exception in push_back
            // frees the object.
            objects.push_back(object.get());
            object.release();
        }
    }
    return !failed && !objects.empty();
}

// -----------------------------------------------------------------------------------------
// Browser list

bool TXMLStream::WriteObjectsB(const TAutomaticObjectList& objects, short cls, std::string& text) {
    if (objects.empty()) return false;
    try {
        TXMLDocumentPtr doc = CreateXMLDocument();
        pugi::xml_node root = AddChild(*doc, "DATAPACKET");
        const TPropertyList props = TAutomaticObject::GetProperties(ClassOf(cls), opBrowser);
        WriteHeader(root, props);
        for (TAutomaticObject* object : objects) {
            if (!WriteProperties(AddChild(root, "ROW"), object, props, TForm::Selector)) {
                // Every failure past the first check leaves an empty text, whether it comes from a
                // null entry or from an exception.
                text.clear();
                return false;
            }
        }
        text = XMLToString(*doc);
        return true;
    } catch (...) {
        text.clear();
        return false;
    }
}

bool TXMLStream::ReadObjectsB(TAutomaticObject* prototype, TAutomaticObjectList& objects, short cls,
                              const std::string& text) {
    // The earlier size marks where this call's objects begin, so an exception can be undone
    // without touching the caller's.
    const size_t before = objects.size();
    try {
        TXMLDocumentPtr doc = CreateXMLDocument();
        LoadXMLText(*doc, text);
        pugi::xml_node row = FirstElement(doc->document_element());
        row = row ? NextElement(row) : row;
        // A document with a header but no rows is answered with false, as is a missing prototype.
        if (!row || !prototype) return false;
        const TPropertyList props = TAutomaticObject::GetProperties(ClassOf(cls), opBrowser);
        for (; row; row = NextElement(row)) {
            std::unique_ptr<TAutomaticObject> object(prototype->InstanceOf());
            // Empty cells are skipped in this form, so the new object keeps its initial values for
            // them; a row with no filled cell at all counts as unreadable.
            if (!object || !ReadElements(row, object.get(), props, TForm::Selector)) return false;
            objects.push_back(object.get());
            object.release();
        }
        return !objects.empty();
    } catch (...) {
        // Only what this call made is destroyed; the caller's own objects stay.
        for (size_t i = before; i < objects.size(); ++i)
            delete objects[i];
        // Shrinking the list removes the pointers just deleted: with 3 objects before and 2 added,
        // the size goes back to 3. The object being read at that moment was already freed by its
        // unique_ptr.
        objects.resize(before);
        return false;
    }
}
