/*
 * Keeps named typed values in two maps, one for the exchanged properties and one for their display
 * texts, and turns them into XML and back through TXMLStream. Additions go through iAdd, which
 * creates a value or keeps the existing one; new properties also enter m_Order, a list of map
 * iterators that fixes the order of the rows written. Those iterators and the walking cursor point
 * into the property map, so Reset drops them along with the values. Reading a document uses the
 * same additions, and StartAutomatization files descriptors that look a value up by name in
 * whichever bag they are handed.
 */
#include "Smartparams.h"

#include <memory>
#include <mutex>

#include "Xmldoc.h"
#include "Xmlstream.h"

namespace {

// Serialises the filing of bag descriptors.
std::mutex& RegistrationLock() {
    // A function-local static is built on first use, so bags registered during program start-up
    // already find the mutex constructed.
    static std::mutex lock;
    return lock;
}

// The descriptor of one bag property: reads the value the bag holds under its name.
class TSmartParamsProperty : public TPropertyAccess<TComplexProperty*> {
public:
    // The name is the one the descriptor shows and the key is the one the map uses; they differ
    // when a property has its own label.
    TSmartParamsProperty(const std::string& name, const std::string& key)
        : TPropertyAccess<TComplexProperty*>(utPropiedadCompleja, name), m_Key(key) {
        m_HasGetter = true;
        iResetProperties();
    }

    TComplexProperty* Get(TAutomaticObject* object) const override {
        // Descriptors belong to a class number, not to one bag, so the bag at hand may lack this
        // key; the null result then makes the XML writer leave the property out.
        auto* bag = dynamic_cast<TSmartParams*>(object);
        return bag ? bag->GetProperty(m_Key) : nullptr;
    }
    void Set(TAutomaticObject*, TComplexProperty* const&) const override { iMissing("escritura"); }
    bool Validate(TAutomaticObject*, TComplexProperty* const&) const override { return true; }

private:
    std::string m_Key;
};

// The values of a bag are written and read through the reflective properties of class 4.
void EnsureValueClass() {
    // The prototype exists only to file the descriptors of its class and is discarded at once;
    // TXMLStream finds the TYPE, DATA, OBJECTLABEL and TAG attributes through them.
    if (!TAutomaticObject::IsAutomatizationInited(bcPropiedad)) {
        TComplexProperty prototype(utString);
        prototype.StartAutomatization();
    }
}


pugi::xml_node AddChild(pugi::xml_node node, const char* name) {
    pugi::xml_node child = node.append_child(name);
    // pugixml reports a failed append with an empty node, which would swallow later writes
    // silently, so it becomes an exception here.
    if (!child) throw Exception("No se pudo añadir el elemento XML '" + std::string(name) + "'");
    return child;
}

void DeleteValues(TMapPropertyList& map) {
    for (auto& entry : map)
        delete entry.second;
    map.clear();
}

} // namespace

// m_Cursor is declared after m_Properties, so the map is already constructed when its end is
// taken.
TSmartParams::TSmartParams() : m_Cursor(m_Properties.end()) {}

// Delegating to the default constructor completes the object first: if a later addition throws,
// the destructor still runs and frees the values copied so far.
TSmartParams::TSmartParams(const TSmartParams* other) : TSmartParams() {
    if (!other) return;
    m_Class = other->m_Class;
    for (const auto& [name, value] : other->m_Properties) {
        // The label serves as the key in the copy: a property stored as "A" with the label "B" is
        // found there under "B".
        TComplexProperty* copy = AddProperty(value->ObjectLabel(), value->GetType(), value->AsString());
        copy->SetLabel(value->ObjectLabel());
        copy->SetTag(value->GetTag());
    }
}

TSmartParams::~TSmartParams() {
    Reset();
}

// -----------------------------------------------------------------------------------------
// Values

TComplexProperty* TSmartParams::iAdd(TMapPropertyList& map, const std::string& name, TEnumUserTypes type,
                                     const std::string& text, const std::string& label, bool& added) {
    TComplexProperty* value;
    auto it = map.find(name);
    added = it == map.end();
    if (added) {
        // The unique_ptr keeps the value until the map has accepted it, so a failing insertion
        // does not leak.
        auto made = std::make_unique<TComplexProperty>(type, text);
        value = made.get();
        map.emplace(name, value);
        made.release();
    } else {
        value = it->second;
    }
    value->SetLabel(label.empty() ? name : label);
    return value;
}

TComplexProperty* TSmartParams::AddProperty(const std::string& name, TEnumUserTypes type,
                                            const std::string& text, const std::string& label) {
    // Room for the new entry first, so that a failure cannot leave it out of the order.
    if (m_Order.size() == m_Order.capacity()) m_Order.reserve(m_Order.empty() ? 8 : 2 * m_Order.size());
    bool added;
    TComplexProperty* value = iAdd(m_Properties, name, type, text, label, added);
    // Only a new name joins the order, so no property is listed twice. The stored iterator stays
    // valid while others are added, because std::map insertions do not move entries.
    if (added) m_Order.push_back(m_Properties.find(name));
    return value;
}

TComplexProperty* TSmartParams::AddProperty(const std::string& name, TEnumUserTypes type, double number,
                                            const std::string& label) {
    // Fifteen digits hide the binary rounding of a double: 0.1 + 0.2 is stored as 0.3.
    return AddProperty(name, type, FloatToStrF(number, TFloatFormat::ffGeneral, 15, 0), label);
}

TComplexProperty* TSmartParams::AddProperty(const std::string& name, const TObjectRefList& ids,
                                            const std::string& label) {
    // The value is created with empty text and filled afterwards, which is why a list replaces the
    // data of an existing name while the text form leaves it alone.
    TComplexProperty* value = AddProperty(name, utListaIDs, std::string(), label);
    value->Set(ids);
    return value;
}

TComplexProperty* TSmartParams::AddPropaux(const std::string& name, TEnumUserTypes type,
                                           const std::string& text, const std::string& label) {
    bool added;
    // The flag is dropped because auxiliary values have no order list; they are walked in name
    // order.
    return iAdd(m_Propaux, name, type, text, label, added);
}

TComplexProperty* TSmartParams::GetProperty(const std::string& name) const {
    auto it = m_Properties.find(name);
    return it == m_Properties.end() ? nullptr : it->second;
}

TComplexProperty* TSmartParams::GetPropaux(const std::string& name) const {
    auto it = m_Propaux.find(name);
    return it == m_Propaux.end() ? nullptr : it->second;
}

std::vector<std::string> TSmartParams::GetPropertyNames() const {
    std::vector<std::string> names;
    names.reserve(m_Properties.size());
    for (const auto& entry : m_Properties)
        names.push_back(entry.first);
    return names;
}

std::string TSmartParams::GetAsString(const std::string& name) const {
    TComplexProperty* value = GetProperty(name);
    return value ? value->AsSmartString() : std::string();
}

TComplexPropertyList TSmartParams::GetPropertyOrder() const {
    TComplexPropertyList list;
    list.reserve(m_Order.size());
    for (const auto& it : m_Order)
        list.push_back(it->second);
    // The pointers still belong to the bag and dangle after Reset or its destruction.
    return list;
}

void TSmartParams::FirstItem() {
    m_Cursor = m_Properties.begin();
}

bool TSmartParams::IsEnd() const {
    return m_Cursor == m_Properties.end();
}

TComplexProperty* TSmartParams::GetItem() const {
    return IsEnd() ? nullptr : m_Cursor->second;
}

void TSmartParams::NextItem() {
    // Moving past the end would be undefined for a map iterator, so a finished walk stays at the
    // end.
    if (!IsEnd()) ++m_Cursor;
}

void TSmartParams::Reset() {
    // The order goes first, since its iterators would dangle once the map is cleared; the cursor
    // is reset last for the same reason.
    m_Order.clear();
    DeleteValues(m_Propaux);
    DeleteValues(m_Properties);
    m_Cursor = m_Properties.end();
}

void TSmartParams::AddParams(const TSmartParams* other) {
    if (!other) return;
    // Only names this bag already has are changed. With A=2 and B=5 here and A=3 and C=7 in the
    // other, the result is A=5 and B=5, without C.
    auto add = [](TMapPropertyList& mine, const TMapPropertyList& theirs) {
        for (auto& [name, value] : mine) {
            if (!value->IsNumber()) continue;
            auto it = theirs.find(name);
            double extra = it == theirs.end() ? 0.0 : it->second->AsDouble();
            value->Set(value->AsDouble() + extra);
        }
    };
    add(m_Propaux, other->m_Propaux);
    add(m_Properties, other->m_Properties);
}

// -----------------------------------------------------------------------------------------
// Reflective view

void TSmartParams::StartAutomatization() {
    // The check and the filing happen under one lock, so two threads cannot both find the class
    // number free and file its descriptors twice.
    std::lock_guard lock(RegistrationLock());
    // The first bag registered under a number fixes its descriptors; a bag with a different set of
    // names needs another offset.
    if (IsAutomatizationInited(m_Class)) return;
    for (const auto& it : m_Order) {
        const std::string& name = it->first;
        TComplexProperty* value = it->second;
        auto prop = std::make_unique<TSmartParamsProperty>(value->ObjectLabel(), name);
        // For a property PRICE the caption comes from the auxiliary value PRICE_LABEL, or is PRICE
        // itself when there is none; the description comes from the auxiliary value PRICE.
        TComplexProperty* caption = GetPropaux(name + "_LABEL");
        prop->m_Label = caption ? caption->AsString() : name;
        if (TComplexProperty* description = GetPropaux(name)) prop->m_Description = description->AsString();
        if (value->GetType() == utStringMemo) prop->m_Flags.Exclude(opVisible);
        AddAutomaticProperty(m_Class, prop.get());
        // The descriptor is let go only after it has been filed, so an exception before that still
        // frees it.
        prop.release();
    }
}

void TSmartParams::StartAutomatization(short offset) {
    // The number must be set before filing, since the descriptors go under m_Class. An offset of 4
    // gives 13 + 4 = 17.
    m_Class = static_cast<TBasicClass>(static_cast<uint8_t>(BaseClass + offset));
    StartAutomatization();
}

// -----------------------------------------------------------------------------------------
// XML

bool TSmartParams::WritePropaux(pugi::xml_node node) {
    EnsureValueClass();
    // The element is written even without auxiliary values, because readers take the first child
    // as the description and would otherwise lose the first property.
    pugi::xml_node description = AddChild(node, "ROWSDESCRIPTION");
    for (auto& entry : m_Propaux)
        if (!TXMLStream::WriteObjectInLine(AddChild(description, "ROW"), bcPropiedad, entry.second))
            return false;
    return true;
}

bool TSmartParams::WriteObject(pugi::xml_node node) {
    EnsureValueClass();
    for (const auto& it : m_Order)
        if (!TXMLStream::WriteObjectInLine(AddChild(node, "ROW"), bcPropiedad, it->second)) return false;
    return true;
}

bool TSmartParams::WriteObject(std::string& text) {
    try {
        TXMLDocumentPtr doc = CreateXMLDocument();
        pugi::xml_node root = AddChild(*doc, "DATAPACKET");
        // The description has to precede the rows, as the readers tell them apart by position.
        if (!WritePropaux(root) || !WriteObject(root)) return false;
        text = XMLToString(*doc);
        return true;
    } catch (...) {
        return false;
    }
}

// One ROW: a temporary value receives the four attributes, then the bag stores a value made
// anew from the temporary's name, type and data text.
bool TSmartParams::iReadValue(const pugi::xml_node& row, bool auxiliary) {
    TComplexProperty read(utString);
    // A row with none of the expected attributes counts as a failure. When two rows carry the same
    // OBJECTLABEL, the first one's type and data stay.
    if (!TXMLStream::ReadObjectInLine(row, bcPropiedad, &read)) return false;
    if (auxiliary)
        AddPropaux(read.ObjectLabel(), read.GetType(), read.AsString());
    else
        AddProperty(read.ObjectLabel(), read.GetType(), read.AsString());
    return true;
}

bool TSmartParams::ReadObject(pugi::xml_node node) {
    EnsureValueClass();
    // Rows are added to what the bag already holds; only the text form empties it first.
    for (pugi::xml_node row = FirstElement(node); row; row = NextElement(row))
        if (!iReadValue(row, false)) return false;
    return true;
}

bool TSmartParams::ReadPropaux(pugi::xml_node node) {
    EnsureValueClass();
    for (pugi::xml_node row = FirstElement(node); row; row = NextElement(row))
        if (!iReadValue(row, true)) return false;
    return true;
}

bool TSmartParams::ReadObject(const std::string& text) {
    Reset();
    try {
        EnsureValueClass();
        TXMLDocumentPtr doc = CreateXMLDocument();
        LoadXMLText(*doc, text);
        // The first child is the description, whatever its name; then one child per property.
        pugi::xml_node description = FirstElement(doc->document_element());
        // A root without children is a valid empty bag.
        if (!description) return true;
        if (!ReadPropaux(description)) return false;
        for (pugi::xml_node row = NextElement(description); row; row = NextElement(row))
            if (!iReadValue(row, false)) return false;
        return true;
    } catch (...) {
        return false;
    }
}

bool TSmartParams::WriteParams(const TSmartParamsList& bags, std::string& text) {
    if (bags.empty()) return false;
    try {
        TXMLDocumentPtr doc = CreateXMLDocument();
        pugi::xml_node root = AddChild(*doc, "DATAPACKET");
        // Only the first bag's display texts are stored, and ReadParams gives them back to the
        // first bag alone.
        if (!bags.front() || !bags.front()->WritePropaux(root)) return false;
        for (TSmartParams* bag : bags)
            if (!bag || !bag->WriteObject(AddChild(root, ParamsElement))) return false;
        text = XMLToString(*doc);
        return true;
    } catch (...) {
        return false;
    }
}

bool TSmartParams::ReadParams(TSmartParamsList& bags, const std::string& text) {
    const size_t before = bags.size();
    bool ok = true;
    try {
        TXMLDocumentPtr doc = CreateXMLDocument();
        LoadXMLText(*doc, text);
        pugi::xml_node description = FirstElement(doc->document_element());
        bool first = true;
        // The elements after the description are taken by position, whatever their name. A
        // document without any succeeds and adds no bag.
        for (pugi::xml_node node = description ? NextElement(description) : description; node && ok;
             node = NextElement(node)) {
            auto bag = std::make_unique<TSmartParams>();
            ok = bag->ReadObject(node) && (!first || bag->ReadPropaux(description));
            first = false;
            if (!ok) break;
            // The list receives the pointer before the unique_ptr lets go, so a failing push_back
            // still frees the bag.
            bags.push_back(bag.get());
            bag.release();
        }
    } catch (...) {
        ok = false;
    }
    // With 2 bags held before and a failure on the third new one, the 2 already appended are
    // deleted and the size returns to 2.
    if (!ok) {
        // Only the bags this call made are deleted; those the caller had stay.
        for (size_t i = before; i < bags.size(); ++i)
            delete bags[i];
        bags.resize(before);
    }
    return ok;
}
