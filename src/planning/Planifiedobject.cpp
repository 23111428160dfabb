/*
 * Keeps the plan of one object as a list of points and copies, edits, compares and exchanges it as
 * XML. The points are held by their box part, so code that needs item data goes through
 * TItemPlann::Cast and passes over points that are not items. Adding and merging rest on the base
 * list, and a refused point is not kept by it. Item setters leave the cached end as it was, which
 * is why RestartEnd runs before an item is added or merged and after it is read or lengthened by a
 * join.
 */
#include "Planifiedobject.h"

#include <algorithm>
#include <memory>

#include "Basicobject.h"
#include "Cyclepoint.h"
#include "Itemplann.h"
#include "Planifyrest.h"
#include "Smartobject.h"
#include "Sysutils.h"
#include "Worker.h"
#include "Xmldoc.h"

namespace {

// The text of a property of a loaded object, by name; empty when the class has no such
// property. With `display`, the property's display text when it has one.
std::string PropertyText(TBasicObject* object, const char* name, bool display) {
    AutomaticPropertyBase* prop = TAutomaticObject::GetProperty(object->GetClass(), name);
    if (!prop || !prop->HasGetter()) return {};
    return object->GetAsString(prop, display);
}

// ID_OBJECT of an OBJECT element: 0 when absent or empty.
int32_t ObjectId(const pugi::xml_node& node) {
    const std::string text = GetAttributeText(node, "ID_OBJECT");
    return text.empty() ? 0 : StrToInt(text);
}

} // namespace

TPlanifiedObject::TPlanifiedObject(int32_t object) : m_Object(object) {}

// The base is built empty instead of copied, so the two lists never share point pointers; CopyFrom
// fills this one with its own items.
TPlanifiedObject::TPlanifiedObject(const TPlanifiedObject& other) : TBasicPointMgr() {
    CopyFrom(other);
}

TPlanifiedObject::~TPlanifiedObject() {
    iReset();
}

bool TPlanifiedObject::CopyFrom(const TPlanifiedObject& other) {
    // Copying onto itself must stop here, since iReset would otherwise drop the very points about
    // to be copied.
    if (&other == this) return true;
    iReset();
    m_Class = other.m_Class;
    m_Plann = other.m_Plann;
    m_Object = other.m_Object;
    m_Points.reserve(other.m_Points.size());
    // Each item is duplicated by value, employee, end and display fields included. Points that are
    // not items are left out, so the copy can be shorter than the source.
    for (const TBasicPoint* p : other.m_Points)
        if (const TItemPlann* item = TItemPlann::Cast(p)) m_Points.push_back(new TItemPlann(*item));
    return true;
}

// The items follow the new employee, but their ID_ORIGWORKER stays: the owner of the post does not
// change with the plan's holder.
void TPlanifiedObject::ReasignRef(const int32_t& id) {
    m_Object = id;
    for (TBasicPoint* p : m_Points)
        if (TItemPlann* item = TItemPlann::Cast(p)) item->SetWorker(id);
}

// Equal means the same object identifier and the same items in the same order, compared property
// by property. The class and plan of the two holders are not looked at, and points that are not
// items do not count towards the sizes.
bool TPlanifiedObject::Compare(const TPlanifiedObject* other) const {
    if (!other || other->m_Object != m_Object) return false;
    auto items = [](const TPointList& points) {
        std::vector<TItemPlann*> list;
        list.reserve(points.size());
        for (TBasicPoint* p : points)
            if (TItemPlann* item = TItemPlann::Cast(p)) list.push_back(item);
        return list;
    };
    const std::vector<TItemPlann*> mine = items(m_Points), theirs = items(other->m_Points);
    if (mine.size() != theirs.size()) return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (!mine[i]->Compare(TItemPlann::Class, theirs[i])) return false;
    return true;
}

bool TPlanifiedObject::AddItem(TItemPlann* item) {
    if (!item) return false;
    item->RestartEnd();
    return AddUnique(item);
}

bool TPlanifiedObject::AddNewItem(TBasicPoint* point) {
    if (!point) return false;
    auto item = std::make_unique<TItemPlann>(static_cast<const TBasicPoint*>(point));
    // While AddUnique can still refuse, the unique_ptr owns the item and frees it on the early
    // return; it is released only once the list holds it.
    if (!AddUnique(item.get())) return false;
    TItemPlann* added = item.release();
    added->SetWorker(m_Object);
    added->SetOrigWorker(m_Object);
    if (const auto* rest = dynamic_cast<const TPlanifyRest*>(point)) {
        // A restriction brings its own code and description. RestartTexts is not run on this
        // branch, as it would replace them with texts worked out from the type and post.
        added->SetCode(rest->TBasicBox::GetCode());
        added->SetDescription(rest->GetDescription());
        added->SetActivity(rest->GetActivity());
    } else {
        // The incidence type must be in ID_ACTIVITY before RestartTexts, which takes the item's
        // type and post as they are at that moment. For other points the activity stays 0.
        if (const auto* cycle = dynamic_cast<const TCyclePoint*>(point)) added->SetActivity(cycle->GetIncidence());
        // Named by what it is, as every item: "Festivo", the incidence type's code.
        added->RestartTexts();
    }
    return true;
}

bool TPlanifiedObject::Merge(TItemPlann* item) {
    if (!item) return false;
    item->RestartEnd();
    return TBasicPointMgr::Merge(item);
}

// Takes over the points passed in: each one is either accepted by the list or deleted here, so the
// caller must not use or free them afterwards.
void TPlanifiedObject::Merge(std::vector<TBasicPoint*> points) {
    for (TBasicPoint* p : points) {
        if (auto* box = dynamic_cast<TBasicBox*>(p)) box->RestartColor();
        if (!TBasicPointMgr::Merge(p)) delete p;
    }
}

void TPlanifiedObject::SetFixedPoints(bool fixed) {
    for (TBasicPoint* p : m_Points)
        if (TItemPlann* item = TItemPlann::Cast(p); item && item->IsTask()) item->SetFixed(fixed);
}

namespace {

// Tells Compact which neighbours may become one item. Comparing GetDoneBy instead of GetDone keeps
// an item confirmed by the control apart from one confirmed by hand, though both are done. A point
// that is not an item raises no objection.
bool ItemsAlike(const TBasicPoint* a, const TBasicPoint* b) {
    const TItemPlann* x = TItemPlann::Cast(a);
    const TItemPlann* y = TItemPlann::Cast(b);
    if (!x || !y) return true;
    return x->GetActivity() == y->GetActivity() && x->GetActivityGroup() == y->GetActivityGroup() &&
           x->GetFixed() == y->GetFixed() && x->GetDoneBy() == y->GetDoneBy();
}

} // namespace

bool TPlanifiedObject::CompactItems() {
    const size_t before = m_Points.size();
    Compact(ItemsAlike);
    // Joins show only as a shorter list; with the same size there is no end to repair.
    if (m_Points.size() == before) return false;
    // A join lengthens the first item without touching its box end.
    for (TBasicPoint* p : m_Points)
        if (p->GetEndDate().Value() != p->EndValue()) p->RestartEnd();
    return true;
}

// Answers two columns, label and professions, when the object loads, otherwise just its number.
// The vector is shared by the whole thread: the next call on any of these objects overwrites it,
// so copy what must last.
const std::vector<std::string>& TPlanifiedObject::GetStrings() const {
    thread_local std::vector<std::string> columns;
    columns.clear();
    if (m_Class > 1) {
        SmartObject ref(m_Class, m_Object);
        if (ref.Load()) {
            TBasicObject* object = ref.GetPointer();
            if (m_Class == bcEmpleado)
                columns.push_back(EmployeeLabel(object->GetCode(), PropertyText(object, "FULLNAME", false)));
            else
                columns.push_back(object->GetCode());
            columns.push_back(PropertyText(object, "PROFESSIONS", true));
            return columns;
        }
    }
    columns.push_back(IntToStr(m_Object));
    return columns;
}

// -------------------------------------------------------------------------------------------
// XML

bool TPlanifiedObject::WriteObject(pugi::xml_node node) const {
    node.append_attribute("ID_OBJECT").set_value(m_Object);
    node.append_attribute("ID_CLASS").set_value(static_cast<int>(bcObjectPlan));
    node.append_attribute("CLASS").set_value(GetClassAsStringToShow(bcObjectPlan).c_str());
    pugi::xml_node items = node.append_child("ITEMS");
    // COUNT is created now but filled after the loop, because points that are not items are
    // skipped and the list size could be too high.
    pugi::xml_attribute count = items.append_attribute("COUNT");
    int written = 0;
    std::string text;
    for (const TBasicPoint* p : m_Points) {
        const TItemPlann* item = TItemPlann::Cast(p);
        if (!item) continue;
        TItemPlann::SaveToString(item, text);
        items.append_child("ITEM").append_child(pugi::node_pcdata).set_value(text.c_str());
        ++written;
    }
    count.set_value(written);
    return true;
}

bool TPlanifiedObject::ReadObject(pugi::xml_node node) {
    m_Object = ObjectId(node);
    if (!FirstElement(node)) return true;
    pugi::xml_node items = node.child("ITEMS");
    if (!items) return true;
    bool result = true;
    std::string text;
    const TItemPlann blank; // each item starts as a copy: a default item without its set-up
    for (pugi::xml_node child = FirstElement(items); child; child = NextElement(child)) {
        auto item = std::make_unique<TItemPlann>(blank);
        text.assign(child.child_value());
        // A short text stops the reading: the result is false, and the items read before it stay
        // in the list.
        if (TItemPlann::LoadFromString(item.get(), text) != TItemPlann::TextFields) {
            result = false;
            break;
        }
        // The object's own identifier replaces the employee in the text, and RestartEnd replaces
        // the end: start 28800 with duration 3600 gives 32400 whatever the end field said.
        item->SetWorker(m_Object);
        item->RestartEnd();
        m_Points.push_back(item.get());
        item.release();
    }
    // Items are appended in document order, so the list is sorted only when that order is not
    // already the list's.
    if (!std::is_sorted(m_Points.begin(), m_Points.end(), MinorPoint)) Sort();
    return result;
}

bool TPlanifiedObject::WriteObjects(std::string& text, const TPlanifiedObjectList& objects) {
    try {
        TXMLDocumentPtr doc = CreateXMLDocument();
        pugi::xml_node root = doc->append_child("DATAPACKET");
        // An empty list answers false and leaves the caller's text untouched, while the exception
        // path below empties it.
        if (objects.empty()) return false;
        pugi::xml_node list = root.append_child("PLANN_OBJECTS");
        for (const TPlanifiedObject* object : objects) {
            if (!object) throw Exception("TPlanifiedObject::WriteObjects: objeto nulo en la lista");
            object->WriteObject(list.append_child("OBJECT"));
        }
        text = XMLToString(*doc);
        return true;
    } catch (const std::exception&) {
        text.clear();
        return false;
    }
}

bool TPlanifiedObject::ReadObjects(const std::string& text, TPlanifiedObjectList& objects) {
    const size_t before = objects.size();
    try {
        TXMLDocument doc;
        LoadXMLText(doc, text);
        pugi::xml_node root = doc.document_element();
        if (!FirstElement(root)) return false;
        pugi::xml_node list = root.child("PLANN_OBJECTS");
        if (!list) return false;
        for (pugi::xml_node child = FirstElement(list); child; child = NextElement(child)) {
            auto object = std::make_unique<TPlanifiedObject>(0);
            if (!object->ReadObject(child)) return false;
            // Pushed before it is released, so that if push_back throws, the unique_ptr still
            // frees the object.
            objects.push_back(object.get());
            object.release();
        }
        return true;
    } catch (const std::exception&) {
        // Only what this call appended is undone. With 2 objects on entry and 3 read before the
        // exception, entries 2 to 4 are deleted and the list returns to 2.
        for (size_t i = before; i < objects.size(); ++i)
            delete objects[i];
        objects.resize(before);
        return false;
    }
}
