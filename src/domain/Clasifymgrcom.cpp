/*
 * Answers questions about the classification tree and changes its memberships in memory. The
 * memberships sit in m_Clasified (by class, node, object) and in m_ByObject (by class, object,
 * node), while m_Visibles holds those under the node chosen as visible; adding, removing and
 * clearing keep the three in agreement. The tree has no links downwards: ancestors are found by
 * following owners through m_Nodes, and children are worked out afresh from the same cache.
 * Changes to the cache take the process-wide write lock and then m_SetsMutex. Helpers such as
 * iNode, iCollect, iDescendants and iInVisibleTree take no lock and expect the caller to hold the
 * process-wide one.
 */
#include "Clasifymgrcom.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Translate.h"
#include "Worker.h"

namespace {

bool ByNodeId(const TBasicObject* a, const TBasicObject* b) {
    return a->GetRef() < b->GetRef();
}

} // namespace

// The by-object order ----------------------------------------------------------------------------

bool TClasifyMgrCom::ByObject::Less(const TClasifiedKey& a, const TClasifiedKey& b) {
    const int8_t ca = static_cast<int8_t>(a.Class), cb = static_cast<int8_t>(b.Class);
    if (ca != cb) return ca < cb;
    // The object comes before the node, so the memberships of one object lie side by side: object
    // 5 in nodes 10 and 31, then object 6 in node 10. ObjClasif_Minor would put object 6 between
    // the two.
    if (a.ID != b.ID) return a.ID < b.ID;
    return a.Node < b.Node;
}

bool TClasifyMgrCom::ByObject::operator()(const TClasifiedPtr& a, const TClasifiedPtr& b) const {
    return Less(ObjClasif_Minor::Key(*a), ObjClasif_Minor::Key(*b));
}
bool TClasifyMgrCom::ByObject::operator()(const TClasifiedPtr& a, const TClasifiedKey& b) const {
    return Less(ObjClasif_Minor::Key(*a), b);
}
bool TClasifyMgrCom::ByObject::operator()(const TClasifiedKey& a, const TClasifiedPtr& b) const {
    return Less(a, ObjClasif_Minor::Key(*b));
}

// Starts at the lowest possible node of the object and walks to the first membership of another
// class or object. It needs a set in the ByObject order, where these form one run. Equal iterators
// mean there is no membership. They are good only while the set is unchanged, so the caller must
// hold the lock for as long as it uses them.
std::pair<TClasifyMgrCom::TByObjectSet::const_iterator, TClasifyMgrCom::TByObjectSet::const_iterator>
TClasifyMgrCom::iObjectRange(const TByObjectSet& set, TBasicClass cls, int32_t id) {
    auto first = set.lower_bound(TClasifiedKey{cls, INT32_MIN, id});
    auto last = first;
    while (last != set.end() && (*last)->GetClass() == cls && (*last)->GetRef() == id)
        ++last;
    return {first, last};
}

// Construction -----------------------------------------------------------------------------------

TClasifyMgrCom::TClasifyMgrCom() = default;

TClasifyMgrCom::~TClasifyMgrCom() {
    // After the destructor of TClasifyMgr this runs a second time and finds the sets empty.
    iClearClasified();
}

void TClasifyMgrCom::iStartAutomatization() {
    // Two short-lived objects: starting one files the properties of its whole class, so neither
    // has to be kept.
    TClasifyNode node;
    node.StartAutomatization();
    TClasifiedObject membership;
    membership.StartAutomatization();
}

// The membership cache ---------------------------------------------------------------------------

bool TClasifyMgrCom::iAddClasified(const TClasifiedPtr& membership) {
    if (!membership) return false;
    TGlobalWriteLock lock;
    // The process-wide lock comes first and m_SetsMutex second, in each method here that takes
    // both. Taking them the other way round in one place could leave two threads waiting for each
    // other.
    std::unique_lock<std::shared_mutex> sets(m_SetsMutex);
    // This set decides: a key already held is refused before the other sets are touched, and the
    // instance held earlier stays.
    if (!m_Clasified.insert(membership).second) return false;
    m_ByObject.insert(membership);
    // Keeps the visible list current, so a membership added below the visible node appears without
    // another call of ActualizeClasifiedList.
    if (iInVisibleTree(membership->GetNode())) m_Visibles.insert(membership);
    iMembershipHeld(ObjClasif_Minor::Key(*membership));
    return true;
}

// A hook for derived managers. It is called with m_SetsMutex held, which a thread cannot lock
// twice, so an override must not call anything that asks for that mutex.
void TClasifyMgrCom::iMembershipHeld(const TClasifiedKey&) {}

void TClasifyMgrCom::iAddClasified(std::vector<TClasifiedPtr>& batch) {
    // Null entries go first because the comparisons below follow each pointer. The caller's vector
    // is changed by this and by the sort.
    batch.erase(std::remove(batch.begin(), batch.end(), nullptr), batch.end());
    // Inserted in each set's own order, a membership usually goes right after the one before
    // it (a load appends whole classes): that place is tried first.
    auto insertAfter = [](auto& set, auto& hint, const TClasifiedPtr& membership) {
        const auto& less = set.key_comp();
        // The hint fits when the new key lies strictly between its neighbours, which also proves
        // it is no duplicate. In a set of 10 and 20 with the hint at 20, key 15 goes straight in;
        // 25 and 10 fail the test and take the ordinary insert, which refuses the 10.
        if ((hint == set.end() || less(membership, *hint)) &&
            (hint == set.begin() || less(*std::prev(hint), membership))) {
            hint = std::next(set.insert(hint, membership));
            return true;
        }
        auto [it, inserted] = set.insert(membership);
        hint = std::next(it);
        return inserted;
    };
    // Sorted before the locks are taken, so other threads do not wait for it.
    std::sort(batch.begin(), batch.end(), ByObject());
    std::vector<TClasifiedPtr> added;
    added.reserve(batch.size());
    TGlobalWriteLock lock;
    std::unique_lock<std::shared_mutex> sets(m_SetsMutex);
    auto byObject = m_ByObject.begin();
    // m_ByObject decides what is new. A key held before, or repeated within the batch, is dropped
    // here. Both sets hold the same keys, so whatever passes is new to m_Clasified too.
    for (const TClasifiedPtr& membership : batch)
        if (insertAfter(m_ByObject, byObject, membership)) added.push_back(membership);
    // Sorted again, now by node, so that the hint works for the second set as well.
    std::sort(added.begin(), added.end(), ObjClasif_Minor());
    auto byNode = m_Clasified.begin();
    for (const TClasifiedPtr& membership : added) {
        insertAfter(m_Clasified, byNode, membership);
        if (iInVisibleTree(membership->GetNode())) m_Visibles.insert(membership);
        iMembershipHeld(ObjClasif_Minor::Key(*membership));
    }
}

TClasifiedPtr TClasifyMgrCom::iFindClasified(const TClasifiedKey& key) const {
    TGlobalReadLock lock;
    auto it = m_Clasified.find(key);
    // Hands out a share of the membership, which keeps it alive for the caller even if it leaves
    // the cache once the lock is released.
    return it == m_Clasified.end() ? nullptr : *it;
}

bool TClasifyMgrCom::iHoldsClasified(const TClasifiedKey& key) const {
    // This lock is enough on its own, because adding, removing and clearing hold m_SetsMutex
    // exclusively while they touch m_Clasified.
    std::shared_lock<std::shared_mutex> sets(m_SetsMutex);
    return m_Clasified.find(key) != m_Clasified.end();
}

TClasifiedPtr TClasifyMgrCom::iRemoveClasified(const TClasifiedKey& key) {
    TGlobalWriteLock lock;
    std::unique_lock<std::shared_mutex> sets(m_SetsMutex);
    auto it = m_Clasified.find(key);
    if (it == m_Clasified.end()) return nullptr;
    // A share is kept before the erase: the other two sets are searched with it, and the caller
    // receives it. An unknown key gives null and changes nothing.
    TClasifiedPtr membership = *it;
    m_Clasified.erase(it);
    m_ByObject.erase(membership);
    m_Visibles.erase(membership);
    return membership;
}

void TClasifyMgrCom::iClearClasified() {
    TGlobalWriteLock lock;
    std::unique_lock<std::shared_mutex> sets(m_SetsMutex);
    // m_VisibleNode keeps its value, so memberships added later can enter the visible list again.
    m_Visibles.clear();
    m_ByObject.clear();
    m_Clasified.clear();
}

void TClasifyMgrCom::iUnloadSecondaryObjects(int32_t node) {
    iClearNode(node);
}

void TClasifyMgrCom::iClearNode(int32_t node) {
    TGlobalWriteLock lock;
    // Collected into a separate set first, since removing entries during a walk over m_Clasified
    // would invalidate the walk's iterator. The -1 asks for memberships of every class.
    TClasifiedSet members;
    iCollect({node}, -1, members);
    for (const TClasifiedPtr& membership : members)
        iRemoveClasified(ObjClasif_Minor::Key(*membership));
}

// Copies the memberships of the given nodes, for one class or, with a negative `cls`, for each
// class present. The caller holds the process-wide lock. Nodes in ascending order keep the results
// in the order of `out`, so the insertion hint at its end fits.
void TClasifyMgrCom::iCollect(const std::vector<int32_t>& nodes, int cls, TClasifiedSet& out) const {
    // The cache is ordered by class, then node: each (class, node) pair is one run of it.
    auto collectClass = [&](TBasicClass c) {
        for (int32_t node : nodes) {
            // The smallest object identifier finds the start of a run: for class 10 and node 31
            // the search begins at (10, 31, INT32_MIN), and the loop stops at the first other
            // class or node.
            for (auto it = m_Clasified.lower_bound(TClasifiedKey{c, node, INT32_MIN});
                 it != m_Clasified.end() && (*it)->GetClass() == c && (*it)->GetNode() == node; ++it)
                out.insert(out.end(), *it);
        }
    };
    if (cls >= 0) {
        collectClass(static_cast<TBasicClass>(cls));
        return;
    }
    auto it = m_Clasified.begin();
    while (it != m_Clasified.end()) {
        const TBasicClass c = (*it)->GetClass();
        collectClass(c);
        // Jumps to the next class present instead of walking through the current one: after class
        // 10 the search goes on from class 11 with the lowest node, so memberships outside `nodes`
        // are passed over.
        const int8_t next = static_cast<int8_t>(c);
        // INT8_MAX is the last class in the signed order. One more would wrap to -128 and send the
        // search back to the front without end.
        if (next == INT8_MAX) break;
        it = m_Clasified.lower_bound(
            TClasifiedKey{static_cast<TBasicClass>(static_cast<int8_t>(next + 1)), INT32_MIN, INT32_MIN});
    }
}

// Tree questions ---------------------------------------------------------------------------------

TClasifyNode* TClasifyMgrCom::iNode(int32_t id) const {
    // Identifiers below 1 stand for no node, as in the owner 0 of the master node.
    if (id < 1 || !m_Nodes) return nullptr;
    auto it = m_Nodes->find(id);
    // The cache holds base pointers, so the class is checked before the static cast; an empty
    // entry or an object of another class gives null.
    if (it == m_Nodes->end() || !it->second || it->second->GetClass() != bcClasificacion) return nullptr;
    return static_cast<TClasifyNode*>(it->second);
}

bool TClasifyMgrCom::IsDescendant(int32_t ancestor, int32_t node) const {
    TGlobalReadLock lock;
    return iIsDescendant(ancestor, node);
}

// Climbs the owner links from `node`. With 45 owned by 31 and 31 owned by 10, the question for
// ancestor 10 meets 31 in the first step and 10 in the second. A node is not its own descendant,
// and an owner missing from the cache ends the climb with false.
bool TClasifyMgrCom::iIsDescendant(int32_t ancestor, int32_t node) const {
    if (ancestor == node) return false;
    const TClasifyNode* current = iNode(node);
    // A chain longer than the cache has looped back on itself.
    for (size_t steps = current ? m_Nodes->size() : 0; steps > 0; --steps) {
        const int32_t owner = current->GetOwner();
        if (owner < 1) return false;
        if (owner == ancestor) return true;
        current = iNode(owner);
        if (!current) return false;
    }
    return false;
}

TClasifyMgrCom::TChildren TClasifyMgrCom::iChildren() const {
    // A node knows its owner but not its children, so one pass over the cache files each node
    // under its owner's identifier. This serves a walk of several levels without a search of the
    // cache at each step.
    TChildren children;
    if (!m_Nodes) return children;
    for (const auto& entry : *m_Nodes)
        if (TClasifyNode* n = iNode(entry.first)) children[n->GetOwner()].push_back(n);
    // Sorted so that siblings come in a fixed order, whatever order the cache is walked in.
    for (auto& entry : children)
        std::sort(entry.second.begin(), entry.second.end(), ByNodeId);
    return children;
}

std::vector<int32_t> TClasifyMgrCom::iDescendants(int32_t node) const {
    std::vector<int32_t> result;
    const TChildren children = iChildren();
    // Each node is reached once: a loop through `node` does not bring it back.
    std::unordered_set<int32_t> seen{node};
    // A list of nodes still to visit takes the place of recursion, so a deep tree does not use up
    // the call stack.
    std::vector<int32_t> pending{node};
    while (!pending.empty()) {
        const int32_t parent = pending.back();
        pending.pop_back();
        auto it = children.find(parent);
        if (it == children.end()) continue;
        for (const TClasifyNode* child : it->second) {
            const int32_t id = child->GetRef();
            if (!seen.insert(id).second) continue;
            result.push_back(id);
            pending.push_back(id);
        }
    }
    // Ascending order hides the order of the walk. Callers rely on it: MustReloadClasify compares
    // such a list with the client's element by element.
    std::sort(result.begin(), result.end());
    return result;
}

unsigned TClasifyMgrCom::GetInmediateNodes(int32_t node, TBasicObjectList& nodes) const {
    nodes.clear();
    TGlobalReadLock lock;
    if (!m_Nodes) return 0;
    // A single level needs one pass over the cache, so the map of iChildren is not built here.
    for (const auto& entry : *m_Nodes)
        if (TClasifyNode* child = iNode(entry.first); child && child->GetOwner() == node) nodes.push_back(child);
    std::sort(nodes.begin(), nodes.end(), ByNodeId);
    return static_cast<unsigned>(nodes.size());
}

unsigned TClasifyMgrCom::GetTreeClasifyL(int32_t node, TObjectRefList& ids) const {
    ids.clear();
    // The node itself goes in even when it is not cached, so an unknown node gives a list of one
    // and not an empty list.
    ids.push_back(node);
    TGlobalReadLock lock;
    if (iNode(node)) {
        const std::vector<int32_t> descendants = iDescendants(node);
        ids.insert(ids.end(), descendants.begin(), descendants.end());
    }
    return static_cast<unsigned>(ids.size());
}

unsigned TClasifyMgrCom::GetTreeClasifyL(int32_t node, TBasicObjectList& nodes) const {
    nodes.clear();
    // Asked outside the lock: the owner may read the node from its table.
    TBasicObject* root = m_Mgr ? m_Mgr->GetObjectA(node, false) : nullptr;
    // Unlike the version for identifiers, this one gives an empty list when the owner cannot
    // supply the node.
    if (!root) return 0;
    nodes.push_back(root);
    TGlobalReadLock lock;
    for (int32_t id : iDescendants(node))
        if (TClasifyNode* descendant = iNode(id)) nodes.push_back(descendant);
    return static_cast<unsigned>(nodes.size());
}

// Classifying ------------------------------------------------------------------------------------

bool TClasifyMgrCom::ClasifyObjects(int32_t node, TClasifiedSet& memberships) {
    // An empty set counts as a failure. Memberships leave the caller's set as they are moved, so
    // after a failure it holds the failing one and those not reached; moves made before it are not
    // undone.
    bool result = !memberships.empty();
    TGlobalWriteLock lock;
    auto it = memberships.begin();
    while (result && it != memberships.end()) {
        TClasifiedPtr membership = *it;
        const TClasifiedKey current = ObjClasif_Minor::Key(*membership);
        // Compares the instance and not just the key. A caller's own object with the key of a held
        // one counts as a new membership, and the held one stays in its node.
        const bool cached = iFindClasified(current) == membership;
        // The membership leaves the caller's set before its key changes.
        it = memberships.erase(it);
        // The target is checked before the cache changes, so a refused membership keeps its old
        // place there. A cached one that is already in `node` meets itself here and is refused
        // too.
        if (iFindClasified(TClasifiedKey{membership->GetClass(), node, membership->GetRef()})) {
            // The failing one stays with the caller, with its new node unless the cache holds it.
            if (!cached) membership->SetNode(node);
            memberships.insert(membership);
            PushMessage(Transport::Translate("Ocurrió un error al clasificar el objeto ") + membership->GetCode());
            result = false;
            break;
        }
        // The node is part of the key in each of the sets, so the membership has to be out of them
        // while it changes and go in again afterwards.
        if (cached) iRemoveClasified(current);
        membership->SetNode(node);
        iAddClasified(membership);
    }
    return result;
}

bool TClasifyMgrCom::UnclasifyObjects(const TClasifiedSet& memberships) {
    // An empty set gives false. The loop stops at the first membership the cache does not hold,
    // and those removed before it stay removed.
    bool result = !memberships.empty();
    TGlobalWriteLock lock;
    for (auto it = memberships.begin(); result && it != memberships.end(); ++it) {
        if (iRemoveClasified(ObjClasif_Minor::Key(**it))) continue;
        PushMessage(Transport::Translate("Ocurrió un error al desclasificar el objeto ") + (*it)->GetCode());
        result = false;
    }
    return result;
}

bool TClasifyMgrCom::UnclasifyObject(TBasicClass cls, int32_t id) {
    TGlobalWriteLock lock;
    // Copied out first, because removing memberships would invalidate the iterators into
    // m_ByObject. An object without memberships leaves this set empty, and the result is false.
    TClasifiedSet members;
    auto [first, last] = iObjectRange(m_ByObject, cls, id);
    for (auto it = first; it != last; ++it)
        members.insert(*it);
    return UnclasifyObjects(members);
}

// Nodes and memberships of objects ---------------------------------------------------------------

unsigned TClasifyMgrCom::GetNodes(TBasicClass cls, int32_t id, TBasicObjectList& nodes) const {
    // The nodes found are appended: `nodes` is not cleared, and the count returned includes what
    // it held before.
    TObjectRefList ids;
    {
        TGlobalReadLock lock;
        auto [first, last] = iObjectRange(m_ByObject, cls, id);
        for (auto it = first; it != last; ++it)
            ids.push_back((*it)->GetNode());
    }
    // The owner may read a node from its table: asked outside the lock.
    for (int32_t node : ids)
        if (TBasicObject* object = m_Mgr ? m_Mgr->GetObjectA(node, false) : nullptr) nodes.push_back(object);
    return static_cast<unsigned>(nodes.size());
}

std::string TClasifyMgrCom::GetNodesStr(TBasicClass cls, int32_t id) const {
    TBasicObjectList nodes;
    if (GetNodes(cls, id, nodes) == 0) return "<N/A>";
    std::string text;
    for (TBasicObject* node : nodes) {
        if (!text.empty()) text += "; ";
        text += node->GetCode();
    }
    return text;
}

unsigned TClasifyMgrCom::GetObjectMemberships(TBasicClass cls, int32_t id, TClasifiedSet& out) const {
    out.clear();
    TGlobalReadLock lock;
    auto [first, last] = iObjectRange(m_ByObject, cls, id);
    for (auto it = first; it != last; ++it)
        out.insert(*it);
    return static_cast<unsigned>(out.size());
}

bool TClasifyMgrCom::IsClasified(TBasicClass cls, int32_t id) const {
    TGlobalReadLock lock;
    auto range = iObjectRange(m_ByObject, cls, id);
    return range.first != range.second;
}

// With the node given the key is complete, so one search in m_Clasified answers; the version
// without a node has to look at the object's run in m_ByObject.
bool TClasifyMgrCom::IsClasified(TBasicClass cls, int32_t id, int32_t node) const {
    TGlobalReadLock lock;
    return m_Clasified.find(TClasifiedKey{cls, node, id}) != m_Clasified.end();
}

unsigned TClasifyMgrCom::iGetClasifiedObjects(int32_t node, int cls, TClasifiedSet& out,
                                              bool withDescendants) const {
    out.clear();
    TGlobalReadLock lock;
    // The node counts even when it is not cached, so its own memberships are found; only the
    // search for descendants needs it in the tree.
    std::vector<int32_t> nodes{node};
    if (withDescendants && iNode(node)) {
        const std::vector<int32_t> descendants = iDescendants(node);
        nodes.insert(nodes.end(), descendants.begin(), descendants.end());
        // Puts the node in its place among its descendants, which gives iCollect the ascending
        // order it works best with. iDescendants leaves the node itself out, so it does not appear
        // twice.
        std::sort(nodes.begin(), nodes.end());
    }
    iCollect(nodes, cls, out);
    return static_cast<unsigned>(out.size());
}

unsigned TClasifyMgrCom::GetClasifiedObjects(int32_t node, TClasifiedSet& out, bool withDescendants) const {
    return iGetClasifiedObjects(node, -1, out, withDescendants);
}

unsigned TClasifyMgrCom::GetClasifiedObjects(int32_t node, TBasicClass cls, TClasifiedSet& out,
                                             bool withDescendants) const {
    return iGetClasifiedObjects(node, cls, out, withDescendants);
}

// Visibility -------------------------------------------------------------------------------------

bool TClasifyMgrCom::iInVisibleTree(int32_t node) const {
    // For a visible node up to LastUnfilteredNode there is no filter and the visible list stays
    // empty, so no node counts as inside it.
    return m_VisibleNode > LastUnfilteredNode && (node == m_VisibleNode || iIsDescendant(m_VisibleNode, node));
}

void TClasifyMgrCom::ActualizeClasifiedList(int32_t node) {
    TGlobalWriteLock lock;
    m_Visibles.clear();
    // Set before the early return, because IsVisible reads from this value whether a filter
    // applies.
    m_VisibleNode = node;
    if (node <= LastUnfilteredNode) return;
    TClasifiedSet members;
    iGetClasifiedObjects(node, -1, members, true);
    // `members` is ordered by node and m_Visibles by object, the order iObjectRange needs, so they
    // are inserted one by one into the other order.
    m_Visibles.insert(members.begin(), members.end());
}

int32_t TClasifyMgrCom::GetVisibleNode() const {
    TGlobalReadLock lock;
    return m_VisibleNode;
}

bool TClasifyMgrCom::IsVisible(TBasicClass cls, int32_t id) const {
    // The filter concerns these two classes; others pass without taking the lock.
    if (cls != bcEmpleado && cls != bcPlaza) return true;
    TGlobalReadLock lock;
    // Without a filter m_Visibles is empty, and asking it would hide each of these objects.
    if (m_VisibleNode <= LastUnfilteredNode) return true;
    auto range = iObjectRange(m_Visibles, cls, id);
    return range.first != range.second;
}

// Tree filling -----------------------------------------------------------------------------------

namespace {

// The text of a classified object in a tree: its code and, in parentheses, its description. An
// employee's name is not his description: without one he shows his name; an object with neither
// shows its code alone, never empty parentheses. The employee is looked up in the cache only.
std::string TreeLabel(const TClasifiedObject& membership) {
    if (!membership.GetDescription().empty()) return membership.GetShowCode(2);
    std::string name;
    if (membership.GetClass() == bcEmpleado)
        if (TBasicObjectMgr* workers = TBasicObjectMgr::GetMgr(bcEmpleado))
            if (auto* worker = dynamic_cast<TWorker*>(workers->TBasicObjectMgr::GetObjectA(membership.GetRef(), false)))
                name = worker->GetFullName();
    // A new employee's name starts as his code: that says nothing more.
    if (name.empty() || name == membership.GetCode()) return membership.GetCode();
    // Built in the same form as GetShowCode(2), two spaces before the parenthesis included, so
    // both kinds of label look alike in the tree.
    return membership.GetCode() + "  (" + name + ")";
}

} // namespace

void TClasifyMgrCom::iAddObjectsToTree(TClasifyTree* tree, TClasifyTree::TItem parent,
                                       const TBasicObjectList& nodes, bool withObjects) {
    if (!tree) return;
    TGlobalReadLock lock;
    // Built once and shared by all the starting nodes. The read lock is held during the whole
    // filling, since the map holds plain pointers to cached nodes.
    const TChildren children = iChildren();
    for (TBasicObject* object : nodes) {
        TClasifyNode* node = dynamic_cast<TClasifyNode*>(object);
        if (!node) continue;
        std::vector<int32_t> path;
        iAddToTree(tree, parent, node, withObjects, children, path);
    }
}

void TClasifyMgrCom::iAddToTree(TClasifyTree* tree, TClasifyTree::TItem parent, TClasifyNode* node,
                                bool withObjects, const TChildren& children, std::vector<int32_t>& path) {
    TClasifyTree::TItem item = tree->AddChildNode(parent, node->GetCode(), node);
    // The image follows the identifier: node 2 gets image 1 and node 28 gets 27, while node 29
    // would get 28, which is past the limit and becomes 21.
    const int16_t image = static_cast<int16_t>(node->GetRef() - 1);
    tree->SetImageIndex(item, image > 27 ? 21 : image);
    // Objects are added before the child nodes. With a visible node set, an object of a filtered
    // class that has no membership in that subtree is left out, even though this node holds it.
    if (withObjects) {
        TClasifiedSet members;
        iCollect({node->GetRef()}, -1, members);
        for (const TClasifiedPtr& membership : members)
            if (IsVisible(membership->GetClass(), membership->GetRef()))
                tree->AddChildObject(item, TreeLabel(*membership), membership);
    }
    auto below = children.find(node->GetRef());
    if (below == children.end()) return;
    // A node already on the way down is not added again: a looping parent chain ends here.
    path.push_back(node->GetRef());
    // The children are added without their objects, so objects appear under the starting nodes
    // alone.
    for (TClasifyNode* child : below->second)
        if (std::find(path.begin(), path.end(), child->GetRef()) == path.end())
            iAddToTree(tree, item, child, false, children, path);
    // Taken off on the way back up, so `path` holds just the ancestors of the node in hand and a
    // branch beside it is not cut short.
    path.pop_back();
}
