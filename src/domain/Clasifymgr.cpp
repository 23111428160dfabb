/*
 * Keeps the classification tree and its memberships in step with their two tables. The constructor
 * makes the fixed nodes and offers the manager as the classification service, and LoadObjects then
 * fills the membership cache before the nodes. Saving a node ends in iCompleteSave, which writes
 * the difference between the cached memberships and the stored rows. ClasifyObject works the other
 * way round: it writes its row at once and lets a callback change the cache after the commit. Such
 * callbacks reach the manager through m_Anchor, and m_Known remembers which memberships were ever
 * held, so that a save can tell its own rows from those of other programs.
 */
#include "Clasifymgr.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Controlmgrs.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Tinflaterdeflater.h"
#include "Smartparams.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Tseance.h"
#include "Xmlstream.h"

// Set by the Publish step of RegisterClasifyMgr and cleared by the destructor when it still points
// at the manager being destroyed.
TClasifyMgr* ClasifyMgr = nullptr;

namespace {

using TQueryPtr = std::unique_ptr<TGenericQuery>;

// Reports a caught exception under the name of the method that caught it. While there is no
// message manager the text is dropped, so the callers need no check of their own.
void PushCaught(const char* where, const std::exception& e) {
    if (MessagesMgr) MessagesMgr->PushException(std::string("EXP - Excepción en ") + where + CRLF + e.what());
}

// A stored or held membership of one node: the class (as a signed byte, the order of the
// membership sets) and the object.
using TMemberKey = std::pair<int, int32_t>;

// Cached memberships and table rows both pass through this conversion, so the two lists of
// iCompleteSave sort alike and can be compared pair by pair.
TMemberKey MemberKey(TBasicClass cls, int32_t id) {
    return {static_cast<int8_t>(cls), id};
}

} // namespace

// Construction -----------------------------------------------------------------------------------

TClasifyMgr::TClasifyMgr() : m_Anchor(std::make_shared<TClasifyMgr*>(this)) {
    m_MainTableName = NodesTable;
    m_Mgr = this;
    // Points at the object cache itself and not at a copy, so the tree questions of TClasifyMgrCom
    // follow each change of it without a second list to maintain.
    m_Nodes = &m_Cache;
    TClasifyMgrCom::iStartAutomatization();
    iReinit(false);
    // Called from a constructor, this resolves to TClasifyMgr's own version. The fixed nodes are
    // therefore in place before the next line lets other managers classify objects under them.
    iVerifyTables();
    SetClasifyService(this);
}

TClasifyMgr::~TClasifyMgr() {
    // The anchor goes first: a commit callback that runs from here on finds its weak pointer
    // expired and does nothing, instead of reaching a manager half destroyed.
    m_Anchor.reset();
    // Compared before clearing, here and in the next line, so that a manager which has been
    // replaced does not take its successor out of service.
    if (GetClasifyService() == this) SetClasifyService(nullptr);
    if (ClasifyMgr == this) ClasifyMgr = nullptr;
    iClearClasified();
}

TBasicObject* TClasifyMgr::iGetNewObject() {
    return new TClasifyNode();
}

// The fixed nodes --------------------------------------------------------------------------------

void TClasifyMgr::iVerifyTables() {
    if (ConnectionMgr) {
        ConnectionMgr->ControlTable(NodesTable, "PROPERTIES");
        ConnectionMgr->ControlTable(MembersTable, "NODE");
    }
    TBasicObjectMgrS::iVerifyTables();

    TObjectRefList existing;
    {
        // The block ends the query before the class nodes are saved, so the read does not stay
        // open across those writes.
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return;
        // The master node comes first because each class node names it as owner. When it cannot be
        // stored, no class node is attempted.
        if (!ObjectExists(MasterNode, false) &&
            !iSaveCategory(MasterNode, "<Master Node>", "<Node master for all Nodes>", 1, 0))
            return;
        // One statement for the whole range; a row of any activity counts.
        query->SQL.Add(std::string("SELECT ID FROM ") + NodesTable);
        // With MasterNode 1 and LastFixedNode 29 the two conditions read ID > 1 and ID < 30, which
        // is the range 2 to 29 that the loop below walks.
        query->SQL.Add("WHERE ID > " + IntToStr(MasterNode));
        query->SQL.Add("AND ID < " + IntToStr(LastFixedNode + 1));
        query->Open();
        TField& id = query->FieldByName("ID");
        for (query->First(); !query->Eof(); query->Next())
            existing.push_back(id.AsInteger());
    }
    // The binary search in the loop needs the identifiers in ascending order, and the query asks
    // for no order.
    std::sort(existing.begin(), existing.end());
    for (int32_t cls = 2; cls <= LastFixedNode; ++cls) {
        // A number in the range that has no class name gets no root node.
        if (GetClassAsString(static_cast<short>(cls)) == "<N/A>") continue;
        if (!std::binary_search(existing.begin(), existing.end(), cls)) {
            const std::string name = GetClassAsStringToShow(static_cast<short>(cls));
            iSaveCategory(cls, "<" + name + ">", "Node for classes " + name, 1, MasterNode);
        }
        // Runs for a node that was found as well as for one just made, so that the identifiers
        // given out later stay above it.
        iRaiseLastID(cls);
    }
}

bool TClasifyMgr::iSaveCategory(int32_t id, const std::string& code, const std::string& description,
                                short isFixed, int32_t owner) {
    auto node = std::make_unique<TClasifyNode>();
    node->SetRef(id);
    node->SetCode(code);
    node->SetDescription(description);
    node->SetIsFixed(isFixed != 0);
    node->SetOwner(owner);
    node->SetAllowedClass(0);
    // Stored before it is registered: a node that could not be written does not enter the cache,
    // and the unique pointer destroys it on return.
    if (!SaveObject(node.get())) {
        PushMessage("Ocurrió un error al crear el Nodo " + code);
        return false;
    }
    // Once registered, the node belongs to the cache and the unique pointer must let go. A node
    // the cache refuses is destroyed here, and the result is still true because its row was
    // written.
    if (RegisterObject(node.get())) node.release();
    return true;
}

// Loading ----------------------------------------------------------------------------------------

int TClasifyMgr::LoadObjects() {
    int result = 0;
    try {
        for (int cls = 2; cls <= LastFixedNode; ++cls)
            iLoadSecondaryObjects(static_cast<TBasicClass>(cls));
        TObjectRefList ids;
        // The result is the size of the whole cache, nodes cached earlier included, and not the
        // number read now. It stays 0 when there was nothing to read or the list could not be
        // loaded.
        if (iGetUnloadedObjects(ids, 0) > 0 && iLoadObjectsList(ids)) result = static_cast<int>(CacheSize());
    } catch (const std::exception& e) {
        PushCaught("TClasifyMgr::LoadObjects()", e);
    }
    return result;
}

// Joins the membership rows of one class with that class's main table, whose name its manager
// supplies; this is why each class needs a query of its own. Exceptions are reported and end here,
// so a class that fails does not stop the loops in LoadObjects and ReloadObject.
void TClasifyMgr::iLoadSecondaryObjects(TBasicClass cls, int32_t node) {
    if (cls == bcClasificacion || cls == bcClasificado || cls == bcUsuario) return;
    TBasicObjectMgr* mgr = TBasicObjectMgr::GetMgr(cls);
    if (!mgr) return;
    try {
        const std::string table = mgr->GetMainTableName();
        // The name is pasted into the SQL text, where a parameter cannot stand, so it has to pass
        // as a valid SQL name first. The exception is caught below and becomes a message.
        if (!IsValidSQLName(table)) throw Exception("Nombre de tabla no válido: \"" + table + "\"");
        TQueryPtr query(iGetQuery(nullptr));
        if (!query) return;
        query->SQL.Add("SELECT TblC.NODE, TblC.CLASS, TblC.ID,");
        query->SQL.Add("TblPral.CODEX, TblPral.DESCRIPTION");
        query->SQL.Add(std::string(" FROM ") + MembersTable + " TblC");
        query->SQL.Add(" INNER JOIN " + table + " TblPral");
        query->SQL.Add(" ON (TblC.ID = TblPral.ID)");
        query->SQL.Add(" WHERE (TblPral.ACTIVITY = 1)");
        query->SQL.Add(" AND (TblC.CLASS = :pCLASS)");
        // The condition and its parameter go together: both this line and the binding below test
        // for a node above 0, since a value can be bound only to a placeholder that is in the
        // text.
        if (node > 0) query->SQL.Add(" AND (TblC.NODE = :pNODE)");
        query->ParamByName("pCLASS").SetInteger(cls);
        if (node > 0) query->ParamByName("pNODE").SetInteger(node);
        query->Open();
        // Rows are gathered first and added as one batch, so iAddClasified takes its locks once,
        // after the reading, and not for each row.
        std::vector<TClasifiedPtr> read;
        read.reserve(static_cast<size_t>(query->RecordCount()));
        // The fields are looked up by name once; they show the current row as the loop advances.
        TField& nodeField = query->FieldByName("NODE");
        TField& classField = query->FieldByName("CLASS");
        TField& idField = query->FieldByName("ID");
        TField& codeField = query->FieldByName("CODEX");
        TField& descriptionField = query->FieldByName("DESCRIPTION");
        for (query->First(); !query->Eof(); query->Next()) {
            auto membership = std::make_shared<TClasifiedObject>(
                nodeField.AsInteger(), static_cast<TBasicClass>(classField.AsInteger()), idField.AsInteger());
            membership->SetCode(Trim(codeField.AsString()));
            membership->SetDescription(Trim(descriptionField.AsString()));
            read.push_back(std::move(membership));
        }
        iAddClasified(read); // a membership held already stays as it is
    } catch (const std::exception& e) {
        PushCaught("TClasifyMgr::iLoadSecondaryObjects()", e);
    }
}

// Runs inside iAddClasified while m_SetsMutex is held, so m_KnownMutex is the inner lock of the
// two. Removing a membership from the cache does not take its key out of m_Known: that is how
// iCompleteSave recognises a stored row that was unclassified here.
void TClasifyMgr::iMembershipHeld(const TClasifiedKey& key) {
    std::lock_guard<std::mutex> lock(m_KnownMutex);
    m_Known.insert(key);
}

void TClasifyMgr::iForget(const std::vector<TClasifiedKey>& rows) {
    std::lock_guard<std::mutex> lock(m_KnownMutex);
    for (const TClasifiedKey& row : rows)
        m_Known.erase(row);
}

bool TClasifyMgr::iKnows(const TClasifiedKey& row) {
    std::lock_guard<std::mutex> lock(m_KnownMutex);
    return m_Known.count(row) > 0;
}

TBasicObject* TClasifyMgr::ReloadObject(int32_t id) {
    try {
        TBasicObjectList nodes;
        // The list is taken before anything is unloaded, because the loop changes the cache it
        // comes from.
        GetTreeClasifyL(id, nodes);
        for (TBasicObject* object : nodes) {
            TClasifyNode* node = static_cast<TClasifyNode*>(object);
            const int32_t nodeId = node->GetRef();
            if (node->m_NodeState.Contains(nsNew)) {
                // Never stored: it leaves the cache.
                iUnloadSecondaryObjects(nodeId);
                UnloadObject(nodeId, true);
            } else if (node->m_NodeState.Contains(nsChanged) || node->m_NodeState.Contains(nsDeleted)) {
                // The held memberships must go before the read, since iAddClasified leaves alone
                // what it already holds and drops nothing. Without this line a membership added in
                // an editor and never stored would survive the reload.
                iUnloadSecondaryObjects(nodeId);
                for (int cls = 2; cls <= LastFixedNode; ++cls)
                    iLoadSecondaryObjects(static_cast<TBasicClass>(cls), nodeId);
                // The base version on purpose: this override would walk the subtree again, find
                // the same mark still set and call itself without end.
                TBasicObjectMgrS::ReloadObject(nodeId);
                // The marks go last, so an exception on the way leaves them set and a later call
                // reads the node again.
                node->m_NodeState.Clear();
            }
        }
    } catch (const std::exception& e) {
        PushCaught("TClasifyMgr::ReloadObject()", e);
    }
    // Looks in the cache alone, so the result is null when `id` was itself a new node that has
    // just been unloaded.
    return TBasicObjectMgr::GetObjectA(id, false);
}

// Saving -----------------------------------------------------------------------------------------

bool TClasifyMgr::iCompleteSave(TGenericQuery* target, TBasicObject* object) {
    if (!object) return false;
    try {
        // Uses the session of the node's own save when there is one, so the membership rows commit
        // or roll back together with the node's row.
        TQueryPtr query(iGetQuery(target ? target->GetSeance() : nullptr));
        if (!query) return false;
        const int32_t node = object->GetRef();

        // Both sides become sorted lists of (class, object). With (10,5) and (10,7) held and
        // (10,7) and (10,9) stored, (10,9) is a candidate for deletion, (10,5) is inserted and
        // (10,7) costs no statement.
        std::vector<TMemberKey> held;
        TClasifiedSet members;
        GetClasifiedObjects(node, members, false);
        for (const TClasifiedPtr& membership : members)
            held.push_back(MemberKey(membership->GetClass(), membership->GetRef()));
        std::sort(held.begin(), held.end());

        std::vector<TMemberKey> stored;
        query->SQL.Add(std::string("SELECT CLASS, ID FROM ") + MembersTable + " WHERE NODE = :pNODE");
        query->ParamByName("pNODE").SetInteger(node);
        query->Open();
        for (query->First(); !query->Eof(); query->Next())
            stored.push_back(MemberKey(static_cast<TBasicClass>(query->Fields(0).AsInteger()),
                                       query->Fields(1).AsInteger()));
        // Closed because the same query object carries the DELETE and INSERT statements that
        // follow.
        query->Close();
        std::sort(stored.begin(), stored.end());

        // Rows no longer held go, when this program held them once: a row another program added
        // since the memberships were read (or one of an object not active when they were read)
        // was never held here and stays.
        std::vector<TClasifiedKey> deleted;
        for (const TMemberKey& row : stored) {
            if (std::binary_search(held.begin(), held.end(), row)) continue;
            // Turns the signed byte back into the class number: a class of 200 was held as -56 and
            // becomes 200 again, which the manager lookup and the parameter below need.
            const TBasicClass cls = static_cast<TBasicClass>(static_cast<uint8_t>(row.first));
            const TClasifiedKey key{cls, node, row.second};
            if (!iKnows(key)) continue;
            TBasicObjectMgr* mgr = TBasicObjectMgr::GetMgr(cls);
            const std::string table = mgr ? mgr->GetMainTableName() : std::string();
            // A row whose object table has no valid name stays, because the DELETE has to look up
            // the object's activity in that table.
            if (!IsValidSQLName(table)) continue;
            deleted.push_back(key);
            query->SetStatement(std::string("DELETE FROM ") + MembersTable +
                                          " WHERE NODE = :pNODE AND CLASS = :pCLASS AND ID = :pID"
                                          " AND ID IN (SELECT ID FROM " + table + " WHERE ACTIVITY = 1)");
            query->ParamByName("pNODE").SetInteger(node);
            query->ParamByName("pCLASS").SetInteger(cls);
            query->ParamByName("pID").SetInteger(row.second);
            query->ExecSQL();
        }

        // Held memberships not stored yet.
        query->SetStatement(std::string("INSERT INTO ") + MembersTable +
                                      " (NODE,CLASS,ID) VALUES (:pNODE,:pCLASS,:pID)");
        for (const TClasifiedPtr& membership : members) {
            const TMemberKey key = MemberKey(membership->GetClass(), membership->GetRef());
            if (std::binary_search(stored.begin(), stored.end(), key)) continue;
            query->ParamByName("pNODE").SetInteger(node);
            query->ParamByName("pCLASS").SetInteger(membership->GetClass());
            query->ParamByName("pID").SetInteger(membership->GetRef());
            query->ExecSQL();
        }
        // A row deleted once the transaction commits is one this program no longer knows: should
        // another program add it again, it stays.
        if (!deleted.empty())
            query->GetSeance()->OnTransactionEnd(
                [anchor = std::weak_ptr<TClasifyMgr*>(m_Anchor), deleted](bool committed) {
                    // After a rollback the rows are still in the table, so they must remain known.
                    // The list is captured by value, as the local one is gone by the time the
                    // transaction ends.
                    if (!committed) return;
                    if (auto self = anchor.lock()) (*self)->iForget(deleted);
                });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TClasifyMgr::ClasifyObject(TSeance* session, int32_t node, TBasicObject* object) {
    if (!object) return false;
    const TBasicClass cls = object->GetClass();
    const int32_t id = object->GetRef();
    try {
        TQueryPtr query(iGetQuery(session));
        if (!query) return false;
        // Code and description are copied now, because the object may have changed or gone when
        // the callback runs.
        auto membership = std::make_shared<TClasifiedObject>(node, cls, id);
        membership->SetCode(object->GetCode());
        membership->SetDescription(object->GetDescription());
        // The cache changes only once the object's transaction commits: then the membership
        // joins it, or the held one takes the code and description saved. Until then the
        // process-wide lock is not waited for, since the transaction holds the database.
        std::weak_ptr<TClasifyMgr*> anchor = m_Anchor;
        // The callback owns a share of the membership but holds the manager weakly, so a
        // transaction that ends after the manager's destruction leaves nothing to do.
        auto whenCommitted = [anchor, membership](bool committed) {
            if (!committed) return;
            if (auto self = anchor.lock()) (*self)->iCacheMembership(membership);
        };
        // iHoldsClasified waits for m_SetsMutex alone. No row is needed here, but the callback is
        // still registered so that a changed code or description reaches the held membership.
        if (iHoldsClasified(TClasifiedKey{cls, node, id})) {
            query->GetSeance()->OnTransactionEnd(whenCommitted);
            return false;
        }
        // A row stored already but not cached (its object was not active when the memberships
        // were read) counts as held.
        query->SQL.Add(std::string("INSERT OR IGNORE INTO ") + MembersTable);
        query->SQL.Add(" (NODE,CLASS,ID)");
        query->SQL.Add(" VALUES (:pNODE,:pCLASS,:pID)");
        query->ParamByName("pNODE").SetInteger(node);
        query->ParamByName("pCLASS").SetInteger(cls);
        query->ParamByName("pID").SetInteger(id);
        // OR IGNORE turns a row that is already stored into zero rows written, not an error. The
        // result is then false, yet the membership still joins the cache at the commit.
        const bool written = query->ExecSQL() > 0;
        query->GetSeance()->OnTransactionEnd(whenCommitted);
        return written;
    } catch (const std::exception&) {
        return false;
    }
}

void TClasifyMgr::iCacheMembership(const TClasifiedPtr& membership) {
    // Held across both steps, so no other thread can remove the held membership between the
    // refused insert and the lookup. Code and description are not part of the key and may change
    // while it sits in the sets.
    TGlobalWriteLock lock;
    if (iAddClasified(membership)) return;
    if (TClasifiedPtr held = iFindClasified(ObjClasif_Minor::Key(*membership))) {
        held->SetCode(membership->GetCode());
        held->SetDescription(membership->GetDescription());
    }
}

// Runs no statement: the memberships leave the cache, and their rows are dealt with when
// iCompleteSave next runs for the nodes concerned.
bool TClasifyMgr::UnclasifyObject(TBasicClass cls, int32_t id) {
    return TClasifyMgrCom::UnclasifyObject(cls, id);
}

// Structure exchange -----------------------------------------------------------------------------

int TClasifyMgr::SaveClasify(int, const std::string& nodesText, int, const std::string& membersText) {
    // Kept to the end, so no reader meets a node already emptied and not yet filled again.
    // iClearNode and iAddClasified ask for the same lock once more, which relies on one thread
    // being able to nest it.
    TGlobalWriteLock lock;
    TAutomaticObjectList read;
    try {
        TClasifyNode prototype;
        // A node list that cannot be read as a whole is given up before the cache is touched. The
        // objects read so far belong to this method, so both exits delete them.
        if (!TXMLStream::ReadObjects(prototype, read, bcClasificacion, nodesText)) {
            for (TAutomaticObject* object : read)
                delete object;
            return 0;
        }
    } catch (const std::exception&) {
        for (TAutomaticObject* object : read)
            delete object;
        return 0;
    }

    TBasicObjectList saveList;
    for (TAutomaticObject* object : read) {
        std::unique_ptr<TClasifyNode> node(static_cast<TClasifyNode*>(object));
        TClasifyNode* saved = node.get();
        // A node not cached yet is adopted as it is. One that is cached keeps its address and
        // takes the received values by assignment, so pointers to it stay good.
        if (RegisterObject(saved)) {
            node.release();
        } else {
            saved = static_cast<TClasifyNode*>(TBasicObjectMgr::GetObjectA(node->GetRef(), false));
            if (!saved) continue;
            // Read before the assignment overwrites it, because ReceivedChange needs both the
            // received time and the one known here.
            const TDateTime known = saved->GetLastChange();
            *saved = *node;
            saved->SetLastChange(ReceivedChange(node->GetLastChange(), known));
            saved->m_State = 'M';
        }
        saveList.push_back(saved);
        saved->m_NodeState.Include(nsChanged);
        // Memberships absent from the received list now count as no longer held, which lets
        // iCompleteSave remove their rows when the nodes are saved below.
        iClearNode(saved->GetRef());
    }

    TAutomaticObjectList members;
    try {
        TClasifiedObject prototype;
        TXMLStream::ReadObjects(prototype, members, bcClasificado, membersText);
    } catch (const std::exception&) {
    }
    for (TAutomaticObject* object : members) {
        // The shared pointer takes ownership at once, so a membership refused as a duplicate is
        // freed at the end of its turn, after its code and description have been copied to the
        // held one.
        TClasifiedPtr membership(static_cast<TClasifiedObject*>(object));
        if (iAddClasified(membership)) continue;
        if (TClasifiedPtr held = iFindClasified(ObjClasif_Minor::Key(*membership))) {
            held->SetCode(membership->GetCode());
            held->SetDescription(membership->GetDescription());
        }
    }

    // Gives 1 when each listed node was saved: two saved out of three give 0, and so does an empty
    // list.
    return !saveList.empty() && SaveObjects(saveList) == static_cast<int>(saveList.size()) ? 1 : 0;
}

bool TClasifyMgr::MustReloadClasify(const std::string& request, std::string& reply) {
    TGlobalReadLock lock;
    TSmartParams params;
    if (!params.ReadObject(request)) return false;
    TComplexProperty* list = params.GetProperty("ClientNodesList");
    // A request without the list is treated like an empty one and ends in false on the next line.
    const TObjectRefList client = list ? list->AsRefList() : TObjectRefList();
    if (client.empty()) return false;
    const int32_t root = client.front();
    TObjectRefList stored;
    // The list has the root first and its descendants in ascending order, and the client must keep
    // that order: 30, 31, 45 matches the same stored tree, while 30, 45, 31 counts as a
    // difference.
    GetTreeClasifyL(root, stored);
    if (stored == client) return false;

    TBasicObjectList nodes;
    GetTreeClasifyL(root, nodes);
    TClasifiedSet members;
    GetClasifiedObjects(root, members, true);
    // Borrowed pointers for the writer; `members` owns its shares until the method returns and
    // keeps them alive.
    TAutomaticObjectList memberList;
    for (const TClasifiedPtr& membership : members)
        memberList.push_back(membership.get());
    std::string nodesText;
    std::string membersText;
    TXMLStream::WriteObjects(BasicList2AutomaticList(nodes), bcClasificacion, nodesText);
    TXMLStream::WriteObjects(memberList, bcClasificado, membersText);

    // The object that held the request is used again for the reply, so the client's properties are
    // cleared first.
    params.Reset();
    params.AddProperty("NodesCount", utLong, static_cast<double>(nodes.size()), "");
    params.AddProperty("ClasifiedCount", utLong, static_cast<double>(members.size()), "");
    params.AddProperty("NODES", utString, RutinasText::ZipAndCode64(nodesText), "");
    params.AddProperty("CLASIFIED", utString, RutinasText::ZipAndCode64(membersText), "");
    return params.WriteObject(reply);
}

// Start-up ---------------------------------------------------------------------------------------

void RegisterClasifyMgr() {
    ControlMgrs::TMgrFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgr*>(new TClasifyMgr()); };
    // The global is set in this step and not by the constructor, so code that runs while the
    // manager is being built cannot count on ClasifyMgr. A manager of another type would leave it
    // null.
    factory.Publish = [](TBasicObjectMgr* mgr) { ClasifyMgr = dynamic_cast<TClasifyMgr*>(mgr); };
    ControlMgrs::RegisterFactory(ControlMgrs::msClasify, std::move(factory));
}
