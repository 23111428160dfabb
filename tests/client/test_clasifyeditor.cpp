// The tree editors without a window, over the whole model start-up: the classification branch
// with its memberships (lock, marks, codes, moves, clipboard, saves read back from the database,
// searches, command states and titles) and the unit families with their units.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Clasifyeditor.h"
#include "Clientstartupsupport.h"
#include "Unity.h"

using namespace clienttest;

namespace {

// Gives one string per item in the tree's own order, with one dot per level before the text, so a
// single comparison checks names, order and depth together. An item ALA1 at level 2 becomes
// "..ALA1".
std::vector<std::string> Labels(const TNodeTree& tree) {
    std::vector<std::string> labels;
    for (TNodeItem* item : tree.Items()) labels.push_back(std::string(TNodeTree::Level(item), '.') + item->Text);
    return labels;
}

// Returns the first item whose whole text matches, or null when there is none. The text is the
// key, so after a rename the item is found only under its new name.
TNodeItem* Item(const TNodeTree& tree, const std::string& label) {
    for (TNodeItem* item : tree.Items())
        if (item->Text == label) return item;
    return nullptr;
}

// Each test starts from the same small branch under node 27: PLANTA with two children, ALA2
// created before ALA1, so creation order and alphabetical order differ and a missing sort would
// show.
class ClasifyEditorTest : public ClientStartUpTest {
protected:
    // The base start-up has to run first, since NewNode and the managers depend on it. LoadObjects
    // then brings the new nodes to the client, and the final PopMessages drops start-up messages,
    // so that a test reading the message text finds only what it caused itself.
    void SetUp() override {
        ClientStartUpTest::SetUp();
        Plant = NewNode(27, "PLANTA");
        North = NewNode(Plant->GetRef(), "ALA2");
        South = NewNode(Plant->GetRef(), "ALA1");
        ClasifyC->LoadObjects();
        MessagesMgr->PopMessages();
    }
    // An editor on the structure, shown, with answers for its questions and input boxes.
    std::unique_ptr<TClasifyTableEditor> Editor(int32_t root = 27) {
        // The callbacks are in place before Show. They capture the fixture, so the answers can be
        // changed between two calls on the same editor through Answer and Input.
        auto editor = std::make_unique<TClasifyTableEditor>(root);
        editor->OnAsk = [this](const std::string& text) {
            Asked.push_back(text);
            return Answer;
        };
        // An empty Input plays the cancelled box: false is returned and the text stays untouched.
        // The title is recorded in either case.
        editor->OnInput = [this](const std::string& title, const std::string&, std::string& text) {
            Asked.push_back(title);
            if (!Input) return false;
            text = *Input;
            return true;
        };
        editor->Show();
        return editor;
    }
    // Classifies a new employee under the node, stored and in both classifications.
    TWorker* Member(TClasifyNode* node, const std::string& code) {
        // A membership has to exist in three places to behave like a loaded one: in the model
        // manager, as a row in the database and in the client manager. Leaving out the row would
        // make a later save or reload start from a different state than the one on screen.
        TWorker* worker = NewWorker(code);
        auto membership = std::make_shared<TClasifiedObject>(node->GetRef(), bcEmpleado, worker->GetRef());
        membership->SetCode(code);
        TClasifiedSet one{membership};
        EXPECT_TRUE(ClasifyMgr->ClasifyObjects(node->GetRef(), one));
        Db->Exec("INSERT INTO CLASIFY_OBJECTS_TB (NODE,CLASS,ID) VALUES (" + std::to_string(node->GetRef()) +
                 ",14," + std::to_string(worker->GetRef()) + ")");
        ClasifyC->ClasifyObject(node->GetRef(), worker);
        return worker;
    }
    // Reads the database rather than the node object, so an edit that exists only in memory does
    // not show here.
    std::string StoredCode(int32_t id) { return Db->Text("SELECT CODEX FROM CLASIFY_TB WHERE ID = " + std::to_string(id)); }

    // These are the same node objects the editor works on: a description typed in the editor is
    // read back through South, and a node state set through North reaches the editor's save.
    TClasifyNode* Plant = nullptr;
    TClasifyNode* North = nullptr;
    TClasifyNode* South = nullptr;
    // Holds questions and input box titles in one list, in the order they came up. A test that
    // compares the whole list has to clear it after earlier steps.
    std::vector<std::string> Asked;
    bool Answer = true;
    std::optional<std::string> Input;
};

TEST_F(ClasifyEditorTest, ShowsTheBranchSortedWithTitleAndViewingCommands) {
    auto editor = Editor();
    // ALA2 was created first, so finding ALA1 before it proves that the tree is sorted.
    EXPECT_EQ(Labels(editor->Tree), (std::vector<std::string>{"<Estructura>", ".PLANTA", "..ALA1", "..ALA2"}))
        << ::testing::PrintToString(Labels(editor->Tree));
    EXPECT_EQ(editor->Nodes().size(), 4u);
    EXPECT_EQ(editor->Tree.Selected(), editor->Tree.First());
    // The node count includes the root: <Estructura>, PLANTA, ALA1 and ALA2 make 4.
    EXPECT_EQ(editor->Title(), " Clasificación [Nodos: 4, Items: 0]");
    const TClasifyCommands& c = editor->Commands();
    EXPECT_TRUE(c.Editar && !c.CancelEdit && c.Refresh && c.ExpandAll && c.Buscar && c.EditNode && c.ViewAll);
    EXPECT_FALSE(c.Anadir || c.Borrar || c.Save || c.EliminarDeCategoria || c.Copiar || c.Pegar);
    EXPECT_EQ(TClasifyTableEditor::Headers(), (std::vector<std::string>{"Orden", "Tipo", "Código", "Descripción"}));

    // Memberships fill the rows; the master window offers no node properties.
    Member(South, "E1");
    Member(South, "E2");
    // The members were added after the editor was shown, so selecting the node is what fills the
    // rows and the item count in the title.
    editor->Select(Item(editor->Tree, "ALA1"));
    ASSERT_EQ(editor->Rows().size(), 2u);
    EXPECT_EQ(editor->Rows()[1].Order, "2");
    EXPECT_EQ(editor->Rows()[0].Code, "E1");
    EXPECT_EQ(editor->Title(), " Clasificación [Nodos: 4, Items: 2]");
    EXPECT_TRUE(editor->Commands().BuscarTabla);
    // There are rows to remove, but the command stays off because the editor is only viewing. The
    // clipboard test sees it on under the lock.
    EXPECT_FALSE(editor->Commands().EliminarDeCategoria);
    editor->Select(Item(editor->Tree, "PLANTA"));
    EXPECT_EQ(editor->Rows().size(), 0u);
    // PLANTA has no members of its own. With the whole subtree in view, the two of ALA1 below it
    // are listed.
    editor->SetViewAll(true);
    EXPECT_EQ(editor->Rows().size(), 2u);
    // Unchecking the view leaves everything as the previous node left it.
    editor->SetViewClasified(false);
    editor->Select(Item(editor->Tree, "ALA2"));
    // ALA2 has no members, so the two rows can only be the ones left from PLANTA: selecting a node
    // no longer refills the table.
    EXPECT_EQ(editor->Rows().size(), 2u);
    EXPECT_FALSE(editor->Commands().ViewAll);
    EXPECT_FALSE(Editor(1)->Commands().EditNode);
}

TEST_F(ClasifyEditorTest, EditModeTakesTheRootsLockAndARefusalKeepsViewing) {
    auto editor = Editor();
    editor->Editar();
    ASSERT_TRUE(editor->Locked());
    EXPECT_TRUE(editor->DragAutomatic());
    // Taken while the root is still selected, as Show left it, which is why Borrar is off here and
    // comes on once ALA1 is selected.
    const TClasifyCommands& c = editor->Commands();
    EXPECT_TRUE(!c.Editar && c.CancelEdit && c.Anadir && !c.EditNode);
    EXPECT_FALSE(c.Borrar); // the root is fixed
    editor->Select(Item(editor->Tree, "ALA1"));
    EXPECT_TRUE(editor->Commands().Borrar);

    // A second editor on the same root competes for the same lock. Being refused, it stays in
    // viewing mode with Editar still offered, so it can try again later.
    auto other = Editor();
    other->Editar();
    EXPECT_FALSE(other->Locked());
    EXPECT_TRUE(other->Commands().Editar);
    EXPECT_NE(MessagesMgr->GetMessages().find("bloqueado"), std::string::npos) << MessagesMgr->GetMessages();

    // Closing in edit mode gives the lock back without saving.
    editor->Select(Item(editor->Tree, "ALA1"));
    // This rename stays in memory. Close drops the lock without storing it, so the database still
    // holds ALA1 afterwards.
    editor->Rename(Item(editor->Tree, "ALA1"), "OTRA");
    editor->Close();
    EXPECT_FALSE(editor->Locked());
    EXPECT_EQ(StoredCode(South->GetRef()), "ALA1");
    // The same call that was refused above succeeds now, which proves that the lock was really
    // given back and not just cleared in the first editor.
    other->Editar();
    EXPECT_TRUE(other->Locked());
    other->Close();
}

TEST_F(ClasifyEditorTest, NewNodesAreCodedAfterTheirParentAndSelected) {
    auto editor = Editor();
    editor->Add(); // not in edit mode
    EXPECT_EQ(editor->Tree.Count(), 4u);
    editor->Editar();
    TNodeItem* plant = Item(editor->Tree, "PLANTA");
    editor->Select(plant);
    editor->Add();
    // The code is the parent's code with a number that follows its children: PLANTA already has
    // two, so the new one is PLANTA_3 and the next PLANTA_4.
    ASSERT_NE(Item(editor->Tree, "PLANTA_3"), nullptr);
    EXPECT_EQ(editor->Tree.Selected(), Item(editor->Tree, "PLANTA_3"));
    EXPECT_EQ(editor->Tree.Selected()->Node->GetOwner(), Plant->GetRef());
    EXPECT_TRUE(editor->Tree.Selected()->Node->m_NodeState.Contains(nsNew));
    EXPECT_TRUE(editor->Changed());
    EXPECT_TRUE(editor->Commands().Save);
    // Adding selects the new node, so PLANTA has to be selected again. Otherwise the second node
    // would go below PLANTA_3.
    editor->Select(plant);
    editor->Add();
    EXPECT_NE(Item(editor->Tree, "PLANTA_4"), nullptr);
    // While a label is edited nothing is added.
    editor->SetLabelEditing(true);
    editor->Add();
    // Four original nodes and the two added ones; the attempt during label editing adds nothing.
    EXPECT_EQ(editor->Tree.Count(), 6u);
    editor->SetLabelEditing(false);

    // Deleting the new nodes takes them out of the list; nothing is left to store, the save still
    // returns to viewing.
    editor->Select(Item(editor->Tree, "PLANTA_4"));
    editor->Delete();
    editor->Select(Item(editor->Tree, "PLANTA_3"));
    editor->Delete();
    EXPECT_EQ(editor->Nodes().size(), 4u);
    editor->Save();
    EXPECT_FALSE(editor->Locked());
    EXPECT_FALSE(editor->Changed());
    // In LIKE the underscore stands for any one character, so the pattern needs at least one
    // character after PLANTA. The stored PLANTA itself is not counted and the expected number is
    // 0.
    EXPECT_EQ(Db->Number("SELECT COUNT(*) FROM CLASIFY_TB WHERE CODEX LIKE 'PLANTA_%'"), 0);
}

TEST_F(ClasifyEditorTest, ASaveStoresCodesDescriptionsMovesAndDeletions) {
    TWorker* worker = Member(South, "E1");
    auto editor = Editor();
    editor->Editar();
    EXPECT_FALSE(editor->CanEditLabel(editor->Tree.First())); // fixed
    TNodeItem* south = Item(editor->Tree, "ALA1");
    ASSERT_TRUE(editor->CanEditLabel(south));
    editor->Rename(south, "ALA-SUR");
    editor->Select(south);
    // Describe is called once per state of the memo, as when typing. The last text replaces the
    // earlier one.
    editor->Describe("Ala s");
    editor->Describe("Ala sur");
    EXPECT_EQ(South->GetDescription(), "Ala sur");
    EXPECT_EQ(editor->MemoText(), "Ala sur");
    // ALA2 moves below ALA-SUR; a new node under PLANTA.
    editor->Select(Item(editor->Tree, "ALA2"));
    // Drop moves the selected item below the target, so the selection just before it decides what
    // moves. The flag says that the drag began in this tree.
    editor->Drop(south, true);
    editor->Select(Item(editor->Tree, "PLANTA"));
    editor->Add();
    // The node has its id before it is stored, and the save keeps it: the database is queried with
    // this same id further down.
    const int32_t added = editor->Tree.Selected()->Node->GetRef();
    // A cut and paste of the member from ALA-SUR to the new node.
    editor->Select(south);
    // Cut takes row positions of the selected node, so ALA-SUR has to be selected first. Paste in
    // turn works on the node selected at that moment.
    editor->Cut({0});
    editor->Select(editor->Tree.FindNode(added));
    editor->Paste();
    EXPECT_EQ(editor->Rows().size(), 1u);
    editor->Save();
    EXPECT_FALSE(editor->Locked());
    EXPECT_FALSE(editor->Changed());
    EXPECT_EQ(StoredCode(South->GetRef()), "ALA-SUR");
    EXPECT_EQ(Db->Text("SELECT DESCRIPTION FROM CLASIFY_TB WHERE ID = " + std::to_string(South->GetRef())), "Ala sur");
    EXPECT_EQ(Db->Number("SELECT OWNER FROM CLASIFY_TB WHERE ID = " + std::to_string(North->GetRef())),
              South->GetRef());
    // The move came before the new node was added, so PLANTA had one child left, ALA-SUR, and the
    // number is 2 rather than 3.
    EXPECT_EQ(StoredCode(added), "PLANTA_2"); // ALA2 left PLANTA
    // NODE > 27 leaves out memberships the worker may have in nodes numbered up to the root, so
    // the value read is the one in the edited branch.
    const std::string member = "SELECT NODE FROM CLASIFY_OBJECTS_TB WHERE CLASS = 14 AND ID = " +
                               std::to_string(worker->GetRef()) + " AND NODE > 27";
    EXPECT_EQ(Db->Number(member), added);

    // Deleting a stored node marks it; the save stores it deleted.
    editor->Editar();
    // Found by id, since the label would not tell whether this is still the same node after the
    // save.
    editor->Select(editor->Tree.FindNode(North->GetRef()));
    editor->Delete();
    EXPECT_EQ(editor->Tree.FindNode(North->GetRef()), nullptr);
    editor->Save();
    // The row is not removed from the table. It stays with ACTIVITY 2, while the tree dropped the
    // item as soon as it was deleted.
    EXPECT_EQ(Db->Number("SELECT ACTIVITY FROM CLASIFY_TB WHERE ID = " + std::to_string(North->GetRef())), 2);
}

TEST_F(ClasifyEditorTest, AFailedSaveKeepsLockModeAndChanges) {
    auto editor = Editor();
    editor->Editar();
    // A valid change pending next to the invalid node. It must not reach the database alone, which
    // the stored code ALA1 confirms after the refusal.
    editor->Rename(Item(editor->Tree, "ALA1"), "ALA-SUR");
    // A node that fails its own check stops the whole store.
    North->SetIsComplex(true);
    North->SetNumerator(7);
    North->SetDenominator(7);
    // The setters are called outside the editor, so the state is marked by hand to make the save
    // take this node in.
    North->m_NodeState.Include(nsChanged);
    std::vector<std::string> refused;
    editor->OnRefused = [&refused](const std::string& fallback) { refused.push_back(fallback); };
    editor->Save();
    // The refusal is told as such, so that the window shows it over itself.
    EXPECT_EQ(refused, std::vector<std::string>{"No se pudieron grabar los cambios"});
    EXPECT_TRUE(editor->Locked());
    EXPECT_TRUE(editor->Changed());
    EXPECT_TRUE(editor->Commands().Save);
    EXPECT_EQ(StoredCode(South->GetRef()), "ALA1");
    // Clearing the flag is enough to pass the check, even though numerator and denominator remain
    // equal. The rename is still pending and is stored without being typed again.
    North->SetIsComplex(false);
    editor->Save();
    // Still one entry, the one from the first attempt: a save that succeeds does not call
    // OnRefused.
    EXPECT_EQ(refused.size(), 1u);
    EXPECT_FALSE(editor->Locked());
    EXPECT_EQ(StoredCode(South->GetRef()), "ALA-SUR");
}

TEST_F(ClasifyEditorTest, DropsAreCheckedWithTheirMessages) {
    auto editor = Editor();
    editor->Editar();
    TNodeItem* plant = Item(editor->Tree, "PLANTA");
    struct TCase {
        std::string Moved;
        std::string Target; // empty: an item without node
        bool FromThisTree;
        std::string Message;
    };
    // Dropping PLANTA on its own child would close a cycle, and the root is locked. Dropping on
    // itself or from another tree is ignored without a message.
    for (const TCase& c : {TCase{"PLANTA", "ALA1", true, "La categoría destino no puede ser descendiente de la de origen."},
                           TCase{"PLANTA", "PLANTA", true, ""},
                           TCase{"<Estructura>", "ALA1", true, "La categoría que se intenta trasladar está bloqueada."},
                           TCase{"ALA1", "", true, "No se encuentra la categoría destino."},
                           TCase{"ALA1", "ALA2", false, ""}}) {
        // Messages accumulate, so they are emptied before each case. Without it a silent case
        // would see the text of the one before.
        MessagesMgr->PopMessages();
        editor->Select(Item(editor->Tree, c.Moved));
        TNodeItem* target = c.Target.empty() ? nullptr : Item(editor->Tree, c.Target);
        editor->Drop(target, c.FromThisTree);
        EXPECT_EQ(MessagesMgr->GetMessages(), c.Message) << c.Moved << " -> " << c.Target;
    }
    // None of the five drops moved anything or marked the editor as changed. This has to be
    // checked before the valid drop below, which does both.
    EXPECT_EQ(Labels(editor->Tree), (std::vector<std::string>{"<Estructura>", ".PLANTA", "..ALA1", "..ALA2"}));
    EXPECT_FALSE(editor->Changed());
    editor->Select(Item(editor->Tree, "ALA1"));
    editor->Drop(Item(editor->Tree, "ALA2"), true);
    // ALA1 is now one level deeper, so it has three dots and follows its new parent ALA2.
    EXPECT_EQ(Labels(editor->Tree), (std::vector<std::string>{"<Estructura>", ".PLANTA", "..ALA2", "...ALA1"}));
    EXPECT_EQ(South->GetOwner(), North->GetRef());
    EXPECT_TRUE(South->m_NodeState.Contains(nsChanged));
    (void)plant;
    editor->Close();
}

TEST_F(ClasifyEditorTest, CopyCutAndPasteMoveAllOrNothing) {
    Member(South, "E1");
    Member(South, "E2");
    Member(North, "E3");
    auto editor = Editor();
    editor->Editar();
    TNodeItem* south = Item(editor->Tree, "ALA1");
    TNodeItem* north = Item(editor->Tree, "ALA2");
    editor->Select(south);
    EXPECT_TRUE(editor->Commands().Copiar && editor->Commands().Cortar && editor->Commands().EliminarDeCategoria);
    // Copiar leaves the originals.
    editor->Copy({0});
    EXPECT_TRUE(editor->Commands().Pegar);
    editor->Select(north);
    editor->Paste();
    EXPECT_EQ(editor->Rows().size(), 2u);
    EXPECT_EQ(editor->ClipboardSize(), 0u);
    EXPECT_TRUE(ClasifyC->IsClasified(bcEmpleado, editor->Rows()[0].Membership->GetRef(), South->GetRef()));
    // A copy changes only the node that receives it. The source is not marked until something is
    // really moved out of it.
    EXPECT_TRUE(North->m_NodeState.Contains(nsChanged));
    EXPECT_FALSE(South->m_NodeState.Contains(nsChanged));

    // Cutting both from ALA1, one of which is in ALA2 already: nothing moves.
    editor->Select(south);
    // E1 is in ALA2 from the copy and E2 is not. The refusal of E1 holds back E2 too, so both
    // nodes keep two members and the clipboard keeps its two entries.
    editor->Cut({0, 1});
    editor->Select(north);
    editor->Paste();
    EXPECT_NE(MessagesMgr->GetMessages().find("Ocurrió un error al clasificar el objeto E1"), std::string::npos);
    EXPECT_EQ(editor->Rows().size(), 2u);
    // Only the returned count matters here. The set is a throwaway that lives until the end of the
    // statement.
    EXPECT_EQ(ClasifyC->GetClasifiedObjects(South->GetRef(), *std::make_unique<TClasifiedSet>(), false), 2u);
    EXPECT_EQ(editor->ClipboardSize(), 2u);

    // Cutting the other one moves it and marks both nodes.
    editor->Select(south);
    // A new cut replaces what the failed paste left in the clipboard. Row 1 is E2, so ALA2 goes
    // from 2 to 3 members and ALA1 from 2 to 1.
    editor->Cut({1});
    editor->Select(north);
    editor->Paste();
    EXPECT_EQ(editor->Rows().size(), 3u);
    editor->Select(south);
    EXPECT_EQ(editor->Rows().size(), 1u);
    EXPECT_TRUE(South->m_NodeState.Contains(nsChanged));

    // Removing the last one from ALA1 leaves its row until the table is refilled.
    editor->RemoveFromNode(0);
    EXPECT_EQ(editor->Rows().size(), 1u);
    // Selecting the node again, even though it is the current one, is what refills the table.
    editor->Select(south);
    EXPECT_EQ(editor->Rows().size(), 0u);
    editor->Close();
}

TEST_F(ClasifyEditorTest, RefreshAsksBeforeLosingChangesAndSearchesFindForward) {
    auto editor = Editor();
    editor->Editar();
    editor->Rename(Item(editor->Tree, "ALA1"), "CAMBIADO");
    // Refusing the question must leave everything alone, the lock included. The same call with a
    // positive answer reloads and returns to viewing.
    Answer = false;
    editor->Refresh();
    EXPECT_EQ(Asked, std::vector<std::string>{"Hay cambios en la clasificación y se perderán. ¿ Desea continuar ?"});
    EXPECT_TRUE(editor->Locked());
    Answer = true;
    editor->Select(Item(editor->Tree, "ALA2"));
    editor->Refresh();
    EXPECT_FALSE(editor->Locked());
    EXPECT_FALSE(editor->Changed());
    // The reload puts the stored code back into the same node object, so the pointer held by the
    // fixture remains usable.
    EXPECT_EQ(South->GetCode(), "ALA1");
    ASSERT_NE(editor->Tree.Selected(), nullptr);
    EXPECT_EQ(editor->Tree.Selected()->Text, "ALA2");

    // Node search: any part, any case, only after the selected item, no wrap.
    Asked.clear();
    editor->Select(editor->Tree.First());
    Input = "ala";
    editor->SearchNode();
    EXPECT_EQ(Asked, std::vector<std::string>{"Buscar nodo"});
    EXPECT_EQ(editor->Tree.Selected()->Text, "ALA1");
    // The text is still "ala" and the search starts after the selected item: from the root to
    // ALA1, then to ALA2. The third call finds nothing further and leaves the selection where it
    // is.
    editor->SearchNode();
    EXPECT_EQ(editor->Tree.Selected()->Text, "ALA2");
    editor->SearchNode();
    EXPECT_EQ(editor->Tree.Selected()->Text, "ALA2");
    editor->Select(editor->Tree.First());
    Input = "estructuras";
    editor->SearchNode();
    EXPECT_EQ(editor->Tree.Selected(), editor->Tree.First());

    // Object search: the whole code, same case.
    Member(North, "Ab1");
    Member(North, "AB");
    editor->Select(Item(editor->Tree, "ALA2"));
    // Ab1 and AB are rows 0 and 1 in the order they were added. "ab1" differs in case and "A" is
    // only a part of a code, so both give -1.
    for (const auto& [text, row] : std::vector<std::pair<std::string, int>>{{"Ab1", 0}, {"AB", 1}, {"ab1", -1}, {"A", -1}}) {
        Input = text;
        EXPECT_EQ(editor->SearchObject(), row) << text;
    }
}

TEST_F(ClasifyEditorTest, NodePropertiesOnTheStructureOnlyAndCheckedOnAccept) {
    auto editor = Editor();
    editor->Select(Item(editor->Tree, "ALA1"));
    bool ran = false;
    // The callback plays the properties window. When it returns true the editor stores the node at
    // once, without edit mode or a separate save.
    editor->EditNodeProperties([&ran](TClasifyNode* node) {
        ran = true;
        return AcceptNodeProperties(node, "3", "Ala con tres");
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(Db->Text("SELECT DESCRIPTION FROM CLASIFY_TB WHERE ID = " + std::to_string(South->GetRef())),
              "Ala con tres");
    EXPECT_EQ(South->GetPropertyValue("PRESENCIA_MINIMA"), "3");
    // Not while editing, and not outside the structure.
    editor->Editar();
    ran = false;
    // The assignment sets the flag and also returns true, so a callback that did run would be
    // noticed and would count as accepted.
    editor->EditNodeProperties([&ran](TClasifyNode*) { return ran = true; });
    EXPECT_FALSE(ran);
    editor->Close();
    auto master = Editor(1);
    master->EditNodeProperties([&ran](TClasifyNode*) { return ran = true; });
    EXPECT_FALSE(ran);

    struct TCase {
        std::string Text;
        bool Valid;
    };
    for (const TCase& c : {TCase{"0", true}, TCase{"12", true}, TCase{"-3", false}, TCase{"abc", false},
                           TCase{"", false}, TCase{"1.5", false}}) {
        EXPECT_EQ(PresenceValid(c.Text), c.Valid) << c.Text;
        // A fresh node for each case, so an empty property after a refused text proves that
        // nothing was written, and not that an older value was kept.
        TClasifyNode node;
        EXPECT_EQ(AcceptNodeProperties(&node, c.Text, "d"), c.Valid) << c.Text;
        EXPECT_EQ(node.GetPropertyValue("PRESENCIA_MINIMA"), c.Valid ? c.Text : "") << c.Text;
    }
    EXPECT_FALSE(AcceptNodeProperties(nullptr, "1", ""));
}

// Unit families ---------------------------------------------------------------------------------

class UnityEditorTest : public ClientStartUpTest {
protected:
    // The family is created under the families' root before the classification is loaded, so that
    // the editor finds LONGITUD in the client list when it is shown.
    void SetUp() override {
        ClientStartUpTest::SetUp();
        UnityC->LoadObjects();
        Family = NewNode(TUnityEditor::FamiliesRoot, "LONGITUD");
        ClasifyC->LoadObjects();
        MessagesMgr->PopMessages();
    }
    // Builds a base unit with factor 1.0 and saves it before registering it in both managers.
    // Without the two registrations the unit would be stored, but not known to the managers that
    // the editors work with.
    TUnity* NewUnit(const std::string& code, int32_t family) {
        auto* unit = static_cast<TUnity*>(UnityC->GetNewObject(bsGenerico, true));
        unit->SetCode(code);
        unit->SetFamily(family);
        unit->SetIsBase(true);
        unit->SetFactor(1.0);
        EXPECT_TRUE(UnityC->SaveObject(unit)) << MessagesMgr->GetMessages();
        // The model manager keeps it; the client lists it.
        TBasicObjectMgrC::GetModelMgr(bcUnidadFisica, false)->RegisterObject(unit);
        UnityC->RegisterObject(unit);
        return unit;
    }
    TClasifyNode* Family = nullptr;
    // Keeps the base seen while an editor ran; -1 means that no unit has been seen yet.
    int32_t LastBase = -1;
};

TEST_F(UnityEditorTest, FamiliesListTheirUnitsWithTitleAndCommands) {
    // Declared before the editor, so it is destroyed after it and the scripted windows outlast
    // every call the editor makes.
    TScriptedWindows windows;
    TUnityEditor editor;
    editor.Show();
    // The root is not a family. Unlike the classification title, which counts its root, this one
    // shows only the nodes below it.
    const size_t families = editor.Tree.Count() - 1;
    ASSERT_GE(families, 1u);
    EXPECT_EQ(editor.Title(), " Familias [Nodos: " + std::to_string(families) + ", Unidades: 0]");
    ASSERT_FALSE(editor.Columns().empty());
    EXPECT_FALSE(editor.Commands().Anadir);
    EXPECT_TRUE(editor.Commands().InsertUnity);
    EXPECT_FALSE(editor.Commands().EditUnity);

    // With the lock, "Añadir nodo" only on the root.
    editor.Editar();
    EXPECT_TRUE(editor.Commands().Anadir);
    TNodeItem* family = Item(editor.Tree, "LONGITUD");
    editor.Select(family);
    EXPECT_FALSE(editor.Commands().Anadir);

    // A unit saved from "Insertar" reaches the table through the announcement.
    windows.Editors.clear();
    // Plays a user who fills in the window and accepts. The unit is registered before it is saved,
    // so the managers know it when the save is announced. The hook does not set the family, so the
    // one checked below was given by InsertUnity.
    WindowServices.OnRunEditor = [&windows](TWindowRef ref, short mode) {
        auto* e = static_cast<TScriptedWindows::TEditor*>(ref);
        e->Runs.push_back(mode);
        auto* unit = static_cast<TUnity*>(e->Request.Object);
        unit->SetCode("METRO");
        unit->SetIsBase(true);
        unit->SetFactor(1.0);
        TBasicObjectMgrC::GetModelMgr(bcUnidadFisica, false)->RegisterObject(unit);
        UnityMgrC->RegisterObject(unit);
        EXPECT_TRUE(UnityMgrC->SaveObject(unit));
    };
    editor.InsertUnity();
    ASSERT_EQ(windows.Editors.size(), 1u);
    EXPECT_EQ(windows.Editors[0]->Runs, std::vector<short>{3});
    auto* inserted = static_cast<TUnity*>(windows.Editors[0]->Request.Object);
    EXPECT_EQ(inserted->GetFamily(), Family->GetRef());
    ASSERT_EQ(editor.Rows().size(), 1u);
    EXPECT_EQ(editor.Rows()[0].Unit, inserted);
    EXPECT_TRUE(Family->m_NodeState.Contains(nsChanged));
    // Inserting a unit marks the family node, but the unit is already stored, so the editor itself
    // has no pending changes.
    EXPECT_FALSE(editor.Changed());
    EXPECT_EQ(editor.Title(), " Familias [Nodos: " + std::to_string(families + 0) + ", Unidades: 1]");
    EXPECT_TRUE(editor.Commands().EditUnity && editor.Commands().DelUnity);

    // "Editar" edits, a double click views.
    WindowServices.OnRunEditor = [&windows](TWindowRef ref, short mode) {
        static_cast<TScriptedWindows::TEditor*>(ref)->Runs.push_back(mode);
    };
    editor.EditUnity(0, true);
    editor.EditUnity(0, false);
    // Entry 0 is the earlier insert. Editing runs the window in mode 4 and viewing in mode 2,
    // while inserting used 3.
    EXPECT_EQ(windows.Editors[1]->Runs, std::vector<short>{4});
    EXPECT_EQ(windows.Editors[2]->Runs, std::vector<short>{2});

    // A unit not saved from "Insertar" is the window's to free (the sanitizer sees a leak).
    editor.InsertUnity();
    EXPECT_EQ(editor.Rows().size(), 1u);

    // Deleting refills the table through the announcement, without a question.
    editor.DelUnity(0);
    EXPECT_EQ(editor.Rows().size(), 0u);
    editor.Close();
}

TEST_F(UnityEditorTest, ASaveLeavesEditModeOnlyWhenItStored) {
    TScriptedWindows windows;
    TUnityEditor editor;
    editor.Show();
    editor.Editar();
    // The added family is deleted again, so the save has nothing to store. Here that keeps the
    // lock and the changed mark, whereas the classification editor returns to viewing in the same
    // situation, and leaving takes CancelEdit.
    editor.Add();
    editor.Delete();
    EXPECT_TRUE(editor.Changed());
    editor.Save();
    EXPECT_TRUE(editor.Locked());
    EXPECT_TRUE(editor.Changed());
    EXPECT_TRUE(editor.Commands().Save);
    EXPECT_FALSE(editor.Commands().InsertUnity);
    editor.CancelEdit();
    EXPECT_FALSE(editor.Locked());

    editor.Editar();
    editor.Select(editor.Tree.First());
    editor.Add();
    const int32_t added = editor.Tree.Selected()->Node->GetRef();
    editor.Save();
    EXPECT_FALSE(editor.Locked());
    EXPECT_FALSE(editor.Changed());
    // The node was added with the root selected, so its stored owner is the root's id, 2.
    EXPECT_EQ(Db->Number("SELECT OWNER FROM CLASIFY_TB WHERE ID = " + std::to_string(added)), 2);
}

TEST_F(UnityEditorTest, TheFamilyEditorOpensTheCompositionWhenItMayChange) {
    TScriptedWindows windows;
    WindowServices.OnRunEditor = [this](TWindowRef ref, short mode) {
        auto* e = static_cast<TScriptedWindows::TEditor*>(ref);
        e->Runs.push_back(mode);
        // The hook runs for families as well as units, and the cast lets only units through. The
        // base is copied now because an unsaved unit is freed by its window and cannot be read
        // after the call.
        if (auto* unit = dynamic_cast<TUnity*>(e->Request.Object)) LastBase = unit->GetBase();
    };
    TUnityEditor editor;
    editor.Show();
    editor.Select(Item(editor.Tree, "LONGITUD"));
    // The flags sit on the properties of the class, not on one node, so they show what the last
    // EditFamily call left. Each letter stands for one key in the order listed, R for read only.
    auto readOnly = [] {
        std::string flags;
        for (const char* key : {"ISCOMPLEX", "NUMERATOR", "DENOMINATOR"})
            flags += TAutomaticObject::GetProperty(bcClasificacion, key)->m_Flags.Contains(opReadOnly) ? "R" : "-";
        return flags;
    };
    editor.EditFamily();
    EXPECT_EQ(readOnly(), "---");
    ASSERT_EQ(windows.Editors.size(), 1u);
    EXPECT_EQ(windows.Editors[0]->Request.Object, Family);
    EXPECT_EQ(windows.Editors[0]->Runs, std::vector<short>{2});
    // One unit in the family is enough to close its composition: the same call gave "---" before
    // and gives "RRR" after.
    TUnity* metre = NewUnit("METRO", Family->GetRef());
    editor.EditFamily();
    EXPECT_EQ(readOnly(), "RRR");
    // A unit inserted now takes the family and its base unit.
    editor.InsertUnity();
    // Two calls to EditFamily and one insert, so the unit's window is entry 2.
    ASSERT_EQ(windows.Editors.size(), 3u);
    EXPECT_EQ(windows.Editors[2]->Runs, std::vector<short>{3}); // not saved: the window frees it
    EXPECT_EQ(LastBase, metre->GetRef());
    // A family already marked complex has its composition open again, in spite of its unit. With
    // the lock held the window runs in mode 4 instead of 2.
    Family->SetIsComplex(true);
    editor.Editar();
    editor.EditFamily();
    EXPECT_EQ(readOnly(), "---");
    EXPECT_EQ(windows.Editors[3]->Runs, std::vector<short>{4});
    editor.Close();
}

} // namespace
