// The logic over the classification tree that the database manager (TClasifyMgr, global
// ClasifyMgr) and the client-side manager share, as a second base of both.
//
// The mix-in reads its owner's cache of loaded nodes and keeps the membership cache: every
// membership (TClasifiedObject) of every classified object, one per object and node. On top of
// them it answers
//   - tree questions: children, subtrees, the descendant test;
//   - classifying and unclassifying objects in memory;
//   - the nodes of an object and the memberships of a node or subtree;
//   - the visibility filter: a chosen node's subtree, outside which employees (14) and posts
//     (12) are hidden;
//   - filling a tree control (TClasifyTree) with nodes and their objects.
//
// The owner binds the mix-in (m_Mgr, m_Nodes) in its constructor before any other use. Entries
// of the node cache under identifiers of 0 and below (edit backups) are never taken for nodes.
//
// Ownership: memberships are shared (TClasifiedPtr). The cache, the visible list and the sets
// handed to callers hold the same instances; a membership lives while any of them holds it.
// Callers must not change NODE, CLASS or ID of a membership the cache holds.
//
// Threads: reads of the sets and of the node cache take the process-wide read lock, changes the
// write lock (saves in background imports insert memberships). The lock admits nested holds by
// the thread that owns it, so the owner may call everything here while holding it. Changes to
// the cache also take a lock of the mix-in's own, held for no longer than the change itself,
// which lets iHoldsClasified answer a thread that holds a database transaction open: such a
// thread must not wait for the process-wide lock, which its holder may keep while it waits for
// the database.
//
// Loops: a parent chain that loops back on itself (a node moved under its own descendant) ends
// every walk: a node is never its own descendant, and subtree lists and tree filling take each
// node once.
#pragma once

#include <cstdint>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Basicobjectmgr.h"
#include "Clasifiedobject.h"
#include "Clasifynode.h"

// The tree control that iAddObjectsToTree fills; the windows adapt it to their tree widget.
class TClasifyTree {
public:
    using TItem = void*; // an item as the control knows it; null stands for the top level

    virtual ~TClasifyTree() = default;
    // Adds an item for a node under `parent`; its data is the node.
    virtual TItem AddChildNode(TItem parent, const std::string& text, TClasifyNode* node) = 0;
    // Adds an item for a classified object under `parent`; its data is the membership.
    virtual TItem AddChildObject(TItem parent, const std::string& text, const TClasifiedPtr& membership) = 0;
    // Sets the item's image and selected-image index.
    virtual void SetImageIndex(TItem item, int index) = 0;
};

class TClasifyMgrCom {
public:
    // Filter nodes up to this identifier leave the visibility filter off: the master node and
    // the root nodes of classes 2 to 27.
    static constexpr int32_t LastUnfilteredNode = 27;

    TClasifyMgrCom();
    TClasifyMgrCom(const TClasifyMgrCom&) = delete;
    TClasifyMgrCom& operator=(const TClasifyMgrCom&) = delete;
    // Lets go of every membership it holds.
    virtual ~TClasifyMgrCom();

    // Registers the reflective properties of nodes (class 5) and memberships (class 6).
    void iStartAutomatization();

    // Drops the cached memberships of the node (they leave the visible list too).
    void iUnloadSecondaryObjects(int32_t node);
    void iClearNode(int32_t node);

    // Whether `ancestor` is a proper ancestor of `node`, walking the loaded nodes only: a node
    // missing from the cache ends the walk with false. Never true for ancestor == node.
    bool IsDescendant(int32_t ancestor, int32_t node) const;

    // Moves the memberships into the cache under `node`, in the set's order, stopping at the
    // first one whose object is in that node already: then the message "Ocurrió un error al
    // clasificar el objeto " + its code is pushed and the answer is false. The memberships taken
    // into the cache leave `memberships`; the failing one (with its new node) and those after it
    // stay. A membership the cache holds under another node is moved there. False, without a
    // message, for an empty set.
    bool ClasifyObjects(int32_t node, TClasifiedSet& memberships);
    // Takes every membership of the object out of the cache; false when it had none.
    bool UnclasifyObject(TBasicClass cls, int32_t id);
    // Takes the memberships (found by class, node and object) out of the cache and leaves them
    // to the caller, in order, stopping at the first one that is not cached: then the message
    // "Ocurrió un error al desclasificar el objeto " + its code is pushed and the answer is
    // false. False, without a message, for an empty set.
    bool UnclasifyObjects(const TClasifiedSet& memberships);

    // The loaded children of a node (of 0: the nodes without parent), by ascending identifier;
    // the list is emptied first.
    unsigned GetInmediateNodes(int32_t node, TBasicObjectList& nodes) const;
    // Appends the nodes the object belongs to, by ascending node identifier (nodes the owner
    // cannot give are skipped); the list's size afterwards.
    unsigned GetNodes(TBasicClass cls, int32_t id, TBasicObjectList& nodes) const;
    // The codes of those nodes joined by "; "; "<N/A>" for an object in no node.
    std::string GetNodesStr(TBasicClass cls, int32_t id) const;
    // The cached memberships of one object (the cache's own instances); `out` is emptied first.
    // Answers out's size.
    unsigned GetObjectMemberships(TBasicClass cls, int32_t id, TClasifiedSet& out) const;
    // Whether the object belongs to any node.
    bool IsClasified(TBasicClass cls, int32_t id) const;
    // Whether the object belongs to exactly that node (sub-nodes do not count).
    bool IsClasified(TBasicClass cls, int32_t id, int32_t node) const;

    // The cached memberships of the node, or of its whole subtree (see GetTreeClasifyL); `out`
    // is emptied first and receives the cache's own instances. Answers out's size.
    unsigned GetClasifiedObjects(int32_t node, TClasifiedSet& out, bool withDescendants) const;
    // The same, restricted to one object class.
    unsigned GetClasifiedObjects(int32_t node, TBasicClass cls, TClasifiedSet& out, bool withDescendants) const;

    // The node first, then (when it is loaded) its descendants by ascending identifier; at
    // least 1.
    unsigned GetTreeClasifyL(int32_t node, TObjectRefList& ids) const;
    // The node as the owner gives it (nothing, and 0, when it cannot), then its loaded
    // descendants by ascending identifier.
    unsigned GetTreeClasifyL(int32_t node, TBasicObjectList& nodes) const;

    // Sets the visibility filter to the subtree of `node`; up to LastUnfilteredNode the filter
    // is off. Memberships classified or unclassified later follow the filter.
    void ActualizeClasifiedList(int32_t node);
    int32_t GetVisibleNode() const;
    // True while the filter is off and for every class but employees (14) and posts (12);
    // otherwise whether the object is in a node of the filter's subtree.
    bool IsVisible(TBasicClass cls, int32_t id) const;

    // Adds each node of the list (text its code, data the node, image its identifier minus one,
    // 21 above 27) under `parent` and, below it, its loaded sub-nodes recursively. With
    // `withObjects` the visible objects of the listed nodes themselves (not of their
    // sub-nodes) are added under their node, text GetShowCode(2) (an employee without
    // description shows his name instead; nothing shows no parentheses), data the membership.
    void iAddObjectsToTree(TClasifyTree* tree, TClasifyTree::TItem parent, const TBasicObjectList& nodes,
                           bool withObjects);

protected:
    // The membership cache, for the owner (callers hold the process-wide lock while walking it).
    const TClasifiedSet& iClasified() const { return m_Clasified; }
    // Inserts into the cache (and the visible list when its node is in the filter's subtree).
    // False, cache unchanged, when a membership with that class, node and object is held.
    bool iAddClasified(const TClasifiedPtr& membership);
    // Inserts a batch (loads): the same as one iAddClasified per membership, faster for many.
    // Memberships held already are passed over. The batch comes back sorted.
    void iAddClasified(std::vector<TClasifiedPtr>& batch);
    // Told of every membership taken into the cache (its key as it is then), under the
    // process-wide lock and the mix-in's own. Nothing here.
    virtual void iMembershipHeld(const TClasifiedKey& key);
    // Whether a membership with that key is held, without the process-wide lock (for callers
    // inside a database transaction).
    bool iHoldsClasified(const TClasifiedKey& key) const;
    // The held membership with that key, or null.
    TClasifiedPtr iFindClasified(const TClasifiedKey& key) const;
    // Takes the membership with that key out of the cache and the visible list; the removed
    // one, or null when none was held.
    TClasifiedPtr iRemoveClasified(const TClasifiedKey& key);
    // Forgets every membership (destruction of the owner).
    void iClearClasified();

    TBasicObjectMgr* m_Mgr = nullptr;       // the owner; not owned
    TControledObjects* m_Nodes = nullptr;   // the owner's cache of loaded nodes; not owned

private:
    // Orders by class, object and node: the memberships of one object lie together.
    // Transparent: searched by a TClasifiedKey.
    struct ByObject {
        using is_transparent = void;
        static bool Less(const TClasifiedKey& a, const TClasifiedKey& b);
        bool operator()(const TClasifiedPtr& a, const TClasifiedPtr& b) const;
        bool operator()(const TClasifiedPtr& a, const TClasifiedKey& b) const;
        bool operator()(const TClasifiedKey& a, const TClasifiedPtr& b) const;
    };
    using TByObjectSet = std::set<TClasifiedPtr, ByObject>;
    // The loaded nodes under each parent identifier, each list by ascending identifier.
    using TChildren = std::unordered_map<int32_t, std::vector<TClasifyNode*>>;

    // The loaded node with that identifier (identifiers of 1 and more), or null. Caller locks.
    TClasifyNode* iNode(int32_t id) const;
    bool iIsDescendant(int32_t ancestor, int32_t node) const;
    // Caller locks.
    TChildren iChildren() const;
    // The loaded descendants of the node, ascending. Caller locks.
    std::vector<int32_t> iDescendants(int32_t node) const;
    // The memberships of the listed nodes (ascending), of one class or of any (cls < 0).
    void iCollect(const std::vector<int32_t>& nodes, int cls, TClasifiedSet& out) const;
    unsigned iGetClasifiedObjects(int32_t node, int cls, TClasifiedSet& out, bool withDescendants) const;
    bool iInVisibleTree(int32_t node) const;
    // The memberships of one object in the set, as a range.
    static std::pair<TByObjectSet::const_iterator, TByObjectSet::const_iterator>
    iObjectRange(const TByObjectSet& set, TBasicClass cls, int32_t id);
    void iAddToTree(TClasifyTree* tree, TClasifyTree::TItem parent, TClasifyNode* node, bool withObjects,
                    const TChildren& children, std::vector<int32_t>& path);

    mutable std::shared_mutex m_SetsMutex; // taken inside the process-wide lock, around changes
    TClasifiedSet m_Clasified;   // the cache, in the order ObjClasif_Minor
    TByObjectSet m_ByObject;     // the same memberships by object
    int32_t m_VisibleNode = 0;   // the filter node; up to LastUnfilteredNode no filter
    TByObjectSet m_Visibles;     // the memberships of the filter's subtree
};
