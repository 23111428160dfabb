// The database side of the classification structure (global ClasifyMgr).
//
// Nodes (TClasifyNode, class 5) live in CLASIFY_TB like any persistent class; memberships
// (TClasifiedObject) in CLASIFY_OBJECTS_TB, one row (NODE, CLASS, ID) each. The manager
//   - creates the fixed top of the tree when it is missing: node 1 "<Master Node>" and the
//     root node n of each class n from 2 to 29 ("<" + display name + ">", owner 1, fixed);
//     nodes created later take identifiers from 30 on;
//   - loads every membership of the active objects of the classes whose managers exist, then
//     the active nodes (LoadObjects, once the other managers are built);
//   - writes a node's memberships with the node (only the difference to the stored rows);
//   - records the membership of every saved object of classes 7, 10, 11, 12, 14 and 18 under
//     the root node of its class (ClasifyObject; it is the classification service of
//     TBasicObjectMgrS while it lives);
//   - re-reads the nodes of a subtree that a tree editor marked (ReloadObject);
//   - offers the structure exchange of a remote client (SaveClasify, MustReloadClasify).
//
// For the other managers:
//   - nodes by code: GetObjectS(code, use); by identifier: GetObjectA(id, use);
//   - new nodes (unit families): GetNewObject(bsGenerico, true), then SaveObject or SaveObjects;
//   - ClasifyObject(session, node, object) classifies a saved object inside the session's
//     transaction; the tree logic of TClasifyMgrCom (IsClasified, GetClasifiedObjects ...).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Basicobjectmgrs.h"
#include "Clasifymgrcom.h"

class TClasifyMgr : public TBasicObjectMgrS, public TClasifyMgrCom, public TClasifyService {
public:
    static constexpr const char* NodesTable = "CLASIFY_TB";
    static constexpr const char* MembersTable = "CLASIFY_OBJECTS_TB";
    // The master node of the whole tree.
    static constexpr int32_t MasterNode = 1;
    // The highest identifier of a fixed node (the root node of class 29).
    static constexpr int32_t LastFixedNode = 29;

    // Checks the two tables (creating them from the scripts when missing), creates the fixed
    // nodes and installs itself as the classification service. Raises on a database error.
    TClasifyMgr();
    // Clears ClasifyMgr and the classification service, then lets go of every membership.
    ~TClasifyMgr() override;

    TBasicClass GetClass() const override { return bcClasificacion; }
    TBasicObject* iGetNewObject() override;
    // The base check, then the fixed nodes that are missing (a row of any activity counts).
    void iVerifyTables() override;
    // Creates, stores and caches one node; false (message pushed) when it cannot be stored.
    bool iSaveCategory(int32_t id, const std::string& code, const std::string& description, short isFixed,
                       int32_t owner);

    // The memberships of classes 2 to 29, then the active nodes not cached: the number of
    // nodes cached, 0 when none had to be read.
    int LoadObjects() override;
    // The memberships of one class in every node (0) or in one node: only those of active
    // objects, of classes with a manager other than nodes, memberships and users.
    void iLoadSecondaryObjects(TBasicClass cls, int32_t node = 0);

    // Re-reads the marked nodes of the subtree of `id`: a new one leaves the cache with its
    // memberships, a changed or deleted one reads its row and its memberships again and loses
    // its marks. The cached node `id` afterwards, or null.
    TBasicObject* ReloadObject(int32_t id) override;

    // Writes the memberships of a saved node inside the node's transaction: the rows the node
    // holds and the table lacks are inserted; stored rows it no longer holds are deleted, but only
    // those this program held once (another program may have added the others since the
    // memberships were read) of objects active in their own table. False, without a message, on
    // a database error.
    bool iCompleteSave(TGenericQuery* query, TBasicObject* node) override;

    // Records the membership (node, object's class, object's ID) of a saved object in the
    // session's open transaction (with no session: a query of its own). A held membership
    // costs no statement. The cache changes when that transaction commits, and only then: the
    // membership joins it, or the held one takes the object's code and description. True when
    // a new row was written; false when the membership was held (or stored) already, or on a
    // database error.
    bool ClasifyObject(TSeance* session, int32_t node, TBasicObject* object) override;
    // The classification service's unclassify: TClasifyMgrCom::UnclasifyObject.
    bool UnclasifyObject(TBasicClass cls, int32_t id) override;

    // Stores a structure received as text: the node list (object list of class 5) merged into
    // the cache, the membership list (class 6) merged into the memberships, then every node
    // of the list saved in one transaction. True when all were saved. Holds the write lock.
    int SaveClasify(int, const std::string& nodes, int, const std::string& memberships) override;
    // Compares the client's subtree (the IDs of "ClientNodesList" in the request, its root
    // first) with the stored one, order included. When they differ: true, and the reply holds
    // NodesCount, ClasifiedCount, NODES and CLASIFIED (the node and membership lists, packed).
    // Otherwise, or for an unreadable request or an empty list: false, reply untouched.
    bool MustReloadClasify(const std::string& request, std::string& reply) override;

protected:
    // Every membership taken into the cache is one this program held.
    void iMembershipHeld(const TClasifiedKey& key) override;

private:
    // Puts a membership whose row is stored into the cache, or refreshes the held one's code and
    // description.
    void iCacheMembership(const TClasifiedPtr& membership);
    // The memberships this program held once, as (class, node, object), but those whose rows its
    // saves deleted since: a node's save deletes no other row.
    void iForget(const std::vector<TClasifiedKey>& rows);
    bool iKnows(const TClasifiedKey& row);

    struct TKeyLess {
        bool operator()(const TClasifiedKey& a, const TClasifiedKey& b) const {
            return ObjClasif_Minor::Less(a, b);
        }
    };
    std::mutex m_KnownMutex;
    std::set<TClasifiedKey, TKeyLess> m_Known;
    // Alive while the manager is: actions waiting for a commit find out whether it still is.
    std::shared_ptr<TClasifyMgr*> m_Anchor;
};

// The process's classification manager, while the model layer stands.
extern TClasifyMgr* ClasifyMgr;

// Joins the classification manager to the model start-up (slot msClasify).
void RegisterClasifyMgr();
