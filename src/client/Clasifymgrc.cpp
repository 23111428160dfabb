/*
 * Keeps the client's copy of the classification tree and of which objects belong to which node,
 * and links both to the model manager and to the tree controls. A reload fetches the nodes, copies
 * the model's memberships and then recomputes the visible list. Between reloads, ClasifyObject
 * adds or refreshes a single membership, and ActualizeObject brings one object's memberships into
 * line with the model. Saving passes a permission check that depends on the root heading each
 * node's tree, and then goes to the model manager.
 */
#include "Clasifymgrc.h"

#include <memory>
#include <vector>

#include "Clasifymgr.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Translate.h"
#include "Usermgrc.h"

TClasifyMgrC* ClasifyMgrC = nullptr;

// The constructor leaves ClasifyMgrC alone; the client factory publishes the pointer once the
// manager exists.
TClasifyMgrC::TClasifyMgrC() {
    m_Mgr = this;
    // The node pointer refers to this manager's own cache, so nodes loaded later are seen through
    // it without copying.
    m_Nodes = &m_Cache;
    iStartAutomatization();
    // The hook is a static function and receives no manager, which is why usrChangeFamily works
    // through the global ClasifyMgrC. A property that is not found is skipped.
    for (const char* key : {"NUMERATOR", "DENOMINATOR"})
        if (AutomaticPropertyBase* property = TAutomaticObject::GetProperty(bcClasificacion, key))
            property->m_ChangeRef = &TClasifyMgrC::usrChangeFamily;
    iReinit(false);
}

TClasifyMgrC::~TClasifyMgrC() {
    // The comparison matters when a second manager exists: destroying an unpublished one must not
    // clear the pointer to the published one.
    if (ClasifyMgrC == this) ClasifyMgrC = nullptr;
}

TBasicObject* TClasifyMgrC::iGetNewObject() {
    return new TClasifyNode();
}

void TClasifyMgrC::Reset() {
    TBasicObjectMgrC::Reset();
    iClearClasified();
    // Recomputed with the same filter node, so the filter survives while the list no longer
    // reflects the memberships just cleared.
    ActualizeClasifiedList(GetVisibleNode());
}

int TClasifyMgrC::LoadObjects() {
    ReloadClasify(TClasifyMgr::MasterNode, true);
    return static_cast<int>(CacheSize());
}

bool TClasifyMgrC::ReloadClasify(int32_t, bool) {
    // The call is qualified because this class's own LoadObjects calls ReloadClasify; an
    // unqualified call would recurse without end.
    TBasicObjectMgrC::LoadObjects();
    auto* model = dynamic_cast<TClasifyMgrCom*>(GetModelMgr(bcClasificacion, false));
    TClasifiedSet memberships;
    // Without a model manager the collected set stays empty, and the client's memberships are
    // simply cleared below.
    if (model) model->GetClasifiedObjects(TClasifyMgr::MasterNode, memberships, true);
    std::vector<TClasifiedPtr> batch(memberships.begin(), memberships.end());
    iClearClasified();
    iAddClasified(batch);
    // The visible memberships follow the reloaded structure.
    ActualizeClasifiedList(GetVisibleNode());
    return true;
}

void TClasifyMgrC::ActualizeObject(TBasicClass cls, int32_t id) {
    auto* model = dynamic_cast<TClasifyMgrCom*>(GetModelMgr(bcClasificacion, false));
    // When the model manager is this very object, both sets would come from the same place and
    // there is nothing to bring into line.
    if (!model || model == static_cast<TClasifyMgrCom*>(this)) return;
    TClasifiedSet stored, held;
    model->GetObjectMemberships(cls, id, stored);
    GetObjectMemberships(cls, id, held);
    // Compares the two sets by key in both directions. With stored {A, B} and held {B, C}, C is
    // removed, A is added and B keeps its entry. The loops run over local sets, so changing the
    // manager's own set does not disturb them.
    for (const TClasifiedPtr& membership : held)
        if (stored.find(ObjClasif_Minor::Key(*membership)) == stored.end())
            iRemoveClasified(ObjClasif_Minor::Key(*membership));
    for (const TClasifiedPtr& membership : stored)
        if (held.find(ObjClasif_Minor::Key(*membership)) == held.end()) iAddClasified(membership);
}

bool TClasifyMgrC::ClasifyObject(int32_t node, TBasicObject* object) {
    if (!object) return false;
    // Class, node and reference together identify a membership, so an object can belong to several
    // nodes but only once to each.
    const TClasifiedKey key{object->GetClass(), node, object->GetRef()};
    if (TClasifiedPtr held = iFindClasified(key)) {
        // Held entries can be shared with the model's set, so their texts are changed under the
        // global write lock.
        TGlobalWriteLock lock;
        held->SetCode(object->GetCode());
        held->SetDescription(object->GetDescription());
        return false;
    }
    auto membership = std::make_shared<TClasifiedObject>(node, object->GetClass(), object->GetRef());
    membership->SetCode(object->GetCode());
    membership->SetDescription(object->GetDescription());
    return iAddClasified(membership);
}

int TClasifyMgrC::SaveObjects(TBasicObjectList& nodes) {
    bool edited = false;
    // Only classification nodes with edit marks count as edits; null entries and objects of other
    // types do not.
    for (TBasicObject* object : nodes) {
        auto* node = dynamic_cast<TClasifyNode*>(object);
        if (node && !node->m_NodeState.Empty()) edited = true;
    }
    if (!edited) return 0;
    // Permission is all or nothing: one refused node returns 0 before the model has saved any.
    // Unedited nodes in the list are checked as well, because the whole list is handed over.
    for (TBasicObject* node : nodes)
        if (node && !iMayChange(node, node->GetRef())) return 0;
    TBasicObjectMgr* model = iModelMgr();
    return model ? model->SaveObjects(nodes) : 0;
}

void TClasifyMgrC::GetTreeClasify(int32_t root, TClasifyTreeView* tree, TBasicObjectList& nodes) {
    if (!tree) return;
    // The references are taken from the items before Clear removes them.
    if (tree->Count() > 0) UnloadObjects(BasicList2RefList(tree->ItemNodes()), false);
    ReloadClasify(root, false);
    tree->BeginUpdate();
    tree->Clear();
    nodes.clear();
    if (TBasicObject* node = GetObjectA(root, true)) {
        iAddObjectsToTree(tree, nullptr, TBasicObjectList{node}, false);
        // Taken before the tree is sorted, so the list does not follow the alphabetical order.
        // When the root is not found, the tree and the list both stay empty.
        nodes = tree->ItemNodes();
    }
    tree->EndUpdate();
    tree->SortAlphabetically();
}

void TClasifyMgrC::iFetchNamedEmployees(int32_t node) {
    TBasicObjectMgr* model = GetModelMgr(bcEmpleado, false);
    if (!model) return;
    TClasifiedSet members;
    GetClasifiedObjects(node, bcEmpleado, members, true);
    TObjectRefList missing;
    for (const TClasifiedPtr& membership : members)
        if (membership->GetDescription().empty() && !model->ObjectExists(membership->GetRef(), true))
            missing.push_back(membership->GetRef());
    if (missing.empty()) return;
    TBasicObjectList workers;
    // One request covers all the missing employees, through the client manager if there is one.
    // The resulting list is not used; the read serves to have them cached before the tree is
    // filled.
    if (TBasicObjectMgrC* client = GetMgrC(bcEmpleado))
        client->GetObjectListID(missing, workers, false);
    else
        model->GetObjectListID(missing, workers, false);
}

int TClasifyMgrC::AddClasifyToTree(int32_t id, TClasifyTreeView* tree) {
    if (!tree) return 0;
    iFetchNamedEmployees(id);
    // The tree is not cleared first, so successive calls add their nodes beside the existing ones.
    tree->BeginUpdate();
    TBasicObject* node = GetObjectA(id, true);
    if (node) iAddObjectsToTree(tree, nullptr, TBasicObjectList{node}, true);
    tree->EndUpdate();
    tree->SortAlphabetically();
    return node ? 1 : 0;
}

TWindowRef TClasifyMgrC::ShowNodes(TWindowRef owner, int32_t node) {
    TNodesViewRequest request;
    request.Owner = owner;
    request.Node = node;
    return WindowServices.ShowNodes(request);
}

// Climbs from owner to owner until it meets a root node. For example, node 40 owned by 31, itself
// owned by 18, gives class 18 when all are cached. An owner below 2, a node owning itself, an
// uncached owner or an object that is no node gives 0.
TBasicClass TClasifyMgrC::RootClassOf(TBasicObject* object) {
    auto* node = dynamic_cast<TClasifyNode*>(object);
    // A parent chain that loops ends the walk after as many steps as there are nodes.
    for (size_t steps = CacheSize() + 2; node && steps > 0; --steps) {
        const int32_t id = node->GetRef();
        if (id >= 2 && id <= TClasifyMgrCom::LastUnfilteredNode) return static_cast<TBasicClass>(id);
        const int32_t owner = node->GetOwner();
        if (owner < 2 || owner == id) return static_cast<TBasicClass>(0);
        node = dynamic_cast<TClasifyNode*>(iCached(owner));
    }
    return static_cast<TBasicClass>(0);
}

// Without a user manager everything is allowed. Otherwise the general right on classification is
// tried first, then the right on the class heading the tree, so a user may edit one tree and not
// another. A refusal pushes a message.
bool TClasifyMgrC::iMayChange(TBasicObject* object, int32_t id) {
    if (!UserMgrC || UserMgrC->UserHavePermiss(bcClasificacion)) return true;
    const TBasicClass root = RootClassOf(object ? object : iCached(id));
    if (root != 0 && UserMgrC->UserHavePermiss(root)) return true;
    if (MessagesMgr) MessagesMgr->PushMessage(NoPermissionText(bcClasificacion));
    return false;
}

short TClasifyMgrC::usrChangeFamily(void*, TBasicClass, int32_t editedId, int32_t& value) {
    TBasicObjectList families;
    if (ClasifyMgrC) ClasifyMgrC->GetTreeClasifyL(FamiliesRoot, families);
    // The root itself is no family; a list without it (root not cached) has nothing to drop.
    if (!families.empty() && families.front()->GetRef() == FamiliesRoot) families.erase(families.begin());
    // This also catches a null ClasifyMgrC, since the list then stays empty; the later uses of the
    // pointer rely on it.
    if (families.empty()) {
        WindowServices.StopMsg(Transport::Translate("No hay familias para seleccionar"));
        return 0;
    }
    int32_t chosen = value;
    if (!WindowServices.SelObject(Transport::Translate("Seleccionar familia"), families, chosen, false)) return 0;
    if (chosen == editedId) {
        WindowServices.StopMsg(Transport::Translate("La familia no puede referenciarse a sí misma"));
        return 0;
    }
    auto* family = dynamic_cast<TClasifyNode*>(ClasifyMgrC->GetObjectA(chosen, true));
    // A family that cannot be fetched is treated as complex and refused. The answer is stored
    // before UnloadObject, after which the node pointer must not be used.
    const bool complex = !family || family->GetIsComplex();
    if (family) ClasifyMgrC->UnloadObject(chosen, false);
    if (complex) {
        WindowServices.StopMsg(Transport::Translate("No se puede seleccionar una familia compleja"));
        return 0;
    }
    // Returning 0 for the same family means the caller sees a change only when the value really
    // differs.
    if (chosen == value) return 0;
    value = chosen;
    return 1;
}
