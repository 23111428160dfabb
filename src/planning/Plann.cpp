/*
 * Keeps one plan in memory: planned objects per employee, free-task lists per post, and the
 * identifiers of the objects it includes. Employees' objects and free-task lists own their points;
 * the per-post view only borrows from both, so operations here that free points also discard the
 * view. FillActivitiesList builds that view and has to run before the queries by post. Free tasks
 * also exist as a packed text, which UnzipFreeTasks turns into lists and ZipFreeTasks writes back.
 * SaveToXML and LoadFromXML carry the property values, the included identifiers and the employees'
 * items, and neither packs nor unpacks the free tasks itself.
 */
#include "Plann.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "Globalmgr.h"
#include "Itemactivity.h"
#include "Itemplann.h"
#include "Rutinastext.h"
#include "Smartobject.h"
#include "Tinflaterdeflater.h"
#include "Translate.h"
#include "Xmldoc.h"
#include "Xmlstream.h"

namespace {

// Classes whose included objects the plan XML carries.
constexpr int FirstXMLClass = bcUnidadFisica;
// Both limits are inclusive in SaveToXML's loop. An included object of a class outside them is not
// written, although LoadFromXML accepts any class from 0 to 255.
constexpr int LastXMLClass = bcEstructura;

using TPointList = TBasicPointMgr::TPointList;

// Only for lists that own their points, such as copies or tasks just read; a borrowed list passed
// here would destroy points the plan still holds.
void DeleteAll(TPointList& points) {
    for (TBasicPoint* p : points)
        delete p;
    points.clear();
}

// New copies of the points (each its Instance()); nothing is left allocated when one fails.
TPointList Copies(const TPointList& points) {
    TPointList copies;
    // Reserving first means push_back never has to reallocate, so a point just returned by
    // Instance() cannot be lost between its creation and its entry in the list.
    copies.reserve(points.size());
    try {
        for (const TBasicPoint* p : points)
            copies.push_back(p->Instance());
    } catch (...) {
        DeleteAll(copies);
        throw;
    }
    return copies;
}

// Decides ownership for the queries: with copies true the caller must delete the points; otherwise
// they stay the plan's and are valid only until the plan frees them.
TPointList Result(TPointList points, bool copies) {
    return copies ? Copies(points) : points;
}

void SortPoints(TPointList& points) {
    std::stable_sort(points.begin(), points.end(), MinorPoint);
}

// The order of a post's free tasks: by post, then by start (a point that is no free task counts
// as post 0).
bool FreeTaskLess(const TBasicPoint* a, const TBasicPoint* b) {
    // Post outranks time: a task of post 3 at 10:00 goes before one of post 5 at 08:00.
    const TItemActivity* x = TItemActivity::Cast(a);
    const TItemActivity* y = TItemActivity::Cast(b);
    const int32_t pa = x ? x->GetActivity() : 0, pb = y ? y->GetActivity() : 0;
    return pa < pb || (pa == pb && a->StartValue() < b->StartValue());
}

// The PROFESSIONS number of a loaded post; false when its class has no such property.
bool ProfessionsOf(TBasicObject* post, int32_t& number) {
    AutomaticPropertyBase* prop = TAutomaticObject::GetProperty(post->GetClass(), "PROFESSIONS");
    if (!prop || !prop->HasGetter()) return false;
    // The property may be declared as a reference or as a plain integer, and both yield the same
    // number. Any other family answers false and leaves `number` untouched.
    if (prop->Family() == TValueFamily::SmartRef) {
        number = prop->GetValue<TSmartRef>(post).Value();
        return true;
    }
    if (prop->Family() == TValueFamily::Integer) {
        number = static_cast<int32_t>(prop->GetValue<int64_t>(post));
        return true;
    }
    return false;
}

// The points `part` takes of every planned object of the map, ordered by MinorPoint (stable).
template <class F> TPointList Collect(const TPlanifiedObjects& objects, F part) {
    // The parts are borrowed points, joined object by object; the stable sort then keeps map
    // order, and list order within an object, between points MinorPoint does not tell apart.
    TPointList points;
    for (const auto& [id, object] : objects) {
        TPointList some = part(*object);
        points.insert(points.end(), some.begin(), some.end());
    }
    SortPoints(points);
    return points;
}

// Compact on every point list of the map; true when one of them freed points.
template <class TMap> bool CompactAll(TMap& map) {
    bool freed = false;
    for (auto& [id, points] : map) {
        // A smaller count after Compact is the sign that points were joined and some freed, which
        // is what the callers need to know before keeping the per-post view.
        const int before = points->Count();
        points->Compact();
        freed = freed || points->Count() != before;
    }
    return freed;
}

// The set has already removed duplicates and ordered the identifiers, so posts {7, 3, 7} come out
// as 3, 7.
std::vector<int32_t> Ascending(const std::set<int32_t>& ids) {
    return std::vector<int32_t>(ids.begin(), ids.end());
}

} // namespace

TPlann::TPlann() {
    // Registers the properties of the class if no earlier plan has done so; iStartAutomatization
    // returns at once when they exist.
    StartAutomatization();
    const TDateTime now = Now();
    SetCreated(now);
    SetLastChange(now);
    SetActivity(1);
    m_State = StateNew;
    const TFecha created(now);
    // A new plan covers the whole current year: one created on 10 May runs from 1 January to 31
    // December, with execution starting on the first day. The end keeps only its date, since
    // GetEndDay adds the full last day.
    m_Start = created.StartOfYear();
    m_End = TFecha(created.EndOfYear().Date());
    m_InitPlanify = m_Start;
}

// Delegating first gives a complete empty plan, so if CopyPlann throws, the destructor still runs
// and frees what was copied. Its result is not passed on; m_Whole stays false after a copy that
// stopped early.
TPlann::TPlann(const TPlann& other) : TPlann() {
    CopyPlann(other, true);
}

TPlann::~TPlann() {
    // The qualified name states which Reset runs: inside a destructor no override of a derived
    // class could be reached anyway.
    TPlann::Reset();
}

void TPlann::iAddReferences(TObjectReferences& refs) {
    // Identifiers of zero or below are not reported as references to other objects.
    for (const ItemContainer& item : m_Objects.Objects())
        if (item.m_ID > 0) refs.push_back({item.m_Class, item.m_ID});
}

void TPlann::iStartAutomatization() {
    // The property table belongs to the class, not to the instance, so it is filled once; without
    // this test every new plan would add the properties again.
    if (IsAutomatizationInited(Class)) return;
    TBasicObject::iStartAutomatization();
    using Transport::Translate;
    using P = TPlann;
    auto add = [](AutomaticPropertyBase* p, const char* label, const char* description) {
        p->m_Label = Translate(label);
        p->m_Description = Translate(description);
        AddAutomaticProperty(Class, p);
    };
    // Gives a boolean property its display text and limits it to the values 0 and 1, each shown
    // through GetBooleanAsStr.
    auto flag = [](AutomaticProperty<bool>* p, std::string (P::*text)() const) {
        p->SetGetDatoStr(text);
        p->SetEnumLimits(0, 1, GetBooleanAsStr);
        return p;
    };
    add(new AutomaticProperty<TFecha>(utTFecha, "START_DATE", &P::GetStart, &P::SetStart), "Inicio",
        "Fecha (día) de inicio del plan");
    add(new AutomaticProperty<TFecha>(utTFecha, "END_DATE", &P::GetEnd, &P::SetEnd), "Fin",
        "Fecha (día) de fin del plan");
    add(new AutomaticProperty<TFecha>(utTFecha, "INITPLANIFY", &P::GetInitPlanify, &P::SetInitPlanify),
        "Inicio planificación", "Fecha (día) de inicio de ejecución del plan");
    add(flag(new AutomaticProperty<bool>(utBoolean, "REALPLANN", &P::GetReal, &P::SetReal), &P::GetRealStr),
        "Plan real", "Indica si el plan es real o de pruebas");
    add(flag(new AutomaticProperty<bool>(utBoolean, "LOCKED", &P::GetLocked, &P::SetLocked), &P::GetLockedStr),
        "Bloqueado", "Indica si el plan ha sido bloqueado para su modificación");
    auto* master = flag(new AutomaticProperty<bool>(utBoolean, "MASTER", &P::GetMaster, &P::SetMaster),
                        &P::GetMasterStr);
    master->m_Flags << opBrowser;
    add(master, "Maestro", "Indica si el plan es el plan maestro (director)");
    auto* lastPlanify =
        new AutomaticProperty<TDateTime>(utFechaHora, "LASTPLANIFY", &P::GetLastPlanify, &P::SetLastPlanify);
    lastPlanify->m_Flags << opReadOnly;
    add(lastPlanify, "Última planificación", "Fecha en que se lanzó la última planificación");
    auto* lastOrganize = new AutomaticProperty<TDateTime>(utFechaHora, "LASTORGANIZE", &P::GetLastOrganize,
                                                          &P::SetLastOrganize);
    lastOrganize->m_Flags << opReadOnly;
    add(lastOrganize, "Última organización", "Fecha en que se lanzó la última organización del plan");
    auto* propaux =
        new AutomaticProperty<std::string>(utStringMemo, "PROPAUX", &P::GetPropauxStr, &P::SetPropauxStr);
    propaux->m_Flags >> opVisible >> opCompare;
    add(propaux, "Propiedades auxiliares", "Lista de propiedades auxiliares");
    auto* freeTasks =
        new AutomaticProperty<std::string>(utStringMemo, "FREETASKS", &P::GetFreeTasksStr, &P::SetFreeTasksStr);
    // Like PROPAUX, this text is neither shown nor compared as a property; Compare does not look
    // at the free-task lists either.
    freeTasks->m_Flags >> opVisible >> opCompare;
    add(freeTasks, "Tareas libres", "Lista de puestos libres en el plan");
}

std::string TPlann::GetRealStr() const {
    return GetBooleanAsStr(m_Real);
}

std::string TPlann::GetLockedStr() const {
    return GetBooleanAsStr(m_Locked);
}

std::string TPlann::GetMasterStr() const {
    return GetBooleanAsStr(m_Master);
}

TFecha TPlann::GetFirstDay() const {
    return TFecha(m_Start.Date());
}

// The day after the last one, so that a range from GetFirstDay to here takes in the whole last
// day: a plan ending on 31 December gives 1 January.
TFecha TPlann::GetEndDay() const {
    return TFecha(m_End.Date()).IncDay(1);
}

// -------------------------------------------------------------------------------------------
// Object model

void TPlann::CopyFrom(const TBasicObject& source, bool deep) {
    CopyPlann(source, deep);
}

bool TPlann::CopyPlann(const TBasicObject& source, bool deep) {
    // Must come before Reset, which would otherwise delete the very content that is to be copied.
    if (&source == this) return true;
    auto* other = dynamic_cast<const TPlann*>(&source);
    if (!other) return false;
    Reset();
    // Stays false until the deep copy has finished, so a shallow or interrupted copy is not marked
    // whole.
    m_Whole = false;
    try {
        if (!iCopy(Class, const_cast<TPlann*>(other))) return false;
    } catch (const std::exception&) {
        return false;
    }
    m_State = other->m_State;
    // A shallow copy ends here with property values and state only. The deep part adds the
    // included identifiers and the employees' items; the live free-task lists and the per-post
    // view are not copied.
    if (!deep) return true;
    {
        TGlobalWriteLock lock;
        for (const ItemContainer& item : other->m_Objects.Objects())
            m_Objects.AddObject(item.m_Class, item.m_ID);
    }
    {
        TGlobalWriteLock lock;
        for (const auto& [id, object] : other->m_Workers) {
            // The unique_ptr holds the copy until the map has taken it, so a failing emplace leaks
            // nothing. Each copy keeps the plan number of its source object, because
            // TPlanifiedObject::CopyFrom takes it over.
            auto copy = std::make_unique<TPlanifiedObject>(*object);
            m_Workers.emplace(id, copy.get());
            copy.release();
        }
    }
    m_Whole = other->m_Whole;
    return true;
}

bool TPlann::Compare(const TBasicObject& other, bool deep) const {
    const bool result = TBasicObject::Compare(other, deep);
    if (!result || !deep) return result;
    auto* plan = dynamic_cast<const TPlann*>(&other);
    if (!plan) return false;
    if (m_Objects.Objects() != plan->m_Objects.Objects()) return false;
    // Equal sizes are required before the paired walk below, which tests only the end of the first
    // map. The keys need no test of their own, as each object's Compare checks the identifier.
    if (m_Workers.size() != plan->m_Workers.size()) return false;
    for (auto a = m_Workers.begin(), b = plan->m_Workers.begin(); a != m_Workers.end(); ++a, ++b)
        if (!a->second->Compare(b->second)) return false;
    return true;
}

void TPlann::Reset() {
    // The view goes first, while the points it borrows from employees and free tasks still exist.
    // Dates, state and the packed free-task text are left alone, so a later UnzipFreeTasks can
    // rebuild the lists from that text.
    ResetActivitiesList();
    iDeleteWorkers();
    m_Objects.Clear();
    ResetFreeTasks();
}

void TPlann::iDeleteWorkers() {
    TPlanifiedObjects workers;
    // Swapping first leaves the member empty before any object is destroyed, so the plan never
    // holds a pointer to a deleted one. iDeleteFreeTasks and ResetActivitiesList work the same
    // way.
    workers.swap(m_Workers);
    for (auto& [id, object] : workers)
        delete object;
}

void TPlann::iDeleteFreeTasks() {
    TListPointsMgr managers;
    managers.swap(m_FreeTasksMgr);
    for (auto& [post, mgr] : managers)
        delete mgr;
}

void TPlann::iDropView(bool freed) {
    // The view is thrown away whole rather than repaired. When nothing was freed its borrowed
    // pointers are still good and it is kept.
    if (freed) ResetActivitiesList();
}

// -------------------------------------------------------------------------------------------
// Included objects, planned employees and the per-post view

int TPlann::GetObjectsClass(TBasicClass cls, std::vector<int32_t>& ids) const {
    m_Objects.GetObjects(cls, ids);
    return static_cast<int>(ids.size());
}

bool TPlann::iAddObject(TBasicClass cls, int32_t id, TPlanifiedObjects& map) {
    // A known identifier changes nothing, not even the included objects, and answers false. The
    // test also guarantees that the emplace below inserts, so releasing the pointer afterwards is
    // right.
    if (map.count(id)) return false;
    auto object = std::make_unique<TPlanifiedObject>(id);
    object->SetClass(cls);
    object->SetPlann(GetRef());
    map.emplace(id, object.get());
    object.release();
    m_Objects.AddObject(cls, id);
    return true;
}

TPlanifiedObject* TPlann::iGetObject(int32_t id, const TPlanifiedObjects& map) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

bool TPlann::AddItemWorker(int32_t emp, TItemPlann* item) {
    // Makes sure the employee has an object; he stays in the plan even if the item is then
    // refused, in which case the item remains the caller's. A view already built does not show the
    // new item until it is filled again.
    AddWorker(emp);
    return GetWorker(emp)->AddItem(item);
}

bool TPlann::DelWorker(int32_t emp) {
    auto it = m_Workers.find(emp);
    const bool found = it != m_Workers.end();
    if (found) {
        // Holds the object until the end of this block, so the view is dropped before the
        // employee's points are destroyed.
        std::unique_ptr<TPlanifiedObject> object(it->second);
        m_Workers.erase(it);
        iDropView(true);
    }
    // Runs even when the employee had no planned object, removing an identifier that was merely
    // included; the result speaks only of the planned object.
    m_Objects.DelObject(bcEmpleado, emp);
    return found;
}

void TPlann::CompactItems() {
    bool freed = false;
    // The call stands before `|| freed` so that every employee is compacted; the other way round,
    // the first one that freed points would stop the rest.
    for (auto& [emp, object] : m_Workers)
        freed = object->CompactItems() || freed;
    iDropView(freed);
}

void TPlann::ResetActivitiesList() {
    TPlanifiedObjects view;
    view.swap(m_Activities);
    for (auto& [post, object] : view) {
        // The view's objects would delete their points on destruction, but these belong to
        // employees and free-task lists. Without emptying them first, the same points would be
        // freed twice.
        object->ClearPoints();
        delete object;
    }
}

void TPlann::FillActivitiesList(bool force) {
    // Without force an existing view is kept as it is, even if items were added since; pass true
    // to see them.
    if (!force && !m_Activities.empty()) return;
    ResetActivitiesList();
    std::vector<int32_t> posts;
    // Every included post gets an object first, so a post without any task still has an empty
    // entry in the view.
    m_Objects.GetObjects(bcPlaza, posts);
    for (int32_t post : posts)
        iAddObject(bcPlaza, post, m_Activities);
    // Has to precede the loop below: unpacking may create lists, and each post with a list needs
    // its entry in the view.
    UnzipFreeTasks();
    for (auto& [post, mgr] : m_FreeTasksMgr) {
        iAddObject(bcPlaza, post, m_Activities);
        // Only the pointers are handed over; the free-task list remains the owner.
        TPointList tasks = mgr->GetPoints();
        m_Activities[post]->Add(tasks);
    }
    for (auto& [emp, object] : m_Workers) {
        for (int i = 0, n = object->Count(); i < n; ++i) {
            TBasicPoint* p = object->GetPoint(i);
            if (!p->IsTask()) continue;
            const TItemPlann* item = TItemPlann::Cast(p);
            if (!item) continue;
            // A task whose post has no entry in the view is left out of it, though it stays in the
            // employee's object.
            if (TPlanifiedObject* view = GetActivity(item->GetActivity())) view->Add(p);
        }
    }
    // These posts mix free tasks with employees' tasks added after them, so they are sorted again.
    // The entries exist because the free-task loop above created them.
    for (auto& [post, mgr] : m_FreeTasksMgr)
        m_Activities[post]->Sort();
}

// -------------------------------------------------------------------------------------------
// Queries

TPointList TPlann::GetItemsEmp(int32_t emp, bool copies, TTimePointType type) const {
    const TPlanifiedObject* object = GetWorker(emp);
    if (!object) return {};
    TPointList points = object->GetPoints(type);
    SortPoints(points);
    return Result(std::move(points), copies);
}

TPointList TPlann::GetItemsAct(int32_t post, bool copies, TTimePointType type) const {
    // Reads the view as it stands and does not build it; before FillActivitiesList the answer is
    // empty.
    const TPlanifiedObject* object = GetActivity(post);
    if (!object) return {};
    TPointList points = object->GetPoints(type);
    SortPoints(points);
    return Result(std::move(points), copies);
}

std::vector<int32_t> TPlann::GetActivityEmp(int32_t emp) const {
    std::set<int32_t> posts;
    if (const TPlanifiedObject* object = GetWorker(emp))
        for (int i = 0, n = object->Count(); i < n; ++i) {
            const TBasicPoint* p = object->GetPoint(i);
            if (const TItemPlann* item = TItemPlann::Cast(p); item && p->IsTask()) posts.insert(item->GetActivity());
        }
    return Ascending(posts);
}

TPointList TPlann::GetActivityEmp(int32_t emp, int32_t post, bool copies) const {
    // Keeps the order of the employee's own list; unlike GetItemsEmp, nothing is sorted here.
    TPointList points;
    if (const TPlanifiedObject* object = GetWorker(emp))
        for (int i = 0, n = object->Count(); i < n; ++i) {
            TBasicPoint* p = object->GetPoint(i);
            if (const TItemPlann* item = TItemPlann::Cast(p); item && p->IsTask() && item->GetActivity() == post)
                points.push_back(p);
        }
    return Result(std::move(points), copies);
}

std::vector<int32_t> TPlann::GetWorkersAct(int32_t post) const {
    // Works on the view, so it too needs FillActivitiesList first. Employee 0 means nobody and is
    // skipped.
    std::set<int32_t> workers;
    if (const TPlanifiedObject* object = GetActivity(post))
        for (int i = 0, n = object->Count(); i < n; ++i)
            if (const TItemPlann* item = TItemPlann::Cast(object->GetPoint(i)); item && item->GetWorker() != 0)
                workers.insert(item->GetWorker());
    return Ascending(workers);
}

std::vector<int32_t> TPlann::GetFreeWorkersAct(int32_t post, const TFecha& from, const TFecha& to) const {
    // Finds employees through their own points of type tpLibre inside the range, not through the
    // post's free-task list; one matching point is enough, hence the break.
    std::set<int32_t> workers;
    for (const auto& [emp, object] : m_Workers)
        for (const TBasicPoint* p : object->GetPoints(from, to, tpLibre))
            if (const TItemPlann* item = TItemPlann::Cast(p); item && item->GetActivity() == post) {
                workers.insert(emp);
                break;
            }
    return Ascending(workers);
}

TPointList TPlann::GetWorksC() const {
    // Limited to the days of the plan, from its first day through the whole of its last; GetItems
    // below applies no date limit.
    return Collect(m_Workers, [&](const TPlanifiedObject& o) { return o.GetWorksC(GetFirstDay(), GetEndDay()); });
}

TPointList TPlann::GetFreeItems() const {
    return Collect(m_Workers, [&](const TPlanifiedObject& o) { return o.GetFreeC(GetFirstDay(), GetEndDay()); });
}

TPointList TPlann::GetItems(TTimePointType type) const {
    return Collect(m_Workers, [type](const TPlanifiedObject& o) { return o.GetPoints(type); });
}

// -------------------------------------------------------------------------------------------
// Free tasks

TBasicPointMgr* TPlann::GetFreeTasksMgr(int32_t post) const {
    auto it = m_FreeTasksMgr.find(post);
    return it == m_FreeTasksMgr.end() ? nullptr : it->second;
}

// Returns the post's list, creating it and including the post in the plan on first use.
TBasicPointMgr* TPlann::iFreeTasksMgr(int32_t post) {
    if (TBasicPointMgr* mgr = GetFreeTasksMgr(post)) return mgr;
    auto mgr = std::make_unique<TBasicPointMgr>();
    m_FreeTasksMgr.emplace(post, mgr.get());
    m_Objects.AddObject(bcPlaza, post);
    return mgr.release();
}

void TPlann::AddFreeTask(int32_t post, TItemActivity* task) {
    TBasicPointMgr* mgr = iFreeTasksMgr(post);
    // A null task still leaves the post included with an empty list. The task is added without
    // sorting, so after single additions SortFreeTasks restores the order AddFreeTasks keeps by
    // itself.
    if (task) mgr->Add(task);
}

void TPlann::AddFreeTasks(int32_t post, TPointList& tasks) {
    TBasicPointMgr* mgr = iFreeTasksMgr(post);
    mgr->Add(tasks);
    mgr->Sort(FreeTaskLess);
}

void TPlann::DelFreeTasks(int32_t post) {
    auto it = m_FreeTasksMgr.find(post);
    if (it != m_FreeTasksMgr.end()) {
        // As in DelWorker, the list lives until the block ends, so the view lets go of its points
        // before they are destroyed.
        std::unique_ptr<TBasicPointMgr> mgr(it->second);
        m_FreeTasksMgr.erase(it);
        iDropView(true);
    }
    m_Objects.DelObject(bcPlaza, post);
}

void TPlann::ResetFreeTasks() {
    // Before the deletion, so the view never outlives the points it borrows; with no lists there
    // is nothing to lose and the view stays.
    iDropView(!m_FreeTasksMgr.empty());
    iDeleteFreeTasks();
}

void TPlann::SortFreeTasks() {
    for (auto& [post, mgr] : m_FreeTasksMgr)
        mgr->Sort(FreeTaskLess);
}

void TPlann::CompactFreeTasks() {
    // Compact needs sorted lists, so SortFreeTasks comes first when tasks were added one by one.
    iDropView(CompactAll(m_FreeTasksMgr));
}

TPointList TPlann::GetFreeTasks(int32_t post, bool copies) const {
    // Does not unpack: while the free tasks exist only as text, the answer is empty. The overload
    // by profession unpacks them first.
    const TBasicPointMgr* mgr = GetFreeTasksMgr(post);
    if (!mgr) return {};
    return copies ? mgr->GetPointsCopy(GetFirstDay(), GetEndDay()) : mgr->GetPoints(GetFirstDay(), GetEndDay());
}

TPointList TPlann::GetFreeTasks(const TSmartRef& ref, const TFecha& from, const TFecha& to, bool copies) {
    UnzipFreeTasks();
    TPointList points;
    try {
        for (auto& [post, mgr] : m_FreeTasksMgr) {
            SmartObject object(bcPlaza, post);
            // A post that cannot be loaded, or whose profession is unknown or different, is passed
            // over without failing the query.
            if (!object.Load()) continue;
            int32_t professions = 0;
            if (!ProfessionsOf(object.GetPointer(), professions) || professions != ref.Value()) continue;
            TPointList part = copies ? mgr->GetPointsCopy(from, to) : mgr->GetPoints(from, to);
            points.insert(points.end(), part.begin(), part.end());
        }
    } catch (...) {
        // Only copies may be deleted here; borrowed points still belong to the free-task lists.
        if (copies) DeleteAll(points);
        throw;
    }
    std::stable_sort(points.begin(), points.end(), EqualInit);
    return points;
}

void TPlann::ZipFreeTasks() {
    // No lists means an empty text, so a text not yet unpacked must go through UnzipFreeTasks
    // first or its tasks are dropped.
    if (m_FreeTasksMgr.empty()) {
        m_FreeTasksStr.clear();
        return;
    }
    TXMLDocumentPtr doc = CreateXMLDocument();
    pugi::xml_node root = doc->append_child("DATAPACKET");
    std::string text;
    for (const auto& [post, mgr] : m_FreeTasksMgr) {
        // One element per post: ACTIVITY with the post comes first, then one DATA per task.
        // UnzipFreeTasks relies on this order, not on the names.
        pugi::xml_node node = root.append_child("FREETASKS");
        node.append_child("ACTIVITY").append_child(pugi::node_pcdata).set_value(IntToStr(post).c_str());
        for (int i = 0, n = mgr->Count(); i < n; ++i) {
            const TItemActivity* task = TItemActivity::Cast(mgr->GetPoint(i));
            if (!task) continue;
            TItemActivity::SaveToString(task, text);
            node.append_child("DATA").append_child(pugi::node_pcdata).set_value(text.c_str());
        }
    }
    m_FreeTasksStr = RutinasText::ZipAndCode64(XMLToString(*doc));
}

void TPlann::UnzipFreeTasks() {
    // Lists already in memory win over the text, which makes repeated calls cheap and keeps
    // unsaved changes from being overwritten.
    if (!m_FreeTasksMgr.empty() || m_FreeTasksStr.empty()) return;
    const TColor colour = GetTypeColor(tpLibre);
    const std::string name = GetIncidenceTypeAsStr(tpLibre);
    TXMLDocument doc;
    LoadXMLText(doc, RutinasText::Decode64AndUnzip(m_FreeTasksStr));
    // Read whole before anything is installed.
    std::vector<std::pair<int32_t, TPointList>> read;
    try {
        const pugi::xml_node root = doc.document_element();
        for (pugi::xml_node element = FirstElement(root); element; element = NextElement(element)) {
            const pugi::xml_node first = FirstElement(element);
            // A post with an ACTIVITY but no DATA is skipped, so an empty free-task list does not
            // come back after packing and unpacking.
            if (!first || !NextElement(first)) continue;
            read.emplace_back(StrToIntDef(first.child_value(), 0), TPointList());
            TPointList& tasks = read.back().second;
            for (pugi::xml_node data = NextElement(first); data; data = NextElement(data)) {
                auto task = std::make_unique<TItemActivity>();
                // A text with the wrong number of fields drops just that task, which the
                // unique_ptr frees; the others are still read.
                if (TItemActivity::LoadFromString(task.get(), data.child_value()) != TItemActivity::TextFields)
                    continue;
                // Colour and description are set from the free type on every read rather than
                // relied on from the text.
                task->SetColor(colour);
                task->SetDescription(name);
                tasks.push_back(task.get());
                task.release();
            }
        }
    } catch (...) {
        // Nothing has reached the plan yet, so freeing the tasks read so far leaves it as it was
        // before the call.
        for (auto& [post, tasks] : read)
            DeleteAll(tasks);
        throw;
    }
    // Two elements for the same post end up in one list, sorted by AddFreeTasks.
    for (auto& [post, tasks] : read)
        if (!tasks.empty()) AddFreeTasks(post, tasks);
}

// -------------------------------------------------------------------------------------------
// Plan XML

bool TPlann::SaveToXML(std::string& xml) const {
    // The text is assigned only after every part has been written, so each way of failing leaves
    // it empty.
    xml.clear();
    try {
        TXMLDocumentPtr doc = CreateXMLDocument();
        pugi::xml_node root = doc->append_child("DATAPACKET");
        if (!TXMLStream::WriteObjectInLine(root.append_child("PLANNVALUES"), Class, const_cast<TPlann*>(this)))
            return false;
        pugi::xml_node classes = root.append_child("PLANN_OBJECTS_ID");
        std::vector<int32_t> ids;
        for (int cls = FirstXMLClass; cls <= LastXMLClass; ++cls) {
            m_Objects.GetObjects(static_cast<TBasicClass>(cls), ids);
            if (ids.empty()) continue;
            // The element name is for readers of the XML; loading uses only CLASS and OBJECTS and
            // does not check COUNT.
            pugi::xml_node node = classes.append_child(GetClassAsString(static_cast<short>(cls)).c_str());
            node.append_attribute("CLASS").set_value(cls);
            node.append_attribute("COUNT").set_value(static_cast<unsigned>(ids.size()));
            node.append_attribute("OBJECTS").set_value(RutinasText::ToString(",", ids).c_str());
        }
        pugi::xml_node objects = root.append_child("PLANN_OBJECTS");
        for (const auto& [emp, object] : m_Workers)
            if (!object->WriteObject(objects.append_child("OBJECT"))) return false;
        xml = XMLToString(*doc);
        return true;
    } catch (const std::exception&) {
        xml.clear();
        return false;
    }
}

bool TPlann::LoadFromXML(const std::string& xml) {
    // The former content goes before anything is checked, so even an empty text clears the plan,
    // and a failed load leaves whatever had been read up to that point.
    Reset();
    if (xml.empty()) return false;
    try {
        TXMLDocument doc;
        LoadXMLText(doc, xml);
        const pugi::xml_node root = doc.document_element();
        const pugi::xml_node first = FirstElement(root);
        if (!first || !NextElement(first)) return false;
        const pugi::xml_node values = root.child("PLANNVALUES");
        const pugi::xml_node classes = root.child("PLANN_OBJECTS_ID");
        const pugi::xml_node objects = root.child("PLANN_OBJECTS");
        // All three sections are required, even when they hold no elements.
        if (!values || !classes || !objects) return false;
        // Comes before the employees because each of their objects is given the plan number from
        // GetRef() below.
        if (!TXMLStream::ReadObjectInLine(values, Class, this)) return false;
        std::vector<int32_t> ids;
        for (pugi::xml_node node = FirstElement(classes); node; node = NextElement(node)) {
            const int32_t cls = StrToInt(GetAttributeText(node, "CLASS"));
            if (cls < 0 || cls > 255) return false;
            ids.clear();
            RutinasText::GetNumbers(GetAttributeText(node, "OBJECTS"), ",", ids);
            for (int32_t id : ids)
                m_Objects.AddObject(static_cast<TBasicClass>(cls), id);
        }
        for (pugi::xml_node node = objects.child("OBJECT"); node; node = node.next_sibling("OBJECT")) {
            auto object = std::make_unique<TPlanifiedObject>(0);
            if (!object->ReadObject(node)) return false;
            // An employee may appear once: a second OBJECT with ID_OBJECT 5 ends the load with
            // false.
            if (m_Workers.count(object->GetRef())) return false;
            // The OBJECT element carries neither the object's class nor its plan, so both are set
            // here. The employee is not added to the included identifiers; those come from
            // PLANN_OBJECTS_ID alone.
            object->SetClass(bcEmpleado);
            object->SetPlann(GetRef());
            m_Workers.emplace(object->GetRef(), object.get());
            object.release();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
