// The classification storage: the fixed top of the tree, loading, the memberships of saved
// objects and saved nodes, the reload of edited nodes and the structure exchange.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Smartparams.h"
#include "Tinflaterdeflater.h"
#include "Xmlstream.h"
#include "test_clasifysupport.h"

using namespace clasifytest;

namespace {

using ClasifyStoreTest = ClasifyDbTest;

// The counts read together: one master with owner 0 and the nodes 2 to 29 directly below it, 1 +
// 28 = 29 rows, each of them fixed, active and without allowed classes. The cache must hold the
// same 29, so a second LoadObjects finds nothing to add.
TEST_F(ClasifyStoreTest, AFreshDatabaseGetsTheFixedTopOfTheTree) {
    Connect(false);
    EXPECT_EQ(Count("CLASIFY_TB"), 29);
    EXPECT_EQ(Db->Text("SELECT CODEX FROM CLASIFY_TB WHERE ID = 1"), "<Master Node>");
    EXPECT_EQ(Db->Text("SELECT DESCRIPTION FROM CLASIFY_TB WHERE ID = 1"), "<Node master for all Nodes>");
    EXPECT_EQ(Db->Number("SELECT OWNER FROM CLASIFY_TB WHERE ID = 1"), 0);
    EXPECT_EQ(Count("CLASIFY_TB", "ISFIXED = 1 AND ACTIVITY = 1 AND ALLOWEDCLASS = 0"), 29);
    EXPECT_EQ(Count("CLASIFY_TB", "ID BETWEEN 2 AND 29 AND OWNER = 1"), 28);
    // Identifier 12 is also the number of the class bcPlaza, which the stored members of later
    // tests show as "12:...". A saved post ends up in this node.
    EXPECT_EQ(Db->Text("SELECT CODEX FROM CLASIFY_TB WHERE ID = 12"), "<Plaza>");
    EXPECT_EQ(Db->Text("SELECT DESCRIPTION FROM CLASIFY_TB WHERE ID = 12"), "Node for classes Plaza");
    EXPECT_EQ(Db->Text("SELECT CODEX FROM CLASIFY_TB WHERE ID = 27"), "<Estructura>");
    EXPECT_EQ(Clasify->CacheSize(), 29u);
    EXPECT_EQ(Clasify->LoadObjects(), 0); // every node is cached already

    // GetNewObject numbers after the highest stored identifier, here 29 + 1. The object belongs to
    // the caller and is deleted without being saved, so no row 30 appears.
    TBasicObject* next = Clasify->GetNewObject(bsGenerico, true);
    EXPECT_EQ(next->GetRef(), 30);
    delete next;
    EXPECT_EQ(TBasicObjectMgrS::GetClasifyService(), Clasify.get());
    // The service pointer is static and outlives the connection, so it must be null once the
    // manager that was published through it is disconnected.
    Disconnect();
    EXPECT_EQ(TBasicObjectMgrS::GetClasifyService(), nullptr);
}

// A fixed node is made only when its identifier has no row. Connecting twice on a full table
// therefore adds nothing, and a row marked as deleted is neither doubled nor brought back to life.
TEST_F(ClasifyStoreTest, LaterConnectionsMakeOnlyTheMissingFixedNodes) {
    Connect();
    Disconnect();
    Connect();
    EXPECT_EQ(Count("CLASIFY_TB"), 29);
    Disconnect();

    Db->Exec("UPDATE CLASIFY_TB SET ACTIVITY = 2 WHERE ID IN (1, 7)"); // deleted rows still count
    Db->Exec("DELETE FROM CLASIFY_TB WHERE ID = 18");
    // The code has to change along with the identifier. With its old code the moved row would
    // block the new node 20, in the way the planted master code blocks node 1 in the next test.
    Db->Exec("UPDATE CLASIFY_TB SET ID = 45, CODEX = 'X' WHERE ID = 20"); // 20 goes missing too
    Connect();
    // 29 rows less the deleted 18 leave 28, among them the old 20 now stored as 45. Making 18 and
    // 20 again gives 30.
    EXPECT_EQ(Count("CLASIFY_TB"), 30);
    EXPECT_EQ(Count("CLASIFY_TB", "ID IN (1, 7) AND ACTIVITY = 2"), 2);
    EXPECT_EQ(Db->Text("SELECT CODEX FROM CLASIFY_TB WHERE ID = 18"), "<Horario>");
    EXPECT_EQ(Count("CLASIFY_TB", "ID = 18 AND OWNER = 1 AND ISFIXED = 1"), 1);
    EXPECT_EQ(Count("CLASIFY_TB", "ID = 20"), 1);
    TBasicObject* next = Clasify->GetNewObject(bsGenerico, true);
    EXPECT_EQ(next->GetRef(), 46); // after the highest stored identifier
    delete next;
}

TEST_F(ClasifyStoreTest, ANodeThatCannotBeStoredStopsTheFixedNodes) {
    // A row holding the master's code under another identifier makes node 1 fail.
    Tables();
    Db->Exec("INSERT INTO CLASIFY_TB (ID, CODEX, ACTIVITY) VALUES (100, '<Master Node>', 1)");
    Connect();
    // Only the planted row 100 is left. With the master refused, none of the nodes 2 to 29 is
    // stored, so no row names an owner that does not exist.
    EXPECT_EQ(Count("CLASIFY_TB"), 1);
    const std::vector<std::string> messages = Messages();
    // Searching the list instead of comparing it whole leaves room for other messages that the
    // failed insert may bring.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Ocurrió un error al crear el Nodo <Master Node>"),
              messages.end());
}

TEST_F(ClasifyStoreTest, SavingAnObjectTwiceStoresOneMembership) {
    Connect();
    TBasicObject* post = NewPost("P1");
    // StoredMembers takes a node and gives "class:identifier" texts, so the first 12 is the node
    // asked for and the one inside the string is the class.
    EXPECT_EQ(StoredMembers(12), std::vector<std::string>{"12:" + std::to_string(post->GetRef())});
    EXPECT_TRUE(Clasify->IsClasified(bcPlaza, post->GetRef(), 12));
    EXPECT_EQ(Clasify->GetNodesStr(bcPlaza, post->GetRef()), "<Plaza>");

    post->SetCode("P2");
    post->SetDescription("segunda");
    EXPECT_TRUE(Posts->SaveObject(post));
    EXPECT_EQ(Count("CLASIFY_OBJECTS_TB"), 1);
    // The set receives the cache's own shared memberships, not copies, so what it shows is the
    // state the second save left in the cache.
    TClasifiedSet held;
    Clasify->GetClasifiedObjects(12, held, false);
    ASSERT_EQ(held.size(), 1u);
    // The joined text shows that saving a post again carries its new code and description into the
    // membership already held, while the row count stays at one.
    EXPECT_EQ((*held.begin())->GetShowCode(2), "P2  (segunda)");
    // The result tells whether a membership was added. False for one already held is an ordinary
    // answer, not a failure.
    EXPECT_FALSE(Clasify->ClasifyObject(nullptr, 12, post)); // held already
}

// The cache may only show what the table keeps. A membership written inside a transaction waits
// for the commit before it is cached, and a rollback discards it.
TEST_F(ClasifyStoreTest, AMembershipIsCachedOnlyWhenItsTransactionCommits) {
    Connect();
    // A batch that fails at its second object rolls the first one's membership back too.
    TBasicObject* first = Posts->GetNewObject(bsGenerico, true);
    TBasicObject* broken = Posts->GetNewObject(bsGenerico, true);
    // The empty code is what makes this object fail: the entity base refuses it when saving.
    broken->SetCode("");
    TBasicObjectList batch{first, broken};
    // The result is 0 and not 1, although the first object was valid: the batch is one
    // transaction, and the second object's failure undoes it whole.
    EXPECT_EQ(Posts->SaveObjects(batch), 0);
    EXPECT_FALSE(Clasify->IsClasified(bcPlaza, first->GetRef()));
    EXPECT_EQ(Count("CLASIFY_OBJECTS_TB"), 0);
    // So the next save stores it.
    EXPECT_TRUE(Posts->SaveObject(first));
    EXPECT_TRUE(Clasify->IsClasified(bcPlaza, first->GetRef(), 12));
    EXPECT_EQ(Count("CLASIFY_OBJECTS_TB"), 1);
    // Both objects came from GetNewObject and still belong to the test, the saved one included.
    delete first;
    delete broken;

    // Directly in a session of the caller.
    TPost post;
    post.SetRef(500);
    post.SetCode("P500");
    std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
    TSeance* session = query->GetSeance();
    session->BeginTrans();
    // True means that the row was written in the caller's open transaction; the cache does not
    // know it yet, as the next line checks. Node 40 is not in the tree, which ends at 29 here: the
    // number is taken as given.
    EXPECT_TRUE(Clasify->ClasifyObject(session, 40, &post));
    EXPECT_FALSE(Clasify->IsClasified(bcPlaza, 500));
    session->RollbackTrans();
    EXPECT_FALSE(Clasify->IsClasified(bcPlaza, 500));
    session->BeginTrans();
    // The rolled back attempt must leave no trace. Had it stayed in the cache, this call would
    // answer false as for a held membership, and no row would be written.
    EXPECT_TRUE(Clasify->ClasifyObject(session, 40, &post));
    EXPECT_TRUE(session->CommitTrans());
    EXPECT_TRUE(Clasify->IsClasified(bcPlaza, 500, 40));
    EXPECT_EQ(StoredMembers(40), std::vector<std::string>{"12:500"});

    // A held membership takes the saved code only when the save stays.
    post.SetCode("P501");
    session->BeginTrans();
    // False because 500 is held in node 40 since the commit. The new code P501 only waits for the
    // end of the transaction, and the rollback drops it, so the cache goes on showing P500.
    EXPECT_FALSE(Clasify->ClasifyObject(session, 40, &post));
    session->RollbackTrans();
    TClasifiedSet held;
    Clasify->GetClasifiedObjects(40, held, false);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ((*held.begin())->GetCode(), "P500");
}

// The cache can know less than the table. ClasifyObject has to recognise the existing row, take it
// into the cache without inserting a second one, and answer false without a message.
TEST_F(ClasifyStoreTest, AStoredRowThatIsNotCachedCountsAsHeld) {
    Tables();
    AddRow(PostsTable, 7, "P7", 0); // not active: its membership is not read
    AddMember(12, bcPlaza, 7);
    // The rows must be in place by now, since connecting is what reads the nodes and memberships
    // into the cache.
    Connect();
    EXPECT_FALSE(Clasify->IsClasified(bcPlaza, 7));
    TPost post;
    post.SetRef(7);
    post.SetCode("P7");
    EXPECT_FALSE(Clasify->ClasifyObject(nullptr, 12, &post));
    EXPECT_TRUE(Clasify->IsClasified(bcPlaza, 7, 12));
    EXPECT_EQ(Count("CLASIFY_OBJECTS_TB"), 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ClasifyStoreTest, OnlyMembershipsOfActiveObjectsAreLoaded) {
    Tables();
    AddRow(EmployeesTable, 1, "E1");
    AddRow(EmployeesTable, 2, "E2", 0);
    AddRow(EmployeesTable, 3, "E3", 2);
    AddRow(PostsTable, 1, "P1");
    for (int32_t id : {1, 2, 3}) AddMember(14, bcEmpleado, id);
    AddMember(27, bcPlaza, 1);
    AddMember(27, bcPlan, 1); // plans have no manager yet: not loaded
    Connect();
    TClasifiedSet loaded;
    Clasify->GetClasifiedObjects(1, loaded, true);
    // Five rows were planted and two are loaded: employee 1 and post 1. Employees 2 and 3 fall out
    // because activity 0 and activity 2 both count as not active, and the plan because its class
    // has no manager.
    ASSERT_EQ(loaded.size(), 2u);
    // Memberships sort by class first, so the post (class 12, node 27) comes before the employee
    // (class 14, node 14) although its node number is higher.
    EXPECT_EQ((*loaded.begin())->GetShowCode(2), "P1  ()");
    EXPECT_TRUE(Clasify->IsClasified(bcEmpleado, 1, 14));
    EXPECT_FALSE(Clasify->IsClasified(bcEmpleado, 2));

    // Saving the nodes keeps the rows that were never read.
    for (int32_t id : {14, 27}) EXPECT_TRUE(Clasify->SaveObject(Clasify->GetObjectA(id, false)));
    // A save that deleted each row missing from the cache would lose 14:2 and 14:3 here, merely
    // because their objects are not active at the moment.
    EXPECT_EQ(StoredMembers(14), (std::vector<std::string>{"14:1", "14:2", "14:3"}));
    // 21 is the class number of bcPlan, so the second entry is the plan that was never loaded.
    EXPECT_EQ(StoredMembers(27), (std::vector<std::string>{"12:1", "21:1"}));
}

// Two rules are checked: a membership is told apart by class as well as identifier, and saving a
// node touches only the rows that changed.
TEST_F(ClasifyStoreTest, SavingANodeWritesOnlyTheDifferenceByClassAndObject) {
    AddRow(EmployeesTable, 5, "E5");
    AddRow(PostsTable, 5, "P5");
    AddRow(PostsTable, 6, "P6");
    Connect();
    TClasifyNode* node = NewNode(27, "AREA");
    EXPECT_EQ(node->GetRef(), 30);
    EXPECT_TRUE(StoredMembers(30).empty());

    // An employee and a post with one identifier under one node.
    TClasifiedSet members{std::make_shared<TClasifiedObject>(0, bcEmpleado, 5),
                          std::make_shared<TClasifiedObject>(0, bcPlaza, 5)};
    // The memberships arrive with node 0; ClasifyObjects gives them node 30, and the SaveObject
    // that follows writes their rows.
    ASSERT_TRUE(Clasify->ClasifyObjects(30, members));
    ASSERT_TRUE(Clasify->SaveObject(node));
    EXPECT_EQ(StoredMembers(30), (std::vector<std::string>{"12:5", "14:5"}));

    // The final rows alone cannot tell a small change from deleting everything and writing it
    // again, so triggers log each insert and delete on the membership table.
    Db->Exec("CREATE TABLE WRITES (W TEXT)");
    Db->Exec("CREATE TRIGGER MEMBER_IN AFTER INSERT ON CLASIFY_OBJECTS_TB BEGIN INSERT INTO WRITES VALUES "
             "('+' || NEW.CLASS || ':' || NEW.ID); END");
    Db->Exec("CREATE TRIGGER MEMBER_OUT AFTER DELETE ON CLASIFY_OBJECTS_TB BEGIN INSERT INTO WRITES VALUES "
             "('-' || OLD.CLASS || ':' || OLD.ID); END");

    // This is a new instance and not the cached one. The cache finds its own by class, node and
    // identifier, so employee 5 in the same node must stay.
    TClasifiedSet post{std::make_shared<TClasifiedObject>(30, bcPlaza, 5)};
    ASSERT_TRUE(Clasify->UnclasifyObjects(post));
    TClasifiedSet other{std::make_shared<TClasifiedObject>(0, bcPlaza, 6)};
    ASSERT_TRUE(Clasify->ClasifyObjects(30, other));
    ASSERT_TRUE(Clasify->SaveObject(node));
    EXPECT_EQ(StoredMembers(30), (std::vector<std::string>{"12:6", "14:5"}));
    // Employee 5 does not appear in the log. A save that rewrote the whole node would also show
    // -14:5 and +14:5.
    EXPECT_EQ(Db->Text("SELECT group_concat(W, ' ') FROM WRITES"), "-12:5 +12:6");

    // A node that holds nothing loses the rows it could have held.
    Clasify->iClearNode(30);
    ASSERT_TRUE(Clasify->SaveObject(node));
    EXPECT_TRUE(StoredMembers(30).empty());
}

// Two programs on one database, each with its own classification manager: a node saved after the
// other program added members to it keeps them, since this program never held them; only the
// members this program took out of the node go.
TEST_F(ClasifyStoreTest, ANodeSavedAfterAnotherProgramAddedMembersKeepsThem) {
    for (int32_t id : {5, 6, 7})
        AddRow(EmployeesTable, id, "E" + std::to_string(id));
    Connect();
    TClasifyNode* node = NewNode(27, "AREA");
    const int32_t area = node->GetRef();
    // Each call makes a fresh instance, so the two managers never share a membership object.
    auto member = [area](int32_t id) { return std::make_shared<TClasifiedObject>(area, bcEmpleado, id); };
    TClasifiedSet mine{member(5), member(7)};
    ASSERT_TRUE(Clasify->ClasifyObjects(area, mine));
    ASSERT_TRUE(Clasify->SaveObject(node));
    {
        // The second manager plays the other program. It reads the tree and the stored members for
        // itself, adds employee 6 and is destroyed at the end of the block, before the first
        // manager goes on with its now outdated cache.
        auto theirs = std::make_unique<TClasifyMgr>();
        theirs->LoadObjects();
        TClasifiedSet added{member(6)};
        ASSERT_TRUE(theirs->ClasifyObjects(area, added));
        ASSERT_TRUE(theirs->SaveObject(theirs->GetObjectA(area, false))) << MessagesMgr->PopMessages();
    }
    // The service pointer is shared by the whole process and may have changed during the life of
    // the second manager, so the first one is put back before its saves continue.
    TBasicObjectMgrS::SetClasifyService(Clasify.get());
    ASSERT_EQ(StoredMembers(area), (std::vector<std::string>{"14:5", "14:6", "14:7"}));

    // "Refrescar datos" reads the node again; this program takes E7 out and saves the node.
    EXPECT_EQ(Clasify->ReloadChanged(), 1);
    TClasifiedSet gone{member(7)};
    ASSERT_TRUE(Clasify->UnclasifyObjects(gone));
    ASSERT_TRUE(Clasify->SaveObject(node)) << MessagesMgr->PopMessages();
    EXPECT_EQ(StoredMembers(area), (std::vector<std::string>{"14:5", "14:6"}));

    // Once stored, what it took out is forgotten: E7, added again by the other program, stays
    // through this program's next save.
    AddMember(area, bcEmpleado, 7);
    // AddMember writes a bare row and leaves the node's stamp alone, and ReloadChanged reads again
    // only nodes whose stamp differs. The stamp counts days, so 1.0 / 86400 moves it by one
    // second.
    Db->Exec("UPDATE CLASIFY_TB SET LASTCHANGE = LASTCHANGE + 1.0 / 86400 WHERE ID = " +
             std::to_string(area));
    EXPECT_EQ(Clasify->ReloadChanged(), 1);
    ASSERT_TRUE(Clasify->SaveObject(node)) << MessagesMgr->PopMessages();
    EXPECT_EQ(StoredMembers(area), (std::vector<std::string>{"14:5", "14:6", "14:7"}));
}

TEST_F(ClasifyStoreTest, ReloadingReadsTheMarkedNodesOfASubtreeAgain) {
    AddRow(EmployeesTable, 5, "E5");
    AddRow(PostsTable, 6, "P6");
    Connect();
    TClasifyNode* area = NewNode(27, "AREA");
    // Both members and the new code are written behind the manager's back, so only a real read of
    // the tables can bring them into the cache.
    AddMember(30, bcEmpleado, 5);
    AddMember(30, bcPlaza, 6);
    Db->Exec("UPDATE CLASIFY_TB SET CODEX = 'AREA2' WHERE ID = 30");

    // A node the editor added and never stored, with an object pasted in.
    auto* added = new TClasifyNode();
    added->SetRef(31);
    added->SetOwner(30);
    added->SetCode("NUEVO");
    added->m_NodeState.Include(nsNew);
    // Registering hands the node over to the cache, which is why the test never deletes it.
    ASSERT_TRUE(Clasify->RegisterObject(added));
    TClasifiedSet pasted{std::make_shared<TClasifiedObject>(0, bcEmpleado, 5)};
    ASSERT_TRUE(Clasify->ClasifyObjects(31, pasted));

    area->m_NodeState.Include(nsChanged);
    // The reload fills the cached instance again instead of replacing it, so pointers to the node
    // stay valid. The local edit is given up: the code comes from the table and the mark is
    // cleared.
    EXPECT_EQ(Clasify->ReloadObject(30), area);
    EXPECT_EQ(area->GetCode(), "AREA2");
    EXPECT_TRUE(area->m_NodeState.Empty());
    EXPECT_TRUE(Clasify->IsClasified(bcEmpleado, 5, 30));
    EXPECT_TRUE(Clasify->IsClasified(bcPlaza, 6, 30));
    // Node 31 lies in the reloaded subtree and has no row, so it leaves the cache together with
    // the membership pasted into it. The pointer added must not be used from here on.
    EXPECT_FALSE(Clasify->ObjectExists(31, true));
    EXPECT_FALSE(Clasify->IsClasified(bcEmpleado, 5, 31));

    EXPECT_EQ(Clasify->ReloadObject(31), nullptr);
}

TEST_F(ClasifyStoreTest, AClassWhoseTableCannotBeReadIsReportedAndPassedOver) {
    Tables();
    AddRow(PostsTable, 1, "P1");
    AddMember(12, bcPlaza, 1);
    Connect(false);
    // While this manager lives, bcCalendario is a class whose memberships get loaded. Dropping its
    // table afterwards makes that one read fail.
    dbmgrtest::TPlainMgr<bcCalendario> calendars("TESTCALENDARS_TB");
    Db->Exec("DROP TABLE TESTCALENDARS_TB");
    // Reading the messages also empties their queue, so the single message counted below comes
    // from LoadObjects alone.
    Messages();
    Clasify->LoadObjects();
    EXPECT_TRUE(Clasify->IsClasified(bcPlaza, 1, 12));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 compares only the start of the text; what follows the line break
    // depends on the database error and is left open.
    EXPECT_EQ(messages[0].rfind("EXP - Excepción en TClasifyMgr::iLoadSecondaryObjects()\r\n", 0), 0u);
}

// Builds the text a client sends: the identifiers of the nodes it holds, in its own order, which
// is part of the comparison.
std::string ClientRequest(const TObjectRefList& ids) {
    TSmartParams params;
    params.AddProperty("ClientNodesList", ids);
    std::string text;
    params.WriteObject(text);
    return text;
}

TEST_F(ClasifyStoreTest, AClientReloadsWhenItsSubtreeDiffers) {
    AddRow(EmployeesTable, 5, "E5");
    Connect();
    NewNode(27, "AREA");
    NewNode(30, "SECCION");
    AddMember(31, bcEmpleado, 5);
    // Member 31 was inserted directly into the table, so it is loaded here by class and node; the
    // answer further down must contain it.
    Clasify->iLoadSecondaryObjects(bcEmpleado, 31);

    std::string reply = "untouched";
    // The same nodes in the same order need no reload. Unreadable text and an empty list also
    // answer false, and in each of these cases the reply keeps its former text.
    EXPECT_FALSE(Clasify->MustReloadClasify(ClientRequest({27, 30, 31}), reply));
    EXPECT_FALSE(Clasify->MustReloadClasify("not a request", reply));
    EXPECT_FALSE(Clasify->MustReloadClasify(ClientRequest({}), reply));
    TClasifiedSet more{std::make_shared<TClasifiedObject>(0, bcEmpleado, 9)};
    Clasify->ClasifyObjects(30, more); // memberships are not compared
    EXPECT_FALSE(Clasify->MustReloadClasify(ClientRequest({27, 30, 31}), reply));
    EXPECT_EQ(reply, "untouched");

    // The same three identifiers with the last two swapped are enough for a reload, as the lists
    // are compared in order: 27, 30, 31 against 27, 31, 30.
    ASSERT_TRUE(Clasify->MustReloadClasify(ClientRequest({27, 31, 30}), reply));
    TSmartParams answer;
    ASSERT_TRUE(answer.ReadObject(reply));
    EXPECT_EQ(answer.GetProperty("NodesCount")->AsLong(), 3);
    EXPECT_EQ(answer.GetProperty("ClasifiedCount")->AsLong(), 2);

    TAutomaticObjectList nodes;
    TClasifyNode nodePrototype;
    // A list travels as packed text inside a property, so it is unpacked first and then read as
    // XML. The objects read belong to the caller, which is why the loop below deletes them.
    ASSERT_TRUE(TXMLStream::ReadObjects(nodePrototype, nodes, bcClasificacion,
                                        RutinasText::Decode64AndUnzip(answer.GetProperty("NODES")->AsString())));
    std::vector<std::string> codes;
    for (TAutomaticObject* node : nodes) {
        codes.push_back(static_cast<TClasifyNode*>(node)->GetCode());
        delete node;
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"<Estructura>", "AREA", "SECCION"}));

    TAutomaticObjectList members;
    TClasifiedObject memberPrototype;
    ASSERT_TRUE(TXMLStream::ReadObjects(memberPrototype, members, bcClasificado,
                                        RutinasText::Decode64AndUnzip(answer.GetProperty("CLASIFIED")->AsString())));
    std::vector<std::string> shown;
    for (TAutomaticObject* member : members) {
        auto* m = static_cast<TClasifiedObject*>(member);
        shown.push_back(std::to_string(m->GetNode()) + ":" + m->GetCode());
        delete member;
    }
    // Employee 9 was put into node 30 without a code and has no row of its own, so its text ends
    // after the colon.
    EXPECT_EQ(shown, (std::vector<std::string>{"30:", "31:E5"}));
}

TEST_F(ClasifyStoreTest, AStructureReceivedAsTextIsMergedAndStored) {
    AddRow(EmployeesTable, 5, "E5");
    Connect();
    TClasifyNode* area = NewNode(27, "AREA");

    // The node as the sender read it, changed.
    TClasifyNode changed;
    changed.SetRef(30);
    changed.SetCode("AREA-B");
    changed.SetOwner(27);
    changed.SetLastChange(area->GetLastChange());
    TClasifyNode added;
    // The sender chose 40, not the next free 31, and the node must be stored under exactly that
    // number because the member below refers to it.
    added.SetRef(40);
    added.SetCode("NUEVO");
    added.SetOwner(30);
    std::string nodesText;
    ASSERT_TRUE(TXMLStream::WriteObjects({&changed, &added}, bcClasificacion, nodesText));
    TClasifiedObject member(40, bcEmpleado, 5);
    std::string membersText;
    ASSERT_TRUE(TXMLStream::WriteObjects({&member}, bcClasificado, membersText));

    EXPECT_EQ(Clasify->SaveClasify(0, nodesText, 0, membersText), 1);
    EXPECT_EQ(Clasify->GetObjectA(30, false), area); // the cached instance was overwritten
    EXPECT_EQ(area->GetCode(), "AREA-B");
    EXPECT_TRUE(area->m_NodeState.Contains(nsChanged));
    EXPECT_EQ(Db->Text("SELECT CODEX FROM CLASIFY_TB WHERE ID = 30"), "AREA-B");
    EXPECT_EQ(Db->Text("SELECT CODEX FROM CLASIFY_TB WHERE ID = 40"), "NUEVO");
    EXPECT_EQ(StoredMembers(40), std::vector<std::string>{"14:5"});

    EXPECT_EQ(Clasify->SaveClasify(0, "<broken", 0, membersText), 0);
    // The unreadable node list adds nothing, though the members sent with it were valid: 29 fixed
    // nodes, AREA and NUEVO still make 31.
    EXPECT_EQ(Clasify->CacheSize(), 31u);
}

TEST_F(ClasifyStoreTest, TheStartUpBuildsTheManagerInItsSlot) {
    ASSERT_TRUE(StartUp());
    ASSERT_NE(ClasifyMgr, nullptr);
    // The global pointer, the slot and the lookup by class must all lead to one manager; two
    // instances would mean two caches that drift apart.
    EXPECT_EQ(ControlMgrs::GetModelMgr(ControlMgrs::msClasify), ClasifyMgr);
    EXPECT_EQ(ClasifyMgr->CacheSize(), 31u); // the fixed nodes and the two unit families
    EXPECT_EQ(TBasicObjectMgr::GetMgr(bcClasificacion), ClasifyMgr);
    ShutDown();
    EXPECT_EQ(ClasifyMgr, nullptr);
    EXPECT_EQ(TBasicObjectMgrS::GetClasifyService(), nullptr);
}

} // namespace
